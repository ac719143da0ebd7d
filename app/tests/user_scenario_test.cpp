// A blind user's sessions with the whole program, headless, told step by
// step as the user lives them. The first: the program started on a text
// file, a word typed through the program's own Japanese input method and
// a candidate other than the first chosen, the caret moved, the word made
// bold, a table made and typed into, a find and a replace through their
// dialogs, every edit undone to the file as it was and redone, the
// document saved in the program's own format and printed to the PDF
// printer, a second start handing its file to the first, the program
// left, started again and the document opened from the history. The
// second: a note converted clause by clause, formatted, copied, saved on
// the close question and opened again. What was typed is compared with
// the document read back and the PDF's text; what the user heard at each
// step is compared with the recording reader's log, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/texts.h"
#include "dialogs/doc_list_dlg.h"
#include "dialogs/find_dlg.h"
#include "dialogs/line_spacing_dlg.h"
#include "dialogs/print_options_dlg.h"
#include "dialogs/table_create_dlg.h"
#include "platform/anthy_input_method.h"
#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "platform/input_reading.h"
#include "platform/sjis.h"
#include "platform/spooler.h"
#include "platform/tests/anthy_for_test.h"
#include "platform/tests/private_cupsd.h"
#include "program_fixture.h"
#include "speech/reader_bridge.h"

