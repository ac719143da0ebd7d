// A blind Japanese writer's session with the program as its package
// installs it, heard step by step: the program runs on an Xvfb of the
// test's own with a Japanese keyboard layout, worked by keys through
// xdotool, beside a speech-dispatcher of the test's own whose only voice
// writes down each text it is given (logging_speech_server.h). Each step
// is judged by what a listener hears after its keys, in the words they
// know: kana for the kanji the program says, never a misreading.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "logging_speech_server.h"
#include "platform/sjis.h"
#include "program_display_fixture.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::HasSubstr;

// The titles of the program's windows, as the server has them.
constexpr char kTableDialogTitle[] = "表罫線の作成";
constexpr char kMessageBoxTitle[] = "LexoraⅢ";
constexpr char kRescueMenuTitle[] = "LexoraⅢ　おたすけ起動メニュー";
// 新規, the name of a document not yet saved, as it is shown and heard.
constexpr char kUntitled[] = "新規";
constexpr char kUntitledHeard[] = "しんき";

// The key that opens and closes the program's own input method: 半角/全角
// of a Japanese keyboard.
constexpr char kInputMethodKey[] = "Zenkaku_Hankaku";
// What the reader says of the input method, switched and asked for.
constexpr char kInputMethodOff[] = "にほんごにゅうりょく オフ";
constexpr char kInputMethodOn[] = "にほんごにゅうりょく オン ひらがな";

// A chapter's first line: a kanji moved onto alone is read by its common
// reading, 章 しょう and not the given name アキラ.
constexpr char kChapterName[] = "chapter.txt";
constexpr char kChapterText[] = "第一章 はじめに\r\n";
// A file the program cannot read: its open fails with a message box.
constexpr char kBrokenName[] = "broken.lxc";

// How long the reader may take to be heard again after its speech
// server restarts, and how often the user presses a key meanwhile.
constexpr auto kHeardAgainWithin = std::chrono::seconds(3);
constexpr auto kBetweenKeys = std::chrono::milliseconds(250);

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Keys as xdotool takes them, then the texts heard after them, in turn:
// each text holds its words.
struct Step {
  std::string keys;
  std::vector<std::string> heard;
};

// Whether the program is asked to keep what the session changed.
enum class Changes { kNone, kDiscarded };

