// The program as its application object starts it, opens, edits, saves
// and closes documents, and shuts down, over the headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_ids.h"
#include "app/startup_logo.h"
#include "dialogs/doc_list_dlg.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/user_data_folder.h"
#include "framework/frame_wnd.h"
#include "platform/dropped_files.h"
#include "platform/instance_channel.h"
#include "platform/kernel_objects.h"
#include "platform/menu.h"
#include "platform/menu_window.h"
#include "platform/muldiv.h"
#include "platform/placement.h"
#include "program_fixture.h"
#include "views/ed_view.h"
#include "views/wp_view.h"

namespace apptest {
namespace {

// A later start of the program hands its file over; back once the running
// program's queue has the request.
void HandOver(const std::string& file) {
  char program[platform::MAX_PATH] = {};
  platform::GetModuleFileName(nullptr, program, sizeof(program));
  ASSERT_TRUE(platform::SendInstanceRequest(program, file));
  // The listener's post wakes the queue.
  platform::MSG msg;
  while (!platform::PeekMessage(&msg, platform::kNoWindow, WM_LXR_INSTANCE_REQUEST,
                                WM_LXR_INSTANCE_REQUEST, platform::PM_NOREMOVE))
    platform::WaitMessage();
}

using namespace app_ids;
using speech_test::Hex;

// レクソラ, and the full-width space after the pause.
constexpr char kProductName[] = "\x83\x8C\x83\x4E\x83\x5C\x83\x89";
constexpr char kFullWidthSpace[] = "\x81\x40";
// ワープロ 終わり
constexpr char kShutdownGuide[] = "\x83\x8F\x81\x5B\x83\x76\x83\x8D \x8F\x49\x82\xED\x82\xE8";

TEST_F(ProgramTest, StartSpeaksTheProductNameAndPausesOnTheClockBeforeTheSpace) {
  ASSERT_TRUE(Start(""));
  const std::vector<std::string> spoken = Spoken();
  ASSERT_GE(spoken.size(), 2u);
  EXPECT_EQ(spoken[0], Hex(kProductName));
  EXPECT_EQ(spoken[1], Hex(kFullWidthSpace));
  // The only wait of a start is the pause after the name.
  EXPECT_EQ(startTicks_, 200u);
  // A new, empty document in its maximised window; the logo is gone.
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(CStartupLogoWnd::Current(), nullptr);
  EXPECT_TRUE(CMainFrame::HookInstalled());
  EXPECT_EQ(std::string(UserDataFolder()), std::string(app_->GetUserDataFolder()))
      << "the word dialogs' registered-word file is the user's";
}

TEST_F(ProgramTest, WithNoSpeechServerTheStartSpeaksTheSameWithoutThePause) {
  reader_.SetConnected(false);
  ASSERT_TRUE(Start(""));
  const std::vector<std::string> spoken = Spoken();
  ASSERT_GE(spoken.size(), 2u);
  EXPECT_EQ(spoken[0], Hex(kProductName));
  EXPECT_EQ(spoken[1], Hex(kFullWidthSpace));
  EXPECT_EQ(startTicks_, 0u) << "nobody hears the name, so nothing waits for it";
  EXPECT_EQ(ChildCount(), 1);
}

TEST_F(ProgramTest, EachUnreadableBrailleDefinitionShowsItsBoxAndTheStartGoesOn) {
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(brailleBoxes_, 2);
  EXPECT_EQ(driver_.mismatch(), "");
  EXPECT_EQ(ChildCount(), 1);
}

TEST_F(ProgramTest, RescueMenuRunsOnlyWithShiftDownAndNoOtherInstance) {
  struct Case {
    bool shift;
    bool otherInstance;
    int rescueRuns;
  };
  for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{true, true, 0}}) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << " other " << c.otherInstance);
    platform::KeyboardState keys{};
    if (c.shift) keys[platform::VK_SHIFT] = 0x80;
    platform::SetKeyboardState(keys);
    const platform::HANDLE other =
        c.otherInstance ? platform::CreateMutex(nullptr, 0, kInstanceMutexName) : 0;
    Start("");
    EXPECT_EQ(app_->rescueRuns, c.rescueRuns);
    Quit();
    if (other != 0) platform::CloseHandle(other);
    platform::SetKeyboardState(platform::KeyboardState{});
  }
}

