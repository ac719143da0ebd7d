/*
 * Tests the input method manager layer. Input contexts belong to threads and are shared by that
 * thread's windows. The tests cover open status and its notices, associating and destroying
 * contexts, and child windows using their frame's context. With a FakeInputMethod installed
 * through ScopedInputMethod, the composition tests drive key translation, composition strings,
 * results, candidate lists, notifications and per-context forms, checking both the messages a
 * window records and what the Imm query functions read back. The last fixture follows which focus
 * and context messages two windows hear as focus moves, with and without an input method.
 */
#include "platform/imm.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/fake_input_method.h"
#include "platform/imm_words.h"
#include "platform/input.h"
#include "platform/window.h"

namespace {

using namespace platform;

class InputContextTest : public ::testing::Test {
 protected:
  InputContextTest() {
    // Only main_ records WM_IME_NOTIFY. Both windows are made on the test thread, so both reach
    // the same thread context.
    main_ = CreateWindowHandle([this](HWND window, UINT message, WPARAM wParam, LPARAM) {
      if (message == WM_IME_NOTIFY) told_.push_back({window, wParam});
      return LRESULT{0};
    });
    dialog_ = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  }

  struct Notice {
    HWND window;
    WPARAM code;
    bool operator==(const Notice&) const = default;
  };
  HWND main_ = kNoWindow;
  HWND dialog_ = kNoWindow;
  std::vector<Notice> told_;
};

TEST_F(InputContextTest, TheWindowsOfAThreadShareItsContext) {
  const HIMC mainContext = ImmGetContext(main_);
  ASSERT_NE(mainContext, kNoInputContext);
  EXPECT_EQ(ImmGetContext(dialog_), mainContext);
  EXPECT_EQ(ImmGetContext(main_), mainContext) << "the same context each time";
  EXPECT_TRUE(ImmReleaseContext(main_, mainContext));
  EXPECT_EQ(ImmGetContext(kNoWindow), kNoInputContext);
  // 999 is a handle no call handed out, so releasing it fails.
  EXPECT_FALSE(ImmReleaseContext(main_, 999));
  HIMC otherThreads = kNoInputContext;
  // otherThreads is written inside the thread and read only after join(), which orders the two.
  std::thread other([&otherThreads] {
    const HWND window = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
    otherThreads = ImmGetContext(window);
    DestroyWindow(window);
  });
  other.join();
  EXPECT_NE(otherThreads, kNoInputContext);
  EXPECT_NE(otherThreads, mainContext) << "another thread types through its own";
}

// Opened for the main window, the input method is open in the dialog the
// user types into next; a context made apart keeps its own status.
TEST_F(InputContextTest, OpenStatusBelongsToTheContext) {
  const HIMC mainContext = ImmGetContext(main_);
  const HIMC made = ImmCreateContext();
  EXPECT_FALSE(ImmGetOpenStatus(mainContext)) << "a new context is closed";
  EXPECT_TRUE(ImmSetOpenStatus(mainContext, true));
  EXPECT_TRUE(ImmGetOpenStatus(mainContext));
  EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(dialog_))) << "the dialog types through it";
  EXPECT_FALSE(ImmGetOpenStatus(made));
  // Both open-status calls refuse the empty context: setting fails and reading answers closed.
  EXPECT_FALSE(ImmSetOpenStatus(kNoInputContext, true));
  EXPECT_FALSE(ImmGetOpenStatus(kNoInputContext));
  ImmDestroyContext(made);
}

TEST_F(InputContextTest, AChangeOfOpenStatusIsToldToTheWindowThatAskedLast) {
  const HIMC context = ImmGetContext(main_);
  ImmSetOpenStatus(context, true);
  ImmSetOpenStatus(context, true);
  ImmSetOpenStatus(context, false);
  // Trace: closed to open tells once, open to open tells nothing, open to closed tells once,
  // giving two notices, both to main_.
  EXPECT_EQ(told_, (std::vector<Notice>{{main_, IMN_SETOPENSTATUS}, {main_, IMN_SETOPENSTATUS}}))
      << "setting the status it has tells nothing";
}

