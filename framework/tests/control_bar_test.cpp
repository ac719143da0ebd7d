/*
 * Tests toolbars and status bars inside a test frame whose message map answers the bars' commands
 * and update queries. The fixture builds a frame, a toolbar and a status bar set in a synthetic
 * fixed font, so every expected rectangle can be worked out from the em size and the bar
 * constants. The tests cover several things: layout through RepositionBars and docking, clicks
 * sent directly or through the input queue, idle updates driven by handlers and key toggles,
 * drawing checked by reading pixels, and bar state written to and read from an in-memory profile.
 * The frame must exist before any bar, because every bar is created as its child. The handlers
 * append names to Seen(), which tests read and clear between steps.
 */
#include "framework/control_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "framework/cmd_ui.h"
#include "framework/frame_wnd.h"
#include "framework/menu.h"
#include "framework/status_bar.h"
#include "framework/tool_bar.h"
#include "framework_test_support.h"
#include "platform/control_notify.h"
#include "platform/font_service.h"
#include "platform/icon_theme.h"
#include "platform/icons.h"
#include "platform/input.h"
#include "platform/synthetic_fonts.h"
#include "platform/system_info.h"

namespace framework {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace platform;

// Bold and italic have both a command handler and an update handler in CBarFrame, and a click is
// identified by the name that lands in Seen().
constexpr UINT kBold = 100;
constexpr UINT kItalic = 101;
// A command without any handler.
constexpr UINT kUnderline = 102;
// Toolbar indices follow this order: 0 is bold, 1 the separator, 2 italic and 3 underline. Tests
// address buttons by these indices, and the count of 4 given to SetButtons must match the array.
constexpr UINT kToolbarIds[] = {kBold, ID_SEPARATOR, kItalic, kUnderline};

// Every expected rectangle is derived from this frame size. For example, the status bar's panes
// end at 300 minus the bar border.
constexpr int32_t kFrameWidth = 300;
constexpr int32_t kFrameHeight = 200;

// The frame the bars ask and tell: bold is checked, italic enabled as
// the test says.
class CBarFrame : public CWnd {
  DECLARE_MESSAGE_MAP()

 public:
  // OnUpdateItalic reads this on every update pass. Tests flip it and then send WM_IDLEUPDATECMDUI
  // so the italic button follows.
  bool italicEnabled = true;
  // Who sent the last WM_COMMAND, and with which code.
  HWND commandFrom = kNoWindow;
  // All bits set, so it can never equal CN_COMMAND. Together with commandFrom reset to kNoWindow,
  // it shows whether any WM_COMMAND arrived.
  UINT commandCode = kNoCode;
  static constexpr UINT kNoCode = 0xFFFF'FFFF;

 protected:
  // Records the sender and notify code before handing on to CWnd::OnCommand. Without that call,
  // the message map would never reach OnBold or OnItalic, and Seen() would stay empty.
  bool OnCommand(WPARAM wParam, LPARAM lParam) override {
    commandFrom = ControlOf(lParam);
    commandCode = NotifyCodeOf(wParam);
    return CWnd::OnCommand(wParam, lParam);
  }
  void OnBold() { Seen().push_back("bold"); }
  void OnItalic() { Seen().push_back("italic"); }
  // Checks bold unconditionally, so after any update pass the bold button carries TBBS_CHECKED and
  // is drawn sunken.
  void OnUpdateBold(CCmdUI* ui) { ui->SetCheck(1); }
  void OnUpdateItalic(CCmdUI* ui) { ui->Enable(italicEnabled); }
};

// kUnderline appears in neither the command nor the update entries. An update pass that disables
// unhandled commands therefore greys it, and one that does not leaves it enabled.
BEGIN_MESSAGE_MAP(CBarFrame, CWnd)
OnCommandId(kBold, &CBarFrame::OnBold), OnCommandId(kItalic, &CBarFrame::OnItalic),
    OnUpdateUI(kBold, &CBarFrame::OnUpdateBold), OnUpdateUI(kItalic, &CBarFrame::OnUpdateItalic),
    END_MESSAGE_MAP()

    // Shows the KANA indicator on, whatever the key says.
    class CKanaFrame : public CBarFrame {
  DECLARE_MESSAGE_MAP()

 protected:
  // Enables the KANA pane whatever the keyboard state says. Its map chains to CBarFrame, so the
  // bold and italic entries still apply.
  void OnUpdateKana(CCmdUI* ui) { ui->Enable(true); }
};

BEGIN_MESSAGE_MAP(CKanaFrame, CBarFrame)
OnUpdateUI(ID_INDICATOR_KANA, &CKanaFrame::OnUpdateKana),
    END_MESSAGE_MAP()

        class MemoryProfile : public ProfileStore {
 public:
  // Values are keyed by the (section, entry) pair. A missing pair returns the caller's default, so
  // a load that finds no entry sees only that default.
  CString GetProfileString(const char* section, const char* entry,
                           const char* defaultValue) override {
    const auto it = values.find({section, entry});
    return it != values.end() ? CString(it->second) : CString(defaultValue);
  }
  // Always reports success and overwrites any earlier value, so a later save replaces a stale
  // entry rather than adding one.
  bool WriteProfileString(const char* section, const char* entry, const char* value) override {
    values[{section, entry}] = value;
    return true;
  }

  // Tests compare this whole map, so a save that writes an extra entry or misses one fails the
  // comparison.
  std::map<std::pair<std::string, std::string>, std::string> values;
};

class ControlBarTest : public WindowTest {
 protected:
  // fonts_ is built from synthetic_, which is declared first and so already exists. The negative
  // height asks for a character height of kEm pixels in the synthetic fixed face, and the status
  // bar uses that font so pane sizes follow the glyph counts.
  ControlBarTest() : fonts_(synthetic_) {
    LOGFONTA lf;
    lf.lfHeight = -kEm;
    std::strcpy(lf.lfFaceName, kSyntheticFixedFace);
    font_ = CreateFontIndirectA(lf);
  }
  // Destroys the child bars before the frame that owns them.
  ~ControlBarTest() override {
    toolBar_.DestroyWindow();
    statusBar_.DestroyWindow();
    frame_.DestroyWindow();
  }