namespace apptest {
namespace {

using namespace app_ids;
using speech_test::Hex;

// What the recording reader logs of each way the program speaks: a guide
// spoken by the program (mode 4), the engine's own speech (mode 3), a
// character the engine spells, and a window read out (the focus, 0, or a
// changed value, 1).
constexpr int kGuideMode = 4;
constexpr int kEngineMode = 3;
constexpr int kReadFocus = 0;
constexpr int kReadValue = 1;

std::string Said(const std::string& sjis, int mode = kGuideMode) {
  return "VXTRPRead " + Hex(sjis) + " " + std::to_string(mode) + " 1";
}
std::string Spelt(const std::string& sjis) { return "VXTRCGuide " + Hex(sjis) + " 0"; }
std::string ReadOut(const std::string& sjis, int event = kReadFocus) {
  return "VXTRReadWindow " + Hex(sjis) + " " + std::to_string(event);
}
// A candidate of the input method read out in its words with its place, or
// place 0 for the conversion the first Space shows.
std::string CandidateRead(const std::string& sjis, const std::string& spoken, int place,
                          size_t count) {
  return "VXTRReadCandidate " + Hex(sjis) + " " + Hex(spoken) + " " + std::to_string(place) + " " +
         std::to_string(count);
}

// "1の1の9": page, line and column (in bytes) of a place.
std::string Place(int page, int line, int column) {
  constexpr char kOf[] = "\x82\xCC";  // の
  return std::to_string(page) + kOf + std::to_string(line) + kOf + std::to_string(column);
}

// The program's own texts the user hears, each with its UTF-8 above it.
// "レクソラ"
constexpr char kProduct[] = "\x83\x8C\x83\x4E\x83\x5C\x83\x89";
// (a full-width space)
constexpr char kPause[] = "\x81\x40";
// "文書 無し"
constexpr char kNoDocument[] = "\x95\xB6\x8F\x91 \x96\xB3\x82\xB5";
// "文書"
constexpr char kDocumentWord[] = "\x95\xB6\x8F\x91";
// "ロード 開始"
constexpr char kLoadStart[] = "\x83\x8D\x81\x5B\x83\x68 \x8A\x4A\x8E\x6E";
// "ロード 終わり"
constexpr char kLoadEnd[] = "\x83\x8D\x81\x5B\x83\x68 \x8F\x49\x82\xED\x82\xE8";
// "トップ "
constexpr char kLineTop[] = "\x83\x67\x83\x62\x83\x76 ";
// " 強調"
constexpr char kBoldSuffix[] = " \x8B\xAD\x92\xB2";
// "から"
constexpr char kFrom[] = "\x82\xA9\x82\xE7";
// "まで"
constexpr char kTo[] = "\x82\xDC\x82\xC5";
// "ラストポジション "
constexpr char kDocumentEnd[] = "\x83\x89\x83\x58\x83\x67\x83\x7C\x83\x57\x83\x56\x83\x87\x83\x93 ";
// "トップポジション "
constexpr char kDocumentTop[] = "\x83\x67\x83\x62\x83\x76\x83\x7C\x83\x57\x83\x56\x83\x87\x83\x93 ";
// "表罫線の作成 ダイアログ "
constexpr char kTableDialog[] =
    "\x95\x5C\x8C\x72\x90\xFC\x82\xCC\x8D\xEC\x90\xAC \x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F ";
// "作成"
constexpr char kMade[] = "\x8D\xEC\x90\xAC";
// "セル 1行 2列 ネクスト セル "
constexpr char kSecondCell[] =
    "\x83\x5A\x83\x8B 1\x8D\x73 2\x97\xF1 \x83\x6C\x83\x4E\x83\x58\x83\x67 \x83\x5A\x83\x8B ";
// " 置換 確認"
constexpr char kConfirmReplace[] = " \x92\x75\x8A\xB7 \x8A\x6D\x94\x46";
// "全て置換しました "
constexpr char kAllReplaced[] = "\x91\x53\x82\xC4\x92\x75\x8A\xB7\x82\xB5\x82\xDC\x82\xB5\x82\xBD ";
// "案ズー　置換"
constexpr char kUndoReplace[] = "\x88\xC4\x83\x59\x81\x5B\x81\x40\x92\x75\x8A\xB7";
// "案ズー　削除"
constexpr char kUndoDelete[] = "\x88\xC4\x83\x59\x81\x5B\x81\x40\x8D\xED\x8F\x9C";
// "利ズー　挿入"
constexpr char kRedoInsert[] = "\x97\x98\x83\x59\x81\x5B\x81\x40\x91\x7D\x93\xFC";
// "利ズー　置換"
constexpr char kRedoReplace[] = "\x97\x98\x83\x59\x81\x5B\x81\x40\x92\x75\x8A\xB7";
// "セーブ 開始"
constexpr char kSaveStart[] = "\x83\x5A\x81\x5B\x83\x75 \x8A\x4A\x8E\x6E";
// "セーブ 終わり"
constexpr char kSaveEnd[] = "\x83\x5A\x81\x5B\x83\x75 \x8F\x49\x82\xED\x82\xE8";
// "印刷 開始"
constexpr char kPrintStart[] = "\x88\xF3\x8D\xFC \x8A\x4A\x8E\x6E";
// "印刷 終わり "
constexpr char kPrintEnd[] = "\x88\xF3\x8D\xFC \x8F\x49\x82\xED\x82\xE8 ";
// "ワープロ 終わり"
constexpr char kGoodbye[] = "\x83\x8F\x81\x5B\x83\x76\x83\x8D \x8F\x49\x82\xED\x82\xE8";
// "新規"
constexpr char kUntitled[] = "\x90\x56\x8B\x4B";
// "履歴から読み込み ダイアログ リストビュー "
constexpr char kHistoryList[] =
    "\x97\x9A\x97\xF0\x82\xA9\x82\xE7\x93\xC7\x82\xDD\x8D\x9E\x82\xDD "
    "\x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F \x83\x8A\x83\x58\x83\x67\x83\x72\x83\x85\x81\x5B ";
// "検索 ダイアログ "
constexpr char kFindDialog[] = "\x8C\x9F\x8D\xF5 \x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F ";
// "置換 ダイアログ "
constexpr char kReplaceDialog[] = "\x92\x75\x8A\xB7 \x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F ";
// "検索する文字列 コンボボックス"
constexpr char kSearchCombo[] =
    "\x8C\x9F\x8D\xF5\x82\xB7\x82\xE9\x95\xB6\x8E\x9A\x97\xF1 "
    "\x83\x52\x83\x93\x83\x7B\x83\x7B\x83\x62\x83\x4E\x83\x58";
// "名前を付けて保存 ダイアログ "
constexpr char kSaveAsDialog[] =
    "\x96\xBC\x91\x4F\x82\xF0\x95\x74\x82\xAF\x82\xC4\x95\xDB\x91\xB6 "
    "\x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F ";
// "印刷 ダイアログ 印刷部数 エディット 1"
constexpr char kPrintDialog[] =
    "\x88\xF3\x8D\xFC \x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F \x88\xF3\x8D\xFC\x95\x94\x90\x94 "
    "\x83\x47\x83\x66\x83\x42\x83\x62\x83\x67 1";
// "全て選択"
constexpr char kAllSelected[] = "\x91\x53\x82\xC4\x91\x49\x91\xF0";
// " シャタイ"
constexpr char kItalicSuffix[] = " \x83\x56\x83\x83\x83\x5E\x83\x43";
// "コピー"
constexpr char kCopied[] = "\x83\x52\x83\x73\x81\x5B";
// "貼り付け"
constexpr char kPasted[] = "\x93\x5C\x82\xE8\x95\x74\x82\xAF";
// The save question in the program's own box, its default button heard
// as the default: "LexoraⅢ ダイアログ note.lxc への変更を保存しますか？
// はい(Y) ボタン 既定"
constexpr char kSaveQuestion[] =
    "Lexora\x87\x56 \x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F note.lxc \x82\xD6\x82\xCC\x95\xCF"
    "\x8D\x58\x82\xF0\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48 \x82\xCD\x82\xA2(Y) "
    "\x83\x7B\x83\x5E\x83\x93 \x8A\xF9\x92\xE8";
// "ファイルを開く ダイアログ "
constexpr char kOpenDialog[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8A\x4A\x82\xAD "
    "\x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F ";
// The engine's beep at the document's end, and the print loop's for each
// page printed.
constexpr char kEndBeep[] = "VXTRBeep 2 15 0";
constexpr char kPagePrintedBeep[] = "VXTRBeep 2 20 0";

// "空白", an empty field
constexpr char kBlankField[] = "\x8B\xF3\x94\x92";

// The words of the letter: the file's, and the one that replaces it.
// "予定"
constexpr char kPlans[] = "\x97\x5C\x92\xE8";
// "計画"
constexpr char kProject[] = "\x8C\x76\x89\xE6";
constexpr char kFileText[] = "\x97\x5C\x92\xE8\r\n";
constexpr char kTyped[] = "kisha";
constexpr char kTypedReading[] = "きしゃ";
constexpr char kFirstCell[] = "ab";
constexpr char kNextCell[] = "cd";
constexpr char kSecondFile[] = "second";
// How the engine marks a cell's start in a line's text: its own mark, then "│".
constexpr char kCellMark[] = "\xFE\x84\xA0";

std::string Utf8(const std::string& sjis) { return platform::SjisToUtf8(sjis).value_or(""); }

class UserScenarioTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(anthy_.Started());
    // This user starts typing in Latin letters and turns Japanese input
    // on with its key: the input settings do not turn it on at the start.
    Registry().WriteDword(kUser, kSettingsKey, "i_BootImeEnable", 0);
    platform::PrinterModel pdf = platform::MakePdfPrinter();
    pdf.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    printers_.emplace(std::vector<platform::PrinterModel>{std::move(pdf)});
  }

