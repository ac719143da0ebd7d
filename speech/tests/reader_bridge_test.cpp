/*
 * Tests the bridge between the program and the reader and braille modules. Each wrapper forwards
 * to an entry point of the loaded module, and answers 0 or does nothing when the module or that
 * entry point is absent. A RecordingReader loads a module that logs every call, so tests compare
 * its log, without voice-status polls, against expected call strings. Loads are counted, a failed
 * load counts too, and unloads past zero are ignored. The command test pumps window messages so a
 * call from another thread runs the callback on the test thread.
 */
#include "speech/reader_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/tests/temp_folder.h"
#include "speech/phrases.h"
#include "speech_test_support.h"

namespace {

using speech_test::Hex;
using speech_test::RecordingReader;
using ::testing::ElementsAre;

// Version word the recording module answers, with major 6 in the top byte, so GetReaderVersion()
// >> 24 gives 6.
constexpr int kVersion6 = 0x06000000;

class ReaderBridgeTest : public speech_test::SpeechTest {
 protected:
  // A folder holding no module, for ScopedModuleFolder to point the loader at so both loads fail.
  std::string EmptyFolder() const {
    const std::string folder = temp_.string() + "/no_modules";
    std::filesystem::create_directories(folder);
    return folder;
  }

  // A minimal braille ini; the braille setters answer 0 when such a file exists and nonzero when
  // it does not.
  std::string ExistingFile() const {
    const std::string path = temp_.string() + "/LexoraBR.ini";
    std::ofstream(path) << "[braille]\n";
    return path;
  }

  // Every wrapper with the answer it gives when its entry point is missing.
  static void ExpectSilent() {
    EXPECT_EQ(SetReaderStatus(0x10001, 13, 1), 0);
    EXPECT_EQ(GetReaderStatus(0x10001, 28, 0), 0);
    EXPECT_EQ(GetVoiceStatus(), 0);
    EXPECT_EQ(SpeakVoiceGuide("a", 2), 0);
    EXPECT_EQ(SendReaderCommand(phrases::kReadInputStatus, 0, 0), 0);
    SpeakText("a", 4, 1);
    SpeakCharGuide("a", 0);
    StopSpeech();
    EXPECT_EQ(PlayReaderBeep(2, 300, 0), 0);
    EXPECT_EQ(GetReaderVersion(), 0);
    EXPECT_EQ(SetBrailleCommandFile("missing.ini"), 0);
    EXPECT_EQ(SetBrailleKeyCommandFile("missing.ini"), 0);
  }

