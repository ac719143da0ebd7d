/*
 * Implements a single-line edit control over double-byte (Shift_JIS lead/trail) text, driven
 * entirely by window messages. One Edit per window lives in the current desktop's ControlStates,
 * and EditProc routes each message to it. Text, selection and the byte limit belong to EditText;
 * Edit adds the font, horizontal scroll, focus, caret and mouse drag. Every change goes Insert or
 * Delete, then ScrollCaretIntoView, then Changed, which mirrors the text into the window's own
 * copy and sends EN_UPDATE and EN_CHANGE to the parent. The caret exists only between WM_SETFOCUS
 * and WM_KILLFOCUS, and caret placement is skipped outside that span.
 */
#include "platform/edit_control.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/caret.h"
#include "platform/clipboard.h"
#include "platform/control_classes.h"
#include "platform/control_notify.h"
#include "platform/control_state.h"
#include "platform/desktop.h"
#include "platform/edit_text.h"
#include "platform/gdi.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/input_method.h"
#include "platform/paint.h"
#include "platform/sound.h"
#include "platform/system_info.h"
#include "platform/ui_font.h"
#include "platform/window.h"
#include "platform/window_reading.h"

namespace platform {

namespace {

constexpr int32_t kDefaultFontPoints = 9;
// Between the border and the text, so the caret at the start stays clear
// of the border.
constexpr int32_t kTextMargin = 2;
constexpr int32_t kBorderWidth = 1;
constexpr int32_t kCaretWidth = 2;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kFirstPrintable = 0x20;
// EM_GETSEL packs start and end into 16 bits each, so larger offsets cannot be returned that way.
constexpr uint32_t kLowWordMax = 0xFFFF;

// The high-order bit of GetKeyState is set while the key is held.
bool IsDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The Shift_JIS trail byte range, 0x40 to 0xFC without 0x7F.
bool IsTrailByte(uint8_t byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Client coordinates in the low and high words of lParam.
POINT PointOf(LPARAM lParam) { return POINT{LowWord(lParam), HighWord(lParam)}; }

// A DC for measuring in a font, freed on every path.
class MeasuringDC {
 public:
  // A memory DC compatible with the screen, so widths match what Paint draws in the same font.
  explicit MeasuringDC(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
    SelectObject(dc_.get(), font);
  }
  int32_t Width(std::string_view text) const { return TextWidth(dc_.get(), text); }
  int32_t LineHeight() const {
    TEXTMETRICA metrics;
    // Zero when the metrics cannot be read, which gives a zero-height caret.
    return GetTextMetricsA(dc_.get(), &metrics) ? metrics.tmHeight : 0;
  }

 private:
  UniqueDC dc_;
};

// One edit control: its text, the font it is shown in, where its view
// stands and what the mouse is doing to it.
class Edit {
 public:
  // A new control starts with the default limit and no text; WM_NCCREATE supplies the initial
  // text.
  explicit Edit(HWND window) : window_(window), text_(kDefaultEditLimit) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT OnCreate(LPARAM lParam);
  LRESULT OnSetText(const char* text);
  LRESULT OnGetText(size_t size, char* buffer) const;
  LRESULT OnGetSel(DWORD* start, DWORD* end) const;
  void OnSetSel(LPARAM start, LPARAM end);
  void OnLimitText(WPARAM limit);
  void OnSetFont(HFONT font, bool redraw);
  void OnChar(uint8_t byte);
  void OnImeChar(WPARAM code);
  void OnKeyDown(WPARAM vk);
  void OnSetFocus();
  void OnKillFocus();
  void OnButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnButtonUp();
  void Paint();

  // Typing: a character the style or the room refuses beeps or tells the
  // parent, and changes nothing.
  void Type(std::string_view character);
  // Whether a change reads the new value to the reader: a typed key was
  // echoed as it was typed, so only its character is heard.
  enum class ValueReading { kRead, kEchoed };
  // Replaces the selection as typing, pasting or EM_REPLACESEL does.
  void Insert(std::string_view text, EditText::Fit fit, ValueReading reading = ValueReading::kRead);
  void Delete(bool (EditText::*how)());
  void Copy() const;
  void Cut();
  void Paste();
  // Ctrl+A: the whole text, told to the reader.
  void SelectAll();
  void MoveCaretTo(size_t position, bool extend);
  // The text changed: tell the parent before and after showing it. False
  // when the parent destroyed the control meanwhile.
  bool Changed(ValueReading reading = ValueReading::kRead);
  bool FitsWidth(const EditText& text) const;

  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(window_, GWL_STYLE)); }
  bool HasStyle(DWORD style) const { return (Style() & style) != 0; }
  HFONT Font() const { return font_ != nullptr ? font_ : defaultFont_.get(); }
  RECT TextRect() const;
  int32_t XOf(size_t position) const;
  size_t PositionAt(int32_t x) const;
  void ScrollCaretIntoView();
  void PlaceCaret() const;
  void Redraw() const { InvalidateRect(window_, nullptr, false); }
  void Notify(UINT code) const;