  // The program started as the user starts it, the reader's speech on so
  // that windows are read out too.
  bool StartProgram(const std::string& commandLine) {
    const bool started = Start(commandLine);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    return started;
  }

  // What the reader was given since the last step: spoken texts, spelt
  // characters, windows read out and beeps.
  std::vector<std::string> Heard() {
    const std::vector<std::string> calls = reader_.Calls();
    std::vector<std::string> heard;
    for (size_t at = heardUpTo_; at < calls.size(); ++at) {
      for (const char* kind :
           {"VXTRPRead ", "VXTRCGuide ", "VXTRReadWindow ", "VXTRReadCandidate ", "VXTRBeep "})
        if (calls[at].rfind(kind, 0) == 0) heard.push_back(calls[at]);
    }
    heardUpTo_ = calls.size();
    return heard;
  }
  // Only what was spoken since the last step.
  std::vector<std::string> SpokenNow() {
    std::vector<std::string> spoken;
    for (const std::string& line : Heard())
      if (line.rfind("VXTRPRead ", 0) == 0) spoken.push_back(line);
    return spoken;
  }

  // A key, with a modifier held when one is given.
  void Key(platform::BYTE vk, platform::BYTE modifier = 0) {
    if (modifier != 0) platform::keybd_event(modifier, 0, 0, 0);
    platform::keybd_event(vk, 0, 0, 0);
    platform::keybd_event(vk, 0, platform::KEYEVENTF_KEYUP, 0);
    if (modifier != 0) platform::keybd_event(modifier, 0, platform::KEYEVENTF_KEYUP, 0);
    TakeMessagesAsTheLoopDoes();
  }
  void KeyWithShift(platform::BYTE vk, platform::BYTE modifier) {
    platform::keybd_event(platform::VK_SHIFT, 0, 0, 0);
    Key(vk, modifier);
    platform::keybd_event(platform::VK_SHIFT, 0, platform::KEYEVENTF_KEYUP, 0);
    TakeMessagesAsTheLoopDoes();
  }
  void Letters(const std::string& lowercase) {
    for (const char c : lowercase) Key(static_cast<platform::BYTE>(c - 'a' + 'A'));
  }

  // What the input method shows as it converts.
  std::string Composition() {
    const platform::HIMC context = platform::ImmGetContext(platform::GetFocus());
    std::string text(static_cast<size_t>(platform::ImmGetCompositionStringA(
                         context, platform::GCS_COMPSTR, nullptr, 0)),
                     '\0');
    platform::ImmGetCompositionStringA(context, platform::GCS_COMPSTR, text.data(),
                                       static_cast<platform::DWORD>(text.size()));
    return text;
  }
  // The input method's candidates for the clause being converted.
  std::optional<platform::CandidateList> Candidates() {
    return platform::CurrentCandidateList(platform::ImmGetContext(platform::GetFocus()), 0);
  }
  // The document's text as the engine gives a range of it: all of it.
  std::string RangeText() {
    Edit(WPC_MOVE, kMoveDocumentStart, 1);
    Edit(WPC_MOVE_EXTEND, kMoveDocumentEnd, 1);
    std::string text(4096, '\0');
    Edit(WPC_GET_RANGE_TEXT, static_cast<intptr_t>(text.size()),
         reinterpret_cast<intptr_t>(text.data()));
    Edit(WPC_CLEAR_SELECTION);
    text.resize(text.find('\0'));
    return text;
  }
  // The font of the character after the first `characters` of the
  // document.
  CharFormat FontAt(int characters) {
    Edit(WPC_MOVE, kMoveDocumentStart, 1);
    for (int i = 0; i < characters; ++i) Edit(WPC_MOVE, kMoveNextChar, 1);
    Edit(WPC_MOVE_EXTEND, kMoveNextChar, 1);
    CharFormat format;
    Edit(WPC_GET_CHAR_FONT_RECORD, 0, reinterpret_cast<intptr_t>(&format));
    Edit(WPC_CLEAR_SELECTION);
    return format;
  }
  // Whether the reader line reads out a window whose reading starts with
  // the text.
  static bool ReadsOut(const std::string& line, const std::string& start) {
    const std::string hex = Hex(start);
    return line.rfind("VXTRReadWindow " + hex.substr(0, hex.size() - 1), 0) == 0;
  }

