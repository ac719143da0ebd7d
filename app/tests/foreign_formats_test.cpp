// Foreign files: the type table, the loads through the shipped converters
// (RTF with its formats, HTML pages, a Word document, books), and every
// way a module can fail, each leaving no temporary file and the engine as
// quiet or as loud as it was.
#include "app/foreign_formats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/lxr_doc_texts.h"
#include "app/tests/lxr_doc_fixture.h"
#include "app/tests/program_fixture.h"
#include "model/attribute_records.h"
#include "platform/module.h"
#include "speech/edit_feedback.h"

namespace {

namespace fs = std::filesystem;
using apptest::ReadFile;
using apptest::WriteFile;
using lxrdoctest::RecordingDoc;

// "日本語" in CP932.
constexpr char kJapanese[] = "\x93\xFA\x96\x7B\x8C\xEA";

// Selects the character after `offset` characters of the first line.
void SelectCharacter(CLxrDoc& document, int offset) {
  PageLineColumn start{1, 1, offset + 1};
  PageLineColumn end{1, 1, offset + 2};
  document.EditCommand(WPC_GOTO, 0, reinterpret_cast<intptr_t>(&start));
  document.EditCommand(WPC_GOTO_EXTEND, 1, reinterpret_cast<intptr_t>(&end));
}

CharFormat FontAt(CLxrDoc& document, int offset) {
  SelectCharacter(document, offset);
  CharFormat font;
  font.mask = kMaskEveryField;
  document.EditCommand(WPC_GET_CHAR_FONT_RECORD, 0, reinterpret_cast<intptr_t>(&font));
  return font;
}

CharDecoration DecorationAt(CLxrDoc& document, int offset) {
  SelectCharacter(document, offset);
  CharDecoration decoration;
  decoration.mask = kMaskEveryField;
  document.EditCommand(WPC_GET_CHAR_DECORATION, 0, reinterpret_cast<intptr_t>(&decoration));
  return decoration;
}

// "ab" plain, then bold, italic, underlined, 20-point and red characters,
// then 日本語 as \'hh pairs and as \uN, in a hand-written CP932 RTF.
constexpr char kFormattedRtf[] =
    "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 x;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}"
    "ab{\\b B}{\\i I}{\\ul U}{\\fs40 S}{\\cf1 C}\\par "
    "\\'93\\'fa\\'96\\'7b\\'8c\\'ea\\par "
    "\\uc1\\u26085?\\u26412?\\u35486?\\par }";

TEST(FileTypeTest, EveryExtensionHasItsTypeWithoutRegardToCase) {
  const struct {
    const char* path;
    int type;
  } cases[] = {
      {"a.lxc", kFileTypeOwn},
      {"a.txt", kFileTypeText},
      {"a.lxa", kFileTypeLxa},
      {"a.lxb", kFileTypeLxb},
      {"x.Lxb", kFileTypeLxb},
      {"a.vrd", kFileTypeVrd},
      {"a.nk2", kFileTypeNk2},
      {"a.htm", kFileTypeHtml},
      {"a.HTML", kFileTypeHtml},
      {"a.doc", kFileTypeDoc},
      {"a.rtf", kFileTypeRtf},
      {"a.RVB", kFileTypeBook},
      {"a.abc", kFileTypeText},
      {"noextension", kFileTypeText},
      {"C:\\folder.rtf\\name", kFileTypeText},
      {"a.docx", kFileTypeText},
      {"a.", kFileTypeText},
  };
  for (const auto& one : cases) EXPECT_EQ(GetFileTypeFromExtension(one.path), one.type) << one.path;
}

class ForeignFormatTest : public lxrdoctest::LxrDocWorld {
 protected:
  void SetUp() override {
    LxrDocWorld::SetUp();
    temporary_ = root_ / "tmp";
    fs::create_directories(temporary_);
    SetVariable("TMPDIR", temporary_.string());
    SetVariable("LEXORA_FAULT_LOG", (root_ / "fault.log").string());
  }