  const HWND window_;
  EditText text_;
  HFONT font_ = nullptr;
  UniqueFont defaultFont_ = CreateUiFont(kDefaultFontPoints);
  bool modified_ = false;
  bool focused_ = false;
  bool dragging_ = false;
  // The lead byte of a double-byte character typed as two WM_CHARs.
  std::optional<uint8_t> pendingLead_;
  // How far the text is scrolled left, in pixels.
  int32_t scroll_ = 0;
};

LRESULT Edit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      return OnCreate(lParam);
    case WM_GETDLGCODE:
      // Asking for characters and arrows keeps the dialog manager from taking them; DLGC_HASSETSEL
      // lets it select the text when focus arrives by Tab.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
      return OnSetText(reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT:
      return OnGetText(wParam, reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text_.size());
    case EM_GETSEL:
      return OnGetSel(reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
    case EM_SETSEL:
      OnSetSel(static_cast<LPARAM>(wParam), lParam);
      return 0;
    case EM_REPLACESEL:
      // EM_REPLACESEL trims text to the limit instead of refusing it as typing does.
      if (lParam != 0) Insert(reinterpret_cast<const char*>(lParam), EditText::Fit::kCut);
      return 0;
    case EM_SCROLLCARET:
      ScrollCaretIntoView();
      return 1;
    case EM_GETMODIFY:
      return modified_ ? 1 : 0;
    case EM_SETMODIFY:
      modified_ = wParam != 0;
      return 0;
    case EM_LIMITTEXT:
      OnLimitText(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(text_.limit());
    case WM_SETFONT:
      OnSetFont(reinterpret_cast<HFONT>(wParam), LowWord(lParam) != 0);
      return 0;
    case WM_GETFONT:
      // Null while the default font is in use.
      return reinterpret_cast<LRESULT>(font_);
    case WM_CHAR:
      OnChar(static_cast<uint8_t>(wParam));
      return 0;
    case WM_IME_CHAR:
      OnImeChar(wParam);
      return 0;
    case WM_IME_REQUEST:
      // The selection is offered to reconvert; what the input method
      // commits then types over it.
      if (wParam != IMR_RECONVERTSTRING) return DefWindowProc(window_, message, wParam, lParam);
      return AnswerReconversionRequest(text_.Selected(), lParam);
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus();
      return 0;
    case WM_LBUTTONDOWN:
    // A double click is treated as a plain click; no word is selected.
    case WM_LBUTTONDBLCLK:
      OnButtonDown(PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp();
      return 0;
    case WM_CAPTURECHANGED:
      // lParam names the window gaining capture; if it is another window the drag ends without a
      // button-up.
      if (static_cast<HWND>(lParam) != window_) dragging_ = false;
      return 0;
    case WM_SIZE:
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      // The paint covers every pixel.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return DefWindowProc(window_, message, wParam, lParam);
  }
}

LRESULT Edit::OnCreate(LPARAM lParam) {
  const char* text = CreateParamsOf(lParam)->lpszName;
  text_.SetText(text == nullptr ? "" : text);
  // The default handler also keeps the window's own copy of the text.
  return DefWindowProc(window_, WM_NCCREATE, 0, lParam);
}

// A new text also clears the modified flag, any half-typed character and the scroll, and is
// reported to the parent like any edit. Returns 1 for success.
LRESULT Edit::OnSetText(const char* text) {
  text_.SetText(text == nullptr ? "" : text);
  modified_ = false;
  pendingLead_.reset();
  scroll_ = 0;
  Changed();
  return 1;
}

// Copies no more than fits, and never the lead byte of a character whose
// trail does not fit.
LRESULT Edit::OnGetText(size_t size, char* buffer) const {
  if (size == 0 || buffer == nullptr) return 0;
  // Example: bytes a, lead, trail, b with size 3 gives min(4, 2) = 2, which Boundary pulls back to
  // 1, so only "a" is copied and the character is never split.
  const size_t copied = text_.Boundary(std::min(text_.size(), size - 1));
  std::memcpy(buffer, text_.text().data(), copied);
  buffer[copied] = '\0';
  return static_cast<LRESULT>(copied);
}

// Both pointers are filled even when the packed result is -1; start 2 and end 5 pack to
// 0x00050002.
LRESULT Edit::OnGetSel(DWORD* start, DWORD* end) const {
  const size_t first = text_.SelectionStart();
  const size_t last = text_.SelectionEnd();
  if (start != nullptr) *start = static_cast<DWORD>(first);
  if (end != nullptr) *end = static_cast<DWORD>(last);
  if (last > kLowWordMax) return -1;
  return static_cast<LRESULT>(first | (last << 16));
}

// A negative start drops the selection and keeps the caret; a negative end selects to the end of
// the text. Positions past the end clamp to the end, and the view is not scrolled.
void Edit::OnSetSel(LPARAM start, LPARAM end) {
  const size_t length = text_.size();
  if (start < 0) {
    text_.MoveCaret(text_.caret(), false);
  } else {
    const size_t caret = end < 0 ? length : static_cast<size_t>(end);
    text_.Select(static_cast<size_t>(start), caret);
  }
  PlaceCaret();
  Redraw();
}

void Edit::OnLimitText(WPARAM limit) {
  // Zero, or anything above the maximum, sets the maximum.
  text_.SetLimit(limit == 0 || limit > kMaxEditLimit ? kMaxEditLimit : limit);
}

void Edit::OnSetFont(HFONT font, bool redraw) {
  font_ = font;
  if (focused_) {
    // The caret is recreated because the new font may have a different line height; without focus
    // there is no caret to resize.
    CreateCaret(window_, nullptr, kCaretWidth, MeasuringDC(Font()).LineHeight());
    ScrollCaretIntoView();
    ShowCaret(window_);
  }
  if (redraw) Redraw();
}

void Edit::OnChar(uint8_t byte) {
  // A pending lead byte pairs only with a valid trail; otherwise the lead is dropped and this byte
  // is handled alone. Example: 0x82 then 0xA0 types one two-byte character.
  if (pendingLead_) {
    const uint8_t lead = *pendingLead_;
    pendingLead_.reset();
    if (IsTrailByte(byte)) {
      const char pair[] = {static_cast<char>(lead), static_cast<char>(byte)};
      Type(std::string_view(pair, sizeof(pair)));
      return;
    }
  }
  if (IsLeadByte(byte)) {
    pendingLead_ = byte;
    return;
  }
  if (byte == kBackspace) {
    // Removes the selection if there is one, else the character before the caret.
    Delete(&EditText::DeleteBackward);
    return;
  }
  // Control characters (Ctrl+letters, Tab, Enter, Esc) type nothing.
  if (byte < kFirstPrintable) return;
  const char single = static_cast<char>(byte);
  Type(std::string_view(&single, 1));
}

void Edit::OnImeChar(WPARAM code) {
  // The high byte is the lead; a zero high byte is a single-byte character and goes through OnChar
  // so backspace and control bytes are handled there.
  pendingLead_.reset();
  const uint8_t lead = static_cast<uint8_t>((code >> 8) & 0xFF);
  const uint8_t trail = static_cast<uint8_t>(code & 0xFF);
  if (lead == 0) {
    OnChar(trail);
    return;
  }
  const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
  Type(std::string_view(pair, sizeof(pair)));
}

void Edit::OnKeyDown(WPARAM vk) {
  const bool shift = IsDown(VK_SHIFT);
  const bool control = IsDown(VK_CONTROL);
  const size_t caret = text_.caret();
  switch (vk) {
    case VK_LEFT:
      if (control) {
        MoveCaretTo(text_.PreviousWord(caret), shift);
      } else if (text_.HasSelection() && !shift) {
        MoveCaretTo(text_.SelectionStart(), false);
      } else {
        MoveCaretTo(text_.PreviousCharacter(caret), shift);
      }
      return;
    case VK_RIGHT:
      if (control) {
        MoveCaretTo(text_.NextWord(caret), shift);
      } else if (text_.HasSelection() && !shift) {
        MoveCaretTo(text_.SelectionEnd(), false);
      } else {
        MoveCaretTo(text_.NextCharacter(caret), shift);
      }
      return;
    case VK_HOME:
      MoveCaretTo(0, shift);
      return;
    case VK_END:
      MoveCaretTo(text_.size(), shift);
      return;
    case VK_DELETE:
      // Shift+Delete cuts, Shift+Insert pastes and Ctrl+Insert copies, alongside the Ctrl+X,
      // Ctrl+V and Ctrl+C cases.
      if (shift) {
        Cut();
      } else {
        Delete(&EditText::DeleteForward);
      }
      return;
    case VK_INSERT:
      if (shift) Paste();
      if (control) Copy();
      return;
    case 'A':
      if (control) SelectAll();
      return;
    case 'C':
      if (control) Copy();
      return;
    case 'X':
      if (control) Cut();
      return;
    case 'V':
      if (control) Paste();
      return;
    default:
      // Up and Down, like every other key, move nothing in one line.
      return;
  }
}

void Edit::OnSetFocus() {
  focused_ = true;
  CreateCaret(window_, nullptr, kCaretWidth, MeasuringDC(Font()).LineHeight());
  PlaceCaret();
  ShowCaret(window_);
  Redraw();
  Notify(EN_SETFOCUS);
}

void Edit::OnKillFocus() {
  focused_ = false;
  pendingLead_.reset();
  // Another window may already own the caret by now, and destroying it here would take theirs.
  if (GetCaretState().owner == window_) DestroyCaret();
  Redraw();
  Notify(EN_KILLFOCUS);
}

void Edit::OnButtonDown(POINT point) {
  if (!focused_) SetFocus(window_);
  // Shift+click extends from the existing anchor instead of starting a new selection.
  MoveCaretTo(PositionAt(point.x), IsDown(VK_SHIFT));
  dragging_ = true;
  // Capture keeps move and up messages coming while the mouse leaves the control.
  SetCapture(window_);
}

void Edit::OnMouseMove(POINT point) {
  if (dragging_) MoveCaretTo(PositionAt(point.x), true);
}

void Edit::OnButtonUp() {
  if (!dragging_) return;
  dragging_ = false;
  ReleaseCapture();
}

// With ES_NUMBER every byte must be a digit, so any two-byte character is refused.
void Edit::Type(std::string_view character) {
  if (HasStyle(ES_NUMBER) && !AllDigits(character)) {
    MessageBeep(MB_OK);
    return;
  }
  Insert(character, EditText::Fit::kWhole, ValueReading::kEchoed);
}

// Works on a copy, so a refusal for the limit or for width leaves text, caret and modified flag
// untouched. A kCut result means the text was trimmed to the limit, reported with EN_MAXTEXT after
// the change notifications and only if the control still exists.
void Edit::Insert(std::string_view text, EditText::Fit fit, ValueReading reading) {
  EditText next = text_;
  const EditText::Inserted inserted = next.ReplaceSelection(text, fit);
  if (inserted == EditText::Inserted::kRefused || !FitsWidth(next)) {
    Notify(EN_MAXTEXT);
    return;
  }
  text_ = std::move(next);
  modified_ = true;
  ScrollCaretIntoView();
  if (Changed(reading) && inserted == EditText::Inserted::kCut) Notify(EN_MAXTEXT);
}

// how names an EditText delete; when it removes nothing there is no change and nothing is
// notified.
void Edit::Delete(bool (EditText::*how)()) {
  if (!(text_.*how)()) return;
  modified_ = true;
  ScrollCaretIntoView();
  Changed();
}

// CF_TEXT needs a moveable, NUL-terminated global block. The clipboard takes ownership only when
// SetClipboardData succeeds; otherwise UniqueGlobal frees the block.
void Edit::Copy() const {
  if (!text_.HasSelection()) return;
  const std::string_view selected = text_.Selected();
  UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, selected.size() + 1));
  char* bytes = static_cast<char*>(GlobalLock(block.get()));
  if (bytes == nullptr) return;
  std::memcpy(bytes, selected.data(), selected.size());
  bytes[selected.size()] = '\0';
  GlobalUnlock(block.get());
  const ScopedClipboard clipboard(window_);
  if (!clipboard.IsOpen()) return;
  EmptyClipboard();
  if (SetClipboardData(CF_TEXT, block.get()) != kNullGlobal) block.release();
}

void Edit::Cut() {
  if (!text_.HasSelection()) return;
  Copy();
  Delete(&EditText::DeleteSelection);
}

// The clipboard is closed at the end of the inner block, before Insert sends notifications to the
// parent.
void Edit::Paste() {
  std::string pasted;
  {
    const ScopedClipboard clipboard(window_);
    if (!clipboard.IsOpen()) return;
    const HGLOBAL block = GetClipboardData(CF_TEXT);
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    if (bytes == nullptr) return;
    // strnlen bounded by the block size stops at the block's end even without a terminator.
    pasted.assign(bytes, strnlen(bytes, GlobalSize(block)));
    GlobalUnlock(block);
  }
  if (HasStyle(ES_NUMBER) && !AllDigits(pasted)) {
    MessageBeep(MB_OK);
    return;
  }
  // Only the first line is kept, and a paste that passes the limit is refused whole.
  Insert(pasted, EditText::Fit::kWhole);
}

void Edit::SelectAll() {
  text_.MoveCaret(0, false);
  text_.MoveCaret(text_.size(), true);
  ScrollCaretIntoView();
  Redraw();
  ReportAllSelected(window_);
}

void Edit::MoveCaretTo(size_t position, bool extend) {
  const size_t anchor = text_.anchor();
  const size_t caret = text_.caret();
  text_.MoveCaret(position, extend);
  ScrollCaretIntoView();
  // Redraws only if the selection actually changed.
  if (text_.anchor() != anchor || text_.caret() != caret) Redraw();
  // A move that only lets go of the selection (End with the text
  // selected) still tells where the caret stands.
  const bool letGo = anchor != caret && !extend;
  if (text_.caret() != caret || letGo) {
    const size_t at = text_.caret();
    // Reports the character just right of the caret; at the end of the text that is an empty view.
    ReportCaretMoved(window_,
                     std::string_view(text_.text()).substr(at, text_.NextCharacter(at) - at));
  }
}

// The parent may destroy the control while handling EN_UPDATE or EN_CHANGE, so each send is
// followed by a check and callers stop when this returns false.
bool Edit::Changed(ValueReading reading) {
  // GetWindowText reads the window's own copy.
  DefWindowProc(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.text().c_str()));
  Notify(EN_UPDATE);
  if (!IsWindow(window_)) return false;
  Redraw();
  Notify(EN_CHANGE);
  if (!IsWindow(window_)) return false;
  if (reading == ValueReading::kRead) ReportValueChanged(window_);
  return true;
}