  // The running program takes the request the second start left.
  void TakeInstanceRequest() {
    platform::MSG msg;
    while (platform::GetMessage(&msg, platform::kNoWindow, 0, 0)) {
      const bool request = msg.message == WM_LXR_INSTANCE_REQUEST;
      platform::DispatchMessage(&msg);
      if (request) break;
    }
    driver_.RunUntilIdle();
  }

  // More undo or redo steps than the session makes.
  static constexpr int kMostSteps = 100;
  static constexpr platform::BYTE kF4 = platform::VK_F1 + 3;
  static constexpr platform::BYTE kF12 = platform::VK_F1 + 11;

  // Anthy learns in a folder of each test's own.
  platform::anthy_test::AnthyForTest anthy_;
  platform::AnthyInputMethod ime_;
  platform::ScopedInputMethod installed_{&ime_};
  std::optional<platform::ScopedPrinters> printers_;
  size_t heardUpTo_ = 0;
};

// The PDF's text (UTF-8) without the blanks, line ends and page breaks
// the layout puts between words.
std::string PdfWords(const std::filesystem::path& pdf) {
  std::string words;
  for (const char c :
       platform::cups_test::RunTool("pdftotext '" + pdf.string() + "' - 2>/dev/null"))
    if (c != ' ' && c != '\n' && c != '\f') words += c;
  return words;
}

int PdfPages(const std::filesystem::path& pdf) {
  const std::string info =
      platform::cups_test::RunTool("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

TEST_F(UserScenarioTest, ALetterTypedSavedPrintedAndFoundAgainInTheHistoryIsHeardStepByStep) {
  WriteFile(Home() / "letter.txt", kFileText);
  WriteFile(Home() / "second.txt", kSecondFile);

  // ---- The program starts on the file and says its name, then the file's.
  ASSERT_TRUE(StartProgram("\"C:\\letter.txt\""));
  EXPECT_EQ(Heard(), (std::vector<std::string>{Said(kProduct), Said(kPause), Said(kLoadStart),
                                               Said(kLoadEnd), Said("letter.txt " + Place(1, 1, 1)),
                                               Said(std::string(kProduct) + " letter.txt")}));
  EXPECT_EQ(Text(), kFileText);

  // ---- A word typed in romaji, converted, its second candidate chosen
  // and heard with its place in the list, then committed and heard.
  Key(platform::VK_KANJI);
  Letters(kTyped);
  Key(platform::VK_SPACE);
  Key(platform::VK_SPACE);
  const std::optional<platform::CandidateList> candidates = Candidates();
  ASSERT_TRUE(candidates.has_value());
  ASSERT_EQ(candidates->selection, 1u);
  const std::string chosen = candidates->entries[1];
  ASSERT_NE(chosen, candidates->entries[0]);
  // The steps below count the word's columns as a two-character kanji's.
  ASSERT_EQ(chosen.size(), 4u) << Utf8(chosen);
  // A candidate with kanji is said as the reading it was typed as.
  const std::string reading = platform::Utf8ToSjis(kTypedReading).value();
  const auto said = [&](const std::string& candidate) {
    return platform::SpokenCandidate(candidate, reading);
  };
  EXPECT_EQ(Heard(), (std::vector<std::string>{
                         CandidateRead(candidates->entries[0], said(candidates->entries[0]), 0, 0),
                         CandidateRead(chosen, said(chosen), 2, candidates->entries.size())}));
  Key(platform::VK_RETURN);
  Key(platform::VK_KANJI);
  EXPECT_EQ(Text(), chosen + kFileText);
  EXPECT_EQ(Heard(), std::vector<std::string>{ReadOut(said(chosen))});

  // ---- The caret to the line's start, over the word's first character,
  // then the word selected and made bold.
  Key(platform::VK_HOME);
  Key(platform::VK_RIGHT);
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{Said(kLineTop, kEngineMode), Spelt(chosen.substr(0, 2)),
                                      Spelt(chosen.substr(2, 2))}));
  // Back over the word's first character to the line's start, then the
  // word selected character by character.
  Key(platform::VK_LEFT);
  EXPECT_EQ(Heard(), (std::vector<std::string>{Said(" ", kEngineMode), Spelt(chosen.substr(0, 2)),
                                               Said(kLineTop, kEngineMode)}));
  Key(platform::VK_RIGHT, platform::VK_SHIFT);
  Key(platform::VK_RIGHT, platform::VK_SHIFT);
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{Spelt(chosen.substr(0, 2)), Spelt(chosen.substr(2, 2))}));
  Key('B', platform::VK_CONTROL);
  EXPECT_EQ(Heard(), std::vector<std::string>{
                         Said(Place(1, 1, 1) + kFrom + " " + Place(1, 1, 5) + kTo + kBoldSuffix)});

  // ---- A table of two cells at the document's end, typed into.
  Key(platform::VK_END, platform::VK_CONTROL);
  EXPECT_EQ(Heard(), (std::vector<std::string>{Said(kDocumentEnd, kEngineMode), kEndBeep}));
  driver_.AnswerDialog(kTableCreateTemplateId, [](platform::HWND dialog) {
    platform::SetDlgItemText(dialog, kTableRowsEditId, "1");
    platform::SetDlgItemText(dialog, kTableColumnsEditId, "2");
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
  });
  Key('K', platform::VK_CONTROL);
  ExpectAllAnswered();
  std::vector<std::string> heard = Heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_TRUE(ReadsOut(heard.front(), kTableDialog)) << heard.front();
  EXPECT_EQ(heard.back(), Said(kMade, kEngineMode));
  Type(kFirstCell);
  Key(platform::VK_RIGHT, platform::VK_CONTROL);
  Type(kNextCell);
  EXPECT_EQ(Heard(), (std::vector<std::string>{Said(kSecondCell, kEngineMode), kEndBeep}));
  EXPECT_EQ(Text(), chosen + kPlans + "\r\n" + kFirstCell + "\r\n" + kNextCell + "\r\n");

  // ---- The file's word found through the find dialog: the caret goes to
  // the match's last character, and the place is told.
  Key(platform::VK_HOME, platform::VK_CONTROL);
  EXPECT_EQ(Heard(), (std::vector<std::string>{Said(kDocumentTop, kEngineMode),
                                               Spelt(chosen.substr(0, 2))}));
  const auto answerFind = [](int32_t templateId, std::string search, std::string replacement) {
    return [=](platform::HWND dialog) {
      platform::SetDlgItemText(dialog, kFindTextComboId, search.c_str());
      if (templateId == static_cast<int32_t>(kReplaceTemplateId))
        platform::SetDlgItemText(dialog, kReplaceTextComboId, replacement.c_str());
      platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
    };
  };
  driver_.AnswerDialog(static_cast<int32_t>(kFindTemplateId),
                       answerFind(static_cast<int32_t>(kFindTemplateId), kPlans, ""));
  Key('F', platform::VK_CONTROL);
  ExpectAllAnswered();
  EXPECT_EQ(Heard(), (std::vector<std::string>{
                         ReadOut(std::string(kFindDialog) + kSearchCombo + " " + kBlankField),
                         ReadOut(kPlans, kReadValue), Said(" " + Place(1, 1, 7), kEngineMode),
                         Spelt(kPlans + 2)}));

  // ---- The word replaced through the replace dialog: the confirmation
  // asks at the match, Enter replaces it and, no match left, says so.
  Key(platform::VK_HOME, platform::VK_CONTROL);
  Heard();
  driver_.AnswerDialog(static_cast<int32_t>(kReplaceTemplateId),
                       answerFind(static_cast<int32_t>(kReplaceTemplateId), kPlans, kProject));
  Key('H', platform::VK_CONTROL);
  ExpectAllAnswered();
  EXPECT_EQ(Heard(), (std::vector<std::string>{
                         ReadOut(std::string(kReplaceDialog) + kSearchCombo + " " + kBlankField),
                         ReadOut(kPlans, kReadValue), Said(Place(1, 1, 7) + kConfirmReplace)}));
  Key(platform::VK_RETURN);
  EXPECT_EQ(Heard(), std::vector<std::string>{
                         Said(std::string(kAllReplaced) + kDocumentWord + " " + Place(1, 1, 9))});
  const std::string finished =
      chosen + kProject + "\r\n" + kFirstCell + "\r\n" + kNextCell + "\r\n";
  EXPECT_EQ(Text(), finished);

  // ---- Every edit undone, back to the file as it was opened; each undo
  // says what it takes back. Then all redone.
  int undone = 0;
  while (Edit(WPC_CAN_UNDO) != 0 && undone < kMostSteps) {
    Key('Z', platform::VK_CONTROL);
    ++undone;
  }
  EXPECT_EQ(Text(), kFileText);
  std::vector<std::string> spoken = SpokenNow();
  ASSERT_GE(spoken.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(spoken.begin(), spoken.begin() + 2),
            (std::vector<std::string>{Said(kUndoReplace), Said(kPlans, kEngineMode)}))
      << "the replacement, the last edit, goes first";
  EXPECT_EQ(std::vector<std::string>(spoken.end() - 2, spoken.end()),
            (std::vector<std::string>{Said(kUndoDelete), Said(chosen)}))
      << "the typed word, the first edit, goes last";
  int redone = 0;
  while (Edit(WPC_CAN_REDO) != 0 && redone < kMostSteps) {
    Key('Y', platform::VK_CONTROL);
    ++redone;
  }
  EXPECT_EQ(redone, undone);
  EXPECT_EQ(Text(), finished);
  spoken = SpokenNow();
  ASSERT_GE(spoken.size(), 3u);
  EXPECT_EQ(spoken.front(), Said(kRedoInsert));
  EXPECT_EQ(std::vector<std::string>(spoken.end() - 2, spoken.end()),
            (std::vector<std::string>{Said(kRedoReplace), Said(kProject, kEngineMode)}));

  // ---- Saved as the program's own format through the save-as dialog.
  AnswerFileName("C:\\letter.lxc");
  Key(kF12);
  ExpectAllAnswered();
  heard = Heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_TRUE(ReadsOut(heard.front(), kSaveAsDialog)) << heard.front();
  for (const char* grown : {"C", "C:", "C:\\letter.lxc"}) {
    EXPECT_EQ(std::find(heard.begin(), heard.end(), ReadOut(grown, kReadValue)), heard.end())
        << "the name is echoed a key at a time, not read again as it grows: " << grown;
  }
  spoken.clear();
  for (const std::string& line : heard)
    if (line.rfind("VXTRPRead ", 0) == 0) spoken.push_back(line);
  // The dialog was the program's own: the program never left the front,
  // so its name is not said again as the dialog closes.
  EXPECT_EQ(spoken,
            (std::vector<std::string>{Said(kSaveStart), Said(kSaveEnd),
                                      Said(std::string(kDocumentWord) + " " + Place(1, 1, 9))}));
  ASSERT_TRUE(std::filesystem::exists(Home() / "letter.lxc"));
  EXPECT_EQ(ActiveDocument()->GetPathName(), "C:\\letter.lxc");
  EXPECT_FALSE(ActiveDocument()->IsModified());

  // ---- Printed on the PDF printer through the print dialog: one page
  // holding what was typed.
  driver_.AnswerDialog(kPrintOptionsTemplateId, [](platform::HWND dialog) {
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
  });
  Key('P', platform::VK_CONTROL);
  ExpectAllAnswered();
  heard = Heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), ReadOut(kPrintDialog));
  heard.erase(heard.begin(), std::find(heard.begin(), heard.end(), Said(kPrintStart)));
  EXPECT_EQ(heard, (std::vector<std::string>{
                       Said(kPrintStart), kPagePrintedBeep,
                       Said(std::string(kPrintEnd) + kDocumentWord + " " + Place(1, 1, 9))}));
  const std::filesystem::path pdf = Home() / "letter.pdf";
  EXPECT_EQ(PdfPages(pdf), 1);
  EXPECT_EQ(PdfWords(pdf), Utf8(chosen + kProject) + kFirstCell + kNextCell);

  // ---- A second start with another file hands it to the running program
  // and ends; the program opens it in a window of its own, which the user
  // closes again.
  EXPECT_EQ(StartSecondInstance("\"C:\\second.txt\""), kSecondHandedOver);
  TakeInstanceRequest();
  EXPECT_EQ(ChildCount(), 2);
  EXPECT_EQ(Text(), kSecondFile);
  EXPECT_EQ(Heard(), (std::vector<std::string>{Said(kLoadStart), Said(kLoadEnd),
                                               Said("second.txt " + Place(1, 1, 1))}));
  Command(ID_WINDOW_CLOSE);
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(Heard(), std::vector<std::string>{Said("letter.lxc " + Place(1, 1, 9))});

  // ---- The program left; it says goodbye last.
  Quit();
  spoken = SpokenNow();
  ASSERT_FALSE(spoken.empty());
  EXPECT_EQ(spoken.back(), Said(kGoodbye));

  // ---- Started again on a new document.
  ASSERT_TRUE(StartProgram(""));
  EXPECT_EQ(SpokenNow(),
            (std::vector<std::string>{Said(kProduct), Said(kPause),
                                      Said(std::string(kUntitled) + " " + Place(1, 1, 1)),
                                      Said(std::string(kProduct) + " " + kUntitled)}));

  // ---- The letter opened from the history, where the second file came
  // last and stands first.
  driver_.AnswerDialog(kDocListTemplateId, [](platform::HWND) {
    Press(platform::VK_DOWN);
    Press(platform::VK_RETURN);
  });
  Key(platform::VK_F1, platform::VK_CONTROL);
  ExpectAllAnswered();
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{ReadOut(std::string(kHistoryList) + "second.txt 1/3"),
                                      ReadOut("letter.lxc 2/3", kReadValue), Said(kLoadStart),
                                      Said(kLoadEnd), Said("letter.lxc " + Place(1, 1, 9)),
                                      Said(std::string(kDocumentWord) + " " + Place(1, 1, 9))}));
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(ActiveDocument()->GetPathName(), "C:\\letter.lxc");

  // ---- What was saved reads back as it was typed: the text, the bold
  // word, the table and its cells.
  EXPECT_EQ(Text(), finished);
  EXPECT_EQ(RangeText(), chosen + kProject + "\r\n" + kFirstCell + "\r\n" + kNextCell);
  EXPECT_NE(FontAt(0).bold, 0) << "the chosen word";
  EXPECT_NE(FontAt(1).bold, 0) << "the chosen word";
  EXPECT_EQ(FontAt(2).bold, 0) << "the replacement after it";
  Edit(WPC_MOVE, kMoveDocumentStart, 1);
  Edit(WPC_MOVE, kMoveLineDown, 1);
  EXPECT_EQ(ActiveDocument()->TableCommand(WPC_GET_TABLE_ROWS, 0, 0), 1);
  EXPECT_EQ(ActiveDocument()->TableCommand(WPC_GET_TABLE_COLUMNS, 0, 0), 2);
  EXPECT_EQ(LineText(), std::string(kCellMark) + kFirstCell + kCellMark + kNextCell);
}