TEST_F(ProgramTest, SecondInstanceHandsItsFileToTheFirstAndEndsBeforeAnyWindow) {
  const platform::HANDLE first = platform::CreateMutex(nullptr, 0, kInstanceMutexName);
  platform::HWND listening =
      platform::CreateWindowEx(0, "Static", "", 0, 0, 0, 1, 1, platform::kNoWindow, 0, nullptr);
  constexpr platform::UINT kRequest = platform::WM_USER + 1;
  auto listener = platform::InstanceListener::Listen(ModulePath(), listening, kRequest);
  ASSERT_NE(listener, nullptr);

  EXPECT_FALSE(Start("\"C:\\letter.txt\""));
  EXPECT_EQ(MainFrame(), nullptr);
  EXPECT_EQ(app_->m_pMainWnd, nullptr);
  // The first instance hears of it on its own thread and is woken; the
  // wake may already have been pumped away with the start's messages.
  std::optional<std::string> request = listener->TakeRequest();
  platform::MSG msg;
  while (!request && platform::GetMessage(&msg, platform::kNoWindow, 0, 0)) {
    if (msg.message == kRequest) request = listener->TakeRequest();
  }
  EXPECT_EQ(request, std::optional<std::string>("C:\\letter.txt"));
  listener.reset();
  platform::DestroyWindow(listening);
  platform::CloseHandle(first);
}

// Two starts of one file at once give one program: a start that finds the
// first still starting hands its file over, for the first to take once it
// runs, where the file is open already.
TEST_F(ProgramTest, ASecondStartWhileTheFirstIsStillStartingHandsItsFileOver) {
  WriteFile(Home() / "both.txt", "both");
  std::optional<int> secondEnded;
  ClockThatActs second(clock_,
                       [&secondEnded] { secondEnded = StartSecondInstance("\"C:\\both.txt\""); });
  {
    const platform::ScopedClock starting(second);
    // "The document is open here already", once the first runs.
    ASSERT_TRUE(Start("\"C:\\both.txt\"", [this] {
      driver_.AnswerDialog(kMessageBoxTemplateId,
                           [](platform::HWND) { Press(platform::VK_RETURN); });
    }));
  }
  EXPECT_EQ(secondEnded, std::optional<int>(kSecondHandedOver));
  // The request reaches the program on the listener's own thread.
  driver_.RunUntilIdle();
  while (driver_.pendingAnswers() > 0) {
    platform::WaitMessage();
    driver_.RunUntilIdle();
  }
  ExpectAllAnswered();
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(Text(), "both");
}

TEST_F(ProgramTest, ARunningProgramTakesALaterStartsFileIntoAWindowOfItsOwn) {
  WriteFile(Home() / "later.txt", "later");
  ASSERT_TRUE(Start(""));
  ASSERT_TRUE(platform::SendInstanceRequest(ModulePath(), "C:\\later.txt"));
  platform::MSG msg;
  while (platform::GetMessage(&msg, platform::kNoWindow, 0, 0)) {
    const bool request = msg.message == WM_LXR_INSTANCE_REQUEST;
    platform::DispatchMessage(&msg);
    if (request) break;
  }
  driver_.RunUntilIdle();
  EXPECT_EQ(ChildCount(), 2);
  EXPECT_EQ(Text(), "later");
}