// Without ES_AUTOHSCROLL the whole text plus the caret must fit: a 100-pixel area refuses 99
// pixels of text, since 99 + 2 > 100.
bool Edit::FitsWidth(const EditText& text) const {
  if (HasStyle(ES_AUTOHSCROLL)) return true;
  const RECT rect = TextRect();
  return MeasuringDC(Font()).Width(text.text()) + kCaretWidth <= rect.Width();
}

RECT Edit::TextRect() const {
  RECT rect;
  GetClientRect(window_, &rect);
  // A 120-pixel-wide client with a border gives a text area from 3 to 117.
  const int32_t inset = kTextMargin + (HasStyle(WS_BORDER) ? kBorderWidth : 0);
  return RECT{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
}

int32_t Edit::XOf(size_t position) const {
  const std::string_view before = std::string_view(text_.text()).substr(0, position);
  // Client x of a byte offset: text area left, minus the scroll, plus the width of everything
  // before it.
  return TextRect().left - scroll_ + MeasuringDC(Font()).Width(before);
}

// The character boundary nearest to x.
size_t Edit::PositionAt(int32_t x) const {
  const MeasuringDC measure(Font());
  const std::string_view text = text_.text();
  const int32_t along = x - TextRect().left + scroll_;
  size_t position = 0;
  int32_t left = 0;
  while (position < text.size()) {
    const size_t next = text_.NextCharacter(position);
    const int32_t right = left + measure.Width(text.substr(position, next - position));
    // Each character is split at its midpoint: for one spanning pixels 10 to 20, x 14 lands before
    // it and x 16 after it.
    if (along < (left + right) / 2) break;
    position = next;
    left = right;
  }
  return position;
}

void Edit::ScrollCaretIntoView() {
  const MeasuringDC measure(Font());
  const std::string_view text = text_.text();
  // The caret's own width is held back so the caret at the far right stays inside the area.
  const int32_t visible = std::max(TextRect().Width() - kCaretWidth, 0);
  const int32_t caret = measure.Width(text.substr(0, text_.caret()));
  const int32_t furthest = std::max(measure.Width(text) - visible, 0);
  // Clamping to the furthest useful scroll pulls the view back when text has shrunk.
  int32_t scroll = std::min(scroll_, furthest);
  if (caret < scroll) scroll = caret;
  // Example: a 100-pixel view, caret at 150 and scroll 0 gives scroll 50.
  if (caret > scroll + visible) scroll = caret - visible;
  if (scroll != scroll_) Redraw();
  scroll_ = scroll;
  PlaceCaret();
}

void Edit::PlaceCaret() const {
  // Without focus, or after another window took the caret, there is no caret of ours to move.
  if (!focused_ || GetCaretState().owner != window_) return;
  SetCaretPos(XOf(text_.caret()), TextRect().top);
}

void Edit::Notify(UINT code) const {
  // Control id in the low word and the notification code in the high word, with the control's
  // window as lParam.
  SendMessage(GetParent(window_), WM_COMMAND,
              MakeWParam(static_cast<UINT>(GetDlgCtrlID(window_)), code),
              static_cast<LPARAM>(window_));
}

void Edit::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window_, &paint);
  const bool enabled = IsWindowEnabled(window_);
  SelectObject(dc, Font());
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  // The parent may supply a brush: WM_CTLCOLOREDIT when enabled, WM_CTLCOLORSTATIC when disabled;
  // without one, the system color is used.
  HBRUSH background =
      BrushOf(SendMessage(GetParent(window_), enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                          reinterpret_cast<WPARAM>(dc), window_));
  if (background == nullptr) background = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, client, background);
  if (HasStyle(WS_BORDER)) FrameRect(dc, client, GetSysColorBrush(COLOR_WINDOWFRAME));

  const RECT area = TextRect();
  const std::string& text = text_.text();
  SetBkMode(dc, TRANSPARENT);
  // The whole text is drawn from XOf(0), which may lie left of the area when scrolled; ETO_CLIPPED
  // cuts it to the text area, and TRANSPARENT mode keeps the filled background.
  ExtTextOutA(dc, XOf(0), area.top, ETO_CLIPPED, &area, text.data(),
              static_cast<int32_t>(text.size()), nullptr);
  // The selection shows only while focused, and is drawn again in highlight colors clipped to its
  // own rectangle, at most one line high.
  if (focused_ && text_.HasSelection()) {
    const size_t start = text_.SelectionStart();
    const int32_t left = std::max(XOf(start), area.left);
    const int32_t right = std::min(XOf(text_.SelectionEnd()), area.right);
    const RECT selected{left, area.top, right,
                        std::min(area.top + MeasuringDC(Font()).LineHeight(), area.bottom)};
    FillRect(dc, selected, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::string_view shown = text_.Selected();
    ExtTextOutA(dc, XOf(start), area.top, ETO_CLIPPED, &selected, shown.data(),
                static_cast<int32_t>(shown.size()), nullptr);
  }
  EndPaint(window_, &paint);
}

// The desktop's edit controls.
struct EditControls {
  static constexpr DesktopSlot kSlot = DesktopSlot::kEdits;
  ControlStates<Edit> controls;
};

// Each desktop keeps its own set of edit states.
ControlStates<Edit>& AllEdits() { return Desktop::Current().Get<EditControls>().controls; }

}  // namespace

// The window procedure registered for the edit class; all state lives in the Edit for this window.
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return AllEdits().Dispatch(window, message, wParam, lParam);
}

}  // namespace platform