// A note begun in a new document: a sentence converted clause by clause,
// a later clause given its third candidate; the whole text selected, made
// italic, copied and pasted after itself; saved under a name asked for on
// the first save; closed with its change saved on the question; opened
// again through the open dialog.
TEST_F(UserScenarioTest, ANoteConvertedClauseByClauseIsSavedOnTheQuestionAndOpenedAgain) {
  ASSERT_TRUE(StartProgram(""));
  EXPECT_EQ(SpokenNow().back(), Said(std::string(kProduct) + " " + kUntitled));

  // ---- The sentence converted at once; the second clause chosen and
  // stepped to its third candidate, each candidate heard with its place.
  Key(platform::VK_KANJI);
  Letters("watashinonamaeha");
  Key(platform::VK_SPACE);
  const std::string converted = Composition();
  Key(platform::VK_RIGHT);
  // 名前は, the clause moved to.
  const std::string secondClause = "\x96\xBC\x91\x4F\x82\xCD";
  ASSERT_GT(converted.size(), secondClause.size());
  // Each clause with kanji is said as the reading it was typed as.
  const std::string firstReading = platform::Utf8ToSjis("わたしの").value();
  const std::string secondReading = platform::Utf8ToSjis("なまえは").value();
  const std::string firstClause = converted.substr(0, converted.size() - secondClause.size());
  const std::string firstSpoken = platform::SpokenCandidate(firstClause, firstReading);
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{CandidateRead(converted, firstSpoken + secondReading, 0, 0),
                                      CandidateRead(secondClause, secondReading, 0, 0)}))
      << "the conversion is heard, then the clause moved to";
  Key(platform::VK_SPACE);
  Key(platform::VK_SPACE);
  const std::optional<platform::CandidateList> candidates = Candidates();
  ASSERT_TRUE(candidates.has_value());
  ASSERT_GE(candidates->entries.size(), 3u);
  ASSERT_EQ(candidates->selection, 2u);
  const auto second = [&](size_t entry) {
    return CandidateRead(candidates->entries[entry],
                         platform::SpokenCandidate(candidates->entries[entry], secondReading),
                         static_cast<int>(entry + 1), candidates->entries.size());
  };
  EXPECT_EQ(Heard(), (std::vector<std::string>{second(1), second(2)}));
  const std::string sentence = Composition();
  ASSERT_GT(sentence.size(), candidates->entries[2].size());
  EXPECT_EQ(sentence.substr(sentence.size() - candidates->entries[2].size()),
            candidates->entries[2])
      << "the second clause ends the sentence";
  Key(platform::VK_RETURN);
  Key(platform::VK_KANJI);
  EXPECT_EQ(Text(), sentence);
  EXPECT_EQ(Heard(),
            std::vector<std::string>{ReadOut(
                firstSpoken + platform::SpokenCandidate(candidates->entries[2], secondReading))})
      << "the commit, heard as its conversion was";

  // ---- All of it selected, made italic, copied and pasted at the end.
  Key('A', platform::VK_CONTROL);
  EXPECT_EQ(Heard(), std::vector<std::string>{Said(kAllSelected)});
  Key('I', platform::VK_CONTROL);
  EXPECT_EQ(Heard(), std::vector<std::string>{Said(kItalicSuffix)});
  Key('C', platform::VK_CONTROL);
  EXPECT_EQ(Heard(), std::vector<std::string>{Said(kCopied, kEngineMode)});
  Key(platform::VK_END, platform::VK_CONTROL);
  Key('V', platform::VK_CONTROL);
  EXPECT_EQ(Heard(), (std::vector<std::string>{Said(kDocumentEnd, kEngineMode), kEndBeep,
                                               Said(kPasted, kEngineMode)}));
  EXPECT_EQ(Text(), sentence + sentence);
  const int column = static_cast<int>(2 * sentence.size()) + 1;

  // ---- The first save asks for the name.
  AnswerFileName("C:\\note.lxc");
  Key('S', platform::VK_CONTROL);
  ExpectAllAnswered();
  EXPECT_EQ(SpokenNow(), (std::vector<std::string>{
                             Said(kSaveStart), Said(kSaveEnd),
                             Said(std::string(kDocumentWord) + " " + Place(1, 1, column))}));
  EXPECT_EQ(ActiveDocument()->GetPathName(), "C:\\note.lxc");

  // ---- A letter more, then the window closed: the question is read out
  // and Yes saves the change before the window goes.
  Type("x");
  AnswerBox(platform::IDYES);
  Key(kF4, platform::VK_CONTROL);
  ExpectAllAnswered();
  EXPECT_EQ(ChildCount(), 0);
  EXPECT_EQ(Heard(), (std::vector<std::string>{
                         ReadOut(kSaveQuestion), Said(kSaveStart), Said(kSaveEnd),
                         Said(std::string(kDocumentWord) + " " + Place(1, 1, column + 1)),
                         Said(kNoDocument)}));

  // ---- Opened again through the open dialog: it comes back with the
  // caret where it was left.
  AnswerFileName("C:\\note.lxc");
  KeyWithShift(platform::VK_F1, platform::VK_CONTROL);
  ExpectAllAnswered();
  std::vector<std::string> heard = Heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_TRUE(ReadsOut(heard.front(), kOpenDialog)) << heard.front();
  heard.erase(heard.begin(), std::find(heard.begin(), heard.end(), Said(kLoadStart)));
  EXPECT_EQ(heard, (std::vector<std::string>{Said(kLoadStart), Said(kLoadEnd),
                                             Said("note.lxc " + Place(1, 1, column + 1))}));
  EXPECT_EQ(Text(), sentence + sentence + "x");
  EXPECT_EQ(RangeText(), sentence + sentence + "x");
  EXPECT_NE(FontAt(0).italic, 0) << "the sentence";
  const int characters = static_cast<int>(sentence.size() / 2);
  EXPECT_NE(FontAt(characters).italic, 0) << "its copy keeps the format";
}

