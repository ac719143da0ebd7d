/*
 * Checks the guide messages: FillGuideTemplate filling %dd%, %tt% and %cp% from the main window's
 * active document, SpeakTemplate handing the filled text to the reader, the program's template
 * texts, message boxes built from the string table and read aloud, and status messages. For each
 * test the fixture registers the program's strings plus one of its own, loads the reader modules,
 * turns speech on, and installs a memory registry and synthetic fonts. OpenShell makes a fake
 * frame the main window with a chosen active document. Lines picks the recording reader's calls by
 * prefix, so speech and reading are compared as text.
 */
#include "app/guide_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lxr_doc.h"
#include "app/message_shell.h"
#include "app/program_strings.h"
#include "dialogs/message_box_dlg.h"
#include "framework/main_window.h"
#include "framework/resource_strings.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/message_driver.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "platform/synthetic_fonts.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace {

using framework::CString;
using namespace platform;

// Converts a UTF-8 literal so that templates and expected texts are compared in Shift_JIS, the
// form the code under test is given.
std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8).value(); }

// The program's document as a guide reads it: a title and where its
// cursor stands, counting how often it was asked.
class PositionedDocument : public CLxrDoc {
 public:
  // Every call records its form and answers the same fixed position, so tests can count the asks
  // and predict the %cp% text.
  CString GetPositionText(int form) override {
    forms.push_back(form);
    return CString(Sjis("1の2の3"));
  }
  std::vector<int> forms;
};

// The main frame as the messages reach it.
class ShellWindow : public framework::CWnd, public CMessageShell {
 public:
  // Keeps each status text in order; the status test compares the whole list.
  void SetStatusText(const char* text) override { statusTexts.emplace_back(text); }
  // Whatever OpenShell set; null stands for a shell with no document open.
  framework::CDocument* GetActiveChildDocument() override { return document; }

  framework::CDocument* document = nullptr;
  std::vector<std::string> statusTexts;
};

// A string id the fixture registers itself, used as the text of the message boxes and status
// messages.
constexpr UINT kLoadFailedString = 291;

class GuideMessagesTest : public speech_test::SpeechTest {
 protected:
  GuideMessagesTest() {
    EXPECT_TRUE(RegisterProgramStrings());
    const framework::StringResource strings[] = {{kLoadFailedString, "読込は失敗しました"}};
    EXPECT_TRUE(framework::RegisterStrings(strings));
    // The mask check requires that no reader module is missing; setting the switch to 1 turns
    // speech on for the recording reader.
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    // The title that %tt% becomes in the expected texts.
    document_.SetTitle(Sjis("報告書").c_str());
  }
  // Clears the main window before shell_, a member, is destroyed, so no later code is left
  // pointing at it.
  ~GuideMessagesTest() override { framework::AfxSetMainWnd(nullptr); }

  // The shell as main window, with the document active or none.
  void OpenShell(framework::CDocument* active) {
    shell_.document = active;
    framework::AfxSetMainWnd(&shell_);
  }

