/*
 * Tests icon lookup and drawing. IconThemeTest builds a throwaway folder of index.theme files and
 * single-colour PNGs, then checks that an IconTheme looks for the asked size, then the nearest
 * size, then the parent theme, then hicolor, then the unthemed folder, and that it caches scaled
 * pictures. With a theme installed through ScopedIconTheme, LoadThemeIcon handles are drawn and
 * their colours gathered to see what reached the page. A last test registers a painter under a
 * program icon id and draws it both normally and greyed.
 */
#include "platform/icons.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/icon_theme.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Themes in a folder of their own: "Test" inherits "Parent"; hicolor and
// the unthemed pictures hold what neither has.
class IconThemeTest : public testing::Test {
 protected:
  // The folder name carries the process id so runs in separate processes do not share files.
  // remove_all first clears anything a run that ended early left behind. Every test therefore
  // starts with three themes and no pictures.
  IconThemeTest() : root_(fs::temp_directory_path() / ("icons-" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    WriteIndex("Test", "Inherits=Parent\nDirectories=16x16/apps,32x32/apps,scalable/apps\n",
               "[16x16/apps]\nSize=16\nType=Fixed\n[32x32/apps]\nSize=32\nType=Fixed\n"
               "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    WriteIndex("Parent", "Directories=24x24/apps\n", "[24x24/apps]\nSize=24\n");
    WriteIndex("hicolor", "Directories=48x48/apps\n", "[48x48/apps]\nSize=48\nType=Fixed\n");
  }
  ~IconThemeTest() override { fs::remove_all(root_); }

  void WriteIndex(const std::string& theme, const std::string& head, const std::string& dirs) {
    fs::create_directories(root_ / "base" / theme);
    std::ofstream(root_ / "base" / theme / "index.theme") << "[Icon Theme]\nName=" << theme << "\n"
                                                          << head << dirs;
  }
  // A picture of one colour at the path under the base folder.
  std::string Picture(const std::string& relative, int32_t side, COLORREF colour) {
    // relative is taken from root_, so themed pictures are spelled "base/<theme>/..." and unthemed
    // ones "pixmaps/...", matching the folders Theme() passes.
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    const UniqueDC dc = CreateImageDC(side, side);
    const UniqueBrush brush = CreateSolidBrush(colour);
    FillRect(dc.get(), RECT{0, 0, side, side}, brush.get());
    EXPECT_TRUE(WritePng(dc.get(), path.string()));
    return path.string();
  }
  IconTheme Theme() {
    // One base folder, "Test" as the theme, and pixmaps as the unthemed folder. Each call builds a
    // new IconTheme, so no cache carries over from an earlier call.
    return IconTheme({(root_ / "base").string()}, "Test", (root_ / "pixmaps").string());
  }

  const fs::path root_;
};

TEST_F(IconThemeTest, TheSizeAskedForComesFirstThenTheClosestThenTheParentsThenHicolor) {
  const std::string exact = Picture("base/Test/16x16/apps/both.png", 16, kRed);
  Picture("base/Test/32x32/apps/both.png", 32, kRed);
  const std::string large = Picture("base/Test/32x32/apps/large.png", 32, kRed);
  const std::string inherited = Picture("base/Parent/24x24/apps/inherited.png", 24, kRed);
  const std::string fallback = Picture("base/hicolor/48x48/apps/fallback.png", 48, kRed);
  const std::string unthemed = Picture("pixmaps/unthemed.png", 20, kRed);
  Picture("base/Test/scalable/apps/drawing.svg", 48, kRed);
  IconTheme theme = Theme();
  EXPECT_EQ(theme.FindFile("both", 16), exact);
  // "large" exists only in the 32x32 folder, so asking for 16 settles on the 32 pixel file rather
  // than finding nothing.
  EXPECT_EQ(theme.FindFile("large", 16), large) << "the closest size";
  EXPECT_EQ(theme.FindFile("inherited", 16), inherited);
  EXPECT_EQ(theme.FindFile("fallback", 16), fallback);
  EXPECT_EQ(theme.FindFile("unthemed", 16), unthemed);
  EXPECT_EQ(theme.FindFile("drawing", 16), std::nullopt) << "only PNG pictures are read";
  EXPECT_EQ(theme.FindFile("missing", 16), std::nullopt);
  // The name climbs out of the theme folder to a file that does exist under Parent, and the lookup
  // still answers nothing.
  EXPECT_EQ(theme.FindFile("../Parent/24x24/apps/inherited", 24), std::nullopt);
}

TEST_F(IconThemeTest, APictureIsScaledToTheSizeAskedForAndKept) {
  Picture("base/Test/32x32/apps/blue.png", 32, kBlue);
  IconTheme theme = Theme();
  const std::shared_ptr<const ArgbImage> picture = theme.Load("blue", 16);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size.cx, 16);
  // The 32 pixel picture is scaled down to 16, so the buffer holds 16 * 16 = 256 pixels.
  ASSERT_EQ(picture->pixels.size(), 256u);
  // Index 8 * 16 + 8 = 136 is the centre of the row-major 16 by 16 buffer.
  EXPECT_EQ(picture->pixels[8 * 16 + 8], 0xFF0000FFu);
  // The source folder is deleted before the second Load, so an equal pointer can only come from
  // the cache.
  fs::remove_all(root_ / "base" / "Test" / "32x32");
  EXPECT_EQ(theme.Load("blue", 16), picture) << "read once";
  EXPECT_EQ(theme.Load("missing", 16), nullptr);
}

// The colours an icon leaves on white, row by row.
std::set<COLORREF> ColoursDrawn(HICON icon, int32_t side) {
  // Every pixel goes into a set, so the set's size counts the distinct colours the icon left.
  const UniqueDC dc = CreateImageDC(side, side);
  EXPECT_TRUE(DrawIconEx(dc.get(), 0, 0, icon, side, side, 0, nullptr, DI_NORMAL));
  std::set<COLORREF> colours;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) colours.insert(GetPixel(dc.get(), x, y));
  return colours;
}