// Japanese still in the input method when a command brings up a dialog
// that closes the input method goes into the document where it was typed,
// before the dialog: saved with it by the save-as dialog, kept when a
// dialog is left.
TEST_F(UserScenarioTest, ACompositionOpenWhenADialogComesGoesIntoTheDocument) {
  ASSERT_TRUE(StartProgram(""));
  // "きしゃ"
  constexpr char kKisha[] = "\x82\xAB\x82\xB5\x82\xE1";
  const struct {
    const char* dialog;
    platform::UINT command;
    std::function<void()> answer;
    bool saved;
  } cases[] = {
      {"save as", ID_FILE_SAVE, [this] { AnswerFileName("C:\\kana.lxc"); }, true},
      {"line spacing, left", ID_FORMAT_LINE_SPACING,
       [this] {
         driver_.AnswerDialog(kLineSpacingTemplateId,
                              [](platform::HWND) { Press(platform::VK_ESCAPE); });
       },
       false},
  };
  Key(platform::VK_KANJI);
  std::string typed;
  for (const auto& c : cases) {
    Letters("kisha");
    ASSERT_EQ(Composition(), kKisha) << c.dialog;
    c.answer();
    Command(c.command);
    ExpectAllAnswered();
    typed += kKisha;
    EXPECT_EQ(Text(), typed) << c.dialog;
    EXPECT_EQ(Composition(), "") << c.dialog;
    EXPECT_EQ(ActiveDocument()->IsModified(), !c.saved) << c.dialog;
  }
}