class HeardSessionTest : public ProgramDisplayFixture {
 protected:
  // The program as its package installs it, into a folder of the test
  // process's own, once for all of its tests.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/lexora-installed-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      installFailure_ = "no temporary folder";
      return;
    }
    installed_ = pattern;
    const fs::path log = installed_ / "install.log";
    const std::string install = std::string(LEXORA_CMAKE) +
                                " --install '" LEXORA_BUILD_FOLDER "' --prefix '" +
                                installed_.string() + "' > '" + log.string() + "' 2>&1";
    if (std::system(install.c_str()) != 0) installFailure_ = ReadWhole(log);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!installed_.empty()) fs::remove_all(installed_, ignored);
    installed_.clear();
  }

  void SetUp() override {
    ProgramDisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string missing = LoggingSpeechServer::MissingTool();
    if (!missing.empty()) GTEST_SKIP() << missing;
    if (!Run("command -v xdotool > /dev/null")) GTEST_SKIP() << "xdotool is not installed";
    if (!UseJapaneseKeyboard()) GTEST_SKIP() << "no Japanese keyboard layout for the server";
    ASSERT_EQ(installFailure_, "") << "the program could not be installed";
    // Where a desktop's speech server listens, so that the reader finds
    // it as it finds the user's.
    speech_.emplace(root_ / "speech", RuntimeFolder() / "speech-dispatcher" / "speechd.sock");
    ASSERT_TRUE(speech_->Start()) << speech_->Output();
  }
  void TearDown() override {
    speech_.reset();
    ProgramDisplayFixture::TearDown();
  }

  fs::path Program() const override { return installed_ / "bin" / "lexora"; }

  // The program started on a document of the chapter's text, or on a new
  // one; the window has the keyboard once its document was heard.
  void StartOnTheChapter() {
    const std::optional<platform::SjisString> text = platform::Utf8ToSjis(kChapterText);
    ASSERT_TRUE(text);
    std::ofstream(Home() / kChapterName, std::ios::binary) << *text;
    ASSERT_TRUE(StartProgram(Home() / kChapterName));
    ASSERT_NO_FATAL_FAILURE(TakeTheKeyboard(kChapterName, kChapterName));
  }
  void StartOnANewDocument() {
    const std::optional<pid_t> started = Start({});
    ASSERT_TRUE(started);
    program_ = *started;
    ASSERT_NO_FATAL_FAILURE(TakeTheKeyboard(kUntitled, kUntitledHeard));
  }
  void TakeTheKeyboard(const std::string& shown, const std::string& heard) {
    window_ = WaitForWindow(shown + kTitleSuffix);
    ASSERT_TRUE(window_) << "the document window never showed";
    ASSERT_TRUE(HeardInTurn({heard}, 0)) << "the reader never spoke";
    FocusOnServer(*window_);
  }

  // Closed as a window manager closes it, the question about a changed
  // document answered No; the program ends well.
  void Quit(Changes changes) {
    SendDeleteWindow(*window_);
    if (changes == Changes::kDiscarded) {
      ASSERT_TRUE(WaitForWindow(kMessageBoxTitle));
      ASSERT_TRUE(Keys("n"));
    }
    EXPECT_EQ(WaitForExit(), 0) << HeardSince(0);
  }

  // How many texts were heard so far: a step's mark, after which what
  // its keys made heard is looked for.
  size_t Mark() const { return speech_->Heard().size(); }
  std::string TextAt(size_t at) const {
    const std::vector<HeardText> heard = speech_->Heard();
    return at < heard.size() ? heard[at].text : std::string();
  }
  // Every text heard from the mark on, a line each, for a failure's
  // message.
  std::string HeardSince(size_t mark) const {
    const std::vector<HeardText> heard = speech_->Heard();
    std::ostringstream lines;
    lines << "heard:";
    for (size_t at = mark; at < heard.size(); ++at)
      lines << "\n  " << heard[at].language << " \"" << heard[at].text << '"';
    return lines.str();
  }

  // Where the first text from `from` on that holds the words was heard,
  // once it is; nothing after the patience. Every text is asked for in
  // Japanese.
  std::optional<size_t> WaitToHear(const std::string& words, size_t from) {
    std::optional<size_t> found;
    PumpUntil([&] {
      const std::vector<HeardText> heard = speech_->Heard();
      for (size_t at = from; at < heard.size() && !found; ++at)
        if (heard[at].text.find(words) != std::string::npos) found = at;
      return found.has_value();
    });
    if (found) {
      EXPECT_EQ(speech_->Heard()[*found].language, "ja") << TextAt(*found);
    }
    return found;
  }
  // Texts holding the words heard after the mark, each after the one
  // before.
  testing::AssertionResult HeardInTurn(const std::vector<std::string>& words, size_t mark) {
    size_t from = mark;
    for (const std::string& word : words) {
      const std::optional<size_t> at = WaitToHear(word, from);
      if (!at)
        return testing::AssertionFailure()
               << '"' << word << "\" was not heard; " << HeardSince(mark);
      from = *at + 1;
    }
    return testing::AssertionSuccess();
  }
  void Walk(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.keys);
      const size_t mark = Mark();
      ASSERT_TRUE(Keys(step.keys));
      ASSERT_TRUE(HeardInTurn(step.heard, mark));
    }
  }
  // No text of the session held any of the words.
  void ExpectNeverHeard(const std::vector<std::string>& words) const {
    for (const HeardText& heard : speech_->Heard())
      for (const std::string& word : words) EXPECT_THAT(heard.text, testing::Not(HasSubstr(word)));
  }
  // No text of the session was any of these whole.
  void ExpectNoTextWas(const std::vector<std::string>& texts) const {
    for (const HeardText& heard : speech_->Heard())
      EXPECT_THAT(texts, testing::Not(testing::Contains(heard.text)));
  }

  // The file dialog asked for a file the program cannot read: the
  // message box that tells of it is heard, and left with Enter.
  void OpenTheBrokenFile() {
    std::ofstream(Home() / kBrokenName, std::ios::binary) << "LXC";
    ASSERT_NO_FATAL_FAILURE(Walk({{"ctrl+o", {"ふぁいるをひらく ダイアログ"}}}));
    ASSERT_TRUE(Keys("End shift+Home") && Type(kBrokenName));
    ASSERT_NO_FATAL_FAILURE(
        Walk({{"Return", {"れくそら すりー ダイアログ リードエラー"}},
              {"Return", {std::string(kBrokenName) + "をひらけませんでした"}}}));
    ASSERT_TRUE(Keys("Return") && WaitUntilGone(kMessageBoxTitle));
  }

  inline static fs::path installed_;
  inline static std::string installFailure_;
  std::optional<LoggingSpeechServer> speech_;
  std::optional<unsigned long> window_;
};