  // rfind from position 0 matches only at the start, so this keeps the calls that begin with
  // prefix.
  std::vector<std::string> Lines(const char* prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : reader_.Calls()) {
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> Spoken() const { return Lines("VXTRPRead"); }
  std::vector<std::string> Readings() const { return Lines("VXTRReadWindow"); }

  // The expected reader call is the hex of the Shift_JIS text, then the mode, then the flag. The
  // defaults 4 and 1 are what SpeakTemplate(GuideTemplate) sends.
  static std::string SpokenLine(const std::string& sjis, int mode = 4, int flag = 1) {
    return "VXTRPRead " + speech_test::Hex(sjis) + " " + std::to_string(mode) + " " +
           std::to_string(flag);
  }
  static std::string Reading(const char* utf8) {
    return "VXTRReadWindow " + speech_test::Hex(Sjis(utf8)) + " " +
           std::to_string(reader::kReadFocus);
  }

  speech_test::RecordingReader reader_;
  MemoryRegistry registry_;
  // Each scope is declared after the object it installs, so that object is built first and
  // outlives its installation.
  ScopedRegistry scopedRegistry_{registry_};
  SyntheticFontService fonts_;
  ScopedFontService scopedFonts_{fonts_};
  // Runs the dialogs on the base fixture's clock; tests queue their answers here before opening a
  // box.
  MessageDriver driver_{clock_, 200};
  PositionedDocument document_;
  ShellWindow shell_;
};

struct TemplateCase {
  const char* templateUtf8;
  const char* withDocument;
  const char* withoutDocument;
};

// Each case is filled three ways: with the document active, with a shell but no document, and with
// no main window at all. The last two give the same text, with every placeholder empty. For
// example, "パス %dd% %cp%" becomes "パス 文書 1の2の3" with the document and "パス  " (two spaces) without.
// "%dd %tt" lacks the closing signs, so it stays as it is. %dd% gives 文書 whatever the title is.
TEST_F(GuideMessagesTest, APlaceholderIsFilledWhereverItStandsAndEmptyWithoutADocument) {
  const std::vector<TemplateCase> cases{
      {"%dd% %cp%", "文書 1の2の3", " "},
      {"パス %dd% %cp%", "パス 文書 1の2の3", "パス  "},
      {"%tt% %cp%", "報告書 1の2の3", " "},
      {"レクソラ 編集画面 %tt% %cp%", "レクソラ 編集画面 報告書 1の2の3", "レクソラ 編集画面  "},
      {"%cp%、%cp%", "1の2の3、1の2の3", "、"},
      {"保存しました", "保存しました", "保存しました"},
      {"%dd %tt", "%dd %tt", "%dd %tt"},
      {"表%dd%", "表文書", "表"},
  };
  PositionedDocument bare;
  // A plain document tells no position, so its %cp% is empty and "%tt% %cp%" gives "memo ".
  framework::CDocument noPosition;
  noPosition.SetTitle("memo");
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.templateUtf8);
    const std::string text = Sjis(c.templateUtf8);
    OpenShell(&document_);
    EXPECT_EQ(FillGuideTemplate(text.c_str()), Sjis(c.withDocument).c_str());
    OpenShell(nullptr);
    EXPECT_EQ(FillGuideTemplate(text.c_str()), Sjis(c.withoutDocument).c_str());
    framework::AfxSetMainWnd(nullptr);
    EXPECT_EQ(FillGuideTemplate(text.c_str()), Sjis(c.withoutDocument).c_str()) << "no main window";
  }
  OpenShell(&noPosition);
  EXPECT_EQ(FillGuideTemplate(Sjis("%tt% %cp%").c_str()), "memo ")
      << "a document that tells no position reads an empty one";
}

// Three %cp% ask for the position only once, with kPositionCaret; a template without %cp% asks
// nothing.
TEST_F(GuideMessagesTest, ThePositionIsAskedOnceAndOnlyWhenTheTemplateHasIt) {
  OpenShell(&document_);
  FillGuideTemplate(Sjis("%tt% %dd%").c_str());
  EXPECT_TRUE(document_.forms.empty());
  FillGuideTemplate(Sjis("%cp% %cp% %cp%").c_str());
  EXPECT_EQ(document_.forms, std::vector<int>{kPositionCaret});
}

// A title is put in as it stands; the %cp% inside it is not filled again.
TEST_F(GuideMessagesTest, ATitleHoldingAPlaceholderIsReadAsItIs) {
  document_.SetTitle("%cp%.lxc");
  OpenShell(&document_);
  EXPECT_EQ(FillGuideTemplate(Sjis("%tt%").c_str()), "%cp%.lxc");
}

// The enum form speaks with mode 4 and flag 1. In the text form, the last two arguments (here 2
// and 0) become the call's mode and flag. Without a document, kCompleted speaks a single space.
TEST_F(GuideMessagesTest, SpeakTemplateSpeaksTheFilledTemplateAsAGuide) {
  OpenShell(&document_);
  SpeakTemplate(GuideTemplate::kCompleted);
  SpeakTemplate(GuideTemplateText(GuideTemplate::kCancelled), 0, 2, 0);
  OpenShell(nullptr);
  SpeakTemplate(GuideTemplate::kCompleted);
  EXPECT_EQ(Spoken(), (std::vector<std::string>{SpokenLine(Sjis("文書 1の2の3")),
                                                SpokenLine(Sjis("パス 文書 1の2の3"), 2, 0),
                                                SpokenLine(" ")}));
}