// A conversion left open in a window that the focus leaves, for a new
// window or because the window is closed, is given up there: it never
// turns up in the document typed into next.
TEST_F(UserScenarioTest, AConversionLeftOpenInAWindowTheFocusLeavesTurnsUpNowhereElse) {
  ASSERT_TRUE(StartProgram(""));
  // "さ"
  constexpr char kSa[] = "\x82\xB3";
  const struct {
    const char* focusLeaves;
    std::function<void()> leave;
    int windows;
  } cases[] = {
      {"for a new window", [this] { Command(ID_WINDOW_NEW_KEEP); }, 2},
      {"as its window closes",
       [this] {
         AnswerBox(platform::IDNO);
         Command(ID_WINDOW_CLOSE);
       },
       1},
  };
  Key(platform::VK_KANJI);
  for (const auto& c : cases) {
    Letters("kisha");
    Key(platform::VK_SPACE);
    Key(platform::VK_SPACE);
    ASSERT_TRUE(Candidates().has_value()) << c.focusLeaves;
    c.leave();
    ExpectAllAnswered();
    ASSERT_EQ(ChildCount(), c.windows) << c.focusLeaves;
    EXPECT_EQ(Composition(), "") << c.focusLeaves;
    const std::string before = Text();
    Letters("sa");
    Key(platform::VK_RETURN);
    EXPECT_EQ(Text(), before + kSa) << c.focusLeaves;
  }
}

}  // namespace
}  // namespace apptest