// Files dropped on the main window from the desktop open as File Open
// opens them, each in a window of its own, the last one dropped in front.
TEST_F(ProgramTest, FilesDroppedOnTheMainWindowOpenEachInAWindowOfItsOwn) {
  WriteFile(Home() / "first.txt", "first");
  WriteFile(Home() / "second.txt", "second");
  ASSERT_TRUE(Start(""));
  const platform::HWND frame = MainFrame()->m_hWnd;
  EXPECT_EQ(platform::FileDropWindowOf(frame), frame) << "the main window takes dropped files";
  const platform::HDROP drop =
      platform::MakeDroppedFiles({"C:\\first.txt", "C:\\second.txt"}, platform::POINT{20, 20});
  ASSERT_TRUE(platform::PostMessage(frame, platform::WM_DROPFILES, drop, 0));
  TakeMessagesAsTheLoopDoes();
  ASSERT_EQ(ChildCount(), 3);
  EXPECT_EQ(Text(), "second");
  std::vector<std::string> titles;
  for (framework::CMDIChildWnd* child : MainFrame()->ChildFrames())
    titles.push_back(child->GetActiveDocument()->GetTitle().GetString());
  std::sort(titles.begin(), titles.end());
  // 新規, the document the start made.
  EXPECT_EQ(titles, (std::vector<std::string>{"first.txt", "second.txt", "\x90\x56\x8B\x4B"}));
}

// A later start hands its file over while the question of the quit is up.
// The file waits for the answer: it neither comes up under the question
// nor takes the keys that answer it. Whatever the answer, the program
// stays to open it, the first document as the answer left it: the later
// start was told its file was taken.
TEST_F(ProgramTest, AFileHandedOverWhileTheQuitQuestionIsUpWaitsForTheAnswer) {
  struct Case {
    const char* answer;
    platform::BYTE key;
    const char* firstOnDisk;
  };
  const Case cases[] = {
      {"cancelled", platform::VK_ESCAPE, "first"}, {"no", 'N', "first"}, {"yes", 'Y', "xfirst"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    WriteFile(Home() / "first.txt", "first");
    WriteFile(Home() / "later.txt", "later");
    ASSERT_TRUE(Start("\"C:\\first.txt\""));
    Type("x");
    driver_.AnswerDialog(kMessageBoxCaption, [](platform::HWND) { HandOver("C:\\later.txt"); });
    const platform::BYTE key = c.key;
    driver_.AnswerDialog(kMessageBoxCaption, [key](platform::HWND) { Press(key); });
    Command(ID_APP_EXIT);
    ExpectAllAnswered();
    EXPECT_EQ(ReadFile(Home() / "first.txt"), c.firstOnDisk);
    ASSERT_NE(MainFrame(), nullptr) << "the program stays";
    EXPECT_EQ(ChildCount(), 2);
    EXPECT_EQ(Text(), "later");
    Quit();
  }
}

TEST_F(ProgramTest, ShutdownSavesPlacementBarsAndSettingsThenSaysGoodbye) {
  ASSERT_TRUE(Start(""));
  Quit();
  const std::optional<std::string> placement =
      Registry().ReadString(kUser, "Software\\ZNT\\Lexora3\\Settings", "i_WindowPos");
  ASSERT_TRUE(placement.has_value());
  int fields = 1;
  for (const char c : *placement) fields += c == ':';
  EXPECT_EQ(fields, 10);
  EXPECT_TRUE(Registry()
                  .ReadString(kUser, "Software\\ZNT\\Lexora3\\Settings\\CtrlBar\\State",
                              "Bar" + std::to_string(IDR_MAINFRAME))
                  .has_value());
  EXPECT_TRUE(Registry().ReadValue(kUser, "Software\\ZNT\\Lexora3\\Settings", "i_MultiBoot"));
  EXPECT_FALSE(CMainFrame::HookInstalled());
  const std::vector<std::string> spoken = Spoken();
  ASSERT_FALSE(spoken.empty());
  EXPECT_EQ(spoken.back(), Hex(kShutdownGuide));
}

// The windows that close with the program take the others' turn as they
// go; none of them is announced after the goodbye.
TEST_F(ProgramTest, TheGoodbyeIsLastWhateverWindowsCloseWithTheProgram) {
  for (const int windows : {1, 2, 3}) {
    SCOPED_TRACE(windows);
    ASSERT_TRUE(Start(""));
    for (int more = 1; more < windows; ++more) Command(ID_WINDOW_NEW_KEEP);
    ASSERT_EQ(ChildCount(), windows);
    Quit();
    const std::vector<std::string> spoken = Spoken();
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back(), Hex(kShutdownGuide));
  }
}