TEST_F(InputContextTest, AssociatingGivesAWindowAnotherContextOrNone) {
  const HIMC own = ImmGetContext(main_);
  const HIMC made = ImmCreateContext();
  // ImmAssociateContext hands back the window's previous context, so the same call can later
  // restore it.
  EXPECT_EQ(ImmAssociateContext(main_, made), own) << "answers the one it had";
  EXPECT_EQ(ImmGetContext(main_), made);
  EXPECT_EQ(ImmAssociateContext(main_, kNoInputContext), made);
  EXPECT_EQ(ImmGetContext(main_), kNoInputContext) << "no input method for it";
  EXPECT_EQ(ImmAssociateContext(main_, own), kNoInputContext);
  EXPECT_EQ(ImmGetContext(main_), own);
  // An unknown handle is refused: the answer is no context and the window keeps the one it had.
  EXPECT_EQ(ImmAssociateContext(main_, 999), kNoInputContext) << "no such context";
  EXPECT_EQ(ImmGetContext(main_), own) << "unchanged";
}

TEST_F(InputContextTest, DestroyingAContextLeavesItsWindowsWithoutOne) {
  const HIMC made = ImmCreateContext();
  ImmAssociateContext(dialog_, made);
  // The thread's own context refuses destruction. A context from ImmCreateContext is destroyed
  // once, and a second try fails.
  EXPECT_FALSE(ImmDestroyContext(ImmGetContext(main_))) << "the thread's stays";
  EXPECT_TRUE(ImmDestroyContext(made));
  EXPECT_FALSE(ImmDestroyContext(made));
  EXPECT_EQ(ImmGetContext(dialog_), kNoInputContext);
}

class ChildInputContextTest : public ::testing::Test {
 protected:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
  }
  ChildInputContextTest() {
    // Only the procedure and class name are filled in; every window of both child tests is made
    // from this class.
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "ImmTestWindow";
    RegisterClass(windowClass);
    frame_ = CreateWindowEx(0, "ImmTestWindow", "", 0, 0, 0, 100, 100, kNoWindow, 0, nullptr);
    // WS_CHILD with frame_ as parent and id 1 makes child_ a child on the same thread.
    child_ = CreateWindowEx(0, "ImmTestWindow", "", WS_CHILD, 0, 0, 10, 10, frame_, 1, nullptr);
  }
  HWND frame_ = kNoWindow;
  HWND child_ = kNoWindow;
};

TEST_F(ChildInputContextTest, AChildSharesItsFramesContextUntilGivenOne) {
  const HIMC frameContext = ImmGetContext(frame_);
  EXPECT_EQ(ImmGetContext(child_), frameContext);
  ImmSetOpenStatus(frameContext, true);
  EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(child_)));
  const HIMC made = ImmCreateContext();
  ImmAssociateContext(child_, made);
  EXPECT_EQ(ImmGetContext(child_), made);
  EXPECT_EQ(ImmGetContext(frame_), frameContext);
}

TEST_F(ChildInputContextTest, TheLastWindowOfTheThreadTakesItsContextWithIt) {
  const HIMC frameContext = ImmGetContext(frame_);
  ImmGetContext(child_);
  const HWND other =
      CreateWindowEx(0, "ImmTestWindow", "", 0, 0, 0, 100, 100, kNoWindow, 0, nullptr);
  // other is on the same thread, so this opens the thread context that frameContext also names.
  ImmSetOpenStatus(ImmGetContext(other), true);
  ASSERT_TRUE(DestroyWindow(other));
  EXPECT_TRUE(ImmGetOpenStatus(frameContext)) << "kept while the frame uses it";
  ASSERT_TRUE(DestroyWindow(frame_));
  // Once the frame is gone, the context reads closed, refuses to open, and the child gets no
  // context.
  EXPECT_FALSE(ImmGetOpenStatus(frameContext));
  EXPECT_FALSE(ImmSetOpenStatus(frameContext, true)) << "the context went with it";
  EXPECT_EQ(ImmGetContext(child_), kNoInputContext);
}

}  // namespace