// ---- Typing and the input method.

TEST_F(HeardSessionTest, EachKeyTypedIsHeardInTheDocumentACellAndTheFindField) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  // With the input method, on from the start as the settings have it by
  // default, closed: letters by their names, a capital told from a small
  // one, a digit.
  ASSERT_NO_FATAL_FAILURE(Walk({{kInputMethodKey, {kInputMethodOff}},
                                {"a b shift+c 1", {"えー", "びー", "おおもじ しー", "いち"}},
                                {"Return ctrl+k", {"ひょうけいせんのさくせい ダイアログ"}}}));
  // Enter walks from the rows to the columns, then makes the table.
  ASSERT_TRUE(Keys("Return Return") && WaitUntilGone(kTableDialogTitle));
  // The table's top rule above the first cell is said by its name, where
  // the voice had no word for it. In the table's first cell, then in the
  // find field, which opens the input method for its text: the character
  // typed, never the field's growing value. The find dialog's caption is
  // heard with its field, and the field is not read again after it.
  ASSERT_NO_FATAL_FAILURE(
      Walk({{"Up", {"けいせん"}},
            {"Down", {}},
            {"a b", {"えー", "びー"}},
            {"ctrl+f", {"けんさく ダイアログ けんさくするもじれつ コンボボックス くうはく"}},
            {kInputMethodKey, {kInputMethodOff}},
            {"a b", {"えー", "びー"}},
            {"Escape", {"パス"}}}));
  ExpectNoTextWas({"ab", "けんさくするもじれつ コンボボックス くうはく"});
  Quit(Changes::kDiscarded);
}

TEST_F(HeardSessionTest, TheInputMethodIsHeardFromOnToOffAndAltF2SaysItsState) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  // On from the start, as the settings have it by default.
  ASSERT_NO_FATAL_FAILURE(Walk({{"alt+F2", {kInputMethodOn}},
                                {kInputMethodKey, {kInputMethodOff}},
                                {"alt+F2", {kInputMethodOff}},
                                {kInputMethodKey, {kInputMethodOn}},
                                {"n i h o n g o", {"に", "ほ", "ん", "ご"}}}));
  // The first Space says the conversion, then each of its kanji by its
  // guide: 日本語.
  size_t mark = Mark();
  ASSERT_TRUE(Keys("space"));
  const std::optional<size_t> converted = WaitToHear("", mark);
  ASSERT_TRUE(converted) << HeardSince(mark);
  const std::string conversion = TextAt(*converted);
  ASSERT_TRUE(HeardInTurn({"にち、ぜんじつのじつ", "ほん、ほんぶのほん", "ご、げんごのご"}, mark));
  // The next candidates with their places, one of kana only named so.
  ASSERT_NO_FATAL_FAILURE(Walk({{"space", {"2/", "ひらがな"}},
                                {"Up", {"1/", "にち、ぜんじつのじつ"}},
                                {"Return", {conversion}},
                                {kInputMethodKey, {kInputMethodOff}},
                                {"alt+F2", {kInputMethodOff}}}));
  Quit(Changes::kDiscarded);
}

// A kanji candidate is heard as the reading it was typed as, which the
// voice left to itself reads as another word: 市場 typed いちば is no
// シジョウ, 人気 typed ひとけ no ニンキ. Its first kanji's guide shows the
// candidate holds kanji; the commit is heard as the conversion was.
TEST_F(HeardSessionTest, AKanjiCandidateIsHeardAsTheReadingItWasTypedAs) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  const struct {
    const char* romaji;
    const char* typed;
    const char* firstKanjiGuide;
    const char* misreading;
  } words[] = {{"ichiba", "いちば", "し、しないのし", "シジョウ"},
               {"hitoke", "ひとけ", "じん、ほうじんのじん", "ニンキ"}};
  for (const auto& word : words) {
    SCOPED_TRACE(word.romaji);
    ASSERT_TRUE(Type(word.romaji));
    const size_t mark = Mark();
    ASSERT_TRUE(Keys("space"));
    const std::optional<size_t> guide = WaitToHear(word.firstKanjiGuide, mark);
    ASSERT_TRUE(guide) << HeardSince(mark);
    // Said just before its guides; the echo of the last kana typed may
    // still come after the mark.
    EXPECT_EQ(TextAt(*guide - 1), word.typed) << HeardSince(mark);
    ASSERT_NO_FATAL_FAILURE(Walk({{"Return", {word.typed}}}));
  }
  ExpectNeverHeard({words[0].misreading, words[1].misreading});
  Quit(Changes::kDiscarded);
}

