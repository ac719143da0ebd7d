/*
 * Tests the printer device context that writes PDF files. Each test opens a DC on a named printer,
 * runs StartDoc, StartPage, EndPage and EndDoc while drawing text, and then reads the file back
 * with command-line PDF tools through a pipe. The checks cover the device geometry, page count and
 * paper size, text that can be extracted again, font subsets and their tags, the document
 * information, where the file goes, and what injected faults, aborts and an unwritable output
 * leave on disk.
 */
#include "platform/print_dc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/gdi.h"
#include "platform/sjis.h"
#include "platform/texts.h"

namespace platform {
namespace {

// Runs a shell command and returns all it wrote to standard output, read in 4096-byte chunks until
// fread gives 0; if the pipe cannot be opened the result is empty, and standard error is left out
// unless the command redirects it, as the qpdf check does.
std::string RunTool(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> chunk;
  size_t read = 0;
  while ((read = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    out.append(chunk.data(), read);
  pclose(pipe);
  return out;
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) / name).string();
}

// Draws `text` (UTF-8, drawn as CP932) in the Mincho face near the top of
// the printable area.
void DrawLine(HDC dc, const std::string& text, int32_t y, int32_t weight = FW_NORMAL) {
  LOGFONTA lf;
  // A negative height asks for a character height of 100 units rather than a cell height, the
  // usual sign rule of LOGFONT.
  lf.lfHeight = -100;
  lf.lfWeight = weight;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, kFaceMsMincho);
  const UniqueFont font = CreateFontIndirectA(lf);
  // ASSERT in a void helper ends only the helper, so a failure here leaves the calling test
  // running without the line drawn.
  ASSERT_NE(font, nullptr);
  SelectObject(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  const std::string sjis = Utf8ToSjis(text).value();
  ASSERT_TRUE(
      ExtTextOutA(dc, 100, y, 0, nullptr, sjis.data(), static_cast<int32_t>(sjis.size()), nullptr));
}

TEST(PrintDcTest, AnInformationContextAnswersThePrintersGeometry) {
  DEVMODEA mode;
  mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  mode.dmPaperSize = DMPAPER_B5;
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  // An information context on the PDF printer with a DEVMODE asking for B5 turned to landscape;
  // only the two fields named in dmFields are set.
  const HDC ic = CreateICA("WINSPOOL", "PDF", nullptr, &mode);
  ASSERT_NE(ic, nullptr);
  struct Case {
    int index;
    int32_t value;
  };
  // B5 (JIS) turned at 600 dpi: 257 x 182 mm, 4.2 mm borders.
  const Case cases[] = {
      {LOGPIXELSX, 600},        {LOGPIXELSY, 600},        {PHYSICALWIDTH, 6071},
      {PHYSICALHEIGHT, 4299},   {PHYSICALOFFSETX, 99},    {PHYSICALOFFSETY, 99},
      {HORZRES, 6071 - 2 * 99}, {VERTRES, 4299 - 2 * 99}, {TECHNOLOGY, DT_RASPRINTER}};
  // Worked at 600 dpi: 257 mm / 25.4 x 600 is about 6071 dots, 182 mm about 4299 and the 4.2 mm
  // border about 99, so the printable width is 6071 - 198 = 5873.
  for (const Case& c : cases) EXPECT_EQ(GetDeviceCaps(ic, c.index), c.value) << c.index;
  DOCINFOA info;
  info.lpszDocName = "ic";
  info.lpszOutput = "/nonexistent/never.pdf";
  // An information context only answers questions, so starting a document on it fails.
  EXPECT_EQ(StartDocA(ic, &info), SP_ERROR);
  EXPECT_TRUE(DeleteDC(ic));
  EXPECT_FALSE(DeleteDC(ic));

  // An unknown printer and a driver other than WINSPOOL both give no DC, while the driver name is
  // matched without regard to case.
  EXPECT_EQ(CreateDCA("WINSPOOL", "Missing", nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateDCA("DISPLAY", "PDF", nullptr, nullptr), nullptr);
  const HDC lower = CreateDCA("winspool", "PDF", nullptr, nullptr);
  ASSERT_NE(lower, nullptr);
  // Without a DEVMODE the paper is A4: 210 mm at 600 dpi is about 4961 dots.
  EXPECT_EQ(GetDeviceCaps(lower, PHYSICALWIDTH), 4961);
  DeleteDC(lower);
}

TEST(PrintDcTest, AThreePageDocumentBecomesThreeA4PagesWithItsTextInThem) {
  const std::string path = TempPath("print_dc_three.pdf");
  std::filesystem::remove(path);
  const HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA info;
  info.lpszDocName = "three";
  info.lpszOutput = path.c_str();
  ASSERT_GT(StartDocA(dc, &info), 0);
  const char* lines[] = {"一頁目の本文", "二頁目の本文", "三頁目の本文"};
  for (const char* line : lines) {
    ASSERT_GT(StartPage(dc), 0);
    DrawLine(dc, line, 200);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(GetPrintOutput(dc), path);
  DeleteDC(dc);

  const std::string details = RunTool("pdfinfo '" + path + "'");
  // The spacing matches how pdfinfo aligns its labels; the size line below follows from 4961 / 600
  // x 72 = 595.32 and 7016 / 600 x 72 = 841.92 points.
  EXPECT_NE(details.find("Pages:           3"), std::string::npos) << details;
  // 4961 x 7016 dots at 600 dpi.
  EXPECT_NE(details.find("595.32 x 841.92 pts (A4)"), std::string::npos) << details;
  const std::string text = RunTool("pdftotext -layout '" + path + "' -");
  size_t at = 0;
  // Each search starts where the previous line was found, so the lines must appear in page order,
  // not merely somewhere in the text.
  for (const char* line : lines) {
    at = text.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << " in\n" << text;
  }
  // pdftotext ends every page with a form feed, so three form feeds mean three pages.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3) << text;
}

TEST(PrintDcTest, BoldTextIsPrintedAsTextThatCanBeReadBack) {
  const std::string path = TempPath("print_dc_bold.pdf");
  std::filesystem::remove(path);
  const HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA info;
  info.lpszDocName = "bold";
  info.lpszOutput = path.c_str();
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  DrawLine(dc, "強調した本文", 200, FW_BOLD);
  DrawLine(dc, "普通の本文", 400);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  const std::string text = RunTool("pdftotext -layout '" + path + "' -");
  EXPECT_NE(text.find("強調した本文"), std::string::npos) << text;
  EXPECT_NE(text.find("普通の本文"), std::string::npos) << text;
}

// Lines of distinct kanji in CP932, in code order from the first kanji.
std::vector<std::string> KanjiLines(int32_t lines, int32_t perLine) {
  std::vector<std::string> result;
  // Walks double-byte codes: trail bytes run 0x40 to 0x7E and then 0x80 to 0xFC, and after 0xFC
  // the trail wraps to 0x40 and the lead byte goes up by one, giving 63 + 125 = 188 codes per lead
  // byte.
  uint8_t lead = 0x88;
  uint8_t trail = 0x9F;
  for (int32_t line = 0; line < lines; ++line) {
    std::string text;
    for (int32_t i = 0; i < perLine; ++i) {
      text += static_cast<char>(lead);
      text += static_cast<char>(trail);
      trail = trail == 0x7E ? 0x80 : trail == 0xFC ? 0x40 : static_cast<uint8_t>(trail + 1);
      if (trail == 0x40) ++lead;
    }
    result.push_back(text);
  }
  return result;
}

// Prints each page's lines in the Mincho face, one document.
void PrintPages(const std::string& path, const std::vector<std::vector<std::string>>& pages) {
  const HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA info;
  info.lpszDocName = "kanji";
  info.lpszOutput = path.c_str();
  ASSERT_GT(StartDocA(dc, &info), 0);
  LOGFONTA lf;
  lf.lfHeight = -100;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, kFaceMsMincho);
  // The font is made once and selected again after each StartPage, so every page draws with it.
  const UniqueFont font = CreateFontIndirectA(lf);
  for (const std::vector<std::string>& lines : pages) {
    ASSERT_GT(StartPage(dc), 0);
    SelectObject(dc, font.get());
    int32_t y = 200;
    for (const std::string& line : lines) {
      ASSERT_TRUE(ExtTextOutA(dc, 100, y, 0, nullptr, line.data(),
                              static_cast<int32_t>(line.size()), nullptr));
      y += 120;
    }
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
}

// Pages that keep showing characters the document has not shown before
// (more than the glyph outlines it holds at a time) print as the same
// text in one embedded font, and so does a document printed after them.
TEST(PrintDcTest, ManyDifferentCharactersPrintAsTextInOneEmbeddedFont) {
  // 30 lines of 40 give 1200 distinct codes, 400 per page, so each page brings characters the
  // earlier pages did not show.
  constexpr int32_t kLinesPerPage = 10;
  constexpr int32_t kCharsPerLine = 40;
  const std::vector<std::string> kanji = KanjiLines(3 * kLinesPerPage, kCharsPerLine);
  std::vector<std::vector<std::string>> pages(3);
  for (size_t line = 0; line < kanji.size(); ++line)
    pages[line / kLinesPerPage].push_back(kanji[line]);
  const std::string path = TempPath("print_dc_kanji.pdf");
  const std::string after = TempPath("print_dc_kanji_after.pdf");
  PrintPages(path, pages);
  PrintPages(after, {{kanji.front(), kanji.back()}});

  const std::string text = RunTool("pdftotext -layout '" + path + "' -");
  size_t at = 0;
  for (const std::string& line : kanji) {
    // The bytes are turned back into UTF-8 to match what pdftotext prints, and the search moves
    // forward, so order is checked too.
    at = text.find(SjisToUtf8(line).value(), at);
    EXPECT_NE(at, std::string::npos) << SjisToUtf8(line).value() << " in\n" << text;
  }
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3);
  const std::string fonts = RunTool("pdffonts '" + path + "'");
  // pdffonts prints a heading and a dashed line before one row per font, so three newlines mean
  // exactly one font in the file.
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 3) << fonts;
  const std::string second = RunTool("pdftotext -layout '" + after + "' -");
  EXPECT_NE(second.find(SjisToUtf8(kanji.front()).value()), std::string::npos) << second;
  EXPECT_NE(second.find(SjisToUtf8(kanji.back()).value()), std::string::npos) << second;
  std::filesystem::remove(path);
  std::filesystem::remove(after);
}

// Each font pdffonts lists: its name and whether it maps its codes to
// text (the third column from the end).
struct FontRow {
  std::string name;
  std::string unicode;
};

std::vector<FontRow> FontRows(const std::string& path) {
  std::vector<FontRow> rows;
  std::istringstream table(RunTool("pdffonts '" + path + "'"));
  std::string line;
  // Skips the heading up to and including the dashed line; if no such line appears, this loop
  // consumes everything and no rows are returned.
  while (std::getline(table, line) && line.rfind("---", 0) != 0) {
  }
  while (std::getline(table, line)) {
    std::istringstream columns(line);
    // Split on whitespace; type names such as CID TrueType contain spaces, so the unicode column
    // is counted from the end, before the two words of the object reference.
    std::vector<std::string> words{std::istream_iterator<std::string>(columns), {}};
    if (words.size() >= 3) rows.push_back(FontRow{words.front(), words[words.size() - 3]});
  }
  return rows;
}

// A document of Japanese and Latin text in two faces: each font cut down
// to what it shows names itself with a tag no other has, each maps its
// codes back to text, and the file says what it is, who made it and when;
// qpdf finds no fault in it.
TEST(PrintDcTest, EachSubsetHasATagOfItsOwnAndTheFileItsInformation) {
  // Local time is fixed so the creation date that pdfinfo prints can be compared exactly below.
  const SYSTEMTIME when{2025, 1, 4, 2, 3, 4, 5, 0};
  const ScopedLocalTime fixed(when);
  const std::string path = TempPath("print_dc_tags.pdf");
  // The document name is a Windows-style path in CP932; the title checked below keeps only the
  // part after the last backslash.
  const std::string docName = Utf8ToSjis("C:\\文書\\報告.lxc").value();
  const HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA info;
  info.lpszDocName = docName.c_str();
  info.lpszOutput = path.c_str();
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  DrawLine(dc, "明朝の本文 and Latin", 200);
  LOGFONTA lf;
  lf.lfHeight = -100;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  const UniqueFont latin = CreateFontIndirectA(lf);
  SelectObject(dc, latin.get());
  const std::string line = "DejaVu Sans";
  ASSERT_TRUE(ExtTextOutA(dc, 100, 400, 0, nullptr, line.data(), static_cast<int32_t>(line.size()),
                          nullptr));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  const std::vector<FontRow> rows = FontRows(path);
  // Mincho and its single-byte companion, and DejaVu Sans' companion.
  ASSERT_EQ(rows.size(), 3u) << RunTool("pdffonts '" + path + "'");
  std::vector<std::string> tags;
  for (const FontRow& row : rows) {
    // A subset tag is the six characters before the plus sign in the font name.
    EXPECT_EQ(row.name.find('+'), 6u) << row.name;
    EXPECT_EQ(row.unicode, "yes") << row.name;
    tags.push_back(row.name.substr(0, 6));
  }
  std::sort(tags.begin(), tags.end());
  // After sorting, any repeated tag sits next to an equal one, which adjacent_find reports.
  EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end()) << "a tag shared";