namespace {

using namespace platform;

// A window that records the input method's messages, with a fake input
// method installed and the window's context open.
class CompositionTest : public ::testing::Test {
 protected:
  struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Seen&) const = default;
  };
  // A plain function cannot capture, so the procedure reaches the fixture through the static
  // current.
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_IME_STARTCOMPOSITION || message == WM_IME_COMPOSITION ||
        message == WM_IME_ENDCOMPOSITION || message == WM_IME_NOTIFY || message == WM_IME_CHAR ||
        message == WM_KEYDOWN || message == WM_CHAR) {
      current->seen_.push_back({message, wParam, lParam});
    }
    return DefWindowProc(window, message, wParam, lParam);
  }
  CompositionTest() {
    // current is set before the window exists, since Proc may run while the window is being
    // created.
    current = this;
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "ImmCompositionWindow";
    RegisterClass(windowClass);
    window_ =
        CreateWindowEx(0, "ImmCompositionWindow", "", WS_VISIBLE, 0, 0, 100, 100, 0, 0, nullptr);
    SetFocus(window_);
    context_ = ImmGetContext(window_);
    ImmSetOpenStatus(context_, true);
    // Drops whatever creating, focusing and opening sent, so each test sees only its own messages.
    seen_.clear();
  }

  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      // TranslateMessage is where a key the input method takes is handed over to it.
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  static inline CompositionTest* current = nullptr;
  FakeInputMethod ime_;
  // Members start in declaration order, so ime_ exists before installed_ takes its address, and
  // installed_ goes first at teardown.
  ScopedInputMethod installed_{&ime_};
  HWND window_ = kNoWindow;
  HIMC context_ = kNoInputContext;
  std::vector<Seen> seen_;
};

TEST_F(CompositionTest, AKeyTheInputMethodTakesReachesTheWindowAsProcessKey) {
  ime_.takenKeys = {'A'};
  keybd_event('A', 0, 0, 0);
  keybd_event('B', 0, 0, 0);
  Pump();
  ASSERT_GE(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].message, WM_KEYDOWN);
  // A taken key arrives as VK_PROCESSKEY, and ImmGetVirtualKey still answers the key that was
  // pressed.
  EXPECT_EQ(seen_[0].wParam, VK_PROCESSKEY);
  EXPECT_EQ(ImmGetVirtualKey(window_), UINT{'A'});
  ASSERT_EQ(ime_.processed.size(), 1u) << "translating it hands the key over";
  EXPECT_EQ(ime_.processed[0].vk, 'A');
  EXPECT_EQ(seen_[1], (Seen{WM_KEYDOWN, 'B', seen_[1].lParam})) << "a key it leaves";
  // Closed, the input method takes nothing.
  ImmSetOpenStatus(context_, false);
  seen_.clear();
  keybd_event('A', 0, 0, 0);
  Pump();
  ASSERT_FALSE(seen_.empty());
  EXPECT_EQ(seen_[0].wParam, WPARAM{'A'});
}