// The reading keys are Alt's, and a conversion showing leaves them to
// the program: Alt+F2 says the input state and Alt+F8 reads the line,
// where before the first did nothing and the second made the conversion
// half-width katakana as F8 does. The line read, the conversion comes
// back with its candidate chosen, heard again, and Enter commits it.
TEST_F(HeardSessionTest, TheReadingKeysReadWhileAConversionShowsAndLeaveItAsItWas) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_TRUE(Type("ichiba"));
  ASSERT_NO_FATAL_FAILURE(Walk({{"space", {"いちば"}},
                                {"space", {"いちば 2/"}},
                                {"alt+F2", {kInputMethodOn}},
                                {"alt+F8", {"はじめに", "いちば 2/"}},
                                {"Return", {"いちば"}}}));
  ExpectNeverHeard({"はんかく"});
  Quit(Changes::kDiscarded);
}

// A conversion still showing when the program is closed is part of the
// document: the save question is asked for it, and Yes saves it, where
// before the unchanged document closed at once and the conversion was lost.
TEST_F(HeardSessionTest, AConversionShowingWhenTheProgramClosesIsAskedForAndSaved) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_TRUE(Type("ichiba"));
  ASSERT_NO_FATAL_FAILURE(Walk({{"space", {"いちば"}}}));
  const size_t mark = Mark();
  ASSERT_TRUE(Keys("alt+F4"));
  ASSERT_TRUE(WaitForWindow(kMessageBoxTitle)) << HeardSince(mark);
  // The question in the program's own box, its default button heard so,
  // answered by its letter with the input method still on.
  ASSERT_TRUE(HeardInTurn({"へのへんこうをほぞんしますか? はい(Y) ボタン きてい"}, mark));
  ASSERT_TRUE(Keys("y"));
  EXPECT_EQ(WaitForExit(), 0) << HeardSince(mark);
  const std::optional<platform::SjisString> saved =
      platform::Utf8ToSjis(std::string("市場") + kChapterText);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ReadWhole(Home() / kChapterName), *saved);
}

// Brackets and marks typed in the reading stay as they were typed through
// the conversion, each told by its guide: 「本」（本）！ goes in as typed,
// where before the first Space made it 『本』(本)!.
TEST_F(HeardSessionTest, MarksTypedInAConversionStayAsTheyWereTyped) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  ASSERT_TRUE(Type("[hon](hon)!"));
  ASSERT_NO_FATAL_FAILURE(
      Walk({{"space",
             {"かぎかっこ", "ほん、ほんぶのほん", "かぎかっことじ", "ぜんかく まるかっこ",
              "ほん、ほんぶのほん", "ぜんかく まるかっことじ", "ぜんかく かんたんふ"}},
            {"Return", {"「ほん」"}}}));
  ExpectNeverHeard({"にじゅうかぎかっこ", "はんかく"});
  Quit(Changes::kDiscarded);
}

// A mark typed right after an n still waiting for its kana makes the ん
// and the mark at once: the mark is named as when it is typed alone,
// where before the two went to the voice as they are and the mark, which
// the voice says nothing for, went unheard.
TEST_F(HeardSessionTest, AMarkTypedAfterAWaitingNIsNamed) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  ASSERT_NO_FATAL_FAILURE(Walk({{"h o", {"ほ"}},
                                {"n bracketright", {"ん かぎかっことじ"}},
                                {"h o n exclam", {"ほ", "ん ぜんかく かんたんふ"}},
                                {"Escape", {}}}));
  Quit(Changes::kNone);
}

// Letters typed at once behind Ctrl+N, faster than the new document's
// window shows, go into the new document, each heard once.
TEST_F(HeardSessionTest, LettersTypedRightAfterCtrlNAreInTheNewDocumentEachHeardOnce) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  ASSERT_NO_FATAL_FAILURE(Walk({{kInputMethodKey, {kInputMethodOff}}}));
  const size_t mark = Mark();
  ASSERT_TRUE(Run("xdotool key --delay 0 ctrl+n b c d"));
  ASSERT_TRUE(HeardInTurn({"でぃー"}, mark));
  // Alt+F8 reads the line the caret is on.
  ASSERT_NO_FATAL_FAILURE(Walk({{"alt+F8", {"bcd"}}}));
  const std::vector<HeardText> heard = speech_->Heard();
  for (const char* letter : {"びー", "しー", "でぃー"}) {
    EXPECT_EQ(std::count_if(heard.begin() + static_cast<std::ptrdiff_t>(mark), heard.end(),
                            [letter](const HeardText& text) { return text.text == letter; }),
              1)
        << letter << "; " << HeardSince(mark);
  }
  Quit(Changes::kDiscarded);
}