  // A top-level frame at the origin with no parent, sized by the constants above.
  void CreateFrame() {
    ASSERT_TRUE(frame_.CreateEx(0, nullptr, "", WS_VISIBLE, RECT{0, 0, kFrameWidth, kFrameHeight},
                                nullptr, 0));
  }
  // A flat toolbar on the top edge carrying the four ids. The ASSERTs end the test if either step
  // fails.
  void CreateToolBar() {
    ASSERT_TRUE(toolBar_.CreateEx(&frame_, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(toolBar_.SetButtons(kToolbarIds, 4));
  }
  // Indicators are set in this order: the first pane is a separator with no indicator, which
  // stretches, and KANA, CAPS and NUM follow at indices 1 to 3.
  void CreateStatusBar() {
    ASSERT_TRUE(statusBar_.Create(&frame_));
    statusBar_.SetFont(font_.get());
    constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS,
                                    ID_INDICATOR_NUM};
    ASSERT_TRUE(statusBar_.SetIndicators(kIndicators, 4));
  }
  // Bars are only placed when RepositionBars runs, so tests that need a layout call CreateAll
  // rather than the separate steps.
  void CreateAll() {
    CreateFrame();
    CreateToolBar();
    CreateStatusBar();
    RepositionBars(&frame_);
  }
  // Drains every posted message for all windows, so queued input, paints and key toggles take
  // effect before the state or pixels are read.
  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Presses at the centre of `on` and releases at the centre of `off`, sent straight to the
  // toolbar without going through the queue. The tests show a command fires only when both points
  // fall on the same enabled button.
  void Click(const RECT& on, const RECT& off) {
    const POINT down{(on.left + on.right) / 2, (on.top + on.bottom) / 2};
    const POINT up{(off.left + off.right) / 2, (off.top + off.bottom) / 2};
    toolBar_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(down.x, down.y));
    toolBar_.SendMessage(WM_LBUTTONUP, 0, MakeLParam(up.x, up.y));
  }
  // Item rectangles are in toolbar client coordinates; index 4 yields an empty rectangle.
  RECT ItemRect(int index) const {
    RECT r;
    toolBar_.GetItemRect(index, &r);
    return r;
  }
  RECT PaneRect(int index) const {
    RECT r;
    statusBar_.GetItemRect(index, &r);
    return r;
  }
  // Converts a child's screen rectangle into the parent's client coordinates while keeping its
  // size. A toolbar sitting at the frame's client origin comes out as {0, 0, width, height}.
  static RECT WindowRectIn(HWND parent, HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(parent, &corner);
    return RECT{corner.x, corner.y, corner.x + r.Width(), corner.y + r.Height()};
  }
  // Coordinates are those of the frame's surface. Toolbar item rectangles can be passed as they
  // are only because the toolbar sits at the frame's top-left.
  COLORREF Pixel(int32_t x, int32_t y) const {
    return GetPixel(GetWindowSurface(frame_.m_hWnd), x, y);
  }
  // A pane is disabled when its indicator is off; the status bar then leaves its text undrawn.
  bool Disabled(int pane) const { return (statusBar_.GetPaneStyle(pane) & SBPS_DISABLED) != 0; }