TEST_F(IconThemeTest, ThemeIconsComeFromTheThemeAndWithoutOneStillDrawSomething) {
  Picture("base/Test/16x16/apps/red.png", 16, kRed);
  IconTheme theme = Theme();
  // For its lifetime, LoadThemeIcon looks names up in this theme.
  const ScopedIconTheme scoped(theme);
  EXPECT_EQ(ColoursDrawn(LoadThemeIcon("red"), 16), std::set<COLORREF>{kRed});
  EXPECT_EQ(LoadThemeIcon("red"), LoadThemeIcon("red")) << "one handle per name";
  const std::set<COLORREF> missing = ColoursDrawn(LoadThemeIcon("missing"), 16);
  // A name the theme lacks still yields an icon, and it draws more than two colours.
  EXPECT_GT(missing.size(), 2u) << "the program's own picture";
  for (const HICON standard : {IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    const std::set<COLORREF> drawn = ColoursDrawn(LoadIcon(nullptr, standard), 32);
    EXPECT_GT(drawn.size(), 2u) << standard << ": its own mark";
    EXPECT_TRUE(drawn.contains(kWhite)) << standard << ": clear around it";
  }
  EXPECT_EQ(LoadThemeIcon(""), 0u);
  EXPECT_FALSE(DrawIconEx(CreateImageDC(4, 4).get(), 0, 0, 0, 4, 4, 0, nullptr, DI_NORMAL));
}

TEST(IconsTest, AProgramIconIsDrawnByItsPainterAndItsIdCannotBeTakenTwice) {
  // Registrations last as long as the process: each run takes an id no
  // earlier run of the test has.
  static HICON nextId = 9901;
  const HICON kId = nextId++;
  const auto painter = [](int32_t side) {
    return PaintIconPicture(side, [](HDC dc, int32_t size) {
      const UniqueBrush red = CreateSolidBrush(kRed);
      // Only the left half is painted. For side 8 that is x 0 to 3, so pixel (1, 4) is red and
      // pixel (6, 4) shows the page through.
      FillRect(dc, RECT{0, 0, size / 2, size}, red.get());
    });
  };
  ASSERT_TRUE(RegisterIcon(kId, painter));
  EXPECT_FALSE(RegisterIcon(kId, painter));
  EXPECT_FALSE(RegisterIcon(IDI_HAND, painter)) << "a standard icon's id";
  const UniqueDC dc = CreateImageDC(8, 8);
  ASSERT_TRUE(DrawIconEx(dc.get(), 0, 0, kId, 8, 8, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc.get(), 1, 4), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 6, 4), kWhite) << "the clear colour lets the page show";
  ASSERT_TRUE(DrawDisabledIcon(dc.get(), 0, 0, kId, 8, 8));
  const COLORREF greyed = GetPixel(dc.get(), 1, 4);
  // A COLORREF keeps red in its low byte, green in the next and blue in the third. Equal channels
  // mean the disabled drawing left a grey.
  EXPECT_EQ(greyed & 0xFF, (greyed >> 8) & 0xFF);
  EXPECT_EQ(greyed & 0xFF, (greyed >> 16) & 0xFF);
}

}  // namespace
}  // namespace platform