// Every key that changes a conversion is heard: the clause moved to and
// resized with its kanji told apart, the reading left by Backspace, the
// form a function key shows, and Esc's word with the reading it goes back
// to, from the form and from a candidate list; a last Esc cancels the
// reading, so the document is left unchanged.
TEST_F(HeardSessionTest, EditingAConversionIsHeardKeyByKey) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  ASSERT_TRUE(Type("watashinonamaeha"));
  ASSERT_NO_FATAL_FAILURE(Walk({{"space", {"し、しりつのし"}},
                                {"Right", {"なまえは", "めい、ちめいのめい"}},
                                {"shift+Left", {"なまえ", "めい、ちめいのめい"}},
                                {"BackSpace", {"わたしのなまえは"}},
                                {"BackSpace", {"わたしのなまえ"}},
                                {"F7", {"ワタシノナマエ", "かたかな"}},
                                {"Escape", {"パス", "わたしのなまえ"}},
                                {"space space", {"2/"}},
                                {"Escape", {"パス", "わたしのなまえ"}},
                                {"Escape", {"パス"}}}));
  Quit(Changes::kNone);
}

// Typing with Japanese input on, as a user of a Japanese input method
// expects it: each key heard as it is typed (a letter still waiting for
// its kana by its name, where before it was said only at the next key),
// Space the full-width space and Shift+Space the half-width one, and a
// letter that made no kana kept as typed through the conversion (k, not
// K).
TEST_F(HeardSessionTest, JapaneseInputTypesAsAUserOfAJapaneseInputMethodExpects) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  ASSERT_NO_FATAL_FAILURE(Walk({{"a b c", {"あ", "びー", "しー"}},
                                {"Escape", {}},
                                {"space", {"ぜんかく すぺーす"}},
                                {"shift+space", {"すぺーす"}},
                                {"k a k", {"けー", "か", "けー"}},
                                {"space", {"かk"}},
                                {"Return", {"かk"}}}));
  ExpectNeverHeard({"おおもじ"});
  Quit(Changes::kDiscarded);
}

// In a dialog that turns Japanese input on for its field: Alt+F2 says the
// input state, where before it said nothing in a dialog, and 変換
// reconverts the text selected in the field, its candidates heard as in
// any conversion.
TEST_F(HeardSessionTest, InTheFindFieldAltF2SaysTheInputStateAndConvertReconverts) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  ASSERT_NO_FATAL_FAILURE(
      Walk({{"a Return", {"あ"}},
            {"ctrl+f", {"けんさく ダイアログ けんさくするもじれつ コンボボックス くうはく"}},
            {"alt+F2", {kInputMethodOn}},
            {"n i h o n g o Return", {"にほんご"}},
            {"shift+Home", {}},
            {"Henkan_Mode", {"にほんご 2/", "ひらがな"}},
            {"Up", {"1/", "にち、ぜんじつのじつ"}},
            {"Return", {"にほんご"}},
            {kInputMethodKey, {kInputMethodOff}},
            {"alt+F2", {kInputMethodOff}},
            {"Escape", {"パス"}}}));
  Quit(Changes::kDiscarded);
}

// ---- Menus and dialogs.

TEST_F(HeardSessionTest, TheFileMenuIsReadItemByItemAndEscapeSaysThePass) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(Walk({{"alt+f", {"ファイル(F) メニュー しんきさくせい(N)"}},
                                {"Down", {"コントロール シフト F1"}},
                                {"Down", {"りれき"}},
                                {"Escape", {"ファイル(F)"}},
                                {"Escape", {"パス ぶんしょ 1の1の1"}}}));
  Quit(Changes::kNone);
}

// The table dialog's words read as a listener knows them, not as the
// analyser guessed them (表罫線 オモテケイセン, 行数 ユキスウ).
TEST_F(HeardSessionTest, TheTableDialogIsHeardInWordsAListenerKnows) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  const size_t mark = Mark();
  ASSERT_TRUE(Keys("ctrl+k"));
  const std::optional<size_t> dialog = WaitToHear("ひょうけいせんのさくせい ダイアログ", mark);
  ASSERT_TRUE(dialog) << HeardSince(mark);
  // Each field's range is heard with the field, not before any field.
  EXPECT_THAT(TextAt(*dialog), HasSubstr("ダイアログ ぎょうすう エディット 4 (1から999)"));
  ASSERT_NO_FATAL_FAILURE(
      Walk({{"Tab", {"れつすう エディット 3 (1から199)"}}, {"Escape", {"パス ぶんしょ 1の1の1"}}}));
  ExpectNeverHeard({"オモテ", "ユキスウ", "クダリスウ"});
  Quit(Changes::kNone);
}