  // The em size of the synthetic font. The status bar height, 16 + 2 * (2 + 1 + 2) = 26, and all
  // pane widths are built from it.
  static constexpr int32_t kEm = 16;
  SyntheticFontService synthetic_;
  ScopedFontService fonts_;
  UniqueFont font_;
  CBarFrame frame_;
  CToolBar toolBar_;
  CStatusBar statusBar_;
};

// With two top toolbars and a status bar on a 200-high frame, the status bar starts at 200 - 26 =
// 174. The pane fills from the bottom of the second toolbar down to 174.
TEST_F(ControlBarTest, BarsTakeTheEdgesInTheOrderMadeAndThePaneGetsTheRest) {
  CreateFrame();
  CreateToolBar();
  CToolBar second;
  ASSERT_TRUE(second.CreateEx(&frame_, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, 7));
  CreateStatusBar();
  CWnd pane;
  ASSERT_TRUE(pane.Create(nullptr, "", WS_VISIBLE, RECT{}, &frame_, AFX_IDW_PANE_FIRST));
  // A button plus the border above and below it.
  constexpr int32_t kToolHeight = CToolBar::kButtonHeight + 2 * CToolBar::kBorder;
  // The synthetic em, the text margins, the pane edges and the bar border.
  constexpr int32_t kStatusHeight = kEm + 2 * (2 + 1 + 2);
  // RepositionBars returns the room left after the bars, and the window with AFX_IDW_PANE_FIRST is
  // moved into exactly that rectangle.
  EXPECT_EQ(RepositionBars(&frame_),
            (RECT{0, 2 * kToolHeight, kFrameWidth, kFrameHeight - kStatusHeight}));
  EXPECT_EQ(WindowRectIn(frame_.m_hWnd, toolBar_.m_hWnd), (RECT{0, 0, kFrameWidth, kToolHeight}));
  EXPECT_EQ(WindowRectIn(frame_.m_hWnd, second.m_hWnd),
            (RECT{0, kToolHeight, kFrameWidth, 2 * kToolHeight}));
  EXPECT_EQ(WindowRectIn(frame_.m_hWnd, statusBar_.m_hWnd),
            (RECT{0, kFrameHeight - kStatusHeight, kFrameWidth, kFrameHeight}));
  EXPECT_EQ(WindowRectIn(frame_.m_hWnd, pane.m_hWnd),
            (RECT{0, 2 * kToolHeight, kFrameWidth, kFrameHeight - kStatusHeight}));

  // Hiding the bar lays the frame out again. The second toolbar moves up to the top, and the pane
  // grows by one toolbar height.
  ShowControlBar(&toolBar_, false);
  EXPECT_FALSE(IsWindowVisible(toolBar_.m_hWnd));
  EXPECT_EQ(WindowRectIn(frame_.m_hWnd, second.m_hWnd), (RECT{0, 0, kFrameWidth, kToolHeight}))
      << "a hidden bar takes no room";
  EXPECT_EQ(WindowRectIn(frame_.m_hWnd, pane.m_hWnd),
            (RECT{0, kToolHeight, kFrameWidth, kFrameHeight - kStatusHeight}));
  ShowControlBar(&toolBar_, true);
  EXPECT_EQ(WindowRectIn(frame_.m_hWnd, pane.m_hWnd).top, 2 * kToolHeight);
  second.DestroyWindow();
  pane.DestroyWindow();
}

// Items run left to right from the border, each button w wide and each separator s wide. Item 2,
// for instance, starts at b + w + s.
TEST_F(ControlBarTest, ButtonsAndSeparatorsLineUpAndASeparatorCanHoldAControl) {
  CreateAll();
  constexpr int32_t b = CToolBar::kBorder;
  constexpr int32_t w = CToolBar::kButtonWidth;
  constexpr int32_t h = CToolBar::kButtonHeight;
  constexpr int32_t s = CToolBar::kSeparatorWidth;
  EXPECT_EQ(ItemRect(0), (RECT{b, b, b + w, b + h}));
  EXPECT_EQ(ItemRect(1), (RECT{b + w, b, b + w + s, b + h}));
  EXPECT_EQ(ItemRect(2), (RECT{b + w + s, b, b + 2 * w + s, b + h}));
  EXPECT_EQ(ItemRect(4), (RECT{})) << "no such item";
  EXPECT_EQ(toolBar_.CommandToIndex(kUnderline), 3);
  EXPECT_TRUE(toolBar_.IsFlat());

  constexpr int32_t kComboWidth = 150;
  // For a separator, the last argument is its width. GetButtonInfo hands that width back through
  // the image slot, which is why image equals kComboWidth.
  toolBar_.SetButtonInfo(2, ID_SEPARATOR, TBBS_SEPARATOR, kComboWidth);
  RECT slot = ItemRect(2);
  EXPECT_EQ(slot, (RECT{b + w + s, b, b + w + s + kComboWidth, b + h}));
  EXPECT_EQ(ItemRect(3).left, slot.right) << "the buttons after it move along";
  UINT id = 0;
  UINT style = 0;
  int image = 0;
  toolBar_.GetButtonInfo(2, &id, &style, &image);
  EXPECT_EQ(id, ID_SEPARATOR);
  EXPECT_EQ(style, TBBS_SEPARATOR);
  EXPECT_EQ(image, kComboWidth);
  CWnd control;
  // The control is cut to 16 pixels high and placed in the widened slot. It is given the italic
  // id, so a click that reached any handler would show up as "italic".
  slot.bottom = slot.top + 16;
  ASSERT_TRUE(control.Create(nullptr, "", WS_VISIBLE, slot, &toolBar_, kItalic));
  EXPECT_EQ(WindowRectIn(toolBar_.m_hWnd, control.m_hWnd), slot);
  Click(slot, slot);
  EXPECT_THAT(Seen(), IsEmpty()) << "a separator is no button";
  control.DestroyWindow();
}

// Pressing bold and releasing over italic sends nothing, and it must also clear the pressed state
// and release capture. Otherwise the next click would find the bar still tracking.
TEST_F(ControlBarTest, AClickSendsTheCommandToTheFrameOnlyWhenEnabledAndReleasedOnIt) {
  CreateAll();
  Click(ItemRect(0), ItemRect(0));
  EXPECT_THAT(Seen(), ElementsAre("bold"));
  EXPECT_EQ(frame_.commandFrom, toolBar_.m_hWnd);
  EXPECT_EQ(frame_.commandCode, CN_COMMAND);
  Seen().clear();
  Click(ItemRect(0), ItemRect(2));
  EXPECT_THAT(Seen(), IsEmpty()) << "let go over another button";
  EXPECT_EQ(toolBar_.GetButtonStyle(0) & TBBS_PRESSED, 0u);
  EXPECT_EQ(GetCapture(), kNoWindow);

  // With italic disabled, the click must not reach OnCommand at all. commandFrom is reset first so
  // that any sender recorded afterwards would show.
  frame_.italicEnabled = false;
  toolBar_.SendMessage(WM_IDLEUPDATECMDUI, 1);
  EXPECT_NE(toolBar_.GetButtonStyle(2) & TBBS_DISABLED, 0u);
  frame_.commandFrom = kNoWindow;
  Click(ItemRect(2), ItemRect(2));
  EXPECT_THAT(Seen(), IsEmpty()) << "a disabled button sends nothing";
  EXPECT_EQ(frame_.commandFrom, kNoWindow);
  frame_.italicEnabled = true;
  // Italic is enabled again only after another update pass; changing the flag alone leaves the
  // button disabled.
  toolBar_.SendMessage(WM_IDLEUPDATECMDUI, 1);
  Click(ItemRect(2), ItemRect(2));
  EXPECT_THAT(Seen(), ElementsAre("italic"));
}

// The first Pump flushes messages left over from creation. mouse_event then takes screen
// coordinates, so the button centre is converted from toolbar client coordinates first.
TEST_F(ControlBarTest, AClickOfTheMouseThroughTheInputQueueSendsTheCommand) {
  CreateAll();
  Pump();
  const RECT bold = ItemRect(0);
  POINT at{(bold.left + bold.right) / 2, (bold.top + bold.bottom) / 2};
  ClientToScreen(toolBar_.m_hWnd, &at);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, at.x, at.y, 0, 0);
  Pump();
  // Between press and release, the toolbar holds capture and shows the button pressed.
  EXPECT_EQ(GetCapture(), toolBar_.m_hWnd) << "held while the button is down";
  EXPECT_NE(toolBar_.GetButtonStyle(0) & TBBS_PRESSED, 0u);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, at.x, at.y, 0, 0);
  Pump();
  EXPECT_THAT(Seen(), ElementsAre("bold"));
  EXPECT_EQ(GetCapture(), kNoWindow);
}

// Capture is taken by another window while the button is down. The toolbar must drop its pressed
// state at that moment, so the later release over the same button sends nothing.
TEST_F(ControlBarTest, AButtonLetsGoWhenAnotherWindowTakesTheMouse) {
  CreateAll();
  const RECT bold = ItemRect(0);
  const LPARAM at = MakeLParam((bold.left + bold.right) / 2, (bold.top + bold.bottom) / 2);
  toolBar_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  SetCapture(statusBar_.m_hWnd);
  EXPECT_EQ(toolBar_.GetButtonStyle(0) & TBBS_PRESSED, 0u);
  ReleaseCapture();
  toolBar_.SendMessage(WM_LBUTTONUP, 0, at);
  EXPECT_THAT(Seen(), IsEmpty());
}

// UpdateBarsWhenIdle reaches both bars. NUM is toggled on, so pane 3 stays enabled, while CAPS is
// off, so pane 2 is disabled. The toolbar disables both italic (from the handler) and underline
// (no handler).
TEST_F(ControlBarTest, TheIdleUpdateReachesEveryBarOfTheFrame) {
  CreateAll();
  KeyboardState keys{};
  keys[VK_NUMLOCK] = 1;
  SetKeyboardState(keys);
  frame_.italicEnabled = false;
  UpdateBarsWhenIdle(&frame_);
  EXPECT_NE(toolBar_.GetButtonStyle(2) & TBBS_DISABLED, 0u);
  EXPECT_NE(toolBar_.GetButtonStyle(3) & TBBS_DISABLED, 0u) << "no handler: disabled";
  EXPECT_FALSE(Disabled(3));
  EXPECT_TRUE(Disabled(2));
}

