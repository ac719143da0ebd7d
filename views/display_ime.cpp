// The editing surface's handling of the input method: compositions shown
// in the own composition window at the caret, refused where the engine
// takes no input, results inserted as one IME insert.
#include <algorithm>
#include <cstring>

#include "engine/notifier.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "model/attribute_records.h"
#include "model/doc_object.h"
#include "platform/clock.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/message_loop.h"
#include "platform/scroll_bar.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"
#include "views/display_lines.h"
#include "views/ed_view.h"
#include "views/ime_composition.h"
#include "views/ime_context.h"

namespace {

constexpr char kClearPhrase[] = "\x83\x4E\x83\x8A\x83\x41";  // クリア
// Spoken on Esc in a composition that no program reconversion started; the WM_KEYDOWN case chooses
// between this phrase and kClearPhrase.
constexpr char kReconvertPassPhrase[] = "\x8D\xC4\x95\xCF\x8A\xB7\x20\x83\x70\x83\x58";
constexpr char kReconvertPhrase[] = "\x8D\xC4\x95\xCF\x8A\xB7";         // 再変換
// Face names compared and swapped in CompositionFontFor. The copy includes the terminating NUL.
constexpr char kMinchoFace[] = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";  // ＭＳ 明朝
constexpr char kGothicFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
// Passed unchanged to SpeakText for every phrase of the input method.
constexpr int kSpeakMode = 4;
constexpr int kSpeakFlag = 0;
// The cue the engine plays when a composition is refused.
constexpr int kNoInputCue = 1;
constexpr int kCaretCharFormat = 1;
constexpr int kCaretContext = 0;
constexpr int kImeInsert = 1;
// After the reconversion cue is spoken, StartComposition waits up to 3000 ms for the voice to
// finish, checking every 100 ms.
constexpr uint32_t kReconvertWaitMs = 3000;
constexpr uint32_t kReconvertPollMs = 100;
// Handled like IMN_SETCOMPOSITIONWINDOW: either notification starts the composition.
constexpr platform::WPARAM kImeNotifyStart = 0x10D;
// However far a composition runs below, the surface scrolls at most so
// many lines for it at a time.
constexpr int kMaxOverflowScrolls = 1000;

// The caret contexts where the engine takes no typed input.
struct RefusedContext {
  bool withSelection;
  int count;  // how many leading codes must match
  // Compared from index 0 in order. Codes after the first count are not looked at.
  int32_t codes[6];
};
// A caret context is refused if any row matches from its start.
constexpr RefusedContext kRefusedContexts[] = {
    {false, 3, {1, 0x102, 0x1002}},
    {false, 4, {1, 0x102, 0x1001, 0x1012}},
    {false, 5, {2, 0x201, 1, 0x102, 0x1002}},
    {false, 6, {2, 0x201, 1, 0x102, 0x1001, 0x1012}},
};
// Used only when there is a selection: the context is refused when its first code is kCellKind and
// its second is not kCellPart.
constexpr int32_t kCellKind = 2;
constexpr int32_t kCellPart = 0x201;

}  // namespace