TEST_F(CompositionTest, ACompositionStartsOnceAndEveryPartReadsBack) {
  Composition comp;
  comp.text = "\x8E\x84\x82\xCC";  // 私の
  comp.attributes = {1, 1, 2, 2};
  comp.clauses = {0, 2, 4};
  comp.reading = "\x82\xED\x82\xBD\x82\xB5\x82\xCC";
  comp.cursor = 2;
  comp.deltaStart = 0;
  ime_.Compose(window_, comp);
  // The second Compose passes only GCS_COMPSTR and sends no second WM_IME_STARTCOMPOSITION.
  ime_.Compose(window_, comp, GCS_COMPSTR);
  const LPARAM parts = GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS;
  EXPECT_EQ(seen_, (std::vector<Seen>{{WM_IME_STARTCOMPOSITION, 0, 0},
                                      {WM_IME_COMPOSITION, 0x82CC, parts},
                                      {WM_IME_COMPOSITION, 0x82CC, GCS_COMPSTR}}));
  char text[16] = {};
  // A null buffer of size 0 asks for the byte count. A buffer of 3 gets 3 bytes and an answer of
  // 3.
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, nullptr, 0), 4);
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, text, 3), 3) << "cut to the buffer";
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, text, sizeof(text)), 4);
  EXPECT_EQ(std::string(text), comp.text);
  uint8_t attributes[4] = {};
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPATTR, attributes, 4), 4);
  // The value 2 given at index 2 reads back as ATTR_CONVERTED.
  EXPECT_EQ(attributes[2], ATTR_CONVERTED);
  DWORD clauses[3] = {};
  // Clauses are DWORDs, so three offsets answer 3 * 4 = 12 bytes.
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPCLAUSE, clauses, sizeof(clauses)), 12);
  EXPECT_EQ(clauses[1], 2u);
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPREADSTR, nullptr, 0), 8);
  // The cursor position is answered as the value itself, 2, not as a byte count.
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_CURSORPOS, nullptr, 0), 2);
  EXPECT_EQ(ImmGetCompositionStringA(kNoInputContext, GCS_COMPSTR, nullptr, 0), IMM_ERROR_NODATA);
}

TEST_F(CompositionTest, AResultBecomesOneImeCharACharacterThroughTheDefaultProcedure) {
  ime_.Commit(window_,
              "\x93\xFA"
              "a");  // 日a
  Pump();
  // The default procedure goes on to give each character as its bytes.
  EXPECT_EQ(seen_, (std::vector<Seen>{{WM_IME_COMPOSITION, 'a', GCS_RESULTSTR | GCS_RESULTREADSTR},
                                      {WM_IME_CHAR, 0x93FA, 1},
                                      {WM_IME_CHAR, 'a', 1},
                                      {WM_CHAR, 0x93, 1},
                                      {WM_CHAR, 0xFA, 1},
                                      {WM_CHAR, 'a', 1}}))
      << "no composition ran, so no end either";
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_RESULTSTR, nullptr, 0), 3);
  // After a result, the composition string is empty and the result string holds 3 bytes.
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, nullptr, 0), 0);
}

TEST_F(CompositionTest, ACandidateListReadsAsItsBlock) {
  ime_.ShowCandidates(window_, 0, CandidateList{{"ab", "c"}, 1, 0, 9});
  // For IMN_OPENCANDIDATE, lParam is a bit mask of lists, so list 0 shows as 1.
  EXPECT_EQ(seen_, (std::vector<Seen>{{WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1}}));
  // Header of six DWORDs, two offsets, then "ab\0c\0".
  const uint8_t expected[] = {37, 0, 0, 0, 1, 0,  0, 0, 2, 0,  0, 0, 1, 0,   0,   0, 0,   0, 0,
                              0,  9, 0, 0, 0, 32, 0, 0, 0, 35, 0, 0, 0, 'a', 'b', 0, 'c', 0};
  // Sized with a null buffer: 24 header bytes, 8 bytes of offsets and 5 bytes of strings give 37.
  ASSERT_EQ(ImmGetCandidateListA(context_, 0, nullptr, 0), sizeof(expected));
  std::vector<uint8_t> block(sizeof(expected));
  ASSERT_EQ(ImmGetCandidateListA(context_, 0, reinterpret_cast<CANDIDATELIST*>(block.data()),
                                 static_cast<DWORD>(block.size())),
            sizeof(expected));
  EXPECT_EQ(block, std::vector<uint8_t>(std::begin(expected), std::end(expected)));
  EXPECT_EQ(ImmGetCandidateListA(context_, 1, nullptr, 0), 0u) << "list 1 is not open";
}