// Quitting while the reader still says something lets it be heard out
// for a moment before the goodbye; quitting in silence (all said, or no
// speech server at all) ends the program without a pause.
TEST_F(ProgramTest, TheGoodbyeWaitsOnlyWhileTheReaderIsStillSpeaking) {
  constexpr uint32_t kLongestWaitMs = 200;
  constexpr int kPollMs = 5;
  struct Case {
    const char* what;
    int speakingPolls;
    bool connected;
    uint32_t leastMs;
    uint32_t mostMs;
  };
  for (const Case c : {Case{"silent", 0, true, 0, 0}, Case{"no speech server", 0, false, 0, 0},
                       Case{"a few words left", 4, true, 4 * kPollMs, 4 * kPollMs},
                       // Heard out for the pause alone, not to its end.
                       Case{"a long text left", 1000, true, kLongestWaitMs, 2 * kLongestWaitMs}}) {
    SCOPED_TRACE(c.what);
    reader_.SetConnected(c.connected);
    ASSERT_TRUE(Start(""));
    reader_.SetSpeaking(c.speakingPolls);
    const uint32_t quitAt = clock_.TickCount();
    Quit();
    const uint32_t waited = clock_.TickCount() - quitAt;
    EXPECT_GE(waited, c.leastMs);
    EXPECT_LE(waited, c.mostMs);
    const std::vector<std::string> spoken = Spoken();
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back(), Hex(kShutdownGuide));
  }
}

// A run that shows no window (a print from the command line, a start
// whose file fails) leaves the bars and the place the user chose last.
TEST_F(ProgramTest, ARunThatShowsNoWindowKeepsTheBarsAndPlaceOfTheLastShownOne) {
  WriteFile(Home() / "doc.txt", "text");
  ASSERT_TRUE(Start(""));
  Command(ID_VIEW_READING_BAR);
  Command(ID_VIEW_STANDARD_BAR);
  Quit();
  const auto placement =
      Registry().ReadString(kUser, "Software\\ZNT\\Lexora3\\Settings", "i_WindowPos");
  ASSERT_TRUE(placement.has_value());
  struct Case {
    const char* what;
    const char* commandLine;
    bool saysWhy;
  };
  for (const Case c : {Case{"a file that fails", "\"C:\\missing.lxc\"", true},
                       Case{"a print", "/p \"C:\\doc.txt\"", false}}) {
    SCOPED_TRACE(c.what);
    if (c.saysWhy) AnswerBox(platform::IDOK);
    app_.emplace();
    app_->m_lpCmdLine = c.commandLine;
    EXPECT_FALSE(app_->InitInstance());
    driver_.RunUntilIdle();
    ExpectAllAnswered();
    Quit();
    ASSERT_TRUE(Start(""));
    CMainFrame* frame = MainFrame();
    EXPECT_TRUE(platform::IsWindowVisible(frame->StatusBar().m_hWnd));
    EXPECT_FALSE(platform::IsWindowVisible(frame->StandardBar().m_hWnd));
    EXPECT_TRUE(platform::IsWindowVisible(frame->FormatBar().m_hWnd));
    EXPECT_TRUE(platform::IsWindowVisible(frame->ReadingBar().m_hWnd));
    EXPECT_FALSE(platform::IsWindowVisible(frame->TableBar().m_hWnd));
    EXPECT_EQ(Registry().ReadString(kUser, "Software\\ZNT\\Lexora3\\Settings", "i_WindowPos"),
              placement);
    Quit();
  }
}

