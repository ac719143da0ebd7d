// A printed page shows what the screen shows for the same drawing: each
// case draws once on an image DC and once on a PDF printer DC of the same
// size at 72 dpi (a pixel a point), the PDF is drawn back by poppler, and
// the ink of the two must lie in the same place.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/sjis.h"
#include "platform/tests/private_cupsd.h"
#include "platform/texts.h"

namespace platform {
namespace {

using cups_test::RunTool;

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 160;
constexpr int32_t kDpi = 72;
constexpr int kDark = 128;
constexpr int kLightInk = 230;

// Which pixels are dark, row by row.
using Ink = std::vector<bool>;

Ink InkOfImage(HDC image, int darkBelow) {
  const auto pixels = ReadImagePixels(image);
  Ink ink(static_cast<size_t>(kWidth) * kHeight, false);
  if (!pixels) return ink;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t p = pixels->words[y * pixels->stride + x];
      const int grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      ink[y * kWidth + x] = grey < darkBelow;
    }
  }
  return ink;
}

// The first page of a PDF as poppler draws it at 72 dpi.
Ink InkOfPdf(const std::string& path, int darkBelow) {
  const std::string pgm = RunTool("pdftoppm -r 72 -gray -f 1 -l 1 '" + path + "' 2>&1");
  Ink ink(static_cast<size_t>(kWidth) * kHeight, false);
  // "P5\n<width> <height>\n255\n" then the pixels.
  size_t at = 0;
  for (int field = 0; field < 4 && at != std::string::npos; ++field) {
    at = pgm.find_first_of(" \n", at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos || pgm.size() - at < ink.size()) {
    ADD_FAILURE() << "poppler drew no page: " << pgm.substr(0, 200);
    return ink;
  }
  for (size_t i = 0; i < ink.size(); ++i) ink[i] = static_cast<uint8_t>(pgm[at + i]) < darkBelow;
  return ink;
}

struct InkShape {
  int count = 0;
  double x = 0;
  double y = 0;
};

InkShape ShapeOf(const Ink& ink) {
  InkShape shape;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      if (!ink[y * kWidth + x]) continue;
      ++shape.count;
      shape.x += x;
      shape.y += y;
    }
  }
  if (shape.count > 0) {
    shape.x /= shape.count;
    shape.y /= shape.count;
  }
  return shape;
}

// Dark on both, over dark on either.
double Overlap(const Ink& a, const Ink& b) {
  int both = 0;
  int either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either == 0 ? 1 : static_cast<double>(both) / either;
}

UniqueFont Mincho(int32_t height, int32_t escapement = 0, int32_t weight = FW_NORMAL,
                  bool italic = false) {
  LOGFONTA lf;
  lf.lfHeight = -height;
  lf.lfEscapement = escapement;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, kFaceMsMincho);
  return CreateFontIndirectA(lf);
}

void Text(HDC dc, int32_t x, int32_t y, const std::string& utf8, const RECT* clip = nullptr,
          const int32_t* dx = nullptr) {
  const std::string sjis = Utf8ToSjis(utf8).value();
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutA(dc, x, y, clip != nullptr ? ETO_CLIPPED : 0, clip, sjis.data(),
              static_cast<int32_t>(sjis.size()), dx);
}

struct DrawingCase {
  const char* name;
  std::function<void(HDC)> draw;
  // Text is drawn by different rasterisers on the two sides; shapes are
  // held to a closer match.
  double overlap;
  // Hatch lines a pixel wide come back from poppler grey.
  int darkBelow = kDark;
};

