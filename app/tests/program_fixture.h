// The program's application object in a world of its own: a home ("C:")
// and a program folder ("D:") in a temporary folder, a registry of the
// test's own, a clock that never waits, a message driver that answers the
// program's boxes and dialogs, and the recording screen reader, so that
// what the program says is read back from its log.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/lxr_app.h"
#include "app/lxr_doc.h"
#include "app/main_frame.h"
#include "app_fixture.h"
#include "engine/doc_root.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "framework/cmd_ui.h"
#include "framework/main_window.h"
#include "framework/resource_accelerators.h"
#include "framework/resource_menus.h"
#include "framework/resource_strings.h"
#include "framework/resource_toolbars.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/control_notify.h"
#include "platform/dialog.h"
#include "platform/file_chooser.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/message_driver.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "platform/window_message.h"
#include "speech/reader_bridge.h"
#include "speech/sound_player.h"
#include "speech/tests/speech_test_support.h"
#include "views/wp_doc.h"

namespace apptest {

// The caption of the program's own message box: its name, "LexoraⅢ".
inline constexpr char kMessageBoxCaption[] = "Lexora\x87\x56";

// The application object of a test: it notes when the rescue menu would
// run, and shows it only when asked to.
class TestLxrApp : public CLxrApp {
 public:
  int rescueRuns = 0;
  bool showRescueMenu = false;

 protected:
  void RunRescueStartMenu() override {
    ++rescueRuns;
    if (showRescueMenu) CLxrApp::RunRescueStartMenu();
  }
};

// The process clock of a test in which the user acts once while the
// program waits: the first time the program sleeps, the act happens.
class ClockThatActs : public platform::Clock {
 public:
  ClockThatActs(platform::FakeClock& base, std::function<void()> act)
      : base_(base), act_(std::move(act)) {}
  uint32_t TickCount() override { return base_.TickCount(); }
  void Sleep(uint32_t milliseconds) override {
    ActOnce();
    base_.Sleep(milliseconds);
  }
  void WaitForEvents(uint32_t milliseconds, const std::function<void(int)>& wait) override {
    ActOnce();
    base_.WaitForEvents(milliseconds, wait);
  }
  bool acted() const { return !act_; }

 private:
  void ActOnce() {
    if (act_) std::exchange(act_, nullptr)();
  }
  platform::FakeClock& base_;
  std::function<void()> act_;
};

class ProgramTest : public AppWorld {
 protected:
  void SetUp() override {
    AppWorld::SetUp();
    UsePrivateRuntimeFolder();
    UseShippedFileDialog();
  }
  void TearDown() override {
    Quit();
    std::filesystem::remove_all(RuntimeFolder());
    AppWorld::TearDown();
  }