// Another program may add items to the settings menu while it runs; they
// go the next time the menu opens.
TEST_F(ProgramTest, ItemsAddedToTheSettingsMenuGoWhenItOpens) {
  ASSERT_TRUE(Start(""));
  const int position = MainFrame()->SettingsMenuPosition();
  ASSERT_GE(position, 0);
  const platform::HMENU popup =
      platform::GetSubMenu(platform::GetMenu(MainFrame()->m_hWnd), position);
  const int count = platform::GetMenuItemCount(popup);
  ASSERT_TRUE(platform::AppendMenu(popup, platform::MF_STRING, 40001, "added"));
  ASSERT_TRUE(platform::AppendMenu(popup, platform::MF_STRING, 40002, "added too"));
  platform::SendMessage(MainFrame()->m_hWnd, platform::WM_INITMENUPOPUP,
                        static_cast<platform::WPARAM>(popup),
                        static_cast<platform::LPARAM>(position));
  EXPECT_EQ(platform::GetMenuItemCount(popup), count);
}

TEST_F(ProgramTest, NewReplacesTheDocumentAndTheKeepingCommandsAddWindows) {
  ASSERT_TRUE(Start(""));
  Command(ID_FILE_NEW);
  EXPECT_EQ(ChildCount(), 1);
  Command(ID_WINDOW_NEW_KEEP);
  EXPECT_EQ(ChildCount(), 2);
  framework::CMDIChildWnd* second = MainFrame()->MDIGetActive();
  driver_.AnswerDialog(kDocListTemplateId, [](platform::HWND) {
    Press(platform::VK_DOWN);
    Press(platform::VK_RETURN);
  });
  Command(ID_WINDOW_SWITCH);
  EXPECT_NE(MainFrame()->MDIGetActive(), second);
  Command(ID_WINDOW_CLOSE);
  EXPECT_EQ(ChildCount(), 1);
}

// The document shown at the start is readied once the main window has its
// size: its horizontal bar shows the share of the page its window shows.
TEST_F(ProgramTest, TheFirstDocumentsBarShowsTheShareOfThePageItsWindowShows) {
  ASSERT_TRUE(Start(""));
  const CVedWpView* view = MainFrame()->GetActiveLxrView();
  ASSERT_NE(view, nullptr);
  platform::RECT client;
  ASSERT_TRUE(platform::GetClientRect(view->Surface()->m_hWnd, &client));
  const SurfacePageMetrics& page = view->Surface()->Geometry().page;
  const int32_t width = view->Surface()->Geometry().pageView != 0 ? page.paperWidth + 2 * page.gapX
                                                                  : page.paperWidth - page.offsetX;
  platform::SCROLLINFO bar;
  ASSERT_TRUE(view->HorzScrollBar().GetScrollInfo(&bar, platform::SIF_ALL));
  EXPECT_EQ(bar.nPage, static_cast<platform::UINT>(std::min(
                           platform::MulDiv(client.Width() + 1, 1000, width), int32_t{1000})));
}

TEST_F(ProgramTest, OpeningADocumentAlreadyOpenSwitchesToItsWindow) {
  WriteFile(Home() / "twice.txt", "twice");
  ASSERT_TRUE(Start("\"C:\\twice.txt\""));
  framework::CMDIChildWnd* first = MainFrame()->MDIGetActive();
  Command(ID_WINDOW_NEW_KEEP);
  ASSERT_EQ(ChildCount(), 2);
  AnswerBox(platform::IDOK);  // "open in another window: switching"
  EXPECT_NE(app_->OpenDocumentDialog("C:\\twice.txt", 1, nullptr, nullptr, 0, 0), nullptr);
  driver_.RunUntilIdle();
  EXPECT_EQ(ChildCount(), 2);
  EXPECT_EQ(MainFrame()->MDIGetActive(), first);
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
}

