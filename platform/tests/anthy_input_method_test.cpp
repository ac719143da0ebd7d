#include "platform/anthy_input_method.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "platform/imm_words.h"
#include "platform/input.h"
#include "platform/input_reading.h"
#include "platform/romaji.h"
#include "platform/sjis.h"
#include "platform/sound.h"
#include "platform/tests/anthy_for_test.h"
#include "platform/window.h"
#include "platform/window_reading.h"

namespace {

using namespace platform;

std::string Sjis(const char* utf8) { return *Utf8ToSjis(utf8); }

TEST(RomajiReadingTest, TypedLettersBecomeKana) {
  const struct {
    const char* typed;
    const char* kana;
  } cases[] = {
      {"watashinonamaeha", "わたしのなまえは"},
      {"nihongo", "にほんご"},
      {"konnnichiha", "こんにちは"},
      {"kitte", "きって"},
      {"kyou", "きょう"},
      {"xtu", "っ"},
      {"la", "ぁ"},
      {"ra-men", "らーめん"},
      {"[a],.", "「あ」、。"},
      {"1!", "１！"},
      {"n'a", "んあ"},
  };
  for (const auto& c : cases) {
    RomajiReading reading;
    for (const char* p = c.typed; *p != '\0'; ++p) reading.Type(*p);
    reading.Flush();
    EXPECT_EQ(reading.Text(), c.kana) << c.typed;
  }
}

TEST(RomajiReadingTest, PendingLettersShowAndBackspaceTakesThemFirst) {
  RomajiReading reading;
  for (const char ch : std::string("kak")) reading.Type(ch);
  EXPECT_EQ(reading.Text(), "かk");
  EXPECT_TRUE(reading.Backspace());
  EXPECT_EQ(reading.Text(), "か");
  EXPECT_TRUE(reading.Backspace());
  EXPECT_FALSE(reading.Backspace());
}

TEST(RomajiReadingTest, FunctionKeyForms) {
  EXPECT_EQ(HiraganaToKatakana("にほんご"), "ニホンゴ");
  EXPECT_EQ(HiraganaToHalfWidthKatakana("がっこう"), "ｶﾞｯｺｳ");
  EXPECT_EQ(ToFullWidthLatin("ab1"), "ａｂ１");
}

// The input method over Anthy, with a home folder of the test's own.
class AnthyInputMethodTest : public ::testing::Test {
 protected:
  static void Spoken(const char* text, int event) {
    current->spoken_.push_back(text);
    current->told_.push_back((event == reader::kReadFocus ? "read " : "read in turn ") +
                             std::string(text));
  }
  // What the reader is told of typing and of the input method, one line
  // each, as the reader module would be handed it.
  static void Echoed(const char* text) { Heard(std::string("echo ") + text); }
  // A candidate said in other words than it shows is told with them.
  static void Candidate(const char* text, const char* spoken, int place, int count) {
    const std::string said =
        std::string(spoken) == text ? std::string() : " said " + std::string(spoken);
    Heard("candidate " + std::string(text) + said + " " + std::to_string(place) + "/" +
          std::to_string(count));
  }
  static void State(int state, int announce) {
    if (announce != 0) Heard("state " + std::to_string(state));
  }
  static void Heard(const std::string& line) {
    current->heard_.push_back(line);
    current->told_.push_back(line);
  }
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_IME_COMPOSITION && (lParam & GCS_RESULTSTR) != 0) {
      char result[64] = {};
      ImmGetCompositionStringA(ImmGetContext(window), GCS_RESULTSTR, result, sizeof(result) - 1);
      current->results_.push_back(result);
    }
    if (message == WM_IME_COMPOSITION) ++current->updates_;
    if (message == WM_IME_REQUEST && wParam == IMR_RECONVERTSTRING)
      return AnswerReconversionRequest(current->offered_, lParam);
    if (message == WM_CHAR) current->chars_.push_back(static_cast<char>(wParam));
    return DefWindowProc(window, message, wParam, lParam);
  }
  AnthyInputMethodTest() {
    current = this;
    SetWindowReader(Spoken);
    SetInputReader({Echoed, Candidate, State});
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "AnthyTestWindow";
    RegisterClass(windowClass);
    window_ = CreateWindowEx(0, "AnthyTestWindow", "", WS_VISIBLE, 0, 0, 100, 100, 0, 0, nullptr);
    SetFocus(window_);
    context_ = ImmGetContext(window_);
  }
  ~AnthyInputMethodTest() override {
    SetWindowReader(nullptr);
    SetInputReader({});
  }
  void SetUp() override { ASSERT_TRUE(anthy_.Started()); }

  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  void Key(BYTE vk, bool shift = false) {
    if (shift) keybd_event(VK_SHIFT, 0, 0, 0);
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    Pump();
  }
  void Type(const std::string& letters) {
    for (const char ch : letters) Key(static_cast<BYTE>(ch - 'a' + 'A'));
  }
  std::string Part(DWORD index) {
    std::string text(static_cast<size_t>(ImmGetCompositionStringA(context_, index, nullptr, 0)),
                     '\0');
    ImmGetCompositionStringA(context_, index, text.data(), static_cast<DWORD>(text.size()));
    return text;
  }
  std::vector<DWORD> Clauses() {
    const std::string bytes = Part(GCS_COMPCLAUSE);
    std::vector<DWORD> clauses(bytes.size() / sizeof(DWORD));
    std::memcpy(clauses.data(), bytes.data(), bytes.size());
    return clauses;
  }

  static inline AnthyInputMethodTest* current = nullptr;
  anthy_test::AnthyForTest anthy_;
  AnthyInputMethod ime_;
  ScopedInputMethod installed_{&ime_};
  HWND window_ = kNoWindow;
  HIMC context_ = kNoInputContext;
  std::vector<std::string> spoken_;
  std::vector<std::string> heard_;
  // Everything the reader was told, window readings with their kind, in
  // the order it was told.
  std::vector<std::string> told_;
  std::vector<std::string> results_;
  int updates_ = 0;
  // What the window offers to reconvert (CP932), and the characters it
  // was typed.
  std::string offered_;
  std::string chars_;
};