  // The instance mutex and the instance socket live in the runtime folder:
  // one of this process's own keeps the programs of tests run side by side
  // from taking each other for an earlier instance.
  static std::string RuntimeFolder() {
    return testing::TempDir() + "lexora-runtime-" + std::to_string(getpid());
  }
  static void UsePrivateRuntimeFolder() {
    mkdir(RuntimeFolder().c_str(), S_IRWXU);
    setenv("XDG_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
  }

  // The program's file dialog is the shipped module, found where the
  // maker's programs are told to look for it.
  void UseShippedFileDialog() {
    const std::optional<std::string> modules = platform::SystemPath(LEXORA_SHIPPED_MODULES);
    ASSERT_TRUE(modules);
    Registry().WriteString(kMachine, "Software\\ZNT\\System Global\\Directories", "ZerevadDir",
                           *modules);
  }

  // Starts a program with the command line; InitInstance's answer.
  // `answerLater` queues the answers to what comes after the braille boxes.
  bool Start(const std::string& commandLine, const std::function<void()>& answerLater = {}) {
    AnswerBrailleBoxes(&brailleBoxes_);
    if (answerLater) answerLater();
    app_.emplace();
    app_->showRescueMenu = showRescueMenu_;
    app_->m_lpCmdLine = commandLine.c_str();
    const bool started = app_->InitInstance();
    startTicks_ = clock_.TickCount();
    driver_.RunUntilIdle();
    return started;
  }
  // Ends the program as a user does, by closing its main window. What a
  // test left changed is given up, so that no save question keeps the
  // program from ending.
  void Quit() {
    if (!app_) return;
    if (CMainFrame* frame = MainFrame(); frame != nullptr && platform::IsWindow(frame->m_hWnd)) {
      for (framework::CMDIChildWnd* child : frame->ChildFrames()) {
        if (framework::CDocument* document = child->GetActiveDocument())
          document->SetModifiedFlag(false);
      }
      frame->SendMessage(platform::WM_CLOSE);
      driver_.RunUntilIdle();
    }
    app_->ExitInstance();
    app_.reset();
    framework::CWnd::DeleteTempMap();
  }

  CMainFrame* MainFrame() { return app_ ? app_->GetMainFrame() : nullptr; }
  CLxrDoc* ActiveDocument() { return MainFrame() ? MainFrame()->GetActiveLxrDoc() : nullptr; }
  int ChildCount() { return MainFrame() ? static_cast<int>(MainFrame()->ChildFrames().size()) : 0; }

  void Command(platform::UINT id) {
    MainFrame()->SendMessage(platform::WM_COMMAND, id, 0);
    driver_.RunUntilIdle();
  }
  // Whether the command may run now, as the main frame's route says.
  bool CommandEnabled(platform::UINT id) {
    framework::CCmdUI cmdUI(id);
    EXPECT_TRUE(cmdUI.DoUpdate(MainFrame(), false)) << id;
    return cmdUI.m_bEnabled;
  }
  // Every dialog the test meant to answer came, in order, and was answered.
  void ExpectAllAnswered() {
    EXPECT_FALSE(driver_.starved());
    EXPECT_EQ(driver_.mismatch(), "");
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }
  void Type(const std::string& ascii) {
    for (const char c : ascii) platform::TypeCharacter(static_cast<uint16_t>(c));
    driver_.RunUntilIdle();
  }
  // An engine command to the active document.
  int Edit(int code, intptr_t arg = 0, intptr_t value = 0) {
    return ActiveDocument()->EditCommand(code, arg, value);
  }
  // The engine's text of the caret's line: in a table, the row's cells,
  // each after a cell mark.
  std::string LineText() {
    std::string text(256, '\0');
    Edit(WPC_GET_LINE_TEXT, static_cast<intptr_t>(text.size()),
         reinterpret_cast<intptr_t>(text.data()));
    text.resize(text.find('\0'));
    return text;
  }
  // The active document's text as plain text.
  std::string Text() {
    CVedWpDoc* document = ActiveDocument();
    if (document == nullptr || document->GetEngine() == nullptr) return {};
    platform::CMemFile file;
    {
      platform::CArchive archive(&file, platform::CArchive::kStore);
      document->GetEngine()->DocumentCommand(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText,
                                             &archive);
      archive.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength());
  }

  // The recording braille module cannot read the program's own paths, so
  // both braille calls fail and each shows its system box ("エラー").
  void AnswerBrailleBoxes(int* shown) {
    for (int box = 0; box < 2; ++box) {
      driver_.AnswerDialog("\x83\x47\x83\x89\x81\x5B", [shown](platform::HWND window) {
        if (shown != nullptr) ++*shown;
        platform::PostMessage(window, platform::WM_COMMAND,
                              platform::MakeWParam(static_cast<platform::UINT>(platform::IDOK), 0),
                              0);
      });
    }
  }

  // The program's message box that comes next is answered with the
  // button, by the key a user presses for it: Enter for OK, the mnemonic
  // of Yes or No, Esc to cancel.
  void AnswerBox(int button) {
    driver_.AnswerDialog(kMessageBoxCaption, [button](platform::HWND) {
      switch (button) {
        case platform::IDYES:
          Press('Y');
          return;
        case platform::IDNO:
          Press('N');
          return;
        case platform::IDCANCEL:
          Press(platform::VK_ESCAPE);
          return;
        default:
          Press(platform::VK_RETURN);
          return;
      }
    });
  }
  // The waiting messages taken as the program's own loop takes them:
  // through the windows' PreTranslateMessage (its accelerators and the
  // input method), then translated and dispatched; then, none left, the
  // loop's idle turn.
  void TakeMessagesAsTheLoopDoes() {
    platform::MSG msg{};
    while (platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
      if (app_->PreTranslateMessage(&msg)) continue;
      platform::TranslateMessage(&msg);
      platform::DispatchMessage(&msg);
    }
    driver_.RunUntilIdle();
    GoIdle();
  }
  // The program's loop with nothing left to take turns idle, as it does
  // after every command.
  void GoIdle() {
    app_->OnIdle(0);
    driver_.RunUntilIdle();
  }
  static void Press(platform::BYTE vk, bool shift = false) {
    if (shift) platform::keybd_event(platform::VK_SHIFT, 0, 0, 0);
    platform::keybd_event(vk, 0, 0, 0);
    platform::keybd_event(vk, 0, platform::KEYEVENTF_KEYUP, 0);
    if (shift) platform::keybd_event(platform::VK_SHIFT, 0, platform::KEYEVENTF_KEYUP, 0);
  }
  // The next file dialog is answered by keys: the name typed over what its
  // name field holds, then Enter.
  void AnswerFileName(const std::string& name) {
    driver_.AnswerDialog(platform::kFileChooserTemplate, [name](platform::HWND) {
      Press(platform::VK_END);
      Press(platform::VK_HOME, true);
      for (const char c : name) platform::TypeCharacter(static_cast<uint8_t>(c));
      Press(platform::VK_RETURN);
    });
  }
  // The next file dialog is left with Escape.
  void CancelFileDialog() {
    driver_.AnswerDialog(platform::kFileChooserTemplate,
                         [](platform::HWND) { Press(platform::VK_ESCAPE); });
  }
  // The next file dialog's name field, as the dialog starts, and its title.
  void ReadFileDialog(std::string* name, std::string* title) {
    driver_.AnswerDialog(platform::kFileChooserTemplate, [name, title](platform::HWND dialog) {
      char text[platform::MAX_PATH] = {};
      platform::GetDlgItemText(dialog, platform::kChooserName, text, sizeof(text));
      *name = text;
      *title = platform::GetWindowText(dialog);
      Press(platform::VK_ESCAPE);
    });
  }

  // What the program spoke, each text as CP932 bytes in hex.
  std::vector<std::string> Spoken() const {
    std::vector<std::string> spoken;
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRPRead ", 0) == 0) spoken.push_back(line.substr(10, line.find(']') - 9));
    return spoken;
  }

  // A second start of the program with the file, in a process of its own
  // as a user's second start is; its answer is whether it went on to run.
  static int StartSecondInstance(const std::string& commandLine) {
    const pid_t child = fork();
    if (child == 0) {
      // Nothing here may wait for ever on the test's behalf.
      alarm(kSecondStartSeconds);
      TestLxrApp second;
      second.m_lpCmdLine = commandLine.c_str();
      _exit(second.InitInstance() ? kSecondRan : kSecondHandedOver);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  static constexpr unsigned kSecondStartSeconds = 20;
  static constexpr int kSecondHandedOver = 0;
  static constexpr int kSecondRan = 1;

  static std::string ModulePath() {
    char path[platform::MAX_PATH] = {};
    platform::GetModuleFileName(nullptr, path, sizeof(path));
    return path;
  }

  platform::FakeClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  platform::RecordingAudioBackend audio_;
  platform::ScopedAudioBackend scopedAudio_{audio_};
  platform::MessageDriver driver_{clock_};
  speech_test::RecordingReader reader_;
  std::optional<TestLxrApp> app_;
  // The braille boxes the starts showed.
  int brailleBoxes_ = 0;
  // Whether a start shows the rescue menu when it would run.
  bool showRescueMenu_ = false;
  // The clock when InitInstance returned.
  uint32_t startTicks_ = 0;
};

}  // namespace apptest