  const std::string details = RunTool("pdfinfo -isodates '" + path + "'");
  EXPECT_NE(details.find("Title:           報告.lxc\n"), std::string::npos) << details;
  EXPECT_NE(details.find("Producer:        Lexora "), std::string::npos) << details;
  EXPECT_NE(details.find("CreationDate:    2025-01-02T03:04:05"), std::string::npos) << details;
  const std::string check = RunTool("qpdf --check '" + path + "' 2>&1");
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
  std::filesystem::remove(path);
}

// A family with faces of several widths (DejaVu Sans and its condensed
// faces) prints in its face of normal width, the one the document names.
TEST(PrintDcTest, AFamilyPrintsInItsFaceOfNormalWidth) {
  const std::string path = TempPath("print_dc_width.pdf");
  const HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA info;
  info.lpszDocName = "width";
  info.lpszOutput = path.c_str();
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  LOGFONTA lf;
  lf.lfHeight = -100;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  const UniqueFont font = CreateFontIndirectA(lf);
  ASSERT_NE(font, nullptr);
  SelectObject(dc, font.get());
  const std::string line = "Normal width";
  ASSERT_TRUE(ExtTextOutA(dc, 100, 200, 0, nullptr, line.data(), static_cast<int32_t>(line.size()),
                          nullptr));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const std::vector<FontRow> rows = FontRows(path);
  ASSERT_EQ(rows.size(), 1u);
  // The part after the subset tag must be the plain family name, not one of its condensed faces.
  EXPECT_EQ(rows.front().name.substr(rows.front().name.find('+') + 1), "DejaVuSans");
  std::filesystem::remove(path);
}

TEST(PrintDcTest, WithoutAnOutputTheFileGoesBesideTheDocument) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "print_dc_beside";
  std::filesystem::create_directories(folder);
  // No output is given in DOCINFO, so the file is named after this document name with its
  // extension replaced by .pdf, in the same folder.
  const std::string docName = (folder / "letter.lxr").string();
  std::filesystem::remove(folder / "letter.pdf");
  const HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, nullptr);
  DOCINFOA info;
  info.lpszDocName = docName.c_str();
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(GetPrintOutput(dc), (folder / "letter.pdf").string());
  EXPECT_TRUE(std::filesystem::exists(folder / "letter.pdf"));
  DeleteDC(dc);
  EXPECT_EQ(DefaultPdfPath("untitled"),
            (std::filesystem::current_path() / "untitled.pdf").string());
}