TEST_F(AnthyInputMethodTest, HankakuZenkakuOpensAndCloses) {
  EXPECT_FALSE(ImmGetOpenStatus(context_));
  Key(VK_KANJI);
  EXPECT_TRUE(ImmGetOpenStatus(context_));
  Key(VK_KANJI);
  EXPECT_FALSE(ImmGetOpenStatus(context_));
}

TEST_F(AnthyInputMethodTest, AReadingConvertsByClausesThatResize) {
  Key(VK_KANJI);
  Type("watashinonamaeha");
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("わたしのなまえは"));
  EXPECT_EQ(Part(GCS_COMPATTR), std::string(16, char{ATTR_INPUT}));
  Key(VK_SPACE);
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("私の名前は"));
  EXPECT_EQ(Clauses(), (std::vector<DWORD>{0, 4, 10})) << "私の|名前は";
  // The first clause is the target, the other converted; the cursor at it.
  EXPECT_EQ(Part(GCS_COMPATTR), std::string("\1\1\1\1\2\2\2\2\2\2"));
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_CURSORPOS, nullptr, 0), 0);
  EXPECT_EQ(Part(GCS_COMPREADSTR), Sjis("わたしのなまえは"));
  Key(VK_RIGHT);
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_CURSORPOS, nullptr, 0), 4);
  // Shift+Left leaves は to a clause of its own.
  Key(VK_LEFT, true);
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("私の名前は"));
  EXPECT_EQ(Clauses(), (std::vector<DWORD>{0, 4, 8, 10})) << "私の|名前|は";
  EXPECT_EQ(Part(GCS_COMPATTR), std::string("\2\2\2\2\1\1\1\1\2\2"));
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_CURSORPOS, nullptr, 0), 4);
  Key(VK_RETURN);
  EXPECT_EQ(results_, (std::vector<std::string>{Sjis("私の名前は")}));
}