// Returns 1 when the message is taken here, with *result set, and 0 when the caller should pass it
// on. Without a surface or an engine it returns 0 and leaves *result untouched.
int CDisplayLineList::HandleImeMessage(platform::UINT message, platform::WPARAM wParam,
                                       platform::LPARAM* lParam, int fromWindowProc,
                                       platform::LRESULT* result) {
  if (imeSurface_ == nullptr || imeSurface_->Engine() == nullptr) return 0;
  *result = 0;
  switch (message) {
    case platform::WM_IME_STARTCOMPOSITION:
      // compositionStarted_ is 0 when no composition is running, 1 for one whose start came
      // through the window procedure, and 2 after Esc or a cancel. In state 2 TakeResult drops the
      // result.
      compositionStarted_ = fromWindowProc != 0 ? 1 : 0;
      StartComposition();
      return 1;
    case platform::WM_IME_ENDCOMPOSITION:
      // Also resets the reconversion flags. Returns 0 so the default handling still runs.
      if (imeComposing_ != 0) EndComposition();
      compositionStarted_ = 0;
      programReconversion_ = 0;
      return 0;
    case platform::WM_IME_COMPOSITION:
      // Updates that arrive before a composition has started are passed on untouched.
      if (imeComposing_ == 0) return 0;
      UpdateComposition(*lParam);
      return 1;
    // Clearing ISC_SHOWUICOMPOSITIONWINDOW stops the input method from drawing its own composition
    // window, since the surface draws the composition itself. The message is still passed on.
    case platform::WM_IME_SETCONTEXT:
      *lParam &= ~platform::ISC_SHOWUICOMPOSITIONWINDOW;
      // Back in the surface, a composition put aside comes back a moment
      // later, once the activation has settled.
      if (captured_ && wParam == 1)
        platform::PostMessage(imeSurface_->m_hWnd, WM_SURFACE_RESTORE_COMPOSITION, 0, 0);
      return 0;
    case platform::WM_IME_NOTIFY:
      if (wParam == platform::IMN_SETCOMPOSITIONWINDOW || wParam == kImeNotifyStart) {
        StartComposition();
        return 1;
      }
      // A closed status window ends any composition. An opened candidate list moves the input
      // method's windows back to the composition.
      if (wParam == platform::IMN_CLOSESTATUSWINDOW) EndComposition();
      if (wParam == platform::IMN_OPENCANDIDATE) PositionImeWindows();
      return 0;
    case platform::WM_IME_REQUEST:
      // Only the request for the reconversion string is answered.
      if (wParam != platform::IMR_RECONVERTSTRING) return 0;
      *result = AnswerReconversion(*lParam);
      return 1;
    case platform::WM_KEYDOWN: {
      // Only keys the input method is processing (VK_PROCESSKEY) during a started composition, and
      // not from the window procedure, are looked at. ImmGetVirtualKey gives the real key.
      if (fromWindowProc != 0 || compositionStarted_ == 0 || wParam != platform::VK_PROCESSKEY)
        return 0;
      const platform::UINT key = platform::ImmGetVirtualKey(imeSurface_->m_hWnd);
      // Esc sets state 2, so a result that follows is not inserted unless UpdateComposition sees
      // the text shown again.
      if (key == platform::VK_ESCAPE) {
        compositionStarted_ = 2;
        SpeakImePhrase(programReconversion_ != 0 ? kClearPhrase : kReconvertPassPhrase);
      } else if (key == 'Z' && platform::GetKeyState(platform::VK_CONTROL) < 0) {
        SpeakImePhrase(kClearPhrase);
        CancelComposition();
      }
      // The input method still gets the key.
      return 0;
    }
    default:
      // The message != 0 test keeps message 0 from matching a reconversion message that was not
      // registered and so equals 0.
      if (message != 0 && (message == ImeReconvertMessage() || message == AtokReconvertMessage())) {
        *result = AnswerReconversion(*lParam);
        return 1;
      }
      return 0;
  }
}