TEST(PrintDcTest, InjectedFailuresAreAnsweredAsFailuresAndLeaveNoFile) {
  struct Case {
    const char* what;
    PrinterFaults faults;
    bool startDoc;
    int failingPage;  // 0: every page goes
    bool endDoc;
  };
  const Case cases[] = {
      {"refused document", {true, 0, 0, false}, false, 0, false},
      {"second page does not start", {false, 2, 0, false}, true, 2, false},
      {"first page does not end", {false, 0, 1, false}, true, 1, false},
      {"document does not finish", {false, 0, 0, true}, true, 0, false},
      {"nothing fails", {}, true, 0, true},
  };
  for (const Case& c : cases) {
    PrinterModel printer = MakePdfPrinter();
    printer.name = "Faulty";
    printer.faults = c.faults;
    const ScopedPrinters printers({printer});
    const std::string path = TempPath("print_dc_faulty.pdf");
    std::filesystem::remove(path);
    const HDC dc = CreateDCA("WINSPOOL", "Faulty", nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << c.what;
    DOCINFOA info;
    info.lpszDocName = "faulty";
    info.lpszOutput = path.c_str();
    EXPECT_EQ(StartDocA(dc, &info) > 0, c.startDoc) << c.what;
    if (c.startDoc) {
      for (int page = 1; page <= 3; ++page) {
        // From the failing page on, pages fail: with {false, 2, 0, false} page 1 starts and ends
        // while pages 2 and 3 do not start; with {false, 0, 1, false} page 1 starts but does not
        // end, and pages 2 and 3 then do not start either.
        const bool fails = page >= c.failingPage && c.failingPage != 0;
        const bool startFails = fails && (c.faults.failStartPage != 0 || page > c.failingPage);
        EXPECT_EQ(StartPage(dc) > 0, !startFails) << c.what << " page " << page;
        if (!startFails) {
          EXPECT_EQ(EndPage(dc) > 0, !fails) << c.what << " page " << page;
        }
      }
      EXPECT_EQ(EndDoc(dc) > 0, c.endDoc) << c.what;
    }
    // Whenever the document does not finish, no file is left and the DC reports no output path.
    EXPECT_EQ(std::filesystem::exists(path), c.endDoc) << c.what;
    EXPECT_EQ(GetPrintOutput(dc).empty(), !c.endDoc) << c.what;
    DeleteDC(dc);
  }
}

TEST(PrintDcTest, AnOutputThatCannotBeMadeRefusesTheDocument) {
  const HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, nullptr);
  DOCINFOA info;
  info.lpszDocName = "nowhere";
  info.lpszOutput = "/nonexistent/folder/nowhere.pdf";
  // The folder does not exist, so the document is refused at its start, and the page and document
  // calls after it fail too.
  EXPECT_EQ(StartDocA(dc, &info), SP_ERROR);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  DeleteDC(dc);
}