TEST_F(AnthyInputMethodTest, SteppingShowsAndSpeaksTheCandidate) {
  Key(VK_KANJI);
  Type("nihongo");
  Key(VK_SPACE);
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("日本語"));
  Key(VK_SPACE);
  const DWORD size = ImmGetCandidateListA(context_, 0, nullptr, 0);
  ASSERT_GT(size, kCandidateListHeaderBytes);
  std::vector<uint8_t> block(size);
  auto* list = reinterpret_cast<CANDIDATELIST*>(block.data());
  ImmGetCandidateListA(context_, 0, list, size);
  EXPECT_EQ(list->dwSelection, 1u);
  const std::string second(reinterpret_cast<const char*>(block.data() + list->dwOffset[1]));
  EXPECT_EQ(Part(GCS_COMPSTR), second);
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_.back(), "candidate " + second + " 2/" + std::to_string(list->dwCount));
}

// The reading romaji make, in UTF-8.
std::string ToUtf8Reading(const char* typed) {
  RomajiReading reading;
  for (const char* p = typed; *p != '\0'; ++p) reading.Type(*p);
  reading.Flush();
  return reading.Text();
}

// Esc in a kanji choice, as a Japanese input method's user knows it: back
// to the reading, heard after what the window says of the Esc, and from
// the reading the composition is cancelled. Backspace and the function
// keys still work on a choice with its list open.
TEST_F(AnthyInputMethodTest, EscInAKanjiChoiceGoesBackToTheReadingThenCancels) {
  const std::map<std::string, BYTE> keys = {
      {"Space", VK_SPACE}, {"Esc", VK_ESCAPE}, {"Enter", VK_RETURN}, {"Back", VK_BACK},
      {"Right", VK_RIGHT}, {"F7", VK_F1 + 6},  {"F10", VK_F1 + 9},
  };
  const struct {
    const char* what;
    const char* typed;
    std::vector<std::string> keys;
    const char* composition;  // none when empty
    std::vector<std::string> committed;
    std::vector<std::string> toldAtTheLastKey;
  } cases[] = {
      {"Esc after the first conversion",
       "nihongo",
       {"Space", "Esc"},
       "にほんご",
       {},
       {"read in turn にほんご"}},
      {"Esc with the candidate list open",
       "nihongo",
       {"Space", "Space", "Esc"},
       "にほんご",
       {},
       {"read in turn にほんご"}},
      {"Esc on a later candidate",
       "nihongo",
       {"Space", "Space", "Space", "Esc"},
       "にほんご",
       {},
       {"read in turn にほんご"}},
      {"Esc on the second clause's list",
       "watashinonamaeha",
       {"Space", "Right", "Space", "Esc"},
       "わたしのなまえは",
       {},
       {"read in turn わたしのなまえは"}},
      {"Esc from katakana", "nihongo", {"F7", "Esc"}, "にほんご", {}, {"read in turn にほんご"}},
      {"a second Esc cancels", "nihongo", {"Space", "Space", "Esc", "Esc"}, "", {}, {}},
      {"Esc in the reading cancels", "nihongo", {"Esc"}, "", {}, {}},
      {"Enter after Esc commits the reading",
       "nihongo",
       {"Space", "Space", "Esc", "Enter"},
       "",
       {"にほんご"},
       {"read にほんご"}},
      {"Space after Esc converts anew",
       "nihongo",
       {"Space", "Space", "Esc", "Space"},
       "日本語",
       {},
       {"candidate 日本語 said にほんご 0/0"}},
      {"Backspace with the list open",
       "nihongo",
       {"Space", "Space", "Back"},
       "にほんご",
       {},
       {"read にほんご"}},
      {"F7 with the list open",
       "nihongo",
       {"Space", "Space", "F7"},
       "ニホンゴ",
       {},
       {"candidate ニホンゴ 0/0"}},
      {"F10 with the list open",
       "nihongo",
       {"Space", "Space", "F10"},
       "nihongo",
       {},
       {"candidate nihongo 0/0"}},
  };
  Key(VK_KANJI);
  for (const auto& c : cases) {
    results_.clear();
    Type(c.typed);
    size_t mark = 0;
    for (const std::string& key : c.keys) {
      mark = told_.size();
      Key(keys.at(key));
    }
    EXPECT_EQ(Part(GCS_COMPSTR), Sjis(c.composition)) << c.what;
    const bool aReading = std::string(c.composition) == ToUtf8Reading(c.typed);
    if (aReading) {
      EXPECT_EQ(Part(GCS_COMPATTR), std::string(Part(GCS_COMPSTR).size(), char{ATTR_INPUT}))
          << c.what << ": nothing converted";
    }
    EXPECT_EQ(ImmGetCandidateListA(context_, 0, nullptr, 0), 0u) << c.what << ": no list";
    std::vector<std::string> committed;
    for (const std::string& text : c.committed) committed.push_back(Sjis(text.c_str()));
    EXPECT_EQ(results_, committed) << c.what;
    std::vector<std::string> told;
    for (const std::string& line : c.toldAtTheLastKey) told.push_back(Sjis(line.c_str()));
    EXPECT_EQ(
        std::vector<std::string>(told_.begin() + static_cast<std::ptrdiff_t>(mark), told_.end()),
        told)
        << c.what;
    ImmNotifyIME(context_, NI_COMPOSITIONSTR, 0, CPS_CANCEL);
  }
}