// kCompleted is plain ASCII, so it is compared without conversion.
TEST_F(GuideMessagesTest, TheProgramsTemplatesAreItsOwnTexts) {
  EXPECT_STREQ(GuideTemplateText(GuideTemplate::kCompleted), "%dd% %cp%");
  EXPECT_EQ(std::string(GuideTemplateText(GuideTemplate::kCancelled)), Sjis("パス %dd% %cp%"));
  EXPECT_EQ(std::string(GuideTemplateText(GuideTemplate::kSameDocument)), "%tt% %cp%");
  EXPECT_EQ(std::string(GuideTemplateText(GuideTemplate::kProgramActive)), Sjis("レクソラ %tt%"));
  EXPECT_EQ(std::string(GuideTemplateText(GuideTemplate::kWhereIsTheFocus)),
            Sjis("レクソラ 編集画面 %tt% %cp%"));
}

// The queued answer reads the box's caption and text, then presses N, so ShowMessageId returns
// IDNO. A null caption gives the program's name. The reader reads the box once by focus: caption,
// ダイアログ, text and the default button.
TEST_F(GuideMessagesTest, AMessageFromTheStringTableIsShownUnderTheProgramsNameAndRead) {
  std::string title;
  std::string text;
  driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
    title = GetWindowText(box);
    text = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    keybd_event('N', 0, 0, 0);
    keybd_event('N', 0, KEYEVENTF_KEYUP, 0);
  });
  EXPECT_EQ(ShowMessageId(kLoadFailedString, nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(title, Sjis("LexoraⅢ"));
  EXPECT_EQ(text, Sjis("読込は失敗しました"));
  EXPECT_EQ(Readings(), std::vector<std::string>{
                            Reading("LexoraⅢ ダイアログ 読込は失敗しました はい(Y) ボタン 既定")});
  EXPECT_TRUE(Spoken().empty()) << "the box itself speaks nothing";
}

// Two answers are queued, one per box, and each presses the first button, so both calls return
// IDOK. A given caption is shown as it is; an empty one gives ﾒｯｾｰｼﾞ.
TEST_F(GuideMessagesTest, AGivenCaptionIsTakenAndAnEmptyOneStaysEmpty) {
  std::vector<std::string> titles;
  for (int i = 0; i < 2; ++i) {
    driver_.AnswerDialog(kMessageBoxTemplateId, [&titles](HWND box) {
      titles.push_back(GetWindowText(box));
      PostMessage(box, WM_COMMAND, kMessageBoxFirstButtonId, 0);
    });
  }
  EXPECT_EQ(ShowMessageText(Sjis("終了します").c_str(), Sjis("確認").c_str(), MB_OK), IDOK);
  EXPECT_EQ(ShowMessageId(kLoadFailedString, "", MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(titles, (std::vector<std::string>{Sjis("確認"), Sjis("ﾒｯｾｰｼﾞ")}));
}

// The system box is found by its caption rather than by the dialog template, and the driver
// records no mismatch. Its reading names OK ボタン without 既定.
TEST_F(GuideMessagesTest, ThePlainMessageBoxIsTheSystemsUnderTheProgramsName) {
  bool answered = false;
  driver_.AnswerDialog(Sjis("LexoraⅢ"), [&answered](HWND box) {
    answered = true;
    PostMessage(box, WM_COMMAND, IDOK, 0);
  });
  ShowPlainMessageBox(kLoadFailedString, nullptr, MB_ICONHAND);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  EXPECT_EQ(Readings(),
            std::vector<std::string>{Reading("LexoraⅢ ダイアログ 読込は失敗しました OK ボタン")});
}

// The second argument decides speech: 1 speaks, using the last two arguments as mode and flag, and
// 0 stays silent. Text reaches the status bar only while a main window exists, so 終了 is spoken but
// never shown.
TEST_F(GuideMessagesTest, AStatusMessageGoesToTheStatusBarAndIsSpokenWhenAsked) {
  OpenShell(&document_);
  ShowStatusMessageId(kLoadFailedString, 1, 0, 4, 1);
  ShowStatusMessage(Sjis("印刷中").c_str(), 0, 1, 4, 1);
  framework::AfxSetMainWnd(nullptr);
  ShowStatusMessage(Sjis("終了").c_str(), 1, 1, 4, 0);
  EXPECT_EQ(shell_.statusTexts,
            (std::vector<std::string>{Sjis("読込は失敗しました"), Sjis("印刷中")}));
  EXPECT_EQ(Spoken(), (std::vector<std::string>{SpokenLine(Sjis("読込は失敗しました")),
                                                SpokenLine(Sjis("終了"), 4, 0)}));
}

}  // namespace