TEST_F(ProgramTest, ClosingAChangedDocumentAsksAndSavesOnYes) {
  WriteFile(Home() / "asked.txt", "one");
  ASSERT_TRUE(Start("\"C:\\asked.txt\""));
  Type("two");
  AnswerBox(platform::IDYES);
  Command(ID_WINDOW_CLOSE);
  EXPECT_EQ(ChildCount(), 0);
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(ReadFile(Home() / "asked.txt"), "twoone");
}

TEST_F(ProgramTest, ClosingAChangedDocumentKeepsItOnCancel) {
  WriteFile(Home() / "kept.txt", "one");
  ASSERT_TRUE(Start("\"C:\\kept.txt\""));
  Type("two");
  AnswerBox(platform::IDCANCEL);
  Command(ID_WINDOW_CLOSE);
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(ReadFile(Home() / "kept.txt"), "one");
}

// The road a user takes: a text file from the command line, typed into,
// saved in the program's own format, closed; started again on the saved
// file, the text is there.
TEST_F(ProgramTest, TypedTextSavedAsOwnFormatIsFoundAfterAStartAgain) {
  WriteFile(Home() / "road.txt", "abc");
  ASSERT_TRUE(Start("\"C:\\road.txt\""));
  EXPECT_EQ(Text(), "abc");
  Type("xyz");
  AnswerFileName("C:\\road.lxc");
  Command(ID_FILE_SAVE_AS);
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  ASSERT_TRUE(std::filesystem::exists(Home() / "road.lxc"));
  Quit();

  ASSERT_TRUE(Start("\"C:\\road.lxc\""));
  EXPECT_EQ(Text(), "xyzabc");
  EXPECT_EQ(ActiveDocument()->GetPathName(), "C:\\road.lxc");
}

// The menus' toggles, the zoom and the window's place as the user leaves
// them come back on the next start, in the settings, the menus' marks,
// the view and the window.
TEST_F(ProgramTest, WhatTheMenusToggledComesBackOnTheNextStart) {
  ASSERT_TRUE(Start(""));
  for (const platform::UINT id :
       {ID_TOGGLE_YOMI_DETAIL, ID_TOGGLE_YOMI_LINE_PARA, ID_VIEW_RULER, ID_VIEW_READING_BAR,
        ID_VIEW_FORMAT_BAR, ID_VIEW_STATUS_BAR, ID_TOGGLE_ZOOM, ID_ZOOM_RATE_FIRST + 4})
    Command(id);
  const SpeechOptions speech = app_->GetSettings().voice;
  platform::WINDOWPLACEMENT placed{};
  ASSERT_TRUE(platform::GetWindowPlacement(MainFrame()->m_hWnd, &placed));
  placed.showCmd = platform::SW_SHOWNORMAL;
  placed.rcNormalPosition = {40, 30, 640, 470};
  ASSERT_TRUE(platform::SetWindowPlacement(MainFrame()->m_hWnd, &placed));
  Quit();

  ASSERT_TRUE(Start(""));
  const ProgramValues& values = app_->GetSettings().values;
  EXPECT_EQ(values.i_YomiDetail, 1);
  EXPECT_EQ(values.i_YomiLinePara, 1);
  EXPECT_EQ(values.i_ScreenRuler, 0);
  EXPECT_EQ(values.i_ScreenZoom, 1);
  EXPECT_EQ(values.i_ScreenZoomSize, 4);
  EXPECT_EQ(app_->GetSettings().voice, speech);
  struct Mark {
    platform::UINT id;
    int check;
  };
  for (const Mark& mark : {Mark{ID_VIEW_RULER, 0}, Mark{ID_VIEW_READING_BAR, 1},
                           Mark{ID_VIEW_FORMAT_BAR, 0}, Mark{ID_VIEW_STANDARD_BAR, 1},
                           Mark{ID_VIEW_STATUS_BAR, 0}, Mark{ID_ZOOM_RATE_FIRST + 4, 1}}) {
    framework::CCmdUI cmdUI(mark.id);
    cmdUI.DoUpdate(MainFrame(), false);
    EXPECT_EQ(cmdUI.m_nCheck, mark.check) << mark.id;
  }
  framework::CCmdUI statusBarItem(ID_VIEW_STATUS_BAR);
  statusBarItem.DoUpdate(MainFrame(), true);
  EXPECT_TRUE(statusBarItem.m_bEnabled) << "the keyboard modes' menu offers it";
  EXPECT_FALSE(platform::IsWindowVisible(MainFrame()->StatusBar().m_hWnd));
  auto* view = dynamic_cast<CVedWpView*>(MainFrame()->MDIGetActive()->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->HorzRulerVisible(), 0);
  EXPECT_EQ(view->Speech(), speech);
  platform::WINDOWPLACEMENT placement{};
  ASSERT_TRUE(platform::GetWindowPlacement(MainFrame()->m_hWnd, &placement));
  EXPECT_EQ(placement.rcNormalPosition.left, 40);
  EXPECT_EQ(placement.rcNormalPosition.top, 30);
  EXPECT_EQ(placement.rcNormalPosition.right, 640);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 470);
}