const DrawingCase kCases[] = {
    {"FilledRectangle",
     [](HDC dc) {
       const UniqueBrush brush = CreateSolidBrush(RGB(0, 0, 0));
       FillRect(dc, RECT{20, 30, 120, 90}, brush.get());
     },
     0.95},
    {"LinesOfAWidePen",
     [](HDC dc) {
       const UniquePen pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
       SelectObject(dc, pen.get());
       MoveToEx(dc, 10, 10, nullptr);
       LineTo(dc, 200, 10);
       LineTo(dc, 200, 140);
       MoveToEx(dc, 10, 20, nullptr);
       LineTo(dc, 150, 130);
     },
     0.8},
    {"PolygonFilledAndOutlined",
     [](HDC dc) {
       const UniqueBrush brush = CreateSolidBrush(RGB(0, 0, 0));
       SelectObject(dc, brush.get());
       const POINT points[] = {{30, 140}, {120, 10}, {210, 140}};
       Polygon(dc, points, 3);
     },
     0.95},
    {"HatchedBrush",
     [](HDC dc) {
       const UniqueBrush brush = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
       SetBkMode(dc, TRANSPARENT);
       FillRect(dc, RECT{16, 16, 160, 120}, brush.get());
     },
     0.9, kLightInk},
    {"ClippedToARectangle",
     [](HDC dc) {
       IntersectClipRect(dc, 50, 40, 100, 120);
       const UniqueBrush brush = CreateSolidBrush(RGB(0, 0, 0));
       FillRect(dc, RECT{0, 0, kWidth, kHeight}, brush.get());
     },
     0.95},
    {"InvertedOverAFill",
     [](HDC dc) {
       const UniqueBrush brush = CreateSolidBrush(RGB(0, 0, 0));
       FillRect(dc, RECT{20, 20, 140, 100}, brush.get());
       InvertRect(dc, RECT{80, 60, 200, 140});
     },
     0.95},
    {"AnImageScaled",
     [](HDC dc) {
       ArgbImage image{SIZE{4, 2}, std::vector<uint32_t>(8, 0xFFFFFFFF)};
       image.pixels[0] = image.pixels[3] = image.pixels[5] = 0xFF000000;
       DrawArgbImage(dc, 40, 20, 160, 120, image);
     },
     0.9},
    {"JapaneseAndLatinText",
     [](HDC dc) {
       const UniqueFont font = Mincho(24);
       SelectObject(dc, font.get());
       Text(dc, 10, 20, "日本語 Text (1)");
       Text(dc, 10, 80, "かな\\と漢字");
     },
     0.6},
    {"JustifiedText",
     [](HDC dc) {
       const UniqueFont font = Mincho(20);
       SelectObject(dc, font.get());
       const int32_t dx[] = {30, 0, 30, 0, 30, 0, 14, 14, 14};
       Text(dc, 10, 40, "一二三ABC", nullptr, dx);
     },
     0.6},
    {"BoldAndItalicText",
     [](HDC dc) {
       const UniqueFont bold = Mincho(28, 0, FW_BOLD);
       SelectObject(dc, bold.get());
       Text(dc, 10, 10, "太字Bold");
       const UniqueFont italic = Mincho(28, 0, FW_NORMAL, true);
       SelectObject(dc, italic.get());
       Text(dc, 10, 80, "斜体Italic");
     },
     0.6},
    {"TextTurnedUpright",
     [](HDC dc) {
       const UniqueFont font = Mincho(24, 900);
       SelectObject(dc, font.get());
       Text(dc, 40, 150, "縦書きAB");
     },
     0.6},
    {"TextClippedToItsBox",
     [](HDC dc) {
       const UniqueFont font = Mincho(40);
       SelectObject(dc, font.get());
       const RECT box{10, 10, 130, 40};
       Text(dc, 10, 10, "切り抜き文字", &box);
     },
     0.6},
};