// A blind user hears the input method: its opening and closing, the kana
// as the romaji make them, the conversion the first Space shows, each
// candidate with its place, and what Enter commits.
TEST_F(AnthyInputMethodTest, OpeningKanaConversionCandidatesAndCommitAreHeard) {
  Key(VK_KANJI);
  EXPECT_EQ(heard_, (std::vector<std::string>{"state 1"}));
  heard_.clear();
  Type("nihongo");
  EXPECT_EQ(heard_, (std::vector<std::string>{"echo n", "echo " + Sjis("に"), "echo h",
                                              "echo " + Sjis("ほ"), "echo n",
                                              "echo " + Sjis("ん") + "g", "echo " + Sjis("ご")}))
      << "each key as it is typed: a letter waiting for its kana, the kana it completes";
  heard_.clear();
  Key(VK_SPACE);
  const std::string first = Part(GCS_COMPSTR);
  EXPECT_EQ(first, Sjis("日本語"));
  Key(VK_SPACE);
  const std::optional<CandidateList> list = CurrentCandidateList(context_, 0);
  ASSERT_TRUE(list.has_value());
  ASSERT_GT(list->entries.size(), 1u);
  const std::string count = std::to_string(list->entries.size());
  Key(VK_UP);
  // 日本語 is said as the reading it was typed as; the kana candidate
  // needs no other words.
  const std::string said = " said " + Sjis("にほんご");
  ASSERT_EQ(list->entries[1], Sjis("にほんご"));
  EXPECT_EQ(heard_, (std::vector<std::string>{"candidate " + first + said + " 0/0",
                                              "candidate " + list->entries[1] + " 2/" + count,
                                              "candidate " + first + said + " 1/" + count}));
  heard_.clear();
  Key(VK_RETURN);
  EXPECT_EQ(results_, (std::vector<std::string>{first}));
  ASSERT_FALSE(spoken_.empty());
  EXPECT_EQ(spoken_.back(), Sjis("にほんご")) << "the commit is heard as its conversion was";
  Key(VK_KANJI);
  EXPECT_EQ(heard_, (std::vector<std::string>{"state 0"}));
}

// Keys typed with the input method closed are the window's: the input
// method tells nothing of them.
TEST_F(AnthyInputMethodTest, NothingIsHeardFromItWhileItIsClosed) {
  Type("ka");
  Key(VK_SPACE);
  EXPECT_EQ(heard_, std::vector<std::string>{});
  EXPECT_EQ(spoken_, std::vector<std::string>{});
}

