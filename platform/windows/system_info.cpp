/*
 * Answers colour, metric and work-area queries from fixed tables. The screen size is the
 * exception: it comes from the display unless a test has set one in the current desktop's
 * settings. ScopedScreenSize passes the requested size, ScreenSizeOf and SetScreenSize to its
 * member. Unknown colour elements give 0 and a null brush, and unknown metrics give 0.
 */
#include "platform/system_info.h"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

#include "platform/desktop.h"
#include "platform/display_backend.h"

namespace platform {

namespace {}  // namespace

// The screen a test pretends the display has.
struct SystemSettings {
  static constexpr DesktopSlot kSlot = DesktopSlot::kSystemMetrics;
  static constexpr bool kInherited = true;
  // Means the display's own screen size.
  static constexpr int kDisplayScreen = -1;
  // The width and height are stored separately, so each one may be set apart from the other.
  std::atomic<int> screenWidth{kDisplayScreen};
  std::atomic<int> screenHeight{kDisplayScreen};
};

namespace {

SystemSettings& State() { return Desktop::Current().Get<SystemSettings>(); }

SIZE ScreenSizeOf(SystemSettings& settings) {
  return SIZE{settings.screenWidth.load(), settings.screenHeight.load()};
}

void SetScreenSize(SystemSettings& settings, SIZE size) {
  settings.screenWidth = size.cx;
  settings.screenHeight = size.cy;
}

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kSilver = 0xC0C0C0;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kLightGrey = 0xC8C8C8;
constexpr uint32_t kNavy = 0x800000;
constexpr uint32_t kTeal = 0x808000;
constexpr uint32_t kPaleYellow = 0xE1FFFF;

// Indexed by element.
constexpr std::array<uint32_t, COLOR_INFOBK + 1> kSchemeColours = {
    kLightGrey,  // COLOR_SCROLLBAR
    kTeal,       // COLOR_BACKGROUND
    kNavy,       // COLOR_ACTIVECAPTION
    kGrey,       // COLOR_INACTIVECAPTION
    kSilver,     // COLOR_MENU
    kWhite,      // COLOR_WINDOW
    kBlack,      // COLOR_WINDOWFRAME
    kBlack,      // COLOR_MENUTEXT
    kBlack,      // COLOR_WINDOWTEXT
    kWhite,      // COLOR_CAPTIONTEXT
    kSilver,     // COLOR_ACTIVEBORDER
    kSilver,     // COLOR_INACTIVEBORDER
    kGrey,       // COLOR_APPWORKSPACE
    kNavy,       // COLOR_HIGHLIGHT
    kWhite,      // COLOR_HIGHLIGHTTEXT
    kSilver,     // COLOR_BTNFACE
    kGrey,       // COLOR_BTNSHADOW
    kGrey,       // COLOR_GRAYTEXT
    kBlack,      // COLOR_BTNTEXT
    kSilver,     // COLOR_INACTIVECAPTIONTEXT
    kWhite,      // COLOR_BTNHIGHLIGHT
    kBlack,      // COLOR_3DDKSHADOW
    kSilver,     // COLOR_3DLIGHT
    kBlack,      // COLOR_INFOTEXT
    kPaleYellow  // COLOR_INFOBK
};

// Checks the element before either lookup. Negative indexes and indexes past the last table entry
// are rejected.
bool IsSchemeElement(int element) {
  return element >= 0 && static_cast<size_t>(element) < kSchemeColours.size();
}

constexpr int kScrollArrow = 16;
constexpr int kCaption = 19;
constexpr int kMenuBar = 19;
constexpr int kDialogFrame = 3;
constexpr int kIcon = 32;
constexpr int kSmallIcon = 16;
constexpr int kCursor = 32;
constexpr int kDoubleClickBox = 4;
constexpr int kEdge = 2;
constexpr int kMouseButtons = 3;

// Pairs an SM_ index with its fixed answer. GetSystemMetrics scans the table in order, and the
// first match wins.
struct Metric {
  int index;
  int value;
};

constexpr std::array<Metric, 25> kMetrics = {
    Metric{SM_CXVSCROLL, kScrollArrow},
    Metric{SM_CYHSCROLL, kScrollArrow},
    Metric{SM_CYCAPTION, kCaption},
    Metric{SM_CXBORDER, 1},
    Metric{SM_CYBORDER, 1},
    Metric{SM_CXDLGFRAME, kDialogFrame},
    Metric{SM_CYDLGFRAME, kDialogFrame},
    Metric{SM_CYVTHUMB, kScrollArrow},
    Metric{SM_CXHTHUMB, kScrollArrow},
    Metric{SM_CXICON, kIcon},
    Metric{SM_CYICON, kIcon},
    Metric{SM_CXCURSOR, kCursor},
    Metric{SM_CYCURSOR, kCursor},
    Metric{SM_CYMENU, kMenuBar},
    Metric{SM_CYVSCROLL, kScrollArrow},
    Metric{SM_CXHSCROLL, kScrollArrow},
    Metric{SM_SWAPBUTTON, 0},
    Metric{SM_CXDOUBLECLK, kDoubleClickBox},
    Metric{SM_CYDOUBLECLK, kDoubleClickBox},
    Metric{SM_CMOUSEBUTTONS, kMouseButtons},
    Metric{SM_CXEDGE, kEdge},
    Metric{SM_CYEDGE, kEdge},
    Metric{SM_CXSMICON, kSmallIcon},
    Metric{SM_CYSMICON, kSmallIcon},
    Metric{SM_MOUSEWHEELPRESENT, 1},
};

}  // namespace

// An element outside the table gives 0, not an error.
uint32_t GetSysColor(int element) {
  return IsSchemeElement(element) ? kSchemeColours[static_cast<size_t>(element)] : 0;
}

// An element outside the table gives a null brush rather than one of 0.
HBRUSH GetSysColorBrush(int element) {
  return IsSchemeElement(element) ? SharedSolidBrush(kSchemeColours[static_cast<size_t>(element)])
                                  : nullptr;
}

namespace {

// Any value other than kDisplayScreen replaces the display's width, including 0.
int ScreenWidth() {
  const int chosen = State().screenWidth.load();
  return chosen != SystemSettings::kDisplayScreen ? chosen : CurrentDisplay().ScreenSize().cx;
}

int ScreenHeight() {
  const int chosen = State().screenHeight.load();
  return chosen != SystemSettings::kDisplayScreen ? chosen : CurrentDisplay().ScreenSize().cy;
}

}  // namespace

// The screen sizes are checked first because they are not in the table.
int GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return ScreenWidth();
  if (index == SM_CYSCREEN) return ScreenHeight();
  for (const Metric& metric : kMetrics) {
    if (metric.index == index) return metric.value;
  }
  return 0;
}

// Only SPI_GETWORKAREA with a buffer is answered; any other action, or a null buffer, returns 0
// and leaves the buffer untouched. The display's work area is clipped to the screen: a work area
// of 0,0,1920,1040 under a 1024x768 test screen gives 0,0,1024,768. An empty intersection falls
// back to the whole screen.
BOOL SystemParametersInfo(UINT action, UINT, void* buffer, UINT) {
  if (action != SPI_GETWORKAREA || buffer == nullptr) return 0;
  const RECT screen{0, 0, ScreenWidth(), ScreenHeight()};
  const RECT work = IntersectionOf(CurrentDisplay().WorkArea(), screen);
  *static_cast<RECT*>(buffer) = work.IsEmpty() ? screen : work;
  return 1;
}

ScopedScreenSize::ScopedScreenSize(int width, int height)
    : size_(SIZE{width, height}, ScreenSizeOf, SetScreenSize) {}

ScopedScreenSize::~ScopedScreenSize() = default;

}  // namespace platform