// Draws the case on both sides and compares their ink; the printed PDF
// is left at `path` for the caller.
void ExpectTheScreensInk(const DrawingCase& drawing, const std::string& path) {
  const UniqueDC screen = CreateImageDC(kWidth, kHeight, kDpi, kDpi);
  ASSERT_NE(screen, nullptr);
  drawing.draw(screen.get());
  const Ink onScreen = InkOfImage(screen.get(), drawing.darkBelow);
  {
    const UniqueDC printer =
        CreatePdfDC(path, PrinterSetup{kDpi, kDpi, SIZE{kWidth, kHeight}, POINT{}, SIZE{}});
    ASSERT_NE(printer, nullptr);
    drawing.draw(printer.get());
  }
  const Ink printed = InkOfPdf(path, drawing.darkBelow);
  const InkShape screenShape = ShapeOf(onScreen);
  const InkShape printedShape = ShapeOf(printed);
  ASSERT_GT(screenShape.count, 0);
  EXPECT_NEAR(printedShape.x, screenShape.x, 2.0);
  EXPECT_NEAR(printedShape.y, screenShape.y, 2.0);
  EXPECT_NEAR(printedShape.count, screenShape.count, screenShape.count * (1 - drawing.overlap));
  EXPECT_GE(Overlap(onScreen, printed), drawing.overlap);
}

std::string PdfPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / ("printed_" + name + ".pdf")).string();
}

class PrintedPageTest : public testing::TestWithParam<DrawingCase> {};

TEST_P(PrintedPageTest, InkLiesWhereTheScreenPutsIt) {
  const std::string path = PdfPath(GetParam().name);
  ExpectTheScreensInk(GetParam(), path);
  std::filesystem::remove(path);
}

// A face that is not TrueType (here a CFF one) prints its glyphs from
// their outlines, and its text can still be read back.
TEST(PrintedPageOutlinesTest, AFaceNotTrueTypePrintsItsOutlinesAsReadableText) {
  constexpr char kFace[] = "Nimbus Sans";
  LOGFONTA lf;
  lf.lfHeight = -28;
  std::strcpy(lf.lfFaceName, kFace);
  if (CreateFontIndirectA(lf) == nullptr) GTEST_SKIP() << kFace << " is not installed";
  const DrawingCase drawing{"OutlineFace",
                            [&lf](HDC dc) {
                              const UniqueFont font = CreateFontIndirectA(lf);
                              SelectObject(dc, font.get());
                              Text(dc, 10, 40, "Outlined (text) 123");
                            },
                            0.6};
  const std::string path = PdfPath(drawing.name);
  ExpectTheScreensInk(drawing, path);
  EXPECT_NE(RunTool("pdffonts '" + path + "'").find("Type 3"), std::string::npos);
  EXPECT_EQ(RunTool("pdftotext '" + path + "' - 2>&1"), "Outlined (text) 123\n\n\f");
  std::filesystem::remove(path);
}

// Characters a face lacks: Japanese in a Latin face, drawn from a face
// that has it; ∑, which no IPA face has, from another face; a
// user-defined character, which no face has, as a box. Paper shows what
// the screen shows, and each is there in the printed text.
TEST(PrintedPageStandInTest, CharactersAFaceLacksShowOnPaperAndReadBack) {
  constexpr char kLatinFace[] = "DejaVu Sans";
  const DrawingCase drawing{"StandInFaces",
                            [&](HDC dc) {
                              LOGFONTA lf;
                              lf.lfHeight = -24;
                              std::strcpy(lf.lfFaceName, kLatinFace);
                              const UniqueFont latin = CreateFontIndirectA(lf);
                              SelectObject(dc, latin.get());
                              Text(dc, 10, 20, "Latin 日本語");
                              const UniqueFont mincho = Mincho(24);
                              SelectObject(dc, mincho.get());
                              Text(dc, 10, 80, "∑\uE000");
                            },
                            0.6};
  const std::string path = PdfPath(drawing.name);
  ExpectTheScreensInk(drawing, path);
  const std::string text = RunTool("pdftotext '" + path + "' - 2>&1");
  EXPECT_NE(text.find("Latin 日本語"), std::string::npos) << text;
  EXPECT_NE(text.find("∑\uE000"), std::string::npos) << text;
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Drawings, PrintedPageTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DrawingCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace platform