TEST_F(AnthyInputMethodTest, FunctionKeysShowTheReadingsForms) {
  Key(VK_KANJI);
  Type("nihongo");
  Key(VK_F1 + 6);
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("ニホンゴ"));
  Key(VK_F1 + 7);
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("ﾆﾎﾝｺﾞ"));
  Key(VK_F1 + 9);
  EXPECT_EQ(Part(GCS_COMPSTR), "nihongo");
  Key(VK_RETURN);
  EXPECT_EQ(results_, (std::vector<std::string>{"nihongo"}));
}

TEST_F(AnthyInputMethodTest, BackspaceEditsTheReadingAndEmptyingItEnds) {
  Key(VK_KANJI);
  Type("ka");
  Key(VK_BACK);
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, nullptr, 0), 0);
  Key('A');
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("あ"));
}

// A RECONVERTSTRING block of `text` (CP932) whose part to convert is
// `length` bytes from `offset`.
std::vector<uint8_t> ReconversionBlock(const std::string& text, DWORD offset, DWORD length) {
  RECONVERTSTRING header;
  header.dwSize = static_cast<DWORD>(sizeof(header) + text.size() + 1);
  header.dwStrLen = static_cast<DWORD>(text.size());
  header.dwStrOffset = sizeof(header);
  header.dwCompStrOffset = header.dwTargetStrOffset = offset;
  header.dwCompStrLen = header.dwTargetStrLen = length;
  std::vector<uint8_t> block(header.dwSize, 0);
  std::memcpy(block.data(), &header, sizeof(header));
  std::memcpy(block.data() + sizeof(header), text.data(), text.size());
  return block;
}

bool SetReconversion(HIMC context, DWORD index, const std::vector<uint8_t>& block) {
  return ImmSetCompositionStringA(context, index, block.data(), static_cast<DWORD>(block.size()),
                                  nullptr, 0);
}

TEST_F(AnthyInputMethodTest, TextHandedToReconvertShowsItsConversionWithCandidates) {
  EXPECT_NE(ime_.Property(IGP_SETCOMPSTR) & SCS_CAP_SETRECONVERTSTRING, 0u);
  Key(VK_KANJI);
  const std::string text = "ab" + Sjis("日本語");
  const std::vector<uint8_t> block = ReconversionBlock(text, 2, 6);
  ASSERT_TRUE(SetReconversion(context_, SCS_QUERYRECONVERTSTRING, block));
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, nullptr, 0), 0) << "only asked";
  ASSERT_TRUE(SetReconversion(context_, SCS_SETRECONVERTSTRING, block));
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("日本語")) << "the part to convert, spelt as it was";
  EXPECT_EQ(Part(GCS_COMPATTR).front(), char{ATTR_TARGET_CONVERTED});
  const DWORD size = ImmGetCandidateListA(context_, 0, nullptr, 0);
  ASSERT_GT(size, kCandidateListHeaderBytes) << "the candidates show at once";
  std::vector<uint8_t> list(size);
  ImmGetCandidateListA(context_, 0, reinterpret_cast<CANDIDATELIST*>(list.data()), size);
  EXPECT_GT(reinterpret_cast<const CANDIDATELIST*>(list.data())->dwCount, 1u);
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_.back().rfind(
                "candidate " + Part(GCS_COMPSTR) + " said " + Sjis("にほんご") + " 1/", 0),
            0u)
      << "the candidate is heard, as the reading Anthy found for it";
  Key(VK_RETURN);
  EXPECT_EQ(results_, (std::vector<std::string>{Sjis("日本語")}));
}