TEST_F(CompositionTest, NotificationsReachTheInputMethodAndCancelEndsTheComposition) {
  Composition comp;
  comp.text = "ka";
  comp.attributes = {0, 0};
  ime_.Compose(window_, comp);
  seen_.clear();
  // The notice goes to the fake as given, and a cancel ends the composition with
  // WM_IME_ENDCOMPOSITION.
  EXPECT_TRUE(ImmNotifyIME(context_, NI_COMPOSITIONSTR, 0, CPS_CANCEL));
  EXPECT_EQ(ime_.notices,
            (std::vector<FakeInputMethod::Notice>{{NI_COMPOSITIONSTR, 0, CPS_CANCEL}}));
  EXPECT_EQ(seen_, (std::vector<Seen>{{WM_IME_ENDCOMPOSITION, 0, 0}}));
  EXPECT_FALSE(ImmNotifyIME(kNoInputContext, NI_COMPOSITIONSTR, 0, CPS_CANCEL));
}

TEST_F(CompositionTest, FormsAndTheFontAreKeptPerContext) {
  COMPOSITIONFORM form;
  form.dwStyle = CFS_FORCE_POSITION;
  form.ptCurrentPos = {10, 20};
  EXPECT_TRUE(ImmSetCompositionWindow(context_, &form));
  CANDIDATEFORM candidate;
  candidate.dwIndex = 2;
  candidate.dwStyle = CFS_CANDIDATEPOS;
  candidate.ptCurrentPos = {5, 6};
  EXPECT_TRUE(ImmSetCandidateWindow(context_, &candidate));
  candidate.dwIndex = 4;
  // Candidate indexes run from 0 to 3, so index 4 is refused, and index 2 keeps the position set
  // before.
  EXPECT_FALSE(ImmSetCandidateWindow(context_, &candidate)) << "four lists only";
  COMPOSITIONFORM readForm;
  ASSERT_TRUE(ImmGetCompositionWindow(context_, &readForm));
  EXPECT_EQ(readForm.ptCurrentPos, (POINT{10, 20}));
  CANDIDATEFORM readCandidate;
  ASSERT_TRUE(ImmGetCandidateWindow(context_, 2, &readCandidate));
  EXPECT_EQ(readCandidate.ptCurrentPos, (POINT{5, 6}));
  LOGFONTA font;
  font.lfHeight = -16;
  EXPECT_TRUE(ImmSetCompositionFontA(context_, &font));
  LOGFONTA readFont;
  ASSERT_TRUE(ImmGetCompositionFontA(context_, &readFont));
  EXPECT_EQ(readFont.lfHeight, -16);
}

// A fake that also takes its opening key while closed, as an input
// method with a key of its own does.
class OpeningKeyInputMethod : public FakeInputMethod {
 public:
  bool TakesKey(HIMC context, const ImeKey& key) override {
    // VK_KANJI is taken whatever the open status; any other key follows the fake's own rule.
    return key.vk == VK_KANJI || FakeInputMethod::TakesKey(context, key);
  }
};

