/*
 * Answers version, directory, colour, metric and work-area queries from fixed tables and from a
 * per-desktop SystemSettings that tests change through scoped objects. Each Scoped constructor
 * saves the values it finds through Desktop::Current().Get, writes its own into the settings Own
 * answers, and its destructor writes the saved values back into that same object. Version and
 * folder are read under the settings mutex; the screen size is held in atomics, where -1 means the
 * display's own size.
 */
#include "platform/system_info.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/desktop.h"
#include "platform/display_backend.h"
#include "platform/sjis.h"

namespace platform {

namespace {

// The version the system reports: Windows 7, which takes every
// "XP or later" branch. Tests choose another.
constexpr uint32_t kDefaultMajor = 6;
constexpr uint32_t kDefaultMinor = 1;

}  // namespace

// The system a test pretends to run on: its version, folder and screen.
struct SystemSettings {
  static constexpr DesktopSlot kSlot = DesktopSlot::kSystemMetrics;
  static constexpr bool kInherited = true;
  // Means the display's own screen size.
  static constexpr int kDisplayScreen = -1;
  // Guards the version fields and windowsDirectory; the screen size fields are atomics instead.
  std::mutex mutex;
  uint32_t major = kDefaultMajor;
  uint32_t minor = kDefaultMinor;
  uint32_t platformId = VER_PLATFORM_WIN32_NT;
  // When unset or empty, the folder holding the running program is reported.
  std::optional<std::string> windowsDirectory;
  std::atomic<int> screenWidth{kDisplayScreen};
  std::atomic<int> screenHeight{kDisplayScreen};
};

namespace {

SystemSettings& State() { return Desktop::Current().Get<SystemSettings>(); }

}  // namespace

// Fails unless the caller set dwOSVersionInfoSize to exactly the structure's size; the build
// number is always 0 and the service-pack string empty.
bool GetVersionExA(OSVERSIONINFOA* info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return false;
  SystemSettings& state = State();
  std::lock_guard lock(state.mutex);
  info->dwMajorVersion = state.major;
  info->dwMinorVersion = state.minor;
  info->dwBuildNumber = 0;
  info->dwPlatformId = state.platformId;
  info->szCSDVersion[0] = '\0';
  return true;
}

// readlink leaves one byte free and does not terminate the name, so the returned length bounds it.
// Failure gives "."; "/usr/bin/app" gives "/usr/bin", and "/app" gives "/".
std::string ProgramFolder() {
  std::array<char, 4096> buffer{};
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return ".";
  const std::string path(buffer.data(), static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// The override, else the program folder passed through Utf8ToSjis (its raw bytes when that fails).
// A null or too-small buffer answers the length with the terminator; a copy answers it without:
// for a 7-character folder, size 7 answers 8, and size 8 copies and answers 7.
uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size) {
  std::string folder;
  {
    SystemSettings& state = State();
    std::lock_guard lock(state.mutex);
    if (state.windowsDirectory) folder = *state.windowsDirectory;
  }
  if (folder.empty()) {
    const std::string host = ProgramFolder();
    folder = Utf8ToSjis(host).value_or(host);
  }
  const auto length = static_cast<uint32_t>(folder.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return length;
}

// Reports the same folder as the Windows directory.
uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) {
  return GetWindowsDirectoryA(buffer, size);
}

// The previous version is read through Get before Own is asked for; the new one is written into
// the owned settings.
ScopedWindowsVersion::ScopedWindowsVersion(uint32_t major, uint32_t minor, uint32_t platformId) {
  {
    SystemSettings& inherited = State();
    std::lock_guard lock(inherited.mutex);
    previousMajor_ = inherited.major;
    previousMinor_ = inherited.minor;
    previousPlatformId_ = inherited.platformId;
  }
  place_ = &Desktop::Current().Own<SystemSettings>();
  std::lock_guard lock(place_->mutex);
  place_->major = major;
  place_->minor = minor;
  place_->platformId = platformId;
}

// Writes the saved version back into the settings the constructor changed.
ScopedWindowsVersion::~ScopedWindowsVersion() {
  SystemSettings& state = *place_;
  std::lock_guard lock(state.mutex);
  state.major = previousMajor_;
  state.minor = previousMinor_;
  state.platformId = previousPlatformId_;
}

// Saves the folder found through Get, then sets the override in the owned settings.
ScopedWindowsDirectory::ScopedWindowsDirectory(std::string folder) {
  {
    SystemSettings& inherited = State();
    std::lock_guard lock(inherited.mutex);
    previous_ = inherited.windowsDirectory;
  }
  place_ = &Desktop::Current().Own<SystemSettings>();
  std::lock_guard lock(place_->mutex);
  place_->windowsDirectory = std::move(folder);
}

ScopedWindowsDirectory::~ScopedWindowsDirectory() {
  SystemSettings& state = *place_;
  std::lock_guard lock(state.mutex);
  state.windowsDirectory = std::move(previous_);
}

namespace {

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

// The element number is the index, so the table's entries must stay in the order of the COLOR_
// values from 0 to COLOR_INFOBK.
bool IsSchemeElement(int element) {
  return element >= 0 && static_cast<size_t>(element) < kSchemeColours.size();
}

using SchemeBrushes = std::array<UniqueBrush, kSchemeColours.size()>;

// Made once, on first use, and never deleted.
const SchemeBrushes& Brushes() {
  // Built on the first call by a function-local static, which C++ initialises once even with
  // concurrent callers; each brush has its element's colour.
  static const SchemeBrushes brushes = [] {
    SchemeBrushes made;
    for (size_t element = 0; element < made.size(); ++element) {
      made[element] = CreateSolidBrush(kSchemeColours[element]);
    }
    return made;
  }();
  return brushes;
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

// Unknown elements answer 0, the same value as black.
uint32_t GetSysColor(int element) {
  return IsSchemeElement(element) ? kSchemeColours[static_cast<size_t>(element)] : 0;
}

// Unknown elements answer a null brush.
HBRUSH GetSysColorBrush(int element) {
  return IsSchemeElement(element) ? Brushes()[static_cast<size_t>(element)].get() : nullptr;
}

namespace {

// A width a test chose wins; -1 defers to the current display.
int ScreenWidth() {
  const int chosen = State().screenWidth.load();
  return chosen != SystemSettings::kDisplayScreen ? chosen : CurrentDisplay().ScreenSize().cx;
}

int ScreenHeight() {
  const int chosen = State().screenHeight.load();
  return chosen != SystemSettings::kDisplayScreen ? chosen : CurrentDisplay().ScreenSize().cy;
}

}  // namespace

// Screen size first, then a linear search of the fixed table; any index not listed answers 0.
int GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return ScreenWidth();
  if (index == SM_CYSCREEN) return ScreenHeight();
  for (const Metric& metric : kMetrics) {
    if (metric.index == index) return metric.value;
  }
  return 0;
}

// Only SPI_GETWORKAREA with a buffer succeeds. The display's work area is clipped to the reported
// screen, and an empty result falls back to the whole screen: a 640x480 test screen on a display
// with work area 0,0,1920,1040 gives 0,0,640,480.
BOOL SystemParametersInfo(UINT action, UINT, void* buffer, UINT) {
  if (action != SPI_GETWORKAREA || buffer == nullptr) return 0;
  const RECT screen{0, 0, ScreenWidth(), ScreenHeight()};
  const RECT work = IntersectionOf(CurrentDisplay().WorkArea(), screen);
  *static_cast<RECT*>(buffer) = work.IsEmpty() ? screen : work;
  return 1;
}

// Passing -1 for either size makes it follow the display again; the previous sizes are read
// through Get before Own is asked for.
ScopedScreenSize::ScopedScreenSize(int width, int height)
    : previousWidth_(State().screenWidth.load()),
      previousHeight_(State().screenHeight.load()),
      place_(&Desktop::Current().Own<SystemSettings>()) {
  place_->screenWidth = width;
  place_->screenHeight = height;
}

ScopedScreenSize::~ScopedScreenSize() {
  place_->screenWidth = previousWidth_;
  place_->screenHeight = previousHeight_;
}

}  // namespace platform
