// The reader's own keys and the braille display's keys, and the reading
// commands they ask the program for.
#include "platform/modules/reader_commands.h"

#include <brlapi.h>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/reader_module.h"
#include "scoped_environment.h"

namespace {

namespace fs = std::filesystem;
namespace abi = platform::reader;
using ::testing::ElementsAre;

constexpr unsigned kExtended = 1u << 24;
constexpr unsigned kWasDown = 1u << 30;
constexpr unsigned kReleased = 1u << 31;
// BrlAPI numbers no server takes.
constexpr int kNoServer = 41000;

TEST(ReaderCommandsTest, TheKeypadsKeysWithNumLockOffReadAndNothingElseDoes) {
  struct Case {
    int key;
    unsigned keyData;
    int modifiers;
    const char* command;  // null: the program's key
  } cases[] = {
      {platform::VK_HOME, 1, 0, "ReadCurLineFront"},
      {platform::VK_UP, 1, 0, "ReadCurLine"},
      {platform::VK_PRIOR, 1, 0, "ReadCurLineAfter"},
      {platform::VK_CLEAR, 1, 0, "ReadCurPos"},
      {platform::VK_END, 1, 0, "ReadCurCode"},
      {platform::VK_DOWN, 1, 0, "ReadCurBraile"},
      {platform::VK_NEXT, 1, 0, "ReadCurAtrb"},
      {platform::VK_INSERT, 1, 0, "ReadFocusInf"},
      // The cursor block's own keys are extended.
      {platform::VK_UP, 1 | kExtended, 0, nullptr},
      {platform::VK_INSERT, 1 | kExtended, 0, nullptr},
      // With a modifier the key is the program's (Ctrl+Home, Shift+Up).
      {platform::VK_UP, 1, abi::kModifierShift, nullptr},
      {platform::VK_HOME, 1, abi::kModifierCtrl, nullptr},
      {platform::VK_INSERT, 1, abi::kModifierAlt, nullptr},
      // Num Lock on, the keypad types digits; its 4 and 6 stay arrows.
      {platform::VK_NUMPAD0 + 8, 1, 0, nullptr},
      {platform::VK_LEFT, 1, 0, nullptr},
      {platform::VK_RIGHT, 1, 0, nullptr},
      {'J', 1, abi::kModifierCtrl | abi::kModifierAlt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "key " << c.key << " data " << c.keyData << " modifiers " << c.modifiers);
    const char* command = abi::ReaderCommandOfKey(c.key, c.keyData, c.modifiers);
    EXPECT_EQ(command != nullptr ? std::string(command) : "",
              c.command != nullptr ? c.command : "");
  }
}

TEST(ReaderCommandsTest, TheDisplaysLineAndFocusKeysReadAndItsOthersAreBrlttys) {
  constexpr uint64_t kCommand = BRLAPI_KEY_TYPE_CMD;
  struct Case {
    uint64_t keyCode;
    const char* command;
  } cases[] = {
      {kCommand | BRLAPI_KEY_CMD_SAY_LINE, "ReadCurLine"},
      {kCommand | BRLAPI_KEY_CMD_SPEAK_CURR_LINE, "ReadCurLine"},
      {kCommand | BRLAPI_KEY_CMD_SAY_ABOVE, "ReadCurLineFront"},
      {kCommand | BRLAPI_KEY_CMD_SAY_BELOW, "ReadCurLineAfter"},
      {kCommand | BRLAPI_KEY_CMD_HOME, "ReadFocusInf"},
      {kCommand | BRLAPI_KEY_CMD_SPEAK_CURR_LOCN, "ReadCurPos"},
      {kCommand | BRLAPI_KEY_CMD_DESC_CURR_CHAR, "ReadCurAtrb"},
      {kCommand | BRLAPI_KEY_CMD_SAY_ALL, "ReadAll"},
      // A flag the server adds changes nothing.
      {kCommand | BRLAPI_KEY_CMD_SAY_LINE | BRLAPI_KEY_FLG_TOGGLE_ON, "ReadCurLine"},
      // The display's own moves, and a key that is no command.
      {kCommand | BRLAPI_KEY_CMD_LNDN, nullptr},
      {kCommand | BRLAPI_KEY_CMD_ROUTE | 3, nullptr},
      {BRLAPI_KEY_TYPE_SYM | BRLAPI_KEY_CMD_SAY_LINE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.keyCode);
    const char* command = abi::ReaderCommandOfBrailleKey(c.keyCode);
    EXPECT_EQ(command != nullptr ? std::string(command) : "",
              c.command != nullptr ? c.command : "");
  }
  // Every key the reader asks brltty for sends a command.
  for (const uint64_t code : abi::BrailleCommandsTaken())
    EXPECT_NE(abi::ReaderCommandOfBrailleKey(code), nullptr) << std::hex << code;
}

// What the program was asked for, and what it answers.
std::vector<std::string> asked;
int programAnswer = 1;
int Program(const char* name) {
  asked.emplace_back(name);
  return programAnswer;
}
constexpr abi::ProgramCalls kProgram{&Program};

class ReaderKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-reader-keys-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // No speech server and no brltty answer there.
    environment_.Set("SPEECHD_ADDRESS", "unix_socket:" + (folder_ / "no-speechd.sock").string());
    environment_.Set("BRLAPI_HOST", ":" + std::to_string(kNoServer + getpid() % 1000));
    environment_.Set("XDG_CONFIG_HOME", (folder_ / "config").string());
    // A copy of the module of the test's own, which remembers the keys
    // it took for as long as it is loaded.
    const fs::path copy = folder_ / fs::path(LEXORA_READER_MODULE).filename();
    fs::copy_file(LEXORA_READER_MODULE, copy);
    module_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    keyEvent_ = reinterpret_cast<abi::KeyEventFn>(dlsym(module_, abi::kKeyEvent));
    programCalls_ = reinterpret_cast<abi::ProgramCallsFn>(dlsym(module_, abi::kProgramCalls));
    ASSERT_NE(keyEvent_, nullptr);
    ASSERT_NE(programCalls_, nullptr);
    asked.clear();
    programAnswer = 1;
  }
  void TearDown() override {
    if (programCalls_ != nullptr) programCalls_(nullptr);
    if (module_ != nullptr) dlclose(module_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  ScopedEnvironment environment_;
  fs::path folder_;
  void* module_ = nullptr;
  abi::KeyEventFn keyEvent_ = nullptr;
  abi::ProgramCallsFn programCalls_ = nullptr;
};

TEST_F(ReaderKeysTest, AReadingKeyTheProgramTakesIsTheReadersDownAndUp) {
  // Before the program handed its way back over, the key is the program's.
  EXPECT_EQ(keyEvent_(platform::VK_UP, 1, 0), 0);
  programCalls_(&kProgram);
  EXPECT_EQ(keyEvent_(platform::VK_UP, 1, 0), 1);
  EXPECT_EQ(keyEvent_(platform::VK_UP, 1 | kWasDown, 0), 1) << "held down, it repeats nothing";
  EXPECT_EQ(keyEvent_(platform::VK_UP, 1 | kWasDown | kReleased, 0), 1);
  EXPECT_EQ(keyEvent_(platform::VK_INSERT, 1, 0), 1);
  EXPECT_EQ(keyEvent_(platform::VK_INSERT, 1 | kWasDown | kReleased, 0), 1);
  // The cursor block's Up is the program's, down and up.
  EXPECT_EQ(keyEvent_(platform::VK_UP, 1 | kExtended, 0), 0);
  EXPECT_EQ(keyEvent_(platform::VK_UP, 1 | kExtended | kWasDown | kReleased, 0), 0);
  EXPECT_THAT(asked, ElementsAre("ReadCurLine", "ReadFocusInf"));
}

TEST_F(ReaderKeysTest, AReadingKeyTheProgramRefusesGoesOnToIt) {
  // A dialog in front, or the input method composing: the keypad's Up
  // is the dialog's or the composition's, down and up.
  programCalls_(&kProgram);
  programAnswer = 0;
  EXPECT_EQ(keyEvent_(platform::VK_UP, 1, 0), 0);
  EXPECT_EQ(keyEvent_(platform::VK_UP, 1 | kWasDown | kReleased, 0), 0);
  EXPECT_THAT(asked, ElementsAre("ReadCurLine"));
  // Taken back, the program is asked nothing.
  programCalls_(nullptr);
  EXPECT_EQ(keyEvent_(platform::VK_UP, 1, 0), 0);
  EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