TEST_F(AnthyInputMethodTest, AReconversionBlockThatDoesNotHoldItsPartsIsRefused) {
  Key(VK_KANJI);
  const std::string text = Sjis("日本語");
  const auto patched = [&](size_t field, DWORD value) {
    std::vector<uint8_t> block = ReconversionBlock(text, 0, 6);
    std::memcpy(block.data() + field * sizeof(DWORD), &value, sizeof(value));
    return block;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> block;
  } cases[] = {
      {"shorter than its header", std::vector<uint8_t>(16, 0)},
      {"a size past the bytes given", patched(0, 100)},
      {"the text inside the header", patched(3, 8)},
      {"the text past the block", patched(2, 64)},
      {"the part past the text", patched(5, 4)},
      {"nothing to convert", ReconversionBlock(text, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(SetReconversion(context_, SCS_QUERYRECONVERTSTRING, c.block)) << c.what;
    EXPECT_FALSE(SetReconversion(context_, SCS_SETRECONVERTSTRING, c.block)) << c.what;
  }
  EXPECT_FALSE(ImmSetCompositionStringA(context_, SCS_SETRECONVERTSTRING, nullptr, 0, nullptr, 0));
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, nullptr, 0), 0);
}

TEST_F(AnthyInputMethodTest, MeasuredKeyToCompositionAndSpaceToCandidate) {
  Key(VK_KANJI);
  Type("watashinonamaeh");
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  Key('A');
  const double keyMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  start = Clock::now();
  Key(VK_SPACE);
  const double spaceMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("key to composition %.3f ms, Space to first candidate %.3f ms\n", keyMs, spaceMs);
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("私の名前は"));
}

// Each key is heard as it is typed: a letter still waiting for its kana
// by its name, the kana it completes, and what appears at once (the ん or
// っ a letter makes of the one before it, with that letter).
TEST_F(AnthyInputMethodTest, EachKeyIsHeardAsItIsTyped) {
  const struct {
    const char* typed;
    std::vector<std::string> echoes;
  } cases[] = {
      {"abc", {"あ", "b", "c"}},
      {"kak", {"k", "か", "k"}},
      {"kka", {"k", "っk", "か"}},
      {"nk", {"n", "んk"}},
  };
  Key(VK_KANJI);
  for (const auto& c : cases) {
    heard_.clear();
    Type(c.typed);
    std::vector<std::string> echoes;
    for (const std::string& echo : c.echoes) echoes.push_back("echo " + Sjis(echo.c_str()));
    EXPECT_EQ(heard_, echoes) << c.typed;
    ImmNotifyIME(context_, NI_COMPOSITIONSTR, 0, CPS_CANCEL);
  }
}

// Anthy offers a letter that made no kana in capitals first; the
// conversion keeps it as it was typed.
TEST_F(AnthyInputMethodTest, ALetterWaitingForItsKanaKeepsItsCaseThroughTheConversion) {
  Key(VK_KANJI);
  Type("kak");
  Key(VK_SPACE);
  const std::string converted = Part(GCS_COMPSTR);
  ASSERT_FALSE(converted.empty());
  EXPECT_EQ(converted.back(), 'k') << converted;
  Key(VK_RETURN);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_.front().back(), 'k') << results_.front();
}

// Space with nothing composing types the full-width space a Japanese
// writer indents with, as the input method's result; Shift+Space leaves
// the window its half-width one, as does Space with the input method
// closed.
TEST_F(AnthyInputMethodTest, SpaceTypesAFullWidthSpaceAndShiftSpaceAHalfWidthOne) {
  const std::string fullWidthSpace = "\x81\x40";
  Key(VK_KANJI);
  Key(VK_SPACE);
  EXPECT_EQ(results_, std::vector<std::string>{fullWidthSpace});
  EXPECT_EQ(chars_, fullWidthSpace);
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, nullptr, 0), 0);
  chars_.clear();
  Key(VK_SPACE, true);
  EXPECT_EQ(chars_, " ");
  Key(VK_KANJI);
  chars_.clear();
  Key(VK_SPACE);
  EXPECT_EQ(chars_, " ");
  EXPECT_EQ(results_.size(), 1u);
}