// A choice is heard with the title of its group, and the program's words
// in Latin letters as words, never spelled out letter by letter.
TEST_F(HeardSessionTest, ChoicesAreHeardWithTheirGroupAndTheProgramsWordsAsWords) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(
      Walk({{"ctrl+p", {"いんさつ ダイアログ いんさつぶすう エディット 1"}},
            {"Tab", {"いんさつはんい ぶんしょぜんたい ラジオボタン チェック"}},
            {"Escape", {"パス"}},
            // The settings menu, the fifth of its items: file and editing.
            {"alt+f Left Left Down Down Down Down Return", {"ファイルとへんしゅうのせってい"}},
            {"Tab Tab Tab", {"ぎょうのぶんかつ えんたー ラジオボタン チェック"}},
            {"Tab Tab Tab Tab Tab", {"れくそらのふくすうきどうをかのうにする"}},
            {"Escape", {"パス"}}}));
  ExpectNeverHeard({"Enter", "LEXORA", "Lexora"});
  Quit(Changes::kNone);
}

// Alt+K, the letter of both the table menu and the settings menu, stops
// on the first; K again moves on to the settings menu and Enter opens it.
// Before, Alt+K opened the table menu at once and the settings menu could
// not be reached by its letter.
TEST_F(HeardSessionTest, AMenuLetterTwoMenusShareMovesOnToTheSecond) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(Walk({{"alt+k", {"メニューバー ひょうけいせん(K)"}},
                                {"k", {"かんきょう(K)"}},
                                {"Return", {"かんきょう(K) メニュー しきべつよみ(D)"}},
                                {"Escape Escape", {"パス"}}}));
  Quit(Changes::kNone);
}

// A drop-down list opened by Space says so with its item, and its closing
// with the item kept; Ctrl+A in a field says its text is selected. All
// three went in silence before.
TEST_F(HeardSessionTest, AListOpenedAndClosedAndAFieldsTextSelectedAreHeard) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(
      Walk({{"ctrl+shift+F10", {"ページせってい ダイアログ ようしサイズ コンボボックス A4"}},
            {"space", {"てんかい A4", "A5"}},
            {"Escape", {"おりたたみ A5"}},
            {"Escape", {"パス"}},
            {"ctrl+f", {"けんさく ダイアログ"}},
            {kInputMethodKey, {kInputMethodOff}},
            {"a b", {"えー", "びー"}},
            {"ctrl+a", {"すべてせんたく ab"}},
            {"Escape", {"パス"}}}));
  Quit(Changes::kNone);
}

// The window that shows a print's progress is heard by its name and the
// document it prints as it appears.
// The print's start guide interrupts whatever is being said: a speech
// server slower than the print's start drops the name, said a moment
// before, unspoken. Either the name was heard or the guide cut it off,
// never silence where the window appears.
TEST_F(HeardSessionTest, ThePrintProgressWindowIsHeardByItsNameAsItAppears) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(Walk({{"ctrl+p", {"いんさつ ダイアログ いんさつぶすう エディット 1"}}}));
  const size_t mark = Mark();
  ASSERT_TRUE(Keys("Return Return Return"));
  const std::optional<size_t> started = WaitToHear("いんさつ かいし", mark);
  ASSERT_TRUE(started) << HeardSince(mark);
  ASSERT_TRUE(WaitToHear("いんさつ おわり", *started + 1)) << HeardSince(mark);
  const std::optional<size_t> name =
      WaitToHear("いんさつ ダイアログ chapter.txt キャンセル ボタン", mark);
  const std::optional<size_t> runButton = WaitToHear("じっこう ボタン", mark);
  EXPECT_TRUE(name || (runButton && *runButton + 1 == *started)) << HeardSince(mark);
  Quit(Changes::kNone);
}

// The start-up folder of the file settings is said as the user knows it,
// as the save dialog says its folder, not as the program's drive.
TEST_F(HeardSessionTest, TheFileSettingsSayTheStartFolderAsTheUserKnowsIt) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  const size_t mark = Mark();
  // The settings menu, the fifth of its items: file and editing.
  ASSERT_TRUE(Keys("alt+f Left Left Down Down Down Down Return"));
  const std::optional<size_t> dialog =
      WaitToHear("ファイルとへんしゅうのせってい ダイアログ", mark);
  ASSERT_TRUE(dialog) << HeardSince(mark);
  EXPECT_THAT(TextAt(*dialog),
              HasSubstr("きどうじのぶんしょフォルダ エディット " + Home().string()));
  ExpectNeverHeard({"C:"});
  ASSERT_NO_FATAL_FAILURE(Walk({{"Escape", {"パス"}}}));
  Quit(Changes::kNone);
}