// Each case sends its own update pass, and state carries over between passes. The three
// non-disabling cases run first, so underline is still enabled when it is checked; the first
// disabling pass then greys it.
TEST_F(ControlBarTest, TheIdleUpdateSetsEachButtonAsItsHandlerSays) {
  CreateAll();
  struct Case {
    bool disableIfNoHandler;
    int index;
    UINT state;
  };
  for (const Case& c :
       {Case{false, 0, TBBS_CHECKED}, Case{false, 2, 0u}, Case{false, 3, 0u},
        Case{true, 0, TBBS_CHECKED}, Case{true, 2, 0u}, Case{true, 3, TBBS_DISABLED}}) {
    toolBar_.SendMessage(WM_IDLEUPDATECMDUI, c.disableIfNoHandler ? 1 : 0);
    EXPECT_EQ(toolBar_.GetButtonStyle(c.index) & (TBBS_CHECKED | TBBS_DISABLED), c.state)
        << c.index << (c.disableIfNoHandler ? " disabling" : "");
  }
  // A hidden bar skips the update. Italic keeps the enabled style from the last pass even though
  // its handler now says otherwise.
  toolBar_.ShowWindow(SW_HIDE);
  frame_.italicEnabled = false;
  toolBar_.SendMessage(WM_IDLEUPDATECMDUI, 1);
  EXPECT_EQ(toolBar_.GetButtonStyle(2) & TBBS_DISABLED, 0u) << "a hidden bar is not updated";
}

