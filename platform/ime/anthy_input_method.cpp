#include "platform/anthy_input_method.h"

#include <anthy/anthy.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/anthy_life.h"
#include "platform/anthy_word_dictionary.h"
#include "platform/candidate_window.h"
#include "platform/input.h"
#include "platform/input_reading.h"
#include "platform/reader_channel.h"
#include "platform/romaji.h"
#include "platform/sjis.h"
#include "platform/sound.h"

namespace platform {

namespace {

constexpr DWORD kCandidateList = 0;
constexpr uint8_t kHiraganaKey = VK_F1 + 5;
constexpr uint8_t kKatakanaKey = VK_F1 + 6;
constexpr uint8_t kHalfKatakanaKey = VK_F1 + 7;
constexpr uint8_t kFullLatinKey = VK_F1 + 8;
constexpr uint8_t kLatinKey = VK_F1 + 9;
constexpr int kSegmentBytes = 1024;

std::string ToCp932(const std::string& utf8) {
  const std::optional<SjisString> sjis = Utf8ToSjis(utf8);
  return sjis ? *sjis : std::string();
}

std::string ToUtf8(const std::string& cp932) {
  const std::optional<std::string> utf8 = SjisToUtf8(cp932);
  return utf8 ? *utf8 : std::string();
}

enum class Stage { kInput, kConverting, kForm };

bool IsToggle(const ImeKey& key) { return key.vk == VK_KANJI || (key.alt && key.vk == VK_OEM_3); }

bool IsModifier(uint8_t vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

bool Typable(const ImeKey& key) {
  return !key.control && !key.alt && key.character > ' ' && key.character < 0x7F;
}

// Keys the input method takes with nothing composing besides the letters:
// Space, which types the full-width space (Shift+Space is the window's
// half-width one), and 変換, which reconverts what the window offers.
bool TakenWhileIdle(const ImeKey& key) {
  if (key.control || key.alt) return false;
  return (key.vk == VK_SPACE && !key.shift) || key.vk == VK_CONVERT;
}

constexpr char kFullWidthSpace[] = "\x81\x40";
constexpr char kNoProperties[] = "日本語入力のプロパティはありません";

// CP932 codes of the kana that words are read in.
constexpr uint16_t kHiraganaFirst = 0x829F;
constexpr uint16_t kHiraganaLast = 0x82F1;
constexpr uint16_t kKatakanaFirst = 0x8340;
constexpr uint16_t kKatakanaLast = 0x8396;

// Whether a clause's reading (UTF-8) holds no kana: marks as the romaji
// make them (brackets, punctuation), digits, or letters that made no kana.
// Such a clause was typed as it is meant.
bool WithoutKana(const std::string& utf8) {
  const std::string text = ToCp932(utf8);
  if (text.empty()) return false;
  for (size_t at = 0; at < text.size(); at += CharLengthAt(text, at)) {
    const uint16_t code = CharCodeAt(text, at);
    if ((code >= kHiraganaFirst && code <= kHiraganaLast) ||
        (code >= kKatakanaFirst && code <= kKatakanaLast))
      return false;
  }
  return true;
}

}  // namespace

struct AnthyInputMethod::Session {
  RomajiReading reading;
  std::string typed;  // the letters as typed, for the Latin forms
  Stage stage = Stage::kInput;
  std::string form;  // UTF-8, for Stage::kForm
  anthy_context_t anthy = nullptr;
  int segment = 0;
  std::vector<int> chosen;
  bool listShown = false;
  // The input method's one candidate window, shared by its sessions.
  CandidateWindow* candidates = nullptr;