  platform::test::TempFolder temp_{"lexora-bridge"};
};

// Checked twice, before any load and after a load that finds neither module, since both states
// must leave every wrapper answering 0.
TEST_F(ReaderBridgeTest, WithoutModulesEveryWrapperIsSilent) {
  ExpectSilent();  // never loaded
  platform::ScopedModuleFolder none(EmptyFolder());
  // Each missing module sets its own bit, so the answer is the OR of both.
  EXPECT_EQ(LoadReaderModules(), kReaderModuleMissing | kBrailleModuleMissing);
  ExpectSilent();
}

TEST_F(ReaderBridgeTest, WrappersReachTheModuleInOrder) {
  RecordingReader reader;
  ASSERT_EQ(LoadReaderModules(), 0);
  EXPECT_EQ(SetReaderStatus(0x10001, 13, 1), 0);
  EXPECT_EQ(SetReaderStatus(0x10001, 13, 0), 1) << "answers the previous value";
  EXPECT_EQ(GetReaderVersion() >> 24, 6);
  SpeakText("\x82\xA0", 4, 1);
  SpeakCharGuide("\r", 7);
  EXPECT_EQ(SendReaderCommand(phrases::kSetCursorGuide, 0, 0), 1);
  StopSpeech();
  EXPECT_EQ(PlayReaderBeep(3, 500, 0), 1);
  // Order and arguments must match exactly; texts are logged as bracketed hex bytes, so "\r"
  // appears as [0d].
  EXPECT_THAT(reader.Calls(),
              ElementsAre("VXTRSetStatus 65537 13 1", "VXTRSetStatus 65537 13 0", "VXTRGetVersion",
                          "VXTRPRead " + Hex("\x82\xA0") + " 4 1", "VXTRCGuide [0d] 7",
                          "VXTRCommand " + Hex(phrases::kSetCursorGuide) + " 0 0", "VXTRVReset",
                          "VXTRBeep 3 500 0"));
}

// The program's command callback, and the thread it ran on.
std::thread::id commandThread;
std::string commandAsked;
// Records what it was asked and on which thread, and answers 1, which the reader's SendCommand
// then returns.
int TakeCommand(const char* name) {
  commandThread = std::this_thread::get_id();
  commandAsked = name;
  return 1;
}

// The reader asks for a reading command from a thread of its own (the
// braille display's keys): the program's callback runs on the window
// thread, which answers the send as it takes its messages, and the
// answer goes back. Unloaded, the reader has no way back.
TEST_F(ReaderBridgeTest, ACommandFromTheReadersThreadRunsOnTheWindowThread) {
  RecordingReader reader;
  ASSERT_EQ(LoadReaderModules(), 0);
  SetReaderCommandCallback(&TakeCommand);
  // -2 means no answer yet; the answers the test expects are 1, 0 and -1.
  std::atomic<int> answer{-2};
  std::thread readers([&] { answer.store(reader.SendCommand("ReadCurLine")); });
  // The reader's thread gets its answer only as this thread takes its messages, so the loop pumps
  // until the answer is stored.
  while (answer.load() == -2) {
    platform::MSG msg;
    platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE);
    std::this_thread::yield();
  }
  readers.join();
  EXPECT_EQ(answer.load(), 1);
  // The callback ran on this thread, not on the reader's.
  EXPECT_EQ(commandThread, std::this_thread::get_id());
  EXPECT_EQ(commandAsked, "ReadCurLine");
  // From the window thread itself it runs at once.
  EXPECT_EQ(reader.SendCommand("ReadFocusInf"), 1);
  EXPECT_EQ(commandAsked, "ReadFocusInf");
  SetReaderCommandCallback(nullptr);
  EXPECT_EQ(reader.SendCommand("ReadCurLine"), 0) << "no callback registered";
  UnloadReaderModules();
  // After the unload the late thread overwrites answer with the reader's -1.
  std::thread late([&] { answer.store(reader.SendCommand("ReadCurLine")); });
  late.join();
  EXPECT_EQ(answer.load(), -1);
}

// Each load must be matched by an unload before the modules are released.
TEST_F(ReaderBridgeTest, TwoLoadsNeedTwoUnloads) {
  RecordingReader reader;
  EXPECT_EQ(LoadReaderModules(), 0);
  EXPECT_EQ(LoadReaderModules(), 0) << "modules already held set no bit";
  EXPECT_EQ(UnloadReaderModules(), 0);
  // Still held after one unload, so the version is still read from the module.
  EXPECT_EQ(GetReaderVersion(), kVersion6);
  EXPECT_EQ(SetBrailleCommandFile("missing.ini"), 1) << "the braille module is still held";
  UnloadReaderModules();
  EXPECT_EQ(GetReaderVersion(), 0);
  EXPECT_EQ(SetBrailleCommandFile("missing.ini"), 0);
  UnloadReaderModules();  // below zero: nothing happens
  EXPECT_EQ(LoadReaderModules(), 0);
  EXPECT_EQ(GetReaderVersion(), kVersion6) << "one load after the extra unload suffices";
}

// An unload before any load must not push the count below zero; the single load and unload that
// follow then release the modules, so the version reads 0.
TEST_F(ReaderBridgeTest, UnloadWithoutLoadDoesNothing) {
  UnloadReaderModules();
  RecordingReader reader;
  EXPECT_EQ(LoadReaderModules(), 0);
  UnloadReaderModules();
  EXPECT_EQ(GetReaderVersion(), 0);
}