namespace {

// The RECONVERTSTRING header: eight DWORDs before the text.
constexpr size_t kReconvertHeaderBytes = 32;
// The block the answer had before it grew with its text.
constexpr size_t kReconvertLeastBytes = kReconvertHeaderBytes + kImeTextBufferSize;

// Decodes the UTF-8 from SjisToUtf8 by hand, and gives an empty string if that conversion fails.
// For あ (E3 81 82) the lead byte gives a length of 3 and value 3, then (3<<6)|1 = 0xC1, then
// (0xC1<<6)|2 = 0x3042.
std::u16string Utf16Of(const char* sjis) {
  const std::optional<std::string> utf8 = platform::SjisToUtf8(sjis);
  std::u16string units;
  if (!utf8) return units;
  for (size_t at = 0; at < utf8->size();) {
    const auto lead = static_cast<uint8_t>((*utf8)[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length && at + i < utf8->size(); ++i)
      value = (value << 6) | (static_cast<uint8_t>((*utf8)[at + i]) & 0x3F);
    at += length;
    // A value past 0xFFFF becomes a surrogate pair. For 0x20B9F: 0x10B9F remains, the high unit is
    // 0xD800+0x42 = 0xD842 and the low unit is 0xDC00+0x39F = 0xDF9F.
    if (value >= 0x10000) {
      value -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (value >> 10));
      units += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
      units += static_cast<char16_t>(value);
    }
  }
  return units;
}

// Writes the value least significant byte first, as the RECONVERTSTRING header expects.
void PutDword(std::vector<uint8_t>& block, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// The input method asks twice. With block 0 the answer is built into pendingReconversion_ and its
// size is returned; the next call copies it into the caller's block. Returns 0 when no
// reconversion text is waiting.
platform::LRESULT CDisplayLineList::AnswerReconversion(platform::LPARAM block) {
  if (ImeTextBuffer[0] == '\0') return 0;
  if (block == 0) {
    // Sized from the text, so that half-width text of up to 1023 bytes
    // fits; the copy then answers the same size.
    const std::u16string text = Utf16Of(ImeTextBuffer);
    const size_t textBytes = text.size() * sizeof(char16_t);
    // The extra char16_t is a terminating NUL unit, left at zero by assign. Short text still gets
    // the least size, so a three-unit text (32+6+2 = 40 bytes) is padded up to
    // kReconvertLeastBytes.
    const size_t size =
        std::max(kReconvertLeastBytes, kReconvertHeaderBytes + textBytes + sizeof(char16_t));
    pendingReconversion_.assign(size, 0);
    const auto units = static_cast<uint32_t>(text.size());
    // The RECONVERTSTRING fields in order: size, version, string length in units, string offset,
    // composition length and offset, target length and offset. Composition and target cover the
    // whole text.
    const uint32_t header[] = {
        static_cast<uint32_t>(size), 0, units, kReconvertHeaderBytes, units, 0, units, 0};
    for (size_t i = 0; i < std::size(header); ++i) PutDword(pendingReconversion_, i * 4, header[i]);
    for (size_t i = 0; i < text.size(); ++i) {
      pendingReconversion_[kReconvertHeaderBytes + 2 * i] = static_cast<uint8_t>(text[i]);
      pendingReconversion_[kReconvertHeaderBytes + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return static_cast<platform::LRESULT>(size);
  }
  if (!pendingReconversion_.empty()) {
    // Copies the whole pending size, so the caller's block must be at least the size the sizing
    // call returned.
    std::memcpy(reinterpret_cast<void*>(block), pendingReconversion_.data(),
                pendingReconversion_.size());
    // Cleared after one copy. A further copy without a new sizing call copies nothing but still
    // returns 1.
    pendingReconversion_.clear();
  }
  return 1;
}

// Refused while a composition window exists, without the reconversion entry points, or for text
// that would not fit ImeTextBuffer with its NUL.
int CDisplayLineList::ReconvertText(const char* text) {
  if (imeSurface_ == nullptr || ImeCompositionWindow().Exists() || text == nullptr ||
      text[0] == '\0' || imeReconvert_ == nullptr || canImeReconvert_ == nullptr ||
      std::strlen(text) > kImeTextBufferSize - 1)
    return 0;
  const char* rest = text;
  // Leading spaces and line ends go; a CR of its own stops the skipping.
  while (*rest == ' ' || (rest[0] == '\r' && rest[1] == '\n')) rest += *rest == ' ' ? 1 : 2;
  if (*rest == '\0') return 0;
  // Fits because the length check above left room for the NUL.
  std::strcpy(ImeTextBuffer, rest);
  int answer = 0;
  // A reconversion the input method did not take is no success: the
  // caller then says what became of the text itself, and nothing stays
  // behind for the input method to ask for.
  if (canImeReconvert_(imeSurface_->m_hWnd, &answer) == 0 ||
      imeReconvert_(imeSurface_->m_hWnd, ImeTextBuffer) == 0) {
    ImeTextBuffer[0] = '\0';
    return 0;
  }
  return 1;
}

void CDisplayLineList::SpeakImePhrase(const char* phrase) const {
  SpeakText(phrase, kSpeakMode, kSpeakFlag);
}

namespace {

// True when the first refused.count codes of the context equal the row's codes.
bool Matches(const ObjectDescription& context, const RefusedContext& refused) {
  for (int i = 0; i < refused.count; ++i)
    if (context[static_cast<size_t>(i)] != refused.codes[i]) return false;
  return true;
}

}  // namespace

bool ImeRefusesContext(const ObjectDescription& context, bool hasSelection) {
  if (hasSelection) return context[0] == kCellKind && context[1] != kCellPart;
  return std::any_of(
      std::begin(kRefusedContexts), std::end(kRefusedContexts),
      [&context](const RefusedContext& refused) { return Matches(context, refused); });
}

// The size is capped at kCompositionFontSizeLimit. The face is zeroed before the Gothic name goes
// in, so no bytes of the longer Mincho name stay behind it.
CharFormat CompositionFontFor(CharFormat format, bool minchoAsGothic) {
  format.size = std::min(format.size, kCompositionFontSizeLimit);
  if (minchoAsGothic && std::strcmp(format.face, kMinchoFace) == 0) {
    std::memset(format.face, 0, sizeof(format.face));
    std::memcpy(format.face, kGothicFace, sizeof(kGothicFace));
  }
  return format;
}

// Refused when the engine gives no caret format, or when the context call returns nonzero.
bool CDisplayLineList::RefusesComposition() {
  CVedWpCtrl& engine = *imeSurface_->Engine();
  CursorFormat format;
  const int hasFormat = engine.EditCommand(WPC_GET_CARET_CHARFORMAT, kCaretCharFormat,
                                           reinterpret_cast<intptr_t>(&format));
  ObjectDescription context{};
  const int across = engine.EditCommand(WPC_GET_CARET_CONTEXT, kCaretContext,
                                        reinterpret_cast<intptr_t>(&context));
  if (hasFormat == 0 || across != 0) return true;
  return ImeRefusesContext(context, engine.EditCommand(WPC_HAS_SELECTION, 0, 0) != 0);
}

// Runs only once the input method holds composition text. A refused context cancels that text and
// plays the no-input cue. Otherwise the composition font is taken from the caret's format, the
// engine is made to act on a caret that is not fully in view, and the caret line's baseline is
// kept for CompositionRows.
void CDisplayLineList::StartComposition() {
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  // No composition text yet: the reconversion cue is dropped and the next notification tries
  // again.
  if (platform::ImmGetCompositionStringA(ime.context, platform::GCS_COMPSTR, nullptr, 0) <= 0) {
    reconversionCue_ = 0;
    return;
  }
  CVedWpCtrl& engine = *imeSurface_->Engine();
  if (RefusesComposition()) {
    platform::ImmNotifyIME(ime.context, platform::NI_COMPOSITIONSTR, 0, platform::CPS_CANCEL);
    engine.FeedbackCommand(WPC_PLAY_CUE, kNoInputCue, nullptr);
    return;
  }
  CursorFormat caret;
  engine.EditCommand(WPC_GET_CARET_CHARFORMAT, kCaretCharFormat,
                     reinterpret_cast<intptr_t>(&caret));
  ColourRecord colours;
  engine.DisplayCommand(WPC_GET_COLOURS, 0, &colours);
  const CharFormat format = CompositionFontFor(caret.format, colours.display.minchoAsGothic != 0);
  // compositionFont_ holds only the first part of CharFormat; UpdateComposition copies it back
  // into one.
  static_assert(sizeof(compositionFont_) == kCompositionFontRecordSize);
  std::memcpy(compositionFont_, &format, sizeof(compositionFont_));
  imeComposing_ = 1;
  // A caret that is not fully in view is sent to the engine's notify window as a caret move, with
  // its current record.
  if (GetCaretVisibility() != kCaretFullyShown) {
    CaretPoint record;
    engine.EditCommand(WPC_GET_CARET_RECT, 0, reinterpret_cast<intptr_t>(&record));
    const auto notify = static_cast<platform::HWND>(engine.NotifyCommand(WPC_GET_NOTIFY_WINDOW, 0));
    if (notify != platform::kNoWindow)
      platform::SendMessage(notify, WM_WPC_CARETMOVED, 0,
                            reinterpret_cast<platform::LPARAM>(&record));
  }
  // The composition stands on the caret line's baseline.
  imeBaselineTwips_ = caret.baseline;
  // The cue is spoken only for a composition started through the window procedure, not by a
  // program reconversion, and only if reconversionCue_ is set. The wait ends when the voice status
  // leaves 1, a key goes down, or the deadline passes.
  if (compositionStarted_ == 1 && programReconversion_ == 0 && reconversionCue_ != 0) {
    SpeakImePhrase(kReconvertPhrase);
    platform::LoopExit exit;
    exit.done = [] { return GetVoiceStatus() != 1; };
    exit.onKeyDown = true;
    exit.deadline = platform::GetTickCount() + kReconvertWaitMs;
    exit.idlePollMs = kReconvertPollMs;
    // In the middle of the input method's message: nothing else runs.
    platform::PollWithoutMessages(exit);
  }
  // Cleared on every path past the early return, so each cue is spoken at most once.
  reconversionCue_ = 0;
}

// The composition window is created on the first update, with the font StartComposition stored,
// and the surface's caret is hidden while it exists. Parts the flags do not name keep the window's
// previous text or attributes.
void CDisplayLineList::UpdateComposition(platform::LPARAM flags) {
  CImeCompositionWnd& window = ImeCompositionWindow();
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  if (!window.Exists()) {
    CharFormat font;
    // The record is the format's first 40 bytes: face, size, scales and weight.
    std::memcpy(static_cast<void*>(&font), compositionFont_, sizeof(compositionFont_));
    window.Create(imeSurface_, font);
    imeSurface_->HideCaretAll();
  }
  if ((flags & platform::GCS_RESULTSTR) != 0) {
    TakeResult();
    return;
  }
  std::string text = window.Text();
  std::vector<uint8_t> attributes = window.Attributes();
  if ((flags & platform::GCS_COMPSTR) != 0) {
    text = ReadCompositionPart(ime.context, platform::GCS_COMPSTR, kCompositionBytes);
    // A composition shown again after Esc was not ended by it.
    if (compositionStarted_ == 2 && !text.empty()) compositionStarted_ = 1;
  }
  bool ownCaret = false;
  if ((flags & platform::GCS_COMPATTR) != 0) {
    const std::string read =
        ReadCompositionPart(ime.context, platform::GCS_COMPATTR, kCompositionBytes);
    attributes.assign(read.begin(), read.end());
    // Attributes are padded or cut to the text's byte length, and any byte without one counts as
    // input.
    attributes.resize(text.size(), platform::ATTR_INPUT);
    const bool nothingConverted = std::all_of(attributes.begin(), attributes.end(),
                                              [](uint8_t a) { return a == platform::ATTR_INPUT; });
    // With nothing converted, the character at the cursor is marked as the target. For example,
    // two double-byte characters with the cursor at 2 mark bytes 2 and 3. A cursor at the end has
    // no character, so the window draws its own caret instead.
    if (nothingConverted) {
      const auto cursor = static_cast<size_t>(std::max(
          0, platform::ImmGetCompositionStringA(ime.context, platform::GCS_CURSORPOS, nullptr, 0)));
      if (cursor < text.size()) {
        const size_t length = platform::CharLengthAt(text, cursor);
        for (size_t i = cursor; i < cursor + length && i < text.size(); ++i)
          attributes[i] = platform::ATTR_TARGET_NOTCONVERTED;
      } else {
        ownCaret = true;
      }
    }
  }
  window.SetComposition(text, attributes);
  window.SetOwnCaret(ownCaret);
  LayOutComposition();
}

// imeLayingOut_ keeps the scroll below from laying out again through PlaceCaret and FollowCaret.
// Each pass puts the window at the caret and lays out its rows between the text area's edges.
// While rows overflow, the surface scrolls one line, tells its parent through WM_VSCROLL, and
// tries again.
void CDisplayLineList::LayOutComposition() {
  CImeCompositionWnd& window = ImeCompositionWindow();
  if (!window.Exists() || imeLayingOut_) return;
  imeLayingOut_ = true;
  for (int scrolls = 0;; ++scrolls) {
    platform::RECT caret;
    if (imeSurface_->GetCaretWindowRect(&caret) != 0) window.SetCaretPoint({caret.left, caret.top});
    const platform::POINT at = window.CaretPoint();
    DisplayLine line;
    const SurfaceGeometry& geometry = imeSurface_->Geometry();
    int32_t left = 0;
    int32_t right = geometry.clientWidth;
    const bool caretShows = GetCaretLine(&line) != 0;
    if (caretShows) {
      // The text area's edges are turned from page to window coordinates by the line's x origin
      // and kept within the client width.
      left = std::max(0, geometry.page.textArea.left - line.xOrigin);
      right = std::min(geometry.clientWidth, geometry.page.textArea.right - line.xOrigin);
    }
    const int overflow = window.LayoutRows(at.x, CompositionRows(caretShows ? &line : nullptr, at),
                                           left, right, geometry.clientHeight);
    // Stops when everything fits, after kMaxOverflowScrolls scrolls, or below when a scroll no
    // longer moves the view.
    if (overflow == 0 || scrolls == kMaxOverflowScrolls) break;
    window.Hide();
    const int moved = imeSurface_->ScrollVert(kScrollLineForward, 0);
    if (framework::CWnd* parent = imeSurface_->GetParent())
      platform::SendMessage(parent->m_hWnd, platform::WM_VSCROLL, 0, 0);
    window.Show();
    if (moved == 0) break;
  }
  imeLayingOut_ = false;
  PositionImeWindows();
}

CompositionRowGrid CDisplayLineList::CompositionRows(const DisplayLine* caretLine,
                                                     platform::POINT caretPoint) const {
  const SurfaceGeometry& geometry = imeSurface_->Geometry();
  CompositionRowGrid grid;
  grid.pitchTwips = geometry.page.linePitch;
  grid.zoom = std::max(1, geometry.zoom);
  // The DC is taken only for the vertical DPI and released at once.
  const platform::HDC dc = platform::GetDC(imeSurface_->m_hWnd);
  grid.dpiY = GetDpiPair(dc).second;
  platform::ReleaseDC(imeSurface_->m_hWnd, dc);
  CaretPoint record;
  if (caretLine != nullptr) {
    imeSurface_->Engine()->EditCommand(WPC_GET_CARET_RECT, 0, reinterpret_cast<intptr_t>(&record));
  }
  // The record is only read when caretLine is set; the && keeps the unfilled record from being
  // compared otherwise.
  if (caretLine != nullptr && record.page == caretLine->page) {
    // On the page: the lines below the caret's, where the engine draws them.
    grid.baselineTwips = record.rect.top + imeBaselineTwips_;
    grid.pageTop = caretLine->yOrigin;
    return grid;
  }
  // The caret's page has scrolled away: from where the caret was last seen.
  grid.baselineTwips = imeBaselineTwips_;
  // The caret's window y is negated, so the rows are laid out as if the page began that far above
  // the window.
  grid.pageTop = -caretPoint.y;
  return grid;
}

// In state 2 (after Esc or a cancel) the result is dropped and ImeTextBuffer keeps its contents.
void CDisplayLineList::TakeResult() {
  if (compositionStarted_ == 2) return;
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  // One byte stays for the terminating NUL the insert relies on.
  const int32_t read = platform::ImmGetCompositionStringA(ime.context, platform::GCS_RESULTSTR,
                                                          ImeTextBuffer, kImeTextBufferSize - 1);
  if (read <= 0) return;
  ImeTextBuffer[read] = '\0';
  ImeCompositionWindow().Hide();
  // State 2 means a result ended the composition. FollowCaret lays out again only in state 1,
  // while composition text remains.
  if (platform::ImmGetCompositionStringA(ime.context, platform::GCS_COMPSTR, nullptr, 0) <= 0)
    imeComposing_ = 2;
  imeSurface_->Engine()->EditCommand(WPC_INSERT_IME_TEXT, kImeInsert,
                                     reinterpret_cast<intptr_t>(ImeTextBuffer));
  // Cleared after the insert, so AnswerReconversion then finds nothing to answer.
  ImeTextBuffer[0] = '\0';
}

// Destroys the window and shows the caret again. It also empties the text buffer and resets the
// state, and closes the input method when the surface's style asks for that.
void CDisplayLineList::EndComposition() {
  CImeCompositionWnd& window = ImeCompositionWindow();
  if (window.Exists()) {
    window.Destroy();
    imeSurface_->ShowCaretIfAttached();
  }
  ImeTextBuffer[0] = '\0';
  imeComposing_ = 0;
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  if (imeSurface_->StyleBlock().closeImeAfterComposition != 0 &&
      platform::ImmGetOpenStatus(ime.context)) {
    platform::ImmSetOpenStatus(ime.context, false);
  }
}

// State 2 makes TakeResult drop any result that the cancel produces.
void CDisplayLineList::CancelComposition() {
  if (imeSurface_ == nullptr || !ImeCompositionWindow().Exists()) return;
  if (compositionStarted_ != 0) compositionStarted_ = 2;
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  platform::ImmNotifyIME(ime.context, platform::NI_COMPOSITIONSTR, 0, platform::CPS_CANCEL);
}

// Asks the input method to turn the current composition into its result, which arrives as a
// GCS_RESULTSTR update.
void CDisplayLineList::CompleteComposition() {
  if (imeSurface_ == nullptr || !ImeCompositionWindow().Exists()) return;
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  platform::ImmNotifyIME(ime.context, platform::NI_COMPOSITIONSTR, 0, platform::CPS_COMPLETE);
}

// Forces the input method's composition window to the composition window's caret point and gives
// it that window's font. Every candidate list goes to the window's candidate point.
void CDisplayLineList::PositionImeWindows() {
  CImeCompositionWnd& window = ImeCompositionWindow();
  if (imeComposing_ == 0 || !window.Exists()) return;
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  platform::COMPOSITIONFORM form;
  form.dwStyle = platform::CFS_FORCE_POSITION;
  form.ptCurrentPos = window.CaretPoint();
  platform::ImmSetCompositionWindow(ime.context, &form);
  platform::ImmSetCompositionFontA(ime.context, &window.LogFont());
  for (platform::DWORD list = 0; list < platform::kCandidateLists; ++list) {
    platform::CANDIDATEFORM candidate;
    candidate.dwIndex = list;
    candidate.dwStyle = platform::CFS_CANDIDATEPOS;
    candidate.ptCurrentPos = window.CandidatePoint();
    platform::ImmSetCandidateWindow(ime.context, &candidate);
  }
}

// kComposingWithCandidates when the first candidate list has any entries, otherwise kComposing.
int CDisplayLineList::GetCompositionState() const {
  if (imeComposing_ == 0 || imeSurface_ == nullptr) return kNoComposition;
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  const std::optional<OpenCandidateList> list = FirstCandidateList(ime.context);
  return list && list->count > 0 ? kComposingWithCandidates : kComposing;
}

// The text starts at the first byte marked target converted, or failing that converted, or failing
// that target not converted; with none of these it is the whole text. For example, attributes
// input, input, target, target give the text from byte 2.
int CDisplayLineList::GetCompositionText(std::string* text) const {
  const CImeCompositionWnd& window = ImeCompositionWindow();
  if (imeComposing_ == 0 || window.Text().empty()) return 0;
  const std::vector<uint8_t>& attributes = window.Attributes();
  size_t from = 0;
  bool found = false;
  for (const uint8_t wanted : {platform::ATTR_TARGET_CONVERTED, platform::ATTR_CONVERTED,
                               platform::ATTR_TARGET_NOTCONVERTED}) {
    const auto at = std::find(attributes.begin(), attributes.end(), wanted);
    if (at != attributes.end()) {
      from = static_cast<size_t>(at - attributes.begin());
      found = true;
      break;
    }
  }
  *text = window.Text().substr(found ? from : 0);
  return text->empty() ? 0 : 1;
}

// Lays the composition out again after the caret is placed, and only while the composition is in
// state 1 with its window shown.
void CDisplayLineList::FollowCaret() {
  if (imeSurface_ == nullptr || imeComposing_ != 1 || !ImeCompositionWindow().Exists()) return;
  LayOutComposition();
}