  Session() {
    anthy = anthy_create_context();
    if (anthy != nullptr) anthy_context_set_encoding(anthy, ANTHY_UTF8_ENCODING);
  }
  ~Session() {
    if (anthy != nullptr) anthy_release_context(anthy);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Composing() const { return stage != Stage::kInput || !reading.Empty(); }

  int Segments() const {
    anthy_conv_stat stat{};
    if (anthy == nullptr || anthy_get_stat(anthy, &stat) != 0) return 0;
    return stat.nr_segment;
  }
  int Candidates(int index) const {
    anthy_segment_stat stat{};
    if (anthy_get_segment_stat(anthy, index, &stat) != 0) return 0;
    return stat.nr_candidate;
  }
  std::string Candidate(int index, int candidate) const {
    char buffer[kSegmentBytes] = {};
    if (anthy_get_segment(anthy, index, candidate, buffer, sizeof(buffer)) < 0) return {};
    return buffer;
  }

  bool Convert(const std::string& utf8) {
    if (anthy == nullptr || anthy_set_string(anthy, utf8.c_str()) != 0) return false;
    stage = Stage::kConverting;
    segment = 0;
    chosen.assign(static_cast<size_t>(Segments()), 0);
    KeepAsTyped();
    return !chosen.empty();
  }

  // A clause without kana starts on what was typed: Anthy offers other
  // forms first (『 for 「, a half-width ! for ！, K for a k that made no
  // kana).
  void KeepAsTyped() {
    for (int i = 0; i < static_cast<int>(chosen.size()); ++i) {
      const std::string reading = Candidate(i, NTH_UNCONVERTED_CANDIDATE);
      if (!WithoutKana(reading)) continue;
      for (int c = 0; c < Candidates(i); ++c) {
        if (Candidate(i, c) == reading) {
          chosen[static_cast<size_t>(i)] = c;
          break;
        }
      }
    }
  }

  // Chooses clause by clause the longest candidate that goes on spelling
  // `utf8`, so that a composition set again shows the candidates it
  // showed; a clause none of whose candidates fits ends the choosing.
  void ChooseSpelling(const std::string& utf8) {
    size_t at = 0;
    for (int i = 0; i < static_cast<int>(chosen.size()); ++i) {
      int best = -1;
      size_t bestLength = 0;
      for (int c = 0; c < Candidates(i); ++c) {
        const std::string candidate = Candidate(i, c);
        if (candidate.size() > bestLength && utf8.compare(at, candidate.size(), candidate) == 0) {
          best = c;
          bestLength = candidate.size();
        }
      }
      if (best < 0) return;
      chosen[static_cast<size_t>(i)] = best;
      at += bestLength;
    }
  }

  // The clause whose bytes `attributes` mark as the target becomes the
  // current one (the candidate list is that clause's).
  void TargetMarkedClause(const std::string& attributes) {
    const size_t marked = attributes.find(static_cast<char>(ATTR_TARGET_CONVERTED));
    if (marked == std::string::npos) return;
    const std::vector<DWORD> clauses = Build().clauses;
    for (size_t i = 0; i + 1 < clauses.size(); ++i) {
      if (marked >= clauses[i] && marked < clauses[i + 1]) segment = static_cast<int>(i);
    }
  }

  void Reset() {
    reading.Clear();
    typed.clear();
    stage = Stage::kInput;
    form.clear();
    segment = 0;
    chosen.clear();
    if (anthy != nullptr) anthy_reset_context(anthy);
  }

  // The composition in CP932: clauses while converting, else one run.
  Composition Build() const {
    Composition comp;
    if (stage != Stage::kConverting) {
      comp.text = ToCp932(stage == Stage::kForm ? form : reading.Text());
      comp.reading = ToCp932(reading.Kana());
      const uint8_t attribute = stage == Stage::kForm ? ATTR_TARGET_CONVERTED : ATTR_INPUT;
      comp.attributes.assign(comp.text.size(), attribute);
      comp.clauses = {0, static_cast<DWORD>(comp.text.size())};
      comp.cursor = static_cast<DWORD>(comp.text.size());
      comp.readingAttributes.assign(comp.reading.size(), attribute);
      comp.readingClauses = {0, static_cast<DWORD>(comp.reading.size())};
      return comp;
    }
    comp.clauses.push_back(0);
    comp.readingClauses.push_back(0);
    for (int i = 0; i < static_cast<int>(chosen.size()); ++i) {
      const std::string text = ToCp932(Candidate(i, chosen[static_cast<size_t>(i)]));
      const std::string kana = ToCp932(Candidate(i, NTH_UNCONVERTED_CANDIDATE));
      if (i == segment) comp.cursor = static_cast<DWORD>(comp.text.size());
      const uint8_t attribute = i == segment ? ATTR_TARGET_CONVERTED : ATTR_CONVERTED;
      comp.text += text;
      comp.attributes.insert(comp.attributes.end(), text.size(), attribute);
      comp.clauses.push_back(static_cast<DWORD>(comp.text.size()));
      comp.reading += kana;
      comp.readingAttributes.insert(comp.readingAttributes.end(), kana.size(), attribute);
      comp.readingClauses.push_back(static_cast<DWORD>(comp.reading.size()));
    }
    return comp;
  }

  // Commits what is shown; Anthy learns the chosen candidates.
  std::string Commit() {
    if (stage == Stage::kForm) return form;
    if (stage == Stage::kInput) {
      reading.Flush();
      return reading.Text();
    }
    std::string result;
    for (int i = 0; i < static_cast<int>(chosen.size()); ++i) {
      result += Candidate(i, chosen[static_cast<size_t>(i)]);
      anthy_commit_segment(anthy, i, chosen[static_cast<size_t>(i)]);
    }
    return result;
  }

  // The words a clause's candidate is said in (CP932).
  std::string Spoken(int index, int candidate) const {
    return SpokenCandidate(ToCp932(Candidate(index, candidate)),
                           ToCp932(Candidate(index, NTH_UNCONVERTED_CANDIDATE)));
  }
  // The words the conversion shown is said in, clause by clause.
  std::string SpokenConversion() const {
    std::string spoken;
    for (int i = 0; i < static_cast<int>(chosen.size()); ++i)
      spoken += Spoken(i, chosen[static_cast<size_t>(i)]);
    return spoken;
  }

  CandidateList List() const {
    CandidateList list;
    const int count = Candidates(segment);
    for (int i = 0; i < count; ++i) list.entries.push_back(ToCp932(Candidate(segment, i)));
    list.selection = static_cast<DWORD>(chosen[static_cast<size_t>(segment)]);
    list.pageStart = list.selection / list.pageSize * list.pageSize;
    return list;
  }
};

AnthyLife::~AnthyLife() {
  if (!started) return;
  dictionaryPrepared = false;
  anthy_quit();
}

bool AnthyInputMethod::StartAnthy(const std::string& homeFolder) {
  AnthyLife& life = TheAnthyLife();
  std::lock_guard lock(life.mutex);
  if (life.started) return true;
  // Anthy would take the password file's home, where the user's $HOME
  // is where the private dictionary's file is made: it is told the one
  // folder both use.
  const char* const environmentHome = std::getenv("HOME");
  const std::string home =
      !homeFolder.empty() ? homeFolder : std::string(environmentHome ? environmentHome : "");
  if (!home.empty()) anthy_conf_override("HOME", home.c_str());
  life.started = anthy_init() == 0;
  // Without a private dictionary the input method still converts.
  if (life.started) PreparePrivateDictionary(home);
  return life.started;
}

void AnthyInputMethod::StopAnthy() {
  AnthyLife& life = TheAnthyLife();
  std::lock_guard lock(life.mutex);
  if (!life.started) return;
  ClosePrivateDictionary();
  anthy_quit();
  life.started = false;
}

AnthyInputMethod::AnthyInputMethod() = default;
AnthyInputMethod::~AnthyInputMethod() = default;

std::string AnthyInputMethod::Description() const { return "Lexora Anthy"; }

DWORD AnthyInputMethod::Property(DWORD index) const {
  return index == IGP_SETCOMPSTR ? SCS_CAP_COMPSTR | SCS_CAP_SETRECONVERTSTRING : 0;
}

std::unique_ptr<AnthyInputMethod::Session> AnthyInputMethod::NewSession() {
  auto session = std::make_unique<Session>();
  session->candidates = &candidates_;
  return session;
}

AnthyInputMethod::Session& AnthyInputMethod::SessionOf(HIMC context) {
  std::unique_ptr<Session>& session = sessions_[context];
  if (!session) session = NewSession();
  return *session;
}

bool AnthyInputMethod::TakesKey(HIMC context, const ImeKey& key) {
  if (IsToggle(key)) return true;
  // Alt's keys are the program's (its menus, the reading keys) even while a
  // conversion shows: Alt+F8 reads the line rather than working as F8.
  if (!ImmGetOpenStatus(context) || IsModifier(key.vk) || key.alt) return false;
  const auto found = sessions_.find(context);
  if (found != sessions_.end() && found->second->Composing()) return true;
  return Typable(key) || TakenWhileIdle(key);
}

namespace {

void Show(HIMC context, const AnthyInputMethod::Session& session, DWORD changed) {
  if (!session.Composing()) {
    EndComposition(context);
    return;
  }
  UpdateComposition(context, session.Build(), changed);
}

constexpr DWORD kAllParts = GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS |
                            GCS_DELTASTART | GCS_COMPREADSTR | GCS_COMPREADATTR |
                            GCS_COMPREADCLAUSE;

void HideList(HIMC context, AnthyInputMethod::Session& session) {
  if (!session.listShown) return;
  session.listShown = false;
  session.candidates->Hide();
  SetCandidateList(context, kCandidateList, std::nullopt);
}

// Shows the list at the current candidate and speaks it with its place.
void ShowList(HIMC context, AnthyInputMethod::Session& session) {
  const CandidateList list = session.List();
  session.listShown = true;
  SetCandidateList(context, kCandidateList, list);
  // Told first, the window the context types into has placed the list.
  session.candidates->Show(context, kCandidateList, list);
  if (list.selection < list.entries.size()) {
    ReportCandidate(list.entries[list.selection],
                    session.Spoken(session.segment, static_cast<int>(list.selection)),
                    static_cast<int>(list.selection + 1), static_cast<int>(list.entries.size()));
  }
}

// The clause the keys now work on, heard as a conversion is, its
// characters told apart.
void SayTargetClause(const AnthyInputMethod::Session& session) {
  const int chosen = session.chosen[static_cast<size_t>(session.segment)];
  ReportCandidate(ToCp932(session.Candidate(session.segment, chosen)),
                  session.Spoken(session.segment, chosen), 0, 0);
}

void Step(HIMC context, AnthyInputMethod::Session& session, int by) {
  const int count = session.Candidates(session.segment);
  if (count <= 0) return;
  int& chosen = session.chosen[static_cast<size_t>(session.segment)];
  chosen = ((chosen + by) % count + count) % count;
  Show(context, session, kAllParts);
  ShowList(context, session);
}

// The commit is heard in the words its conversion was.
void Finish(HIMC context, AnthyInputMethod::Session& session) {
  HideList(context, session);
  const bool converted = session.stage == Stage::kConverting;
  const std::string spoken = converted ? session.SpokenConversion() : std::string();
  const std::string result = session.Commit();
  const std::string reading = session.reading.Kana();
  session.Reset();
  if (!result.empty()) {
    SendCompositionResult(context, ToCp932(result), ToCp932(reading));
    ReportInputMethodText(converted ? spoken : ToCp932(result));
  }
  EndComposition(context);
}

void Cancel(HIMC context, AnthyInputMethod::Session& session) {
  HideList(context, session);
  session.Reset();
  EndComposition(context);
}

void ShowForm(HIMC context, AnthyInputMethod::Session& session, uint8_t vk) {
  HideList(context, session);
  session.reading.Flush();
  const std::string kana = session.reading.Text();
  switch (vk) {
    case kKatakanaKey:
      session.form = HiraganaToKatakana(kana);
      break;
    case kHalfKatakanaKey:
      session.form = HiraganaToHalfWidthKatakana(kana);
      break;
    case kFullLatinKey:
      session.form = ToFullWidthLatin(session.typed);
      break;
    case kLatinKey:
      session.form = session.typed;
      break;
    default:
      session.form = kana;
      break;
  }
  session.stage = Stage::kForm;
  Show(context, session, kAllParts);
  const std::string form = ToCp932(session.form);
  ReportCandidate(form, form, 0, 0);
}

void MoveSegment(HIMC context, AnthyInputMethod::Session& session, int by) {
  const int count = static_cast<int>(session.chosen.size());
  session.segment = ((session.segment + by) % count + count) % count;
  HideList(context, session);
  Show(context, session, kAllParts);
  SayTargetClause(session);
}

void Resize(HIMC context, AnthyInputMethod::Session& session, int by) {
  HideList(context, session);
  anthy_resize_segment(session.anthy, session.segment, by);
  // The clauses from the resized one on are made anew.
  const int count = session.Segments();
  session.chosen.resize(static_cast<size_t>(count), 0);
  for (int i = session.segment; i < count; ++i) session.chosen[static_cast<size_t>(i)] = 0;
  Show(context, session, kAllParts);
  SayTargetClause(session);
}

// A conversion, its candidate list or a form goes, and the reading it was
// made of shows again, still composing. Shown again, the composition
// tells its window that an Esc did not end it, so that what Enter commits
// next goes in.
void BackToReading(HIMC context, AnthyInputMethod::Session& session) {
  HideList(context, session);
  session.stage = Stage::kInput;
  session.chosen.clear();
  session.form.clear();
  Show(context, session, kAllParts);
}

// Each key is heard as it is typed: what it made appear in the reading
// shown, from the first character it changed (the letter still waiting
// for its kana, the kana it completed, or both, as ん with the letter
// after it).
void EchoTyped(const std::string& before, const std::string& after) {
  const auto same = std::mismatch(before.begin(), before.end(), after.begin(), after.end()).second;
  ReportInputMethodTyped(ToCp932(std::string(same, after.end())));
}

// Typed as a key is, heard as one where the window takes text.
void TypeFullWidthSpace(HIMC context) {
  ReportKeyTyped(ContextWindow(context), kFullWidthSpace);
  SendCompositionResult(context, kFullWidthSpace, kFullWidthSpace);
}

// Text handed to reconvert becomes a conversion of its own, its first
// clause's candidates shown at once, as a conversion by Space shows them
// on the second press.
bool Reconvert(HIMC context, AnthyInputMethod::Session& session, const std::string& text) {
  const std::string utf8 = ToUtf8(text);
  if (utf8.empty()) return false;
  HideList(context, session);
  session.Reset();
  anthy_set_reconversion_mode(session.anthy, ANTHY_RECONVERT_ALWAYS);
  if (!session.Convert(utf8)) {
    session.Reset();
    return false;
  }
  session.ChooseSpelling(utf8);
  Show(context, session, kAllParts);
  ShowList(context, session);
  return true;
}

}  // namespace

void AnthyInputMethod::ProcessKey(HIMC context, const ImeKey& key) {
  if (IsToggle(key)) {
    ImmSetOpenStatus(context, !ImmGetOpenStatus(context));
    ReportInputState(true);
    return;
  }
  Session& session = SessionOf(context);
  if (!session.Composing() && TakenWhileIdle(key)) {
    if (key.vk == VK_SPACE) {
      TypeFullWidthSpace(context);
    } else if (const std::optional<std::string> offered = RequestReconversion(context)) {
      Reconvert(context, session, *offered);
    }
    return;
  }
  const bool typed = Typable(key);
  if (session.stage != Stage::kInput && typed) Finish(context, session);
  if (typed) {
    const std::string before = session.reading.Text();
    session.reading.Type(key.character);
    session.typed += key.character;
    Show(context, session, kAllParts);
    EchoTyped(before, session.reading.Text());
    return;
  }
  const bool converting = session.stage == Stage::kConverting;
  switch (key.vk) {
    case VK_SPACE:
    case VK_CONVERT:
      if (converting) {
        Step(context, session, key.shift ? -1 : 1);
      } else {
        session.reading.Flush();
        if (session.Convert(session.reading.Kana())) {
          Show(context, session, kAllParts);
          ReportCandidate(session.Build().text, session.SpokenConversion(), 0, 0);
        }
      }
      return;
    case VK_DOWN:
    case VK_UP:
      if (converting) Step(context, session, key.vk == VK_DOWN ? 1 : -1);
      return;
    case VK_LEFT:
    case VK_RIGHT:
      if (!converting) return;
      if (key.shift)
        Resize(context, session, key.vk == VK_RIGHT ? 1 : -1);
      else
        MoveSegment(context, session, key.vk == VK_RIGHT ? 1 : -1);
      return;
    case VK_RETURN:
      Finish(context, session);
      return;
    case VK_ESCAPE:
      if (session.stage == Stage::kInput) {
        Cancel(context, session);
        return;
      }
      BackToReading(context, session);
      // The window says its own word for Esc first; the reading follows it
      // rather than cutting it short.
      if (session.Composing()) ReportInputMethodTextInTurn(session.Build().text);
      return;
    case VK_BACK:
      if (session.stage != Stage::kInput) {
        BackToReading(context, session);
      } else {
        session.reading.Backspace();
        if (!session.typed.empty()) session.typed.pop_back();
        Show(context, session, kAllParts);
      }
      // The reading left is heard, back from a conversion or shortened.
      if (session.Composing()) ReportInputMethodText(session.Build().text);
      return;
    default:
      if (key.vk >= kHiraganaKey && key.vk <= kLatinKey) ShowForm(context, session, key.vk);
      return;
  }
}

void AnthyInputMethod::SetAside(HIMC context) {
  std::unique_ptr<Session>& session = sessions_[context];
  if (!session || !session->Composing()) return;
  HideList(context, *session);
  setAside_[context] = std::exchange(session, NewSession());
  EndComposition(context);
}

bool AnthyInputMethod::TakeBack(HIMC context, const std::string& text, const std::string& reading) {
  const auto found = setAside_.find(context);
  if (found == setAside_.end()) return false;
  std::unique_ptr<Session> aside = std::move(found->second);
  setAside_.erase(found);
  const Composition shown = aside->Build();
  if (shown.text != text || shown.reading != reading) return false;
  std::unique_ptr<Session>& session = sessions_[context];
  if (session) HideList(context, *session);
  session = std::move(aside);
  Show(context, *session, kAllParts);
  return true;
}

bool AnthyInputMethod::Notify(HIMC context, DWORD action, DWORD index, DWORD value) {
  if (action == NI_COMPOSITIONSTR && value == CPS_CANCEL) {
    SetAside(context);
    return true;
  }
  Session& session = SessionOf(context);
  switch (action) {
    case NI_COMPOSITIONSTR:
      if (value == CPS_COMPLETE) {
        Finish(context, session);
      } else if (value == CPS_CONVERT && session.stage == Stage::kInput && session.Composing()) {
        session.reading.Flush();
        if (!session.Convert(session.reading.Kana())) return false;
        Show(context, session, kAllParts);
      }
      return true;
    case NI_OPENCANDIDATE:
      if (session.stage != Stage::kConverting) return false;
      ShowList(context, session);
      return true;
    case NI_CLOSECANDIDATE:
      HideList(context, session);
      return true;
    case NI_SELECTCANDIDATESTR:
      if (session.stage != Stage::kConverting || index != kCandidateList ||
          static_cast<int>(value) >= session.Candidates(session.segment))
        return false;
      session.chosen[static_cast<size_t>(session.segment)] = static_cast<int>(value);
      Show(context, session, kAllParts);
      if (session.listShown) ShowList(context, session);
      return true;
    default:
      return false;
  }
}

bool AnthyInputMethod::SetCompositionString(HIMC context, DWORD index, const std::string& text,
                                            const std::string& reading) {
  if (index == SCS_SETSTR && TakeBack(context, text, reading)) return true;
  Session& session = SessionOf(context);
  if (index == SCS_QUERYRECONVERTSTRING) return !text.empty();
  if (index == SCS_SETRECONVERTSTRING) return Reconvert(context, session, text);
  if (index == SCS_CHANGEATTR) {
    if (session.stage != Stage::kConverting) return session.Composing();
    HideList(context, session);
    session.TargetMarkedClause(text);
    Show(context, session, kAllParts);
    return true;
  }
  if (index != SCS_SETSTR || (text.empty() && reading.empty())) return false;
  HideList(context, session);
  session.Reset();
  // Given a reading, the clauses come from it; else Anthy reconverts
  // the text itself.
  anthy_set_reconversion_mode(session.anthy,
                              reading.empty() ? ANTHY_RECONVERT_ALWAYS : ANTHY_RECONVERT_AUTO);
  if (!session.Convert(ToUtf8(reading.empty() ? text : reading))) {
    session.Reset();
    return false;
  }
  session.ChooseSpelling(ToUtf8(text));
  Show(context, session, kAllParts);
  return true;
}

WordDictionary* AnthyInputMethod::Dictionary() { return &dictionary_; }

bool AnthyInputMethod::Configure(HWND, DWORD) {
  MessageBeep(MB_OK);
  ReportInputMethodText(ToCp932(kNoProperties));
  return false;
}

void AnthyInputMethod::ShowComposition(HIMC context, bool shown) {
  const std::optional<Composition> composition = CurrentComposition(context);
  if (shown && composition)
    composition_.Show(context, *composition);
  else
    composition_.Hide();
}

void AnthyInputMethod::Closed(HIMC context) {
  setAside_.erase(context);
  const auto found = sessions_.find(context);
  if (found == sessions_.end()) return;
  if (found->second->Composing()) Finish(context, *found->second);
  sessions_.erase(found);
}

}  // namespace platform