TEST_F(CompositionTest, KeysAreTheOwnInputMethodsWhileItIsOpenAndForItsOpeningKey) {
  OpeningKeyInputMethod ime;
  const ScopedInputMethod installed(&ime);
  const struct {
    bool open;
    uint8_t vk;
    bool owned;
  } cases[] = {
      {true, 'A', true},   {true, VK_RETURN, true}, {true, VK_KANJI, true},
      {false, 'A', false}, {false, VK_KANJI, true},
  };
  for (const auto& c : cases) {
    ImmSetOpenStatus(context_, c.open);
    // Open, every key in the table is owned. Closed, only VK_KANJI is. The message names the
    // failing case.
    EXPECT_EQ(InputMethodOwnsKey(window_, ImeKey{c.vk}), c.owned) << c.open << " " << int{c.vk};
  }
  ImmSetOpenStatus(context_, true);
  EXPECT_FALSE(InputMethodOwnsKey(kNoWindow, ImeKey{'A'}));
  ImmAssociateContext(window_, kNoInputContext);
  EXPECT_FALSE(InputMethodOwnsKey(window_, ImeKey{VK_KANJI})) << "a window without a context";
  // Removing the input method and restoring the context leaves the window with a context but no
  // method of its own, which is answered false.
  InstallInputMethod(nullptr);
  ImmAssociateContext(window_, context_);
  EXPECT_FALSE(InputMethodOwnsKey(window_, ImeKey{'A'})) << "no input method of our own";
}

TEST_F(CompositionTest, ThePropertyOfSettingCompositionStringsIsTheInputMethodsOwn) {
  EXPECT_EQ(ImmGetProperty(kImeKeyboardLayout, IGP_SETCOMPSTR), SCS_CAP_COMPSTR);
  ime_.setsCompositionStrings = false;
  // IGP_SETCOMPSTR follows setsCompositionStrings: SCS_CAP_COMPSTR while it is true, 0 otherwise.
  EXPECT_EQ(ImmGetProperty(kImeKeyboardLayout, IGP_SETCOMPSTR), DWORD{0});
  ime_.setsCompositionStrings = true;
  EXPECT_EQ(ImmGetProperty(kJapaneseKeyboardLayout, IGP_SETCOMPSTR), DWORD{0})
      << "the layout without an input method";
}

// Focus moving between two windows, each recording what it hears of it.
class FocusContextTest : public ::testing::Test {
 protected:
  struct Heard {
    HWND window;
    UINT message;
    WPARAM wParam;
    bool operator==(const Heard&) const = default;
  };
  FocusContextTest() {
    const auto record = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_IME_SETCONTEXT) {
        // Every WM_IME_SETCONTEXT must ask to show the whole input method interface.
        EXPECT_EQ(lParam, ISC_SHOWUIALL);
      }
      if (message == WM_IME_SETCONTEXT || message == WM_SETFOCUS || message == WM_KILLFOCUS)
        heard_.push_back({window, message, message == WM_IME_SETCONTEXT ? wParam : 0});
      return LRESULT{0};
    };
    first_ = CreateWindowHandle(record);
    second_ = CreateWindowHandle(record);
  }

  HWND first_ = kNoWindow;
  HWND second_ = kNoWindow;
  std::vector<Heard> heard_;
};

TEST_F(FocusContextTest, TheWindowsAFocusChangeConcernsTakeUpAndLetGoTheirInputContexts) {
  FakeInputMethod ime;
  {
    const ScopedInputMethod installed(&ime);
    SetFocus(first_);
    // Clears what the first SetFocus sent, so only the move from first_ to second_ is checked.
    heard_.clear();
    SetFocus(second_);
    // The window losing focus lets go of its context before WM_KILLFOCUS. The window gaining it
    // takes up its context before WM_SETFOCUS.
    EXPECT_EQ(heard_, (std::vector<Heard>{
                          {first_, WM_IME_SETCONTEXT, 0},
                          {first_, WM_KILLFOCUS, 0},
                          {second_, WM_IME_SETCONTEXT, 1},
                          {second_, WM_SETFOCUS, 0},
                      }));
  }
  // The inner scope has ended, so no input method is installed for this move.
  heard_.clear();
  SetFocus(first_);
  EXPECT_EQ(heard_, (std::vector<Heard>{{second_, WM_KILLFOCUS, 0}, {first_, WM_SETFOCUS, 0}}))
      << "without an input method nothing of contexts is said";
}

}  // namespace