TEST_F(ControlBarTest, ButtonsAreDrawnFlatPressedCheckedAndDisabled) {
  CreateAll();
  frame_.italicEnabled = false;
  // The disable flag is 0, so underline stays enabled and can be pressed below; italic is greyed
  // by its handler.
  toolBar_.SendMessage(WM_IDLEUPDATECMDUI, 0);
  Pump();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const auto centre = [](const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  const RECT bold = ItemRect(0);
  const RECT italic = ItemRect(2);
  const RECT underline = ItemRect(3);
  // A checked button is sunken: shadow on its outer top-left corner, with the lighter face just
  // inside.
  EXPECT_EQ(Pixel(bold.left, bold.top), shadow) << "checked: sunken";
  EXPECT_EQ(Pixel(bold.left + 1, bold.top + 1), highlight) << "checked: the light face";
  EXPECT_EQ(Pixel(centre(bold).x, centre(bold).y), GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(Pixel(centre(italic).x, centre(italic).y), GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(Pixel(underline.left, underline.top), face) << "flat: no edge at rest";
  EXPECT_EQ(Pixel(underline.left + 1, underline.top + 1), face);

  // Pressing the flat underline button draws it sunken, with shadow at the top-left and highlight
  // at the bottom-right. Releasing it returns the corner to the plain face.
  const POINT at = centre(underline);
  toolBar_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(at.x, at.y));
  Pump();
  EXPECT_EQ(Pixel(underline.left, underline.top), shadow) << "pressed: sunken";
  EXPECT_EQ(Pixel(underline.right - 1, underline.bottom - 1), highlight);
  EXPECT_EQ(Pixel(underline.left + 1, underline.top + 1), face);
  toolBar_.SendMessage(WM_LBUTTONUP, 0, MakeLParam(at.x, at.y));
  Pump();
  EXPECT_EQ(Pixel(underline.left, underline.top), face);
  // A separator is etched as a shadow column with a highlight column just to its right, at the
  // middle of the gap.
  const RECT gap = ItemRect(1);
  const int32_t middle = (gap.left + gap.right) / 2;
  EXPECT_EQ(Pixel(middle - 1, gap.top), shadow) << "an etched separator line";
  EXPECT_EQ(Pixel(middle, gap.top), highlight);
}

// The colours of a button's 16-pixel picture square, row by row.
std::vector<COLORREF> PictureColours(const std::function<COLORREF(int32_t, int32_t)>& pixel,
                                     const RECT& button) {
  // Centres a 16-pixel square in the button. For a button 24 wide and 22 high, left is button.left
  // + 4 and top is button.top + 3. The colours are collected row by row.
  constexpr int32_t kSide = 16;
  const int32_t left = button.left + (button.Width() - kSide) / 2;
  const int32_t top = button.top + (button.Height() - kSide) / 2;
  std::vector<COLORREF> colours;
  for (int32_t y = top; y < top + kSide; ++y)
    for (int32_t x = left; x < left + kSide; ++x) colours.push_back(pixel(x, y));
  return colours;
}

// Counts how many different colours occur, so a plain block yields 1.
size_t DistinctColours(const std::vector<COLORREF>& colours) {
  return std::set<COLORREF>(colours.begin(), colours.end()).size();
}

// COLORREF keeps red in the low byte, then green, then blue. A colour is grey when all three bytes
// are equal. An empty vector counts as grey.
bool AllGrey(const std::vector<COLORREF>& colours) {
  return std::all_of(colours.begin(), colours.end(), [](COLORREF c) {
    const COLORREF red = c & 0xFF;
    return ((c >> 8) & 0xFF) == red && ((c >> 16) & 0xFF) == red;
  });
}

class ToolBarPictureTest : public ControlBarTest {
 protected:
  // SetUp runs after the fixture constructor and registers a resource holding the ids with one
  // icon name per non-separator button. A failed registration ends the test.
  static constexpr UINT kResourceId = 301;
  void SetUp() override {
    ASSERT_TRUE(RegisterToolBar(
        kResourceId,
        ToolBarResource{{kBold, ID_SEPARATOR, kItalic, kUnderline},
                        {"format-text-bold", "format-text-italic", "format-text-underline"}}));
  }
  // LoadToolBar replaces the buttons that CreateAll set. Italic is then disabled, while underline
  // stays enabled because the pass does not disable unhandled commands.
  void ShowLoadedBar() {
    CreateAll();
    ASSERT_TRUE(toolBar_.LoadToolBar(kResourceId));
    frame_.italicEnabled = false;
    toolBar_.SendMessage(WM_IDLEUPDATECMDUI, 0);
    Pump();
  }
  std::vector<COLORREF> Picture(int index) const {
    return PictureColours([this](int32_t x, int32_t y) { return Pixel(x, y); }, ItemRect(index));
  }
};

// Bold and underline show different pictures, and at least one of them has non-grey pixels.
TEST_F(ToolBarPictureTest, EachButtonShowsItsOwnPictureInColour) {
  ShowLoadedBar();
  const std::vector<COLORREF> bold = Picture(0);
  const std::vector<COLORREF> underline = Picture(3);
  EXPECT_GT(DistinctColours(bold), 5u) << "a picture, not a block";
  EXPECT_GT(DistinctColours(underline), 5u);
  EXPECT_NE(bold, underline);
  EXPECT_FALSE(AllGrey(bold) && AllGrey(underline)) << "the theme's pictures have colour";
}

// The disabled italic picture is all grey yet still has more than two shades. After re-enabling,
// its pixels differ from the greyed ones.
TEST_F(ToolBarPictureTest, ADisabledButtonShowsItsPictureGreyed) {
  ShowLoadedBar();
  ASSERT_NE(toolBar_.GetButtonStyle(2) & TBBS_DISABLED, 0u);
  const std::vector<COLORREF> italic = Picture(2);
  EXPECT_TRUE(AllGrey(italic));
  EXPECT_GT(DistinctColours(italic), 2u) << "the picture still shows, in greys";

  frame_.italicEnabled = true;
  toolBar_.SendMessage(WM_IDLEUPDATECMDUI, 0);
  Pump();
  EXPECT_NE(Picture(2), italic) << "enabled again, in its colours";
}

TEST_F(ToolBarPictureTest, WithoutAThemeTheButtonsShowTheProgramsOwnPicture) {
  // An icon theme with empty content is put in place, so the buttons are expected to fall back on
  // the program's own picture.
  IconTheme none({}, "none", "");
  const ScopedIconTheme noTheme(none);
  ShowLoadedBar();
  constexpr int32_t kSide = 16;
  // The expected picture is built by hand: the application icon drawn at 16x16 over the button
  // face, matching what the toolbar draws at the centre of underline.
  const UniqueDC expected = CreateImageDC(kSide, kSide);
  FillRect(expected.get(), RECT{0, 0, kSide, kSide}, GetSysColorBrush(COLOR_BTNFACE));
  DrawIconEx(expected.get(), 0, 0, LoadIcon(nullptr, IDI_APPLICATION), kSide, kSide, 0, nullptr,
             DI_NORMAL);
  const std::vector<COLORREF> program =
      PictureColours([&](int32_t x, int32_t y) { return GetPixel(expected.get(), x, y); },
                     RECT{0, 0, kSide, kSide});
  EXPECT_GT(DistinctColours(program), 2u) << "something is drawn";
  EXPECT_EQ(Picture(3), program);
}

TEST_F(ControlBarTest, PanesAreAsWideAsTheirIndicatorsAndTheFirstStretches) {
  CreateAll();
  ASSERT_EQ(statusBar_.GetCount(), 4);
  // In the synthetic fixed face a byte is half an em wide: "CAP" is 24
  // pixels, the two double-byte characters of the KANA text 32.
  constexpr int32_t kMargins = 2 * (2 + 1);
  // Panes are glyph widths plus 6 pixels of margins: KANA is 32 + 6 = 38 and CAPS is 24 + 6 = 30.
  // NUM has the same width as CAPS.
  constexpr int32_t kKana = 2 * kEm + kMargins;
  constexpr int32_t kCaps = 3 * kEm / 2 + kMargins;
  const int32_t top = CStatusBar::kBorder;
  const int32_t bottom = kEm + 2 * (2 + 1 + 2) - CStatusBar::kBorder;
  const int32_t right = kFrameWidth - CStatusBar::kBorder;
  // Panes are laid out from the right edge leftwards with a 2-pixel gap between them. NUM ends at
  // right, CAPS ends 2 pixels before NUM starts, and KANA ends 2 pixels before CAPS. The
  // stretching first pane takes whatever remains, starting at the border.
  EXPECT_EQ(PaneRect(3), (RECT{right - kCaps, top, right, bottom}));
  EXPECT_EQ(PaneRect(2), (RECT{right - 2 * kCaps - 2, top, right - kCaps - 2, bottom}));
  EXPECT_EQ(PaneRect(1), (RECT{right - 2 * kCaps - kKana - 4, top, right - 2 * kCaps - 4, bottom}));
  EXPECT_EQ(PaneRect(0), (RECT{CStatusBar::kBorder, top, right - 2 * kCaps - kKana - 6, bottom}));
  UINT id = 0;
  UINT style = 0;
  int32_t width = 0;
  statusBar_.GetPaneInfo(0, &id, &style, &width);
  EXPECT_EQ(id, ID_SEPARATOR);
  // The separator pane is given no border and the stretch style, which is why it takes up the
  // leftover width.
  EXPECT_EQ(style, SBPS_NOBORDERS | SBPS_STRETCH);
  EXPECT_EQ(statusBar_.GetPaneText(2), CString("CAP"));
  EXPECT_EQ(statusBar_.GetPaneText(1), CString("\x83\x4A\x83\x69"));

  constexpr int32_t kWider = 50;
  // SetPaneInfo gives pane 3 the id 1 and a width of 50. The rectangle adds the 6 pixels of
  // margins, making it 56 wide, and CommandToIndex now finds the pane by the new id.
  statusBar_.SetPaneInfo(3, 1, SBPS_NORMAL, kWider);
  EXPECT_EQ(PaneRect(3), (RECT{right - kWider - kMargins, top, right, bottom}));
  EXPECT_EQ(statusBar_.CommandToIndex(1), 3);
  EXPECT_TRUE(statusBar_.SetPaneText(3, "555"));
  EXPECT_EQ(statusBar_.GetPaneText(3), CString("555"));
  // Index 4 is past the last pane, so setting its text fails.
  EXPECT_FALSE(statusBar_.SetPaneText(4, "none"));

  // An id with no known indicator rejects the whole call, and the existing four panes stay.
  constexpr UINT kUnknown[] = {ID_SEPARATOR, 12345};
  EXPECT_FALSE(statusBar_.SetIndicators(kUnknown, 2)) << "an id that is no indicator";
  EXPECT_EQ(statusBar_.GetCount(), 4) << "the panes are kept";
}

// Only CAPS is toggled in the keyboard state, so KANA and NUM are disabled after the pass.
TEST_F(ControlBarTest, KeyIndicatorsFollowTheKeysTogglesUnlessAHandlerAnswers) {
  CreateAll();
  KeyboardState keys{};
  keys[VK_CAPITAL] = 1;
  SetKeyboardState(keys);
  statusBar_.SendMessage(WM_IDLEUPDATECMDUI, 1);
  EXPECT_TRUE(Disabled(1)) << "KANA is off";
  EXPECT_FALSE(Disabled(2)) << "CAPS is toggled on";
  EXPECT_TRUE(Disabled(3));

  // A press and release of NUM through the input queue toggles it. Pump must run before the update
  // so that the toggle has been recorded.
  keybd_event(VK_NUMLOCK, 0, 0, 0);
  keybd_event(VK_NUMLOCK, 0, KEYEVENTF_KEYUP, 0);
  Pump();
  statusBar_.SendMessage(WM_IDLEUPDATECMDUI, 1);
  EXPECT_FALSE(Disabled(3)) << "NUM pressed once";

  // A second frame whose handler enables KANA. The bar consults the handler before the key state,
  // so the pane is enabled even though the key is off.
  CKanaFrame kanaFrame;
  ASSERT_TRUE(kanaFrame.CreateEx(0, nullptr, "", WS_VISIBLE, RECT{0, 0, kFrameWidth, kFrameHeight},
                                 nullptr, 0));
  CStatusBar bar;
  ASSERT_TRUE(bar.Create(&kanaFrame));
  constexpr UINT kKana[] = {ID_SEPARATOR, ID_INDICATOR_KANA};
  ASSERT_TRUE(bar.SetIndicators(kKana, 2));
  bar.SendMessage(WM_IDLEUPDATECMDUI, 1);
  EXPECT_EQ(bar.GetPaneStyle(1) & SBPS_DISABLED, 0u) << "the frame's handler decides";
  bar.DestroyWindow();
  kanaFrame.DestroyWindow();
}

TEST_F(ControlBarTest, PaneTextIsDrawnWhileTheIndicatorIsOn) {
  CreateAll();
  KeyboardState keys{};
  keys[VK_CAPITAL] = 1;
  SetKeyboardState(keys);
  // The pass turns CAPS on and NUM off. Pump then lets the panes paint before pixels are read.
  statusBar_.SendMessage(WM_IDLEUPDATECMDUI, 1);
  statusBar_.SetPaneText(0, "A");
  Pump();
  RECT bar;
  GetWindowRect(statusBar_.m_hWnd, &bar);
  // Inside the first glyph of a pane: past the edge and the margin, a
  // pixel into the block, below three quarters of the ascent.
  const auto glyph = [this, &bar](int pane) {
    const RECT r = PaneRect(pane);
    constexpr int32_t kInto = 3;
    constexpr int32_t kBelow = 12;
    return Pixel(r.left + 1 + 2 + kInto, bar.top + r.top + 1 + 2 + kBelow);
  };
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(glyph(2), text) << "CAP shown";
  EXPECT_EQ(glyph(3), face) << "NUM hidden";
  EXPECT_EQ(glyph(0), text) << "the program's text";
  const RECT caps = PaneRect(2);
  EXPECT_EQ(Pixel(caps.left, bar.top + caps.top), GetSysColor(COLOR_BTNSHADOW)) << "sunken pane";
  EXPECT_EQ(Pixel(caps.right - 1, bar.top + caps.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
}

// Each bar is saved as "visibility,edge" under its own entry in the section. The hidden toolbar is
// saved as top and the status bar as bottom.
TEST_F(ControlBarTest, BarStateIsSavedAndLoadedInItsOwnFormat) {
  CreateAll();
  constexpr char kProfile[] = "Settings\\CtrlBar\\State";
  MemoryProfile profile;
  toolBar_.ShowWindow(SW_HIDE);
  ASSERT_TRUE(SaveBarState(&frame_, profile, kProfile));
  EXPECT_EQ(profile.values,
            (std::map<std::pair<std::string, std::string>, std::string>{
                {{kProfile, "Bar59392"}, "hidden,top"}, {{kProfile, "Bar59393"}, "shown,bottom"}}));

  // Loading moves the toolbar to the bottom. Because the toolbar was made first, it takes the
  // frame's edge itself and the status bar stacks above it. The status bar's one-field value is
  // ignored.
  profile.values[{kProfile, "Bar59392"}] = "shown,bottom";
  profile.values[{kProfile, "Bar59393"}] = "shown";
  LoadBarState(&frame_, profile, kProfile);
  EXPECT_TRUE(IsWindowVisible(toolBar_.m_hWnd));
  EXPECT_TRUE(toolBar_.IsAtBottom());
  EXPECT_TRUE(IsWindowVisible(statusBar_.m_hWnd)) << "a value that does not read changes nothing";
  EXPECT_TRUE(statusBar_.IsAtBottom());
  const RECT tool = WindowRectIn(frame_.m_hWnd, toolBar_.m_hWnd);
  EXPECT_EQ(tool.bottom, kFrameHeight) << "made first, placed first: along the edge itself";
  EXPECT_EQ(WindowRectIn(frame_.m_hWnd, statusBar_.m_hWnd).bottom, tool.top);

  // Each of these values fails to read: a missing edge, an unknown edge, an unknown visibility or
  // an extra field. The toolbar therefore stays shown.
  for (const char* unreadable : {"", "hidden", "hidden,middle", "gone,top", "hidden,top,x"}) {
    profile.values[{kProfile, "Bar59392"}] = unreadable;
    LoadBarState(&frame_, profile, kProfile);
    EXPECT_TRUE(IsWindowVisible(toolBar_.m_hWnd)) << unreadable;
  }

  // The value reads, but a status bar refuses side edges and stays at the bottom.
  profile.values[{kProfile, "Bar59393"}] = "shown,left";
  LoadBarState(&frame_, profile, kProfile);
  EXPECT_TRUE(statusBar_.IsAtBottom()) << "a status bar keeps off the sides";
}

// A CFrameWnd with the fixture's bars, docked through the frame.
class DockingTest : public ControlBarTest {
 protected:
  // Destroys the bars before the docking frame that owns them.
  ~DockingTest() override {
    toolBar_.DestroyWindow();
    statusBar_.DestroyWindow();
    if (dockFrame_ != nullptr) dockFrame_->DestroyWindow();
  }

  // Docking is enabled on the frame for all edges before the toolbar is made. The toolbar starts
  // at the top and may go to any edge. The pane carries AFX_IDW_PANE_FIRST so that layout gives it
  // the room the bars leave.
  void CreateDockFrame(HMENU menu = kNoMenu) {
    dockFrame_ = new CFrameWnd;
    ASSERT_TRUE(
        dockFrame_->LoadFrame(FrameResources{menu, kNoAccelerators, "dock"}, WS_VISIBLE, nullptr));
    dockFrame_->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(toolBar_.CreateEx(dockFrame_, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    ASSERT_TRUE(toolBar_.SetButtons(kToolbarIds, 4));
    toolBar_.EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(pane_.Create(nullptr, "", WS_VISIBLE, RECT{}, dockFrame_, AFX_IDW_PANE_FIRST));
  }
  RECT Client() const {
    RECT r;
    dockFrame_->GetClientRect(&r);
    return r;
  }
  RECT In(const CWnd& child) const { return WindowRectIn(dockFrame_->m_hWnd, child.m_hWnd); }
  // A pixel of the toolbar, at a point of its client area.
  COLORREF ToolBarPixel(int32_t x, int32_t y) const {
    const RECT bar = In(toolBar_);
    return GetPixel(GetWindowSurface(dockFrame_->m_hWnd), bar.left + x, bar.top + y);
  }

  static constexpr int32_t kToolHeight = CToolBar::kButtonHeight + 2 * CToolBar::kBorder;
  // The width of a bar docked at a side: one button plus the border on each side.
  static constexpr int32_t kToolWidth = CToolBar::kButtonWidth + 2 * CToolBar::kBorder;
  CFrameWnd* dockFrame_ = nullptr;
  CWnd pane_;
};

// The same bar is redocked at each edge in turn. Each move must lay the frame out again, so the
// bar and the pane always split the client area along that edge.
TEST_F(DockingTest, ABarDockedAtEachEdgeTakesItsRoomFromThatEdge) {
  CreateDockFrame();
  const RECT c = Client();
  struct Case {
    DWORD edge;
    const char* name;
    RECT bar;
    RECT pane;
  };
  const Case cases[] = {
      {CBRS_ALIGN_TOP, "top", {0, 0, c.right, kToolHeight}, {0, kToolHeight, c.right, c.bottom}},
      {CBRS_ALIGN_BOTTOM,
       "bottom",
       {0, c.bottom - kToolHeight, c.right, c.bottom},
       {0, 0, c.right, c.bottom - kToolHeight}},
      {CBRS_ALIGN_LEFT, "left", {0, 0, kToolWidth, c.bottom}, {kToolWidth, 0, c.right, c.bottom}},
      {CBRS_ALIGN_RIGHT,
       "right",
       {c.right - kToolWidth, 0, c.right, c.bottom},
       {0, 0, c.right - kToolWidth, c.bottom}},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(dockFrame_->DockControlBar(&toolBar_, k.edge)) << k.name;
    EXPECT_EQ(toolBar_.GetEdge(), k.edge) << k.name;
    EXPECT_EQ(In(toolBar_), k.bar) << k.name;
    EXPECT_EQ(In(pane_), k.pane) << k.name;
  }
}

// On a side, the items stack downward. The separator keeps kSep as its height, and the button
// width stays kW.
TEST_F(DockingTest, ASideBarLaysItsButtonsOutTopToBottom) {
  CreateDockFrame();
  ASSERT_TRUE(dockFrame_->DockControlBar(&toolBar_, CBRS_ALIGN_LEFT));
  constexpr int32_t kB = CToolBar::kBorder;
  constexpr int32_t kW = CToolBar::kButtonWidth;
  constexpr int32_t kH = CToolBar::kButtonHeight;
  constexpr int32_t kSep = CToolBar::kSeparatorWidth;
  EXPECT_EQ(ItemRect(0), (RECT{kB, kB, kB + kW, kB + kH}));
  EXPECT_EQ(ItemRect(1), (RECT{kB, kB + kH, kB + kW, kB + kH + kSep})) << "a level gap";
  EXPECT_EQ(ItemRect(2), (RECT{kB, kB + kH + kSep, kB + kW, kB + 2 * kH + kSep}));
  EXPECT_EQ(ItemRect(3), (RECT{kB, kB + 2 * kH + kSep, kB + kW, kB + 3 * kH + kSep}));

  // Pump lets the relaid bar paint. The etched groove now runs horizontally, shadow above
  // highlight, with plain face at the gap's top.
  Pump();
  const RECT gap = ItemRect(1);
  const int32_t middle = (gap.top + gap.bottom) / 2;
  const int32_t x = (gap.left + gap.right) / 2;
  EXPECT_EQ(ToolBarPixel(x, middle - 1), GetSysColor(COLOR_BTNSHADOW)) << "the groove runs across";
  EXPECT_EQ(ToolBarPixel(x, middle), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(ToolBarPixel(x, gap.top), GetSysColor(COLOR_BTNFACE));

  // A press and release at the corner of the stacked italic button must leave it unpressed;
  // hit-testing uses the vertical rectangles.
  const RECT italic = ItemRect(2);
  toolBar_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(italic.left + 1, italic.top + 1));
  toolBar_.SendMessage(WM_LBUTTONUP, 0, MakeLParam(italic.left + 1, italic.top + 1));
  EXPECT_EQ(toolBar_.GetButtonStyle(2) & TBBS_PRESSED, 0u);

  // Docking back at the top restores the horizontal layout.
  ASSERT_TRUE(dockFrame_->DockControlBar(&toolBar_, CBRS_ALIGN_TOP));
  EXPECT_EQ(ItemRect(1), (RECT{kB + kW, kB, kB + kW + kSep, kB + kH})) << "a row again";
}

// Bars claim room in the order they were made. The left toolbar takes the full height, then the
// right bar does the same, and the status bar, made last, fills the bottom between them. The pane
// gets the rest.
TEST_F(DockingTest, BarsAtTheSidesAndEdgesShareTheRoomInTheOrderMade) {
  CreateDockFrame();
  CToolBar right;
  ASSERT_TRUE(right.CreateEx(dockFrame_, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP, 7));
  right.EnableDocking(CBRS_ALIGN_ANY);
  ASSERT_TRUE(statusBar_.Create(dockFrame_));
  statusBar_.SetFont(font_.get());
  ASSERT_TRUE(dockFrame_->DockControlBar(&toolBar_, CBRS_ALIGN_LEFT));
  ASSERT_TRUE(dockFrame_->DockControlBar(&right, CBRS_ALIGN_RIGHT));
  const RECT c = Client();
  const int32_t statusTop = In(statusBar_).top;
  EXPECT_EQ(In(toolBar_), (RECT{0, 0, kToolWidth, c.bottom})) << "made first: the full height";
  EXPECT_EQ(In(right), (RECT{c.right - kToolWidth, 0, c.right, c.bottom}));
  EXPECT_EQ(In(statusBar_), (RECT{kToolWidth, statusTop, c.right - kToolWidth, c.bottom}))
      << "made last: between the side bars";
  EXPECT_EQ(In(pane_), (RECT{kToolWidth, 0, c.right - kToolWidth, statusTop}));
  right.DestroyWindow();
}

// A status bar accepts only the top or bottom edge, whether asked through DockControlBar or
// through SetBarStyle.
TEST_F(DockingTest, AnEdgeTheFrameOrTheBarDoesNotAllowIsRefused) {
  CreateDockFrame();
  ASSERT_TRUE(statusBar_.Create(dockFrame_));
  statusBar_.EnableDocking(CBRS_ALIGN_ANY);
  EXPECT_FALSE(dockFrame_->DockControlBar(&statusBar_, CBRS_ALIGN_LEFT)) << "panes go across";
  EXPECT_TRUE(statusBar_.IsAtBottom());
  statusBar_.SetBarStyle(CBRS_RIGHT);
  EXPECT_TRUE(statusBar_.IsAtBottom()) << "nor through its style";

  // The bar allows top and right, and left is refused. The edge stays unchanged after the refusal.
  toolBar_.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_RIGHT);
  EXPECT_FALSE(dockFrame_->DockControlBar(&toolBar_, CBRS_ALIGN_LEFT)) << "not the bar's";
  EXPECT_EQ(toolBar_.GetEdge(), CBRS_ALIGN_TOP);
  // The frame now allows left, right and bottom, and the bar allows top and right. With no edge
  // given, the only edge both allow is right. The bar then gets its border on the side facing the
  // frame's interior.
  dockFrame_->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM);
  EXPECT_TRUE(dockFrame_->DockControlBar(&toolBar_)) << "the first edge both allow";
  EXPECT_EQ(toolBar_.GetEdge(), CBRS_ALIGN_RIGHT);
  EXPECT_EQ(toolBar_.GetBarStyle() & CBRS_BORDER_ANY, CBRS_BORDER_LEFT) << "the inner side";
  // Without an edge, the status bar skips the left and right it cannot take and settles at the
  // bottom.
  EXPECT_TRUE(dockFrame_->DockControlBar(&statusBar_)) << "past the sides it cannot take";
  EXPECT_TRUE(statusBar_.IsAtBottom());

  // With no edges allowed by the frame, every dock request fails and the bar stays where it was.
  dockFrame_->EnableDocking(0);
  EXPECT_FALSE(dockFrame_->DockControlBar(&toolBar_, CBRS_ALIGN_TOP)) << "not the frame's";
  EXPECT_EQ(toolBar_.GetEdge(), CBRS_ALIGN_RIGHT);
}

// A side edge is saved as "left". Loading it after the bar moved to the top docks it on the left
// again and redoes the layout, so its width is a side bar's width.
TEST_F(DockingTest, SideEdgesAreSavedAndLoaded) {
  CreateDockFrame();
  ASSERT_TRUE(statusBar_.Create(dockFrame_));
  constexpr char kProfile[] = "Bars";
  MemoryProfile profile;
  ASSERT_TRUE(dockFrame_->DockControlBar(&toolBar_, CBRS_ALIGN_LEFT));
  ASSERT_TRUE(SaveBarState(dockFrame_, profile, kProfile));
  EXPECT_EQ(profile.values[std::make_pair(std::string(kProfile), std::string("Bar59392"))],
            "shown,left");

  ASSERT_TRUE(dockFrame_->DockControlBar(&toolBar_, CBRS_ALIGN_TOP));
  LoadBarState(dockFrame_, profile, kProfile);
  EXPECT_EQ(toolBar_.GetEdge(), CBRS_ALIGN_LEFT);
  EXPECT_EQ(In(toolBar_).Width(), kToolWidth) << "placed again";

  // Both parts of the value apply: the bar goes to the right and is hidden. Saving again writes
  // the same value back.
  profile.values[{kProfile, "Bar59392"}] = "hidden,right";
  LoadBarState(dockFrame_, profile, kProfile);
  EXPECT_EQ(toolBar_.GetEdge(), CBRS_ALIGN_RIGHT);
  EXPECT_FALSE(IsWindowVisible(toolBar_.m_hWnd));
  ASSERT_TRUE(SaveBarState(dockFrame_, profile, kProfile));
  EXPECT_EQ(profile.values[std::make_pair(std::string(kProfile), std::string("Bar59392"))],
            "hidden,right");
}

TEST_F(DockingTest, TheViewGetsWhatTheMenuStripAndTheBarsLeaveAndFollowsAResize) {
  CMenu menu;
  ASSERT_TRUE(menu.CreateMenu());
  ASSERT_TRUE(menu.AppendMenu(MF_STRING, kBold, "&Bold"));
  CreateDockFrame(menu.m_hMenu);
  ASSERT_TRUE(statusBar_.Create(dockFrame_));
  statusBar_.SetFont(font_.get());
  ASSERT_TRUE(dockFrame_->DockControlBar(&toolBar_, CBRS_ALIGN_LEFT));
  // The menu strip sits at the top of the client area. The side toolbar and the pane start below
  // it, while the status bar runs to the bottom.
  const int32_t strip = MenuBarHeight(dockFrame_->m_hWnd);
  ASSERT_GT(strip, 0);
  // The synthetic em, the text margins, the pane edges and the bar border.
  constexpr int32_t kStatusHeight = kEm + 2 * (2 + 1 + 2);

  // The status bar starts after the left toolbar and runs to the right edge, since only the
  // toolbar is docked at a side.
  const auto expectLayout = [&](const char* when) {
    const RECT c = Client();
    EXPECT_EQ(In(toolBar_), (RECT{0, strip, kToolWidth, c.bottom})) << when;
    EXPECT_EQ(In(statusBar_), (RECT{kToolWidth, c.bottom - kStatusHeight, c.right, c.bottom}))
        << when;
    EXPECT_EQ(In(pane_), (RECT{kToolWidth, strip, c.right, c.bottom - kStatusHeight})) << when;
  };
  expectLayout("as docked");
  // The frame is shrunk by 200 in each direction. The bars and the pane must be laid out again,
  // with the pane still reaching the new client edge.
  constexpr int32_t kSmaller = 200;
  RECT outer;
  GetWindowRect(dockFrame_->m_hWnd, &outer);
  ASSERT_TRUE(MoveWindow(dockFrame_->m_hWnd, outer.left, outer.top, outer.Width() - kSmaller,
                         outer.Height() - kSmaller, true));
  expectLayout("after a resize");
  EXPECT_EQ(In(pane_).right, Client().right);
}

TEST_F(ControlBarTest, AToolBarIsLoadedFromItsResource) {
  constexpr UINT kResourceId = 300;
  // Three items and no icon names. Images are numbered over buttons only, so bold, the third item
  // and the second button, gets image 1.
  ASSERT_TRUE(RegisterToolBar(kResourceId, ToolBarResource{{kItalic, ID_SEPARATOR, kBold}, {}}));
  CreateFrame();
  CreateToolBar();
  ASSERT_TRUE(toolBar_.LoadToolBar(kResourceId));
  ASSERT_EQ(toolBar_.GetCount(), 3);
  EXPECT_EQ(toolBar_.GetItemID(0), kItalic);
  EXPECT_EQ(toolBar_.GetButtonStyle(1), TBBS_SEPARATOR);
  EXPECT_EQ(toolBar_.CommandToIndex(kBold), 2);
  UINT id = 0;
  UINT style = 0;
  int image = 0;
  toolBar_.GetButtonInfo(2, &id, &style, &image);
  EXPECT_EQ(image, 1) << "images count the buttons";

  // An unregistered id fails to load and leaves the current three buttons in place.
  EXPECT_FALSE(toolBar_.LoadToolBar(kResourceId + 1));
  EXPECT_EQ(toolBar_.GetCount(), 3) << "the buttons stay";
}

}  // namespace
}  // namespace framework