  // The paths the fault modules were given to write to.
  std::vector<std::string> LoggedTargets() const {
    std::vector<std::string> targets;
    std::istringstream log(ReadFile(root_ / "fault.log"));
    for (std::string line; std::getline(log, line);) targets.push_back(line);
    return targets;
  }
  bool TemporaryFolderIsEmpty() const { return fs::is_empty(temporary_); }

  // Loads the file straight through the converters.
  int Load(CLxrDoc& document, const std::string& name, framework::CString& title) {
    return LoadByFileType(PathOf(name).c_str(), "", document, title);
  }

  fs::path temporary_;
};

TEST_F(ForeignFormatTest, RtfOpensWithItsFormatsOnTheRightCharacters) {
  const platform::ScopedModuleFolder modules(LEXORA_SHIPPED_MODULES);
  WriteFile(PathOf("a.rtf"), kFormattedRtf);
  RecordingDoc document;
  framework::CString title;
  ASSERT_EQ(Load(document, "a.rtf", title), kForeignLoaded);
  const std::string text = PlainText(document);
  EXPECT_EQ(text.substr(0, 7), "abBIUSC");
  EXPECT_EQ(text.find(kJapanese), text.find("\r\n") + 2);
  EXPECT_NE(text.find(kJapanese, text.find(kJapanese) + 1), std::string::npos);

  EXPECT_EQ(FontAt(document, 1).bold, 0);
  EXPECT_EQ(FontAt(document, 2).bold, 1);
  EXPECT_EQ(FontAt(document, 3).italic, 1);
  EXPECT_EQ(FontAt(document, 2).italic, 0);
  EXPECT_EQ(FontAt(document, 5).size, 200);
  EXPECT_EQ(FontAt(document, 4).size, 120);
  EXPECT_EQ(FontAt(document, 6).color, 0x0000FFu);
  EXPECT_EQ(FontAt(document, 5).color, 0u);
  EXPECT_NE(DecorationAt(document, 4).underline, 0);
  EXPECT_EQ(DecorationAt(document, 3).underline, 0);
  EXPECT_TRUE(title.IsEmpty());
}

// B5 landscape with 25 mm margins, in twips.
TEST_F(ForeignFormatTest, RtfOpensOnThePageItStates) {
  const platform::ScopedModuleFolder modules(LEXORA_SHIPPED_MODULES);
  WriteFile(PathOf("b5.rtf"),
            "{\\rtf1\\ansi\\paperw14570\\paperh10318\\margl1417\\margr1417"
            "\\margt1417\\margb1417\\landscape text\\par }");
  RecordingDoc document;
  framework::CString title;
  ASSERT_EQ(Load(document, "b5.rtf", title), kForeignLoaded);
  PageSetupBlocks blocks;
  ASSERT_EQ(document.GetPageSetup(blocks.record), 0);
  EXPECT_EQ(blocks.record.orientation, kOrientationLandscape);
  EXPECT_EQ(blocks.paper.PaperWidth, 2570);
  EXPECT_EQ(blocks.paper.PaperHeight, 1820);
  EXPECT_EQ(blocks.paper.MarginLeft, 250);
  EXPECT_EQ(blocks.paper.MarginTop, 250);
  EXPECT_EQ(PlainText(document), "text\r\n");
}

TEST_F(ForeignFormatTest, DamagedRtfFailsCleanly) {
  const platform::ScopedModuleFolder modules(LEXORA_SHIPPED_MODULES);
  WriteFile(PathOf("bad.rtf"), "this is no rtf {\\b at all");
  RecordingDoc document;
  framework::CString title;
  EXPECT_EQ(Load(document, "bad.rtf", title), kForeignConvertFailed);
}

TEST_F(ForeignFormatTest, HtmlPagesOpenWithTheirTextInEitherEncoding) {
  const platform::ScopedModuleFolder modules(LEXORA_SHIPPED_MODULES);
  WriteFile(PathOf("sjis.htm"),
            std::string("<html><head><meta http-equiv=\"Content-Type\" "
                        "content=\"text/html; charset=Shift_JIS\"></head><body><p>") +
                kJapanese + "</p></body></html>");
  WriteFile(PathOf("utf8.html"),
            "<html><head><meta charset=\"utf-8\"></head><body><p>"
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</p></body></html>");
  for (const char* name : {"sjis.htm", "utf8.html"}) {
    SCOPED_TRACE(name);
    RecordingDoc document;
    framework::CString title;
    ASSERT_EQ(Load(document, name, title), kForeignLoaded);
    EXPECT_NE(PlainText(document).find(kJapanese), std::string::npos);
    EXPECT_TRUE(TemporaryFolderIsEmpty());
  }
}

// Opened as the user opens it: through the document, with its messages.
TEST_F(ForeignFormatTest, WordDocumentOpensWithItsText) {
  const platform::ScopedModuleFolder modules(LEXORA_SHIPPED_MODULES);
  fs::copy_file(fs::path(LEXORA_CONVERTER_TEST_DATA) / "japanese.doc", PathOf("j.doc"));
  RecordingDoc document;
  ASSERT_TRUE(document.OnOpenDocument(PathOf("j.doc").c_str()));
  // これは日本語の文書です。
  EXPECT_NE(PlainText(document).find("\x82\xB1\x82\xEA\x82\xCD\x93\xFA\x96\x7B\x8C\xEA"),
            std::string::npos);
  EXPECT_TRUE(document.shown.empty());
  EXPECT_EQ(document.GetDocFlags(), kDocFlagsNormal);
  EXPECT_TRUE(TemporaryFolderIsEmpty());
}

TEST_F(ForeignFormatTest, OlderOwnFormatsFailTheWayTheOpenReports) {
  const platform::ScopedModuleFolder modules(LEXORA_SHIPPED_MODULES);
  WriteFile(PathOf("old.lxb"), "old bytes");
  RecordingDoc document;
  EXPECT_FALSE(document.OnOpenDocument(PathOf("old.lxb").c_str()));
  ASSERT_FALSE(document.shown.empty());
  framework::CString expected;
  expected.FormatMessage(kReadErrorMessage, {int64_t{kForeignConvertFailed}});
  EXPECT_STREQ(document.shown[0].text.c_str(), expected);
}

TEST_F(ForeignFormatTest, EmptyBookIsAnEmptyDocumentUnderTheLoadersName) {
  const platform::ScopedModuleFolder modules(LEXORA_TEST_BOOK_LOADER);
  WriteFile(PathOf("empty.rvb"), "");
  RecordingDoc document;
  framework::CString title;
  ASSERT_EQ(Load(document, "empty.rvb", title), kForeignLoaded);
  EXPECT_STREQ(title, "\x96\x7B\x82\xCC\x96\xBC");  // 本の名
  EXPECT_EQ(PlainText(document), "");
  // A book the loader cannot read keeps its path as the title.
  EXPECT_EQ(Load(document, "missing.rvb", title), kForeignModuleFailed);
  EXPECT_EQ(std::string(title), PathOf("missing.rvb"));
}

// Each failure with the result the open reports: 2 for a module, an entry
// point or a pre-converter, 1 for the document converter's steps; the
// engine's speech options and notification mask as they were, no
// temporary file left.
TEST_F(ForeignFormatTest, FailingModulesGiveTheirResultsAndLeaveNothingBehind) {
  const std::string faults = LEXORA_FAULT_MODULES;
  const struct {
    std::string folder;
    const char* name;
    int result;
    bool converterCalled;
  } cases[] = {
      {faults + "/none", "a.vrd", kForeignModuleFailed, false},  // no module
      {faults + "/none", "a.rtf", kForeignConvertFailed, false},
      {faults + "/none", "a.rvb", kForeignModuleFailed, false},
      {faults + "/answers", "a.vrd", kForeignModuleFailed, false},  // no entry point
      {faults + "/answers", "a.htm", kForeignModuleFailed, true},   // answers 1
      {faults + "/answers", "a.nk2", kForeignConvertFailed, true},  // no VIZUro beside it
      {faults + "/no_exit", "a.lxa", kForeignConvertFailed, false},
      {faults + "/init_fails", "a.rtf", kForeignConvertFailed, false},
      {faults + "/init_fails", "a.doc", kForeignConvertFailed, true},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.folder + " " + one.name);
    fs::remove(root_ / "fault.log");
    fs::create_directories(one.folder);
    WriteFile(PathOf(one.name), "source");
    const platform::ScopedModuleFolder modules(one.folder);
    RecordingDoc document;
    CVedWpCtrl& engine = *document.GetEngine();
    SpeechOptions options{1, 1, 0x1234, 0x5678};
    engine.FeedbackCommand(WPC_SET_SPEECH_OPTIONS, 0, &options);
    engine.NotifyCommand(WPC_SET_NOTIFY_MASK, 0x1000);
    framework::CString title;
    EXPECT_EQ(Load(document, one.name, title), one.result);
    SpeechOptions after{};
    engine.FeedbackCommand(WPC_GET_SPEECH_OPTIONS, 0, &after);
    EXPECT_EQ(after, options);
    EXPECT_EQ(engine.NotifyCommand(WPC_GET_NOTIFY_MASK, 0), 0x1000);
    const std::vector<std::string> targets = LoggedTargets();
    EXPECT_EQ(targets.size(), one.converterCalled ? 1u : 0u);
    for (const std::string& target : targets) {
      EXPECT_EQ(fs::path(target).parent_path(), temporary_);
      EXPECT_FALSE(fs::exists(target));
    }
    EXPECT_TRUE(TemporaryFolderIsEmpty());
  }
}

// Foreign files opened in the program as a user opens them: the name typed
// into the file dialog, the converters found in the program's folder.
class ForeignProgramTest : public apptest::ProgramTest {
 protected:
  void Open(const std::string& name) {
    const platform::ScopedModuleFolder modules(LEXORA_SHIPPED_MODULES);
    AnswerFileName("C:\\" + name);
    Command(app_ids::ID_FILE_OPEN);
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }
  std::string ActivePath() {
    return ActiveDocument() != nullptr ? ActiveDocument()->GetPathName().GetString() : "";
  }
};

TEST_F(ForeignProgramTest, RtfHtmlAndWordDocumentsOpenWithTheirTextAndFormats) {
  WriteFile(Home() / "formats.rtf", kFormattedRtf);
  WriteFile(Home() / "page.html",
            "<html><head><meta charset=\"utf-8\"></head><body>"
            "<p>ab<b>B</b><i>I</i><u>U</u>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</p></body></html>");
  fs::copy_file(fs::path(LEXORA_CONVERTER_TEST_DATA) / "japanese.doc", Home() / "word.doc");
  ASSERT_TRUE(Start(""));

  Open("formats.rtf");
  ASSERT_EQ(ActivePath(), "C:\\formats.rtf");
  EXPECT_EQ(Text().substr(0, 7), "abBIUSC");
  EXPECT_NE(Text().find(kJapanese), std::string::npos);
  CLxrDoc& rtf = *ActiveDocument();
  EXPECT_EQ(FontAt(rtf, 2).bold, 1);
  EXPECT_EQ(FontAt(rtf, 3).italic, 1);
  EXPECT_NE(DecorationAt(rtf, 4).underline, 0);
  EXPECT_EQ(FontAt(rtf, 5).size, 200);
  EXPECT_EQ(FontAt(rtf, 6).color, 0x0000FFu);
  EXPECT_EQ(FontAt(rtf, 1).bold, 0);

  Open("page.html");
  ASSERT_EQ(ActivePath(), "C:\\page.html");
  EXPECT_EQ(Text().substr(0, 5 + 6), std::string("abBIU") + kJapanese);
  CLxrDoc& html = *ActiveDocument();
  EXPECT_EQ(FontAt(html, 2).bold, 1);
  EXPECT_EQ(FontAt(html, 3).italic, 1);
  EXPECT_NE(DecorationAt(html, 4).underline, 0);
  EXPECT_EQ(FontAt(html, 5).bold, 0);
  EXPECT_EQ(DecorationAt(html, 5).underline, 0);

  Open("word.doc");
  ASSERT_EQ(ActivePath(), "C:\\word.doc");
  // これは日本語の文書です。
  EXPECT_NE(Text().find("\x82\xB1\x82\xEA\x82\xCD\x93\xFA\x96\x7B\x8C\xEA"), std::string::npos);
  EXPECT_EQ(ChildCount(), 1);
}

// A page with a byte that does not read in its encoding opens with all
// its text; the page is no plain text, so Ctrl+S asks for another name
// rather than write plain text over it.
TEST_F(ForeignProgramTest, APageWithABadByteOpensWholeAndIsNotSavedOverAsText) {
  const std::string page = std::string(
                               "<html><head><meta http-equiv=\"Content-Type\" "
                               "content=\"text/html; charset=Shift_JIS\"></head><body><p>ab\xFF") +
                           kJapanese + "</p><p>end</p></body></html>";
  WriteFile(Home() / "page.html", page);
  ASSERT_TRUE(Start(""));
  Open("page.html");
  ASSERT_EQ(ActivePath(), "C:\\page.html");
  EXPECT_EQ(Text(), std::string("ab?") + kJapanese + "\r\nend\r\n");

  Type("x");
  AnswerBox(platform::IDOK);  // "this type cannot be written"
  std::string name;
  std::string title;
  ReadFileDialog(&name, &title);
  Command(framework::ID_FILE_SAVE);
  ExpectAllAnswered();
  EXPECT_EQ(name, "page");
  EXPECT_EQ(ReadFile(Home() / "page.html"), page);
  EXPECT_TRUE(ActiveDocument()->IsModified());
}

// A hand-made RTF whose first paragraph, in its own font, takes fewer
// lines than it went in with: what follows it arrives all the same.
TEST_F(ForeignProgramTest, EveryParagraphArrivesWhenAFontTakesLinesAway) {
  WriteFile(Home() / "lines.rtf",
            "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f3\\fcharset128 \\'82\\'6c\\'82\\'72 "
            "\\'82\\'6f\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}\\paperw11906\\margl1440"
            "\\margr1440\\paperh16838\\margt1440\\margb1440\n"
            "\\f3\\fs24 \\u65325?\\u65331? \\u65328?\\u12468?\\u12471?\\u12483?\\u12463?: "
            "\\u26085?\\u26412?\\u35486?\\u12398?\\u12486?\\u12461?\\u12473?\\u12488?\\u12289?"
            "\\u12363?\\u12394?\\u12459?\\u12490?\\u28450?\\u23383?\\u12290?Latin Text "
            "Typography ffi fl 123. {\\b Bold }\\par\nnext line\\par\n}\n");
  ASSERT_TRUE(Start(""));
  Open("lines.rtf");
  ASSERT_EQ(ActivePath(), "C:\\lines.rtf");
  const std::string text = Text();
  // ＭＳ Ｐゴシック: 日本語のテキスト、かなカナ漢字。
  const std::string first =
      "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E: \x93\xFA\x96\x7B\x8C\xEA"
      "\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\x81\x41\x82\xA9\x82\xC8\x83\x4A\x83\x69"
      "\x8A\xBF\x8E\x9A\x81\x42Latin Text Typography ffi fl 123. ";
  EXPECT_EQ(text, first + "Bold \r\nnext line\r\n");
}

// Sizes beyond those the text takes come out at the nearest it takes,
// with the run's other formats, rather than at the document's size.
TEST_F(ForeignProgramTest, RtfSizesBeyondTheTextsComeOutAtTheNearestItTakes) {
  WriteFile(
      Home() / "sizes.rtf",
      "{\\rtf1\\ansi{\\fs146\\b A}{\\fs144 B}{\\fs4000 C}{\\fs13 D}{\\fs2 E}{\\fs14 F}\\par }");
  ASSERT_TRUE(Start(""));
  Open("sizes.rtf");
  ASSERT_EQ(ActivePath(), "C:\\sizes.rtf");
  ASSERT_EQ(Text(), "ABCDEF\r\n");
  CLxrDoc& document = *ActiveDocument();
  const int32_t sizes[] = {720, 720, 720, 70, 70, 70};
  for (int at = 0; at < 6; ++at) EXPECT_EQ(FontAt(document, at).size, sizes[at]) << at;
  EXPECT_EQ(FontAt(document, 0).bold, 1);
}

}  // namespace