TEST_F(HeardSessionTest, TheSaveDialogSaysItsFolderAndEachKeyTypedIntoTheName) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  // A new document is saved in the home folder, said as the user knows it.
  const size_t mark = Mark();
  ASSERT_TRUE(Keys("F12"));
  const std::optional<size_t> dialog = WaitToHear("なまえをつけてほぞん ダイアログ", mark);
  ASSERT_TRUE(dialog) << HeardSince(mark);
  EXPECT_THAT(TextAt(*dialog), HasSubstr("ばしょ(I): " + Home().string()));
  ASSERT_TRUE(Keys("End shift+Home"));
  ASSERT_NO_FATAL_FAILURE(Walk({{"slash t m p", {"すらっしゅ"}}, {"Escape", {"パス"}}}));
  ExpectNoTextWas({"/t", "/tm", "/tmp"});
  Quit(Changes::kNone);
}

// The name field opens holding the document's name, selected: the name
// typed over it is the one the file is saved under.
TEST_F(HeardSessionTest, ANameTypedIntoTheSaveDialogIsTheSavedFilesName) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  size_t mark = Mark();
  ASSERT_TRUE(Keys("F12"));
  ASSERT_TRUE(WaitToHear("なまえをつけてほぞん ダイアログ", mark)) << HeardSince(mark);
  ASSERT_TRUE(Type("memo"));
  mark = Mark();
  ASSERT_TRUE(Keys("Return"));
  ASSERT_TRUE(WaitToHear("セーブ おわり", mark)) << HeardSince(mark);
  EXPECT_TRUE(fs::exists(Home() / "memo.lxc"));
  EXPECT_FALSE(fs::exists(Home() / "memo新規.lxc"));
  Quit(Changes::kNone);
}

// The history names a document's folder as the user knows it, the way
// the save dialog and Alt+F1 in the document do, never by the program's
// own drive letter: before, Alt+F1 in the list said "C:\" for the home.
TEST_F(HeardSessionTest, TheHistorySaysADocumentsFolderAsTheUserKnowsIt) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(Walk(
      {{"ctrl+F1", {std::string("りれきからよみこみ ダイアログ リストビュー ") + kChapterName}},
       {"alt+F1", {Home().string()}},
       {"Escape", {"パス"}}}));
  ExpectNeverHeard({"C:"});
  Quit(Changes::kNone);
}

// ---- Moving and reading.

// End and Home say where the caret is; a kanji moved onto alone is read
// by its common reading (行末 ぎょうまつ, not ユクスエ; 章 しょう, not アキラ).
TEST_F(HeardSessionTest, MovingIsHeardInWordsAListenerKnows) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(Walk({{"End", {"ぎょうまつ", "かいぎょう"}},
                                {"Home", {"トップ", "だい"}},
                                {"Right", {"いち"}},
                                {"Right", {"しょう"}}}));
  ExpectNeverHeard({"ユクスエ", "アキラ"});
  Quit(Changes::kNone);
}

// The reader's own keys, the numeric keypad's with Num Lock off, ask the
// program for its reading commands: 0 says where the focus is, 5 the
// caret's place, 8 reads the line (the last here: a key pressed while a
// line is read stops the reading). Before, the reader had no keys and the
// program's callbacks went unused.
TEST_F(HeardSessionTest, TheReadersKeypadKeysSayWhereTheFocusIsAndReadTheLine) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(Walk({{"KP_Insert", {"レクソラ へんしゅうがめん chapter.txt 1の1の1"}},
                                {"Right Right Right", {"いち", "しょう"}},
                                {"KP_Begin", {"1の1の7"}},
                                {"KP_Up", {"ダイイチショウ はじめに"}}}));
  Quit(Changes::kNone);
}