// 変換 with nothing composing asks the window for the text it offers to
// reconvert (its selection) and shows that text's conversion with its
// candidates, heard as any candidate is; a window that offers nothing
// gets nothing, not the key.
TEST_F(AnthyInputMethodTest, ConvertReconvertsWhatTheWindowOffers) {
  Key(VK_KANJI);
  Key(VK_CONVERT);
  EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, nullptr, 0), 0);
  EXPECT_EQ(chars_, "");
  offered_ = Sjis("日本語");
  Key(VK_CONVERT);
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("日本語")) << "spelt as it was";
  const std::optional<CandidateList> list = CurrentCandidateList(context_, 0);
  ASSERT_TRUE(list.has_value()) << "the candidates show at once";
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_.back().rfind("candidate " + Sjis("日本語") + " said " + Sjis("にほんご") + " " +
                                    std::to_string(list->selection + 1) + "/",
                                0),
            0u)
      << heard_.back();
  Key(VK_RETURN);
  EXPECT_EQ(results_, std::vector<std::string>{Sjis("日本語")});
}

// A composition its window cancels to put it aside (while the user reads
// a line, or around a dialog) and sets again as it showed comes back as it
// was: a letter still waiting for its kana still waits, a reading is still
// a reading (the next Space converts it first, not to a later candidate),
// and resized clauses keep their sizes.
TEST_F(AnthyInputMethodTest, ACompositionPutAsideAndSetAgainComesBackAsItWas) {
  Key(VK_KANJI);
  const auto putAsideAndBack = [this] {
    const std::string text = Part(GCS_COMPSTR);
    const std::string reading = Part(GCS_COMPREADSTR);
    ImmNotifyIME(context_, NI_COMPOSITIONSTR, 0, CPS_CANCEL);
    EXPECT_EQ(ImmGetCompositionStringA(context_, GCS_COMPSTR, nullptr, 0), 0);
    EXPECT_TRUE(ImmSetCompositionStringA(context_, SCS_SETSTR, text.data(),
                                         static_cast<DWORD>(text.size()), reading.data(),
                                         static_cast<DWORD>(reading.size())));
    EXPECT_EQ(Part(GCS_COMPSTR), text);
  };

  Type("kak");
  putAsideAndBack();
  EXPECT_EQ(Part(GCS_COMPATTR), std::string(3, char{ATTR_INPUT}));
  Key('A');
  EXPECT_EQ(Part(GCS_COMPSTR), Sjis("かか")) << "the k still waited";
  ImmNotifyIME(context_, NI_COMPOSITIONSTR, 0, CPS_CANCEL);

  Type("watashiha");
  Key(VK_SPACE);
  const std::string firstConversion = Part(GCS_COMPSTR);
  Key(VK_ESCAPE);
  putAsideAndBack();
  EXPECT_EQ(Part(GCS_COMPATTR), std::string(8, char{ATTR_INPUT})) << "still a reading";
  Key(VK_SPACE);
  EXPECT_EQ(Part(GCS_COMPSTR), firstConversion);
  EXPECT_EQ(ImmGetCandidateListA(context_, 0, nullptr, 0), 0u) << "no list: the first conversion";
  ImmNotifyIME(context_, NI_COMPOSITIONSTR, 0, CPS_CANCEL);

  Type("watashinonamaeha");
  Key(VK_SPACE);
  Key(VK_RIGHT);
  Key(VK_LEFT, true);
  ASSERT_EQ(Clauses(), (std::vector<DWORD>{0, 4, 8, 10})) << "私の|名前|は";
  putAsideAndBack();
  EXPECT_EQ(Clauses(), (std::vector<DWORD>{0, 4, 8, 10}));
  Key(VK_RETURN);
  EXPECT_EQ(results_, std::vector<std::string>{Sjis("私の名前は")});
}

// The input method has no properties to show: asked for them, it beeps
// and says so, where before nothing at all happened.
TEST_F(AnthyInputMethodTest, AskedForItsPropertiesItBeepsAndSaysItHasNone) {
  RecordingAudioBackend audio;
  const ScopedAudioBackend installed(audio);
  EXPECT_FALSE(ImmConfigureIMEA(GetKeyboardLayout(0), window_, IME_CONFIG_GENERAL, nullptr));
  EXPECT_EQ(audio.Streams().size(), 1u);
  EXPECT_EQ(spoken_, std::vector<std::string>{Sjis("日本語入力のプロパティはありません")});
}

}  // namespace