// Closing the window with a changed document: Cancel keeps the program
// running and writes nothing; No ends it with the settings kept.
TEST_F(ProgramTest, ClosingTheWindowOverAChangedDocumentKeepsTheSettingsOnlyWhenItEnds) {
  ASSERT_TRUE(Start(""));
  Type("x");
  Command(ID_VIEW_RULER);
  AnswerBox(platform::IDCANCEL);
  MainFrame()->SendMessage(platform::WM_CLOSE);
  driver_.RunUntilIdle();
  ASSERT_NE(MainFrame(), nullptr);
  EXPECT_TRUE(platform::IsWindow(MainFrame()->m_hWnd));
  EXPECT_FALSE(Registry().ReadValue(kUser, "Software\\ZNT\\Lexora3\\Settings", "i_ScreenRuler"));

  AnswerBox(platform::IDNO);
  MainFrame()->SendMessage(platform::WM_CLOSE);
  driver_.RunUntilIdle();
  ExpectAllAnswered();
  EXPECT_EQ(Registry().ReadDword(kUser, "Software\\ZNT\\Lexora3\\Settings", "i_ScreenRuler"), 0u);
}

// A default page with no room for text, as a damaged settings file may
// hold, is not what new documents get: typing goes in.
TEST_F(ProgramTest, ANewDocumentTakesTypingWhateverRoomTheStoredDefaultPageLeaves) {
  struct Case {
    const char* name;
    uint32_t value;
  };
  for (const Case& c : std::vector<Case>{{"wppBunChars", 0},
                                         {"wppBunLines", 0},
                                         {"wppPapPaperWidth", 0xFFFFFFFF},
                                         {"wppPapPaperHeight", 0},
                                         {"wppPapMarginLeft", 0x7FFFFFFF},
                                         {"wppPapMarginBottom", 2970},
                                         {"wppBunIndent1", 0xFFFF},
                                         {"wppBunIndentEnd", 0x7FFF}}) {
    SCOPED_TRACE(c.name);
    Registry().WriteDword(kUser, "Software\\ZNT\\Lexora3\\Settings", c.name, c.value);
    ASSERT_TRUE(Start(""));
    Type("abc");
    EXPECT_EQ(Text(), "abc");
    Quit();
    Registry().DeleteValue(kUser, "Software\\ZNT\\Lexora3\\Settings", c.name);
  }
}

}  // namespace
}  // namespace apptest