// The voice is never handed silence: not the blank the program sends
// after its name at the start, nor the one before the character a move
// lands on at a line's start, nor a line's break after a line read aloud.
TEST_F(HeardSessionTest, NoBlankIsEverHeard) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(Walk({{"Up", {"だい", "トップ"}},
                                {"Right Left", {"だい", "トップ"}},
                                {"alt+F5", {"はじめに", "オワリ"}}}));
  constexpr std::string_view kFullWidthBlank = "　";
  for (const HeardText& heard : speech_->Heard()) {
    std::string text = heard.text;
    for (size_t at = text.find(kFullWidthBlank); at != std::string::npos;
         at = text.find(kFullWidthBlank))
      text.erase(at, kFullWidthBlank.size());
    EXPECT_NE(text.find_first_not_of(" \t\r\n"), std::string::npos)
        << "a blank was heard; " << HeardSince(0);
  }
  Quit(Changes::kNone);
}

// The About box says the program's name and version itself; its reading
// as it opens does not say them again. Tab on its only button says the
// button, where before Tab was met with silence.
TEST_F(HeardSessionTest, TheAboutBoxSaysItsVersionOnceAndTabSaysItsButton) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(Walk({{"alt+h a", {"レクソラ スリー バージョン"}},
                                {"Tab", {"OK ボタン きてい"}},
                                {"Return", {"ぶんしょ 1の1の1"}}}));
  ExpectNeverHeard({"ばーじょん", "バージョンじょうほう"});
  Quit(Changes::kNone);
}

// ---- Errors and the speech server.

TEST_F(HeardSessionTest, AnOpenErrorIsHeard) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(OpenTheBrokenFile());
  Quit(Changes::kNone);
}

TEST_F(HeardSessionTest, AfterAnOpenErrorTheDocumentAndTheCaretsPlaceAreHeard) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  ASSERT_NO_FATAL_FAILURE(Walk({{"Right Right", {"しょう"}}}));
  const size_t mark = Mark();
  ASSERT_NO_FATAL_FAILURE(OpenTheBrokenFile());
  ASSERT_TRUE(HeardInTurn({"リードエラー", std::string(kChapterName) + " 1の1の5"}, mark));
  Quit(Changes::kNone);
}

// The desktop restarts its speech under the running program while the
// user goes on through the line, a key every moment: by three seconds
// after the server is back, what a key does is heard again.
TEST_F(HeardSessionTest, SpeechIsHeardAgainWithinThreeSecondsOfAServerRestart) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheChapter());
  speech_->Stop();
  ASSERT_TRUE(speech_->Start()) << speech_->Output();
  const Clock::time_point back = Clock::now();
  const size_t mark = Mark();
  std::optional<Clock::duration> silence;
  for (int move = 0; Clock::now() - back < kHeardAgainWithin; ++move) {
    ASSERT_TRUE(Keys(move % 2 == 0 ? "Right" : "Left"));
    const Clock::time_point pressed = Clock::now();
    PumpUntil([&] {
      if (!silence && Mark() > mark) silence = Clock::now() - back;
      return Clock::now() - pressed >= kBetweenKeys;
    });
  }
  const size_t late = Mark();
  ASSERT_TRUE(Keys("End"));
  EXPECT_TRUE(HeardInTurn({"ぎょうまつ"}, late));
  if (!silence) silence = Clock::now() - back;
  EXPECT_LT(*silence, kHeardAgainWithin) << "the keys pressed meanwhile were not heard";
  std::printf("heard again %lld ms after the speech server was back\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(*silence).count()));
  Quit(Changes::kNone);
}

// ---- The rescue menu.

TEST_F(HeardSessionTest, TheRescueMenuIsHeardWhenShiftIsHeldAtTheStart) {
  ASSERT_TRUE(Run("xdotool keydown shift"));
  const std::optional<pid_t> started = Start({});
  const std::optional<unsigned long> menu =
      started ? WaitForWindow(kRescueMenuTitle) : std::nullopt;
  ASSERT_TRUE(Run("xdotool keyup shift"));
  ASSERT_TRUE(started);
  program_ = *started;
  ASSERT_TRUE(menu) << "no rescue menu";
  const std::optional<size_t> opened = WaitToHear("おたすけきどうメニュー ダイアログ", 0);
  ASSERT_TRUE(opened) << HeardSince(0);
  EXPECT_THAT(TextAt(*opened), HasSubstr("へんしゅうりれきをクリアしてきどう チェックボックス"));
  FocusOnServer(*menu);
  ASSERT_NO_FATAL_FAILURE(Walk({{"Tab", {"ウィンドウサイズ"}}}));
  ASSERT_TRUE(Keys("Escape") && WaitUntilGone(kRescueMenuTitle));
  ASSERT_NO_FATAL_FAILURE(TakeTheKeyboard(kUntitled, kUntitledHeard));
  Quit(Changes::kNone);
}

}  // namespace
}  // namespace apptest