// A load that finds no module still raises the count, yet the next load loads the modules, so two
// unloads are needed to release them.
TEST_F(ReaderBridgeTest, FailedLoadCountsAndIsRetriedByTheNext) {
  {
    platform::ScopedModuleFolder none(EmptyFolder());
    EXPECT_EQ(LoadReaderModules(), kReaderModuleMissing | kBrailleModuleMissing);
  }
  RecordingReader reader;
  EXPECT_EQ(LoadReaderModules(), 0);
  UnloadReaderModules();
  EXPECT_EQ(GetReaderVersion(), kVersion6) << "the failed load counted too";
  UnloadReaderModules();
  EXPECT_EQ(GetReaderVersion(), 0);
}

TEST_F(ReaderBridgeTest, MissingEntryPointsAnswerZeroWhileOthersWork) {
  RecordingReader reader(LEXORA_PARTIAL_MODULES);
  // Five speaking polls are queued, yet GetVoiceStatus answers 0 because the status entry point is
  // absent.
  reader.SetSpeaking(5);
  ASSERT_EQ(LoadReaderModules(), 0);
  EXPECT_EQ(GetVoiceStatus(), 0) << "no VXTRGetVStatus: every wait ends at once";
  SpeakText("a", 4, 1);  // no VXTRPRead
  EXPECT_EQ(SetBrailleCommandFile("missing.ini"), 0) << "no SetEventBrlCommand";
  EXPECT_EQ(SetBrailleKeyCommandFile("missing.ini"), 1);
  SpeakCharGuide("a", 0);
  EXPECT_EQ(GetReaderVersion(), kVersion6);
  // Only calls whose entry points exist reach the log.
  EXPECT_THAT(reader.Calls(), ElementsAre("VXTRCGuide " + Hex("a") + " 0", "VXTRGetVersion"));
}

TEST_F(ReaderBridgeTest, BrailleFilesAnswerZeroWhenRead) {
  RecordingReader reader;
  ASSERT_EQ(LoadReaderModules(), 0);
  const std::string file = ExistingFile();
  EXPECT_EQ(SetBrailleCommandFile(file.c_str()), 0);
  EXPECT_EQ(SetBrailleKeyCommandFile(file.c_str()), 0);
  EXPECT_NE(SetBrailleCommandFile((file + ".missing").c_str()), 0);
  EXPECT_NE(SetBrailleKeyCommandFile((file + ".missing").c_str()), 0);
}

// The stand-ins the program ships: without a speech server the reader
// answers as if it were missing, and the braille module reads its file.
TEST_F(ReaderBridgeTest, StandInsLoadByNameAndRunSilentWithoutSpeechServer) {
  ::setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/lexora-speechd.sock", 1);
  // Loads the shipped modules by name from their build folder instead of the recording one, with
  // no speech server reachable at the address set above.
  platform::ScopedModuleFolder standIns(LEXORA_STANDIN_MODULES);
  ASSERT_EQ(LoadReaderModules(), 0);
  SpeakText("\x82\xA0", 3, 1);
  SpeakCharGuide("\x82\xA0", 7);
  EXPECT_EQ(GetVoiceStatus(), 0);
  EXPECT_EQ(GetReaderVersion(), 0);
  EXPECT_EQ(SetReaderStatus(0x10001, 13, 1), 0);
  EXPECT_EQ(GetReaderStatus(0x10001, 28, 0), 0);
  EXPECT_EQ(PlayReaderBeep(2, 300, 0), 0);
  EXPECT_EQ(SetBrailleCommandFile(ExistingFile().c_str()), 0);
  EXPECT_NE(SetBrailleKeyCommandFile("C:\\nowhere\\LexoraBR.ini"), 0);
  // Our windows' readings have an entry point of their own, silent too.
  const platform::Module reader(platform::reader::kReaderModule);
  const auto readWindow =
      reader.Bind<platform::reader::ReadWindowFn>(platform::reader::kReadWindow);
  ASSERT_NE(readWindow, nullptr);
  readWindow("\x82\xA0", platform::reader::kReadFocus);
  // None of these calls opened an audio stream.
  EXPECT_TRUE(audio_.Streams().empty());
}

}  // namespace