TEST(PrintDcTest, AnAbortedDocumentLeavesNoFileAndTheDcPrintsAgain) {
  const std::string path = TempPath("print_dc_aborted.pdf");
  std::filesystem::remove(path);
  const HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, nullptr);
  DOCINFOA info;
  info.lpszDocName = "aborted";
  info.lpszOutput = path.c_str();
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  // Aborting in the middle of a page succeeds and leaves no file; EndDoc then has no document to
  // end.
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  DeleteDC(dc);
  std::filesystem::remove(path);
}

// The file printed before under the same name stays until a new document
// is whole, and is never left half-written.
TEST(PrintDcTest, AnAbortedDocumentLeavesTheFilePrintedBefore) {
  const std::string path = TempPath("print_dc_kept.pdf");
  const std::string folder = std::filesystem::path(path).parent_path().string();
  {
    // Writes a file of known length at the output path so its size shows whether the abort or the
    // finished document replaced it.
    std::FILE* old = std::fopen(path.c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fputs("the PDF printed before", old);
    std::fclose(old);
  }
  const HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, nullptr);
  DOCINFOA info;
  info.lpszDocName = "kept";
  info.lpszOutput = path.c_str();
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_GT(AbortDoc(dc), 0);
  // The abort came after a whole page, yet the earlier file keeps its original size.
  EXPECT_EQ(std::filesystem::file_size(path), std::strlen("the PDF printed before"));
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_GT(std::filesystem::file_size(path), std::strlen("the PDF printed before"));
  DeleteDC(dc);
  // Once the document is done, no file whose name begins with the output path followed by a dot
  // may remain in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().string().rfind(path + ".", 0), std::string::npos)
        << "nothing left beside it: " << entry.path();
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform
