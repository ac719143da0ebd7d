/*
 * Checks the emulated system queries against the values they must report: the version record, the
 * Windows and system directories, and host path conversion. It also covers the classic colour
 * scheme with its brushes, and the system metrics. ScopedWindowsVersion, ScopedWindowsDirectory
 * and ScopedScreenSize each change one reported value for their C++ scope and restore the default
 * when it ends. Each block's expectations therefore depend on whether it runs inside or after its
 * guard.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/desktop.h"

namespace {

using namespace platform;

TEST(SystemInfoTest, VersionNeedsItsSizeFieldAndFollowsTheGuard) {
  OSVERSIONINFOA info;
  // info is still uninitialised here; the call must fail while dwOSVersionInfoSize is unset, and
  // the size is filled on the next line before any successful call.
  EXPECT_FALSE(GetVersionExA(&info)) << "size field not set";
  info.dwOSVersionInfoSize = sizeof info;
  {
    // The guard reports 5.0 on the NT platform only until its closing brace; the next block shows
    // that the platform can be chosen too.
    ScopedWindowsVersion windows2000(5, 0);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  }
  {
    ScopedWindowsVersion windows98(4, 10, VER_PLATFORM_WIN32_WINDOWS);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
  }
  // Outside both guards the default version is back in force.
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_GT(info.dwMajorVersion, 5u) << "the default takes the newer branches";
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
}

TEST(SystemInfoTest, WindowsDirectoryIsTheProgramFolderUnlessChosen) {
  char buffer[260];
  // The reply must be shorter than the 260-byte buffer, meaning path and terminator fit and the
  // count excludes the terminator.
  const uint32_t length = GetWindowsDirectoryA(buffer, sizeof buffer);
  ASSERT_LT(length, sizeof buffer);
  EXPECT_EQ(HostPath(std::string(buffer, length)), ProgramFolder());

  // The chosen directory is five bytes long. A fitting call returns 5, while a 5-byte buffer
  // cannot also hold the terminator, so that call returns 6, the size needed, and leaves the
  // buffer untouched.
  ScopedWindowsDirectory chosen("C:\\\x95\x5C");  // C:\表
  EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "C:\\\x95\x5C");
  EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), 5u) << "the system folder is the same";
  EXPECT_STREQ(buffer, "C:\\\x95\x5C");
  char small[5] = "xxxx";
  EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), 6u) << "the size needed";
  EXPECT_STREQ(small, "xxxx") << "nothing copied";
}

TEST(SystemInfoTest, HostPathsUseSlashesAndUtf8) {
  // Backslashes become slashes and the bytes are converted to UTF-8. The character's second byte
  // equals the backslash code, but it must stay part of the character.
  EXPECT_EQ(HostPath("dir\\\x95\x5C\\file.wav"), "dir/\xE8\xA1\xA8/file.wav")
      << "the trail byte 0x5C of 表 is no separator";
  EXPECT_EQ(HostPath("/already/host"), "/already/host");
  // A lone lead byte with nothing after it cannot convert, and the result tests false.
  EXPECT_FALSE(HostPath("\x81"));
}

}  // namespace

TEST(SystemInfoTest, SchemeColoursAreTheClassicDefaults) {
  struct Case {
    int element;
    uint32_t colour;
  };
  const Case cases[] = {
      {COLOR_WINDOW, 0xFFFFFF},    {COLOR_WINDOWTEXT, 0x000000},    {COLOR_BTNFACE, 0xC0C0C0},
      {COLOR_BTNSHADOW, 0x808080}, {COLOR_BTNHIGHLIGHT, 0xFFFFFF},  {COLOR_3DDKSHADOW, 0x000000},
      {COLOR_HIGHLIGHT, 0x800000}, {COLOR_HIGHLIGHTTEXT, 0xFFFFFF}, {COLOR_APPWORKSPACE, 0x808080},
      {COLOR_INFOBK, 0xE1FFFF},    {COLOR_3DFACE, 0xC0C0C0},
  };
  // Each failing check prints the element index, which tells which entry differs.
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.element), c.colour) << c.element;
  // Indices below zero or past COLOR_INFOBK, the last one checked, report 0.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(COLOR_INFOBK + 1), 0u);
}

TEST(SystemInfoTest, SchemeBrushesAreLastingAndPaintTheirColour) {
  // Both names must give the same handle, so the brushes are shared rather than created per call.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_3DFACE)) << "one brush each";
  EXPECT_EQ(GetSysColorBrush(COLOR_INFOBK + 1), nullptr);

  constexpr int32_t kSide = 4;
  UniqueDC dc = CreateImageDC(kSide, kSide);
  // Filling a small image with the brush and reading one pixel back shows the brush paints exactly
  // GetSysColor's value.
  ASSERT_TRUE(FillRect(dc.get(), RECT{0, 0, kSide, kSide}, GetSysColorBrush(COLOR_HIGHLIGHT)));
  EXPECT_EQ(GetPixel(dc.get(), 1, 1), GetSysColor(COLOR_HIGHLIGHT));

  // A window class made with one keeps it past a test's own desktop.
  const HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
  {
    // A Desktop made and torn down inside a test must not replace or free the scheme brushes: the
    // same handle comes back inside it and still paints afterwards.
    Desktop inner;
    EXPECT_EQ(GetSysColorBrush(COLOR_HIGHLIGHT), highlight);
  }
  ASSERT_TRUE(FillRect(dc.get(), RECT{0, 0, kSide, kSide}, highlight));
  EXPECT_EQ(GetPixel(dc.get(), 1, 1), GetSysColor(COLOR_HIGHLIGHT));
}

TEST(SystemInfoTest, MetricsAreTheClassicDefaultsAndZeroWhenUnknown) {
  struct Case {
    int index;
    int value;
  };
  const Case cases[] = {
      {SM_CXSCREEN, kScreenWidth},
      {SM_CYSCREEN, kScreenHeight},
      {SM_CXVSCROLL, 16},
      {SM_CYHSCROLL, 16},
      {SM_CXDOUBLECLK, 4},
      {SM_CYDOUBLECLK, 4},
      {SM_CYICON, 32},
      {SM_CYSMICON, 16},
      {SM_CXBORDER, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  // Unknown indices, negative or far past the table, give 0 rather than failing.
  EXPECT_EQ(GetSystemMetrics(-1), 0);
  EXPECT_EQ(GetSystemMetrics(1000), 0);
}

TEST(SystemMetricsTest, ATestMayChooseTheScreenSizeForItsScope) {
  {
    // Only the screen size changes: other metrics such as the scroll bar width keep their
    // defaults, and the size returns to kScreenWidth by kScreenHeight when the block ends.
    ScopedScreenSize small(320, 240);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  }
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kScreenWidth);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), kScreenHeight);
}
