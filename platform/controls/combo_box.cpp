/*
 * Provides the combo box window procedure: a field, with an edit child for CBS_DROPDOWN and
 * CBS_SIMPLE, plus a list that is a child below the field for the simple kind and a hidden topmost
 * popup for the drop-down kinds. Combo messages that have a list-box counterpart go straight to
 * the list, and the field text is refreshed when the answer can change it. The edit child is
 * subclassed, so ComboEditProc sends its messages through HandleEdit first, where the combo takes
 * arrow, F4, Enter and Esc keys and tracks focus. Open shows the popup and captures the mouse.
 * Close hides it, releases capture and sends the closing notices, and Notify sends every notice to
 * the parent as WM_COMMAND.
 */
#include "platform/combo_box.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/combo_list.h"
#include "platform/control_classes.h"
#include "platform/control_notify.h"
#include "platform/control_state.h"
#include "platform/desktop.h"
#include "platform/edit_control.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/ui_font.h"
#include "platform/window.h"
#include "platform/window_reading.h"

namespace platform {

namespace {

// Point size handed to CreateUiFont for the shared default font.
constexpr int32_t kComboFontPoints = 9;
// Space above and below the text in the field; the field is tmHeight plus twice this.
constexpr int32_t kFieldMargin = 2;
// Space between the field's inner frame and its drawn text.
constexpr int32_t kTextIndent = 2;
constexpr BYTE kOpenCloseKey = VK_F1 + 3;  // F4
constexpr int kComboListId = 1000;
// The list's height when the combo box is made no taller than its field.
constexpr int32_t kLeastListHeight = 100;

HFONT DefaultComboFont();

// A mouse message's client coordinates: x from the low word, y from the high word of lParam.
POINT PointOf(LPARAM lParam) { return POINT{LowWord(lParam), HighWord(lParam)}; }

// The list always gets LBS_NOTIFY, so its LBN_SELCHANGE reaches OnListCommand; the owner-draw and
// has-strings bits carry over from the combo style.
DWORD ListStyleOf(DWORD comboStyle) {
  DWORD style = LBS_NOTIFY;
  if ((comboStyle & CBS_OWNERDRAWFIXED) != 0) style |= LBS_OWNERDRAWFIXED;
  if ((comboStyle & CBS_OWNERDRAWVARIABLE) != 0) style |= LBS_OWNERDRAWVARIABLE;
  if ((comboStyle & CBS_HASSTRINGS) != 0) style |= LBS_HASSTRINGS;
  return style;
}

// The list-box message a combo-box message stands for; 0 for none.
UINT ListMessageOf(UINT message) {
  switch (message) {
    case CB_ADDSTRING:
      return LB_ADDSTRING;
    case CB_INSERTSTRING:
      return LB_INSERTSTRING;
    case CB_DELETESTRING:
      return LB_DELETESTRING;
    case CB_RESETCONTENT:
      return LB_RESETCONTENT;
    case CB_GETCOUNT:
      return LB_GETCOUNT;
    case CB_GETCURSEL:
      return LB_GETCURSEL;
    case CB_SETCURSEL:
      return LB_SETCURSEL;
    case CB_GETLBTEXT:
      return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
      return LB_GETTEXTLEN;
    case CB_GETITEMDATA:
      return LB_GETITEMDATA;
    case CB_SETITEMDATA:
      return LB_SETITEMDATA;
    case CB_SETITEMHEIGHT:
      return LB_SETITEMHEIGHT;
    case CB_GETITEMHEIGHT:
      return LB_GETITEMHEIGHT;
    default:
      return 0;
  }
}

// Whether the list's answer to the message may change what the field
// shows. An edit part keeps what was typed there until a choice is made.
bool ChangesField(UINT message, bool hasEdit) {
  // CB_SETCURSEL and CB_RESETCONTENT always refresh the field; e.g. CB_DELETESTRING in a drop-down
  // list refreshes it, but with an edit part the typed text stays.
  if (message == CB_SETCURSEL || message == CB_RESETCONTENT) return true;
  return !hasEdit &&
         (message == CB_DELETESTRING || message == CB_INSERTSTRING || message == CB_SETITEMDATA);
}

// Keys typed in the edit part that are the combo box's.
bool IsComboKey(WPARAM vk) {
  // These keys go to OnKeyDown instead of the edit.
  return vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == kOpenCloseKey;
}

LRESULT ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// One combo-box control: its field, its list and whether the list is
// dropped down.
class ComboBox {
 public:
  ComboBox(HWND window, DWORD style) : window_(window), style_(style) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The edit part's messages, before the edit's own procedure.
  LRESULT HandleEdit(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void OnCreate(const CREATESTRUCT& create);
  void CreateEdit();
  void PlaceEdit() const;
  void OnListCommand(UINT code);
  void OnEditCommand(UINT code);
  LRESULT OnSetEditSel(LPARAM lParam) const;
  // The combo box's own text: into the edit part, whose change notices
  // the parent does not hear.
  void SetEditText(const char* text);
  LRESULT CallEdit(UINT message, WPARAM wParam, LPARAM lParam) const {
    return CallWindowProc(editProc_, edit_, message, wParam, lParam);
  }
  // While the list is dropped Enter and Esc close it, in a dialog too.
  LRESULT DroppedKeysCode(LPARAM lParam) const;
  bool OnKeyDown(WPARAM vk);
  bool OnSysKeyDown(WPARAM vk);
  // Moves the selection of a closed list by the key; false for other keys.
  bool MoveClosed(WPARAM vk);
  // While the list is dropped the combo box holds the pointer: what falls
  // on the list is the list's, a press on the field closes it with the
  // choice, a press anywhere else closes it without.
  void OnMouse(UINT message, WPARAM wParam, POINT point);
  bool PassedToList(UINT message, WPARAM wParam, POINT point) const;
  void OnButtonDown();
  void OnFocus(bool gained);
  void SetFont(HFONT font, bool redraw);
  void Open();
  // Closes a dropped list, telling the choice when `told` says so.
  void Close(bool told, bool accepted);
  void Toggle() {
    if (dropped_)
      Close(true, true);
    else
      Open();
  }
  void SelectionChanged();
  void ShowSelectedText();
  void Paint();
  void PaintField(HDC dc, const RECT& field) const;
  void PaintButton(HDC dc, const RECT& button) const;

  // Compares the kind bits only.
  bool Simple() const { return (style_ & kComboKindMask) == CBS_SIMPLE; }
  bool HasEdit() const { return edit_ != kNoWindow; }
  bool OwnerDrawn() const { return (style_ & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
  // Lists that are not owner-drawn always hold strings; owner-drawn ones do so only with
  // CBS_HASSTRINGS, and without strings ShowSelectedText leaves the field text alone.
  bool HasStrings() const { return !OwnerDrawn() || (style_ & CBS_HASSTRINGS) != 0; }
  int32_t Current() const { return static_cast<int32_t>(AskList(LB_GETCURSEL)); }
  int32_t Count() const { return static_cast<int32_t>(AskList(LB_GETCOUNT)); }
  LRESULT AskList(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return SendMessage(list_, message, wParam, lParam);
  }
  // Falls back to the shared default font while no font has been set.
  HFONT Font() const { return font_ != nullptr ? font_ : DefaultComboFont(); }
  int32_t FieldHeight() const;
  RECT FieldRect() const;
  RECT ButtonRect() const;
  void Notify(UINT code) const;
  void Redraw() const { InvalidateRect(window_, nullptr, true); }

  const HWND window_;
  const DWORD style_;
  // Set once in OnCreate and reset on WM_DESTROY, after which ShowSelectedText does nothing.
  HWND list_ = kNoWindow;
  HWND edit_ = kNoWindow;
  // The edit's own procedure, saved when it is subclassed; CallEdit forwards to it.
  WNDPROC editProc_ = nullptr;
  // The combo box itself is changing the edit part's text.
  bool settingEditText_ = false;
  HFONT font_ = nullptr;
  // Height given to the list, fixed in OnCreate and reused by Open and SetFont.
  int32_t listHeight_ = kLeastListHeight;
  bool dropped_ = false;
  // With extended UI F4 does nothing and Down opens the list.
  bool extendedUi_ = false;
  // True while the combo or its edit part holds the focus.
  bool focused_ = false;
};

LRESULT ComboBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // The list's answer is returned unchanged, and the field refresh comes after it.
  if (const UINT listMessage = ListMessageOf(message); listMessage != 0) {
    const LRESULT answer = AskList(listMessage, wParam, lParam);
    if (ChangesField(message, HasEdit())) ShowSelectedText();
    return answer;
  }
  switch (message) {
    case WM_CREATE:
      OnCreate(*CreateParamsOf(lParam));
      return 0;
    case WM_COMMAND:
      // Children's notices are told apart by the control handle in lParam.
      if (ControlOf(lParam) == list_) OnListCommand(NotifyCodeOf(wParam));
      if (HasEdit() && ControlOf(lParam) == edit_) OnEditCommand(NotifyCodeOf(wParam));
      return 0;
    case CB_GETEDITSEL:
      return HasEdit() ? SendMessage(edit_, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      return OnSetEditSel(lParam);
    case CB_LIMITTEXT:
      if (!HasEdit()) return CB_ERR;
      SendMessage(edit_, EM_LIMITTEXT, wParam, 0);
      return 1;
    case WM_SETTEXT:
      // Without an edit part the text falls through to DefWindowProc, which stores the window text
      // that PaintField draws.
      if (!HasEdit()) break;
      // With an edit part the text goes into the edit and comes back through EN_UPDATE into the
      // combo's own text.
      SetEditText(reinterpret_cast<const char*>(lParam));
      return 1;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (HasEdit()) return SendMessage(edit_, message, wParam, lParam);
      break;
    case CB_GETDROPPEDSTATE:
      return dropped_ ? 1 : 0;
    case CB_SHOWDROPDOWN:
      if (wParam != 0)
        Open();
      else
        Close(false, false);
      return 1;
    case CB_SETEXTENDEDUI:
      extendedUi_ = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return extendedUi_ ? 1 : 0;
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam), LowWord(lParam) != 0);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DroppedKeysCode(lParam);
    case WM_KEYDOWN:
      if (OnKeyDown(wParam)) return 0;
      break;
    case WM_SYSKEYDOWN:
      if (OnSysKeyDown(wParam)) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      OnMouse(message, wParam, PointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the pointer: the list can no longer follow it.
      if (dropped_ && static_cast<HWND>(lParam) != window_) Close(true, false);
      return 0;
    case WM_SETFOCUS:
      // The edit part takes the focus and tells it.
      if (HasEdit()) {
        SetFocus(edit_);
        SendMessage(edit_, EM_SETSEL, 0, -1);
        return 0;
      }
      OnFocus(true);
      return 0;
    case WM_KILLFOCUS:
      // With an edit part, losing focus is handled by the edit's WM_KILLFOCUS in HandleEdit.
      if (!HasEdit()) OnFocus(false);
      return 0;
    case WM_ENABLE:
      if (HasEdit()) EnableWindow(edit_, wParam != 0);
      Redraw();
      return 0;
    case WM_SIZE:
      // The edit is refitted to the new field before the repaint.
      PlaceEdit();
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DESTROY:
      // A dropped list is a popup the combo box owns, not its child; when
      // the owner's top-level window goes, owned windows go first.
      if (!Simple() && IsWindow(list_)) DestroyWindow(list_);
      list_ = kNoWindow;
      return 0;
    default:
      break;
  }
  return DefWindowProc(window_, message, wParam, lParam);
}

void ComboBox::OnCreate(const CREATESTRUCT& create) {
  const int32_t field = FieldHeight();
  // The list gets whatever height the create size leaves below the field, at least 100 for
  // drop-down kinds: cy 150 with a 20-pixel field gives 130, while cy 20 gives 100.
  listHeight_ = std::max(create.cy - field, Simple() ? 0 : kLeastListHeight);
  const DWORD listStyle = ListStyleOf(style_);
  if (Simple()) {
    list_ = CreateWindowEx(0, kComboListClass, "", WS_CHILD | WS_VISIBLE | listStyle, 0, field,
                           create.cx, listHeight_, window_, kComboListId, nullptr);
    CreateEdit();
    return;
  }
  // Drop-down kinds get a topmost popup owned by the combo, kept hidden until Open.
  list_ = CreateWindowEx(WS_EX_TOPMOST, kComboListClass, "", WS_POPUP | listStyle, 0, 0, create.cx,
                         listHeight_, window_, kComboListId, nullptr);
  // A closed drop-down combo box is only its field.
  SetWindowPos(window_, kNoWindow, 0, 0, create.cx, field, SWP_NOMOVE | SWP_NOZORDER);
  // A drop-down list has no edit part; PaintField draws its text.
  if ((style_ & kComboKindMask) == CBS_DROPDOWN) CreateEdit();
}

void ComboBox::CreateEdit() {
  edit_ = CreateWindowEx(0, kEditClass, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0,
                         window_, kComboEditId, nullptr);
  if (edit_ == kNoWindow) return;
  // Subclasses the edit, keeping its previous procedure for CallEdit.
  editProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
  // A font already set is passed on; otherwise the edit keeps its own.
  if (font_ != nullptr) SendMessage(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), 0);
  PlaceEdit();
}

// Inside the field's frame.
void ComboBox::PlaceEdit() const {
  if (!HasEdit()) return;
  const RECT field = FieldRect();
  // One pixel inside the field, with sizes clamped at zero; the edit is not repainted here.
  MoveWindow(edit_, field.left + 1, field.top + 1, std::max(field.Width() - 2, 0),
             std::max(field.Height() - 2, 0), false);
}

LRESULT ComboBox::HandleEdit(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return CallEdit(message, wParam, lParam) | DroppedKeysCode(lParam);
    case WM_KEYDOWN:
      // Enter and Esc are taken only while the list is dropped; otherwise the edit and the dialog
      // get them as usual.
      if (IsComboKey(wParam) || (dropped_ && (wParam == VK_RETURN || wParam == VK_ESCAPE))) {
        OnKeyDown(wParam);
        return 0;
      }
      break;
    case WM_SYSKEYDOWN:
      if (OnSysKeyDown(wParam)) return 0;
      break;
    case WM_SETFOCUS: {
      const LRESULT answer = CallEdit(message, wParam, lParam);
      // CBN_SETFOCUS is sent only when focus arrives from outside the combo.
      if (!focused_) OnFocus(true);
      return answer;
    }
    case WM_KILLFOCUS: {
      const LRESULT answer = CallEdit(message, wParam, lParam);
      const HWND to = static_cast<HWND>(wParam);
      // Focus passing to the combo itself or to its list does not count as leaving.
      if (focused_ && to != window_ && to != list_) OnFocus(false);
      return answer;
    }
    default:
      break;
  }
  return CallEdit(message, wParam, lParam);
}

void ComboBox::OnEditCommand(UINT code) {
  if (code == EN_UPDATE) {
    // GetWindowText reads the combo box's own copy.
    const std::string text = GetWindowText(edit_);
    DefWindowProc(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Notices are held back while settingEditText_ is set, so text put in by the program or by a
    // selection is not reported as typing.
    if (!settingEditText_) Notify(CBN_EDITUPDATE);
  } else if (code == EN_CHANGE && !settingEditText_) {
    Notify(CBN_EDITCHANGE);
  }
}

LRESULT ComboBox::OnSetEditSel(LPARAM lParam) const {
  if (!HasEdit()) return CB_ERR;
  // Both words are signed 16-bit, and the start is widened through LPARAM, so a low word of 0 with
  // a high word of -1 sends EM_SETSEL(0, -1).
  const int16_t start = LowWord(lParam);
  const int16_t end = HighWord(lParam);
  SendMessage(edit_, EM_SETSEL, static_cast<WPARAM>(static_cast<LPARAM>(start)), end);
  return 1;
}

void ComboBox::SetEditText(const char* text) {
  // The flag is raised around SetWindowText so the edit's EN_UPDATE and EN_CHANGE raised inside it
  // send no notices; null becomes empty text.
  settingEditText_ = true;
  SetWindowText(edit_, text != nullptr ? text : "");
  settingEditText_ = false;
}

LRESULT ComboBox::DroppedKeysCode(LPARAM lParam) const {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  // lParam may be null.
  if (!dropped_ || msg == nullptr || msg->message != WM_KEYDOWN) return 0;
  return msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE ? DLGC_WANTMESSAGE : 0;
}

int32_t ComboBox::FieldHeight() const {
  // Measured with the current font on each call; tmHeight 16 gives a 20-pixel field.
  const HDC dc = GetDC(window_);
  const HFONT previous = SelectObject(dc, Font());
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(window_, dc);
  return metrics.tmHeight + 2 * kFieldMargin;
}

RECT ComboBox::FieldRect() const {
  RECT client;
  GetClientRect(window_, &client);
  RECT field{0, 0, client.right, FieldHeight()};
  // Drop-down kinds give up a scroll-bar width on the right for the button, never going below
  // zero.
  if (!Simple()) field.right = std::max(field.right - GetSystemMetrics(SM_CXVSCROLL), 0);
  return field;
}

RECT ComboBox::ButtonRect() const {
  // The strip right of the field, as tall as the field.
  const RECT field = FieldRect();
  RECT client;
  GetClientRect(window_, &client);
  return RECT{field.right, 0, client.right, field.bottom};
}

void ComboBox::OnListCommand(UINT code) {
  if (code == LBN_SELCHANGE) {
    // The simple kind has no closing step, so each selection also counts as accepted, and
    // CBN_SELENDOK goes out before CBN_SELCHANGE.
    if (Simple()) Notify(CBN_SELENDOK);
    SelectionChanged();
  } else if (code == kComboListPicked && dropped_) {
    Close(true, true);
  }
}

void ComboBox::SelectionChanged() {
  ShowSelectedText();
  Notify(CBN_SELCHANGE);
  // An edit part tells the reader of the text it was given.
  if (IsWindow(window_) && !HasEdit()) ReportValueChanged(window_);
}

void ComboBox::ShowSelectedText() {
  if (list_ == kNoWindow) return;
  // The repaint comes first, so owner-drawn lists without strings still show the new choice.
  Redraw();
  if (!HasStrings()) return;
  const int32_t current = Current();
  std::string text;
  if (current >= 0) {
    // The buffer is sized from LB_GETTEXTLEN; with no selection the text stays empty.
    text.assign(static_cast<size_t>(AskList(LB_GETTEXTLEN, static_cast<WPARAM>(current))), '\0');
    AskList(LB_GETTEXT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(text.data()));
  }
  if (HasEdit()) {
    SetEditText(text.c_str());
    // The whole new text is left selected in the edit.
    SendMessage(edit_, EM_SETSEL, 0, -1);
    return;
  }
  DefWindowProc(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool ComboBox::OnKeyDown(WPARAM vk) {
  if (vk == kOpenCloseKey) {
    // F4 is consumed even when it does nothing, for the simple kind or with extended UI.
    if (!Simple() && !extendedUi_) Toggle();
    return true;
  }
  if (dropped_) {
    if (vk == VK_RETURN || vk == VK_ESCAPE) {
      Close(true, vk == VK_RETURN);
      return true;
    }
    // While dropped, any other key goes to the list, so arrows move its selection.
    SendMessage(list_, WM_KEYDOWN, vk, 0);
    return true;
  }
  if (vk == VK_DOWN && extendedUi_ && !Simple()) {
    Open();
    return true;
  }
  return MoveClosed(vk);
}

bool ComboBox::OnSysKeyDown(WPARAM vk) {
  if ((vk != VK_DOWN && vk != VK_UP) || Simple()) return false;
  Toggle();
  return true;
}

// Examples: 5 items with the last selected and Down give min(5, 4) = 4, which is unchanged, so
// nothing happens; no selection (-1) and Up gives max(-2, 0) = 0, the first item. An empty list
// consumes the key and does nothing.
bool ComboBox::MoveClosed(WPARAM vk) {
  const int32_t count = Count();
  const int32_t current = Current();
  int32_t target = 0;
  switch (vk) {
    case VK_UP:
      target = std::max(current - 1, 0);
      break;
    case VK_DOWN:
      target = std::min(current + 1, count - 1);
      break;
    case VK_HOME:
    case VK_PRIOR:
      target = 0;
      break;
    case VK_END:
    case VK_NEXT:
      target = count - 1;
      break;
    default:
      return false;
  }
  if (count == 0 || target == current) return true;
  AskList(LB_SETCURSEL, static_cast<WPARAM>(target));
  // As in OnListCommand, the simple kind accepts each move at once.
  if (Simple()) Notify(CBN_SELENDOK);
  SelectionChanged();
  return true;
}

void ComboBox::OnMouse(UINT message, WPARAM wParam, POINT point) {
  // While closed, a press in the field row, button strip included, toggles the list.
  const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
  if (!dropped_) {
    if (press && point.y < FieldHeight()) OnButtonDown();
    return;
  }
  // While dropped, anything over the list goes to it; moves and releases elsewhere are dropped.
  if (PassedToList(message, wParam, point) || !press) return;
  RECT client;
  GetClientRect(window_, &client);
  // A press on the combo's own client area accepts the choice; anywhere else cancels it.
  const bool onField =
      point.x >= 0 && point.x < client.right && point.y >= 0 && point.y < client.bottom;
  Close(true, onField);
}

bool ComboBox::PassedToList(UINT message, WPARAM wParam, POINT point) const {
  POINT inList = point;
  // Converts from the combo's client coordinates to the list's.
  MapWindowPoints(window_, list_, &inList, 1);
  RECT listClient;
  GetClientRect(list_, &listClient);
  if (inList.x < 0 || inList.y < 0 || inList.x >= listClient.right || inList.y >= listClient.bottom)
    return false;
  SendMessage(list_, message, wParam, MakeLParam(inList.x, inList.y));
  return true;
}

void ComboBox::OnButtonDown() {
  // Focus comes first, so CBN_SETFOCUS precedes CBN_DROPDOWN.
  SetFocus(window_);
  if (!Simple()) Toggle();
}

void ComboBox::OnFocus(bool gained) {
  focused_ = gained;
  // Losing focus cancels a dropped list, sending CBN_SELENDCANCEL before CBN_KILLFOCUS.
  if (!gained && dropped_) Close(true, false);
  Redraw();
  Notify(gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

void ComboBox::SetFont(HFONT font, bool redraw) {
  font_ = font;
  SendMessage(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), MakeLParam(redraw ? 1 : 0, 0));
  if (HasEdit()) SendMessage(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  // Drop-down kinds resize the window to the new field height; the simple kind moves its list to
  // sit under the new field.
  if (!Simple()) {
    RECT client;
    GetClientRect(window_, &client);
    SetWindowPos(window_, kNoWindow, 0, 0, client.right, FieldHeight(), SWP_NOMOVE | SWP_NOZORDER);
  } else {
    RECT client;
    GetClientRect(window_, &client);
    MoveWindow(list_, 0, FieldHeight(), client.right, listHeight_, redraw);
  }
  PlaceEdit();
  if (redraw) Redraw();
}

void ComboBox::Open() {
  if (Simple() || dropped_) return;
  // CBN_DROPDOWN is sent before the list is placed and shown.
  Notify(CBN_DROPDOWN);
  RECT placed;
  GetWindowRect(window_, &placed);
  // Placed in screen coordinates right under the combo and as wide as it.
  SetWindowPos(list_, HWND_TOP, placed.left, placed.bottom, placed.Width(), listHeight_,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  const int32_t current = Current();
  // Moves the list's caret to the current choice when there is one.
  if (current >= 0) AskList(LB_SETCARETINDEX, static_cast<WPARAM>(current), 0);
  dropped_ = true;
  // Capture lets OnMouse see presses anywhere, which is how a press outside closes the list.
  SetCapture(window_);
  Redraw();
  ReportListShown(window_, true);
}

void ComboBox::Close(bool told, bool accepted) {
  if (!dropped_) return;
  // dropped_ is cleared first, so a Close re-entered through WM_CAPTURECHANGED during
  // ReleaseCapture returns at once.
  dropped_ = false;
  if (GetCapture() == window_) ReleaseCapture();
  ShowWindow(list_, SW_HIDE);
  Redraw();
  // The accept or cancel notice always comes before CBN_CLOSEUP.
  if (told) Notify(accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Notify(CBN_CLOSEUP);
  if (IsWindow(window_)) ReportListShown(window_, false);
}

void ComboBox::Notify(UINT code) const {
  // The control ID goes in the low word of wParam, the notice code in the high word.
  SendMessage(GetParent(window_), WM_COMMAND,
              MakeWParam(static_cast<UINT>(GetDlgCtrlID(window_)), code),
              static_cast<LPARAM>(window_));
}

void ComboBox::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window_, &paint);
  // The font is selected before FieldRect measures the field with it.
  const HFONT previous = SelectObject(dc, Font());
  const RECT field = FieldRect();
  PaintField(dc, field);
  if (!Simple()) PaintButton(dc, ButtonRect());
  SelectObject(dc, previous);
  EndPaint(window_, &paint);
}

void ComboBox::PaintField(HDC dc, const RECT& field) const {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  // The parent's WM_CTLCOLORLISTBOX answer sets the field background, falling back to the system
  // window colour.
  HBRUSH background =
      BrushOf(SendMessage(GetParent(window_), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                          static_cast<LPARAM>(window_)));
  if (background == nullptr) background = GetSysColorBrush(COLOR_WINDOW);
  FillRect(dc, field, background);
  FrameRect(dc, field, GetSysColorBrush(COLOR_WINDOWFRAME));
  const RECT inner{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
  // The edit part shows the text itself.
  if (HasEdit()) return;
  const int32_t current = Current();
  // A focused drop-down list shows its choice highlighted.
  const bool highlighted = focused_ && (style_ & kComboKindMask) == CBS_DROPDOWNLIST;
  if (OwnerDrawn()) {
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(window_));
    // With no selection, -1 is passed as the item, with item data 0.
    draw.itemID = static_cast<UINT>(current);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = ODS_COMBOBOXEDIT | (highlighted ? ODS_SELECTED | ODS_FOCUS : 0) |
                     (IsWindowEnabled(window_) ? 0 : ODS_DISABLED);
    draw.hwndItem = window_;
    draw.hDC = dc;
    draw.rcItem = inner;
    draw.itemData = current >= 0 ? static_cast<uintptr_t>(AskList(LB_GETITEMDATA, current)) : 0;
    SendMessage(GetParent(window_), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  if (highlighted) {
    FillRect(dc, inner, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (!IsWindowEnabled(window_)) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  const std::string text = GetWindowText(window_);
  SetBkMode(dc, TRANSPARENT);
  // The text is clipped to the inner frame, drawn kTextIndent in and one pixel below the inner
  // top.
  ExtTextOutA(dc, inner.left + kTextIndent, inner.top + kFieldMargin - 1, ETO_CLIPPED, &inner,
              text.data(), static_cast<int32_t>(text.size()), nullptr);
}

void ComboBox::PaintButton(HDC dc, const RECT& button) const {
  FillRect(dc, button, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, button, GetSysColorBrush(COLOR_BTNSHADOW));
  // A downward triangle, one row narrower on each side per row.
  const int32_t half = std::max(button.Width() / 4, 1);
  const int32_t centreX = (button.left + button.right) / 2;
  const int32_t top = (button.top + button.bottom - half) / 2;
  const HBRUSH glyph = GetSysColorBrush(IsWindowEnabled(window_) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int32_t row = 0; row < half; ++row) {
    const int32_t reach = half - row;
    FillRect(dc, RECT{centreX - reach, top + row, centreX + reach, top + row + 1}, glyph);
  }
}

// The desktop's combo boxes, and the font they write in unless given one: made
// when first needed, since the font service may not be there before.
struct ComboBoxControls {
  // The desktop slot this state is kept in.
  static constexpr DesktopSlot kSlot = DesktopSlot::kComboBoxes;
  ControlStates<ComboBox> controls;
  std::once_flag fontMade;
  UniqueFont font;
};

ControlStates<ComboBox>& Boxes() { return Desktop::Current().Get<ComboBoxControls>().controls; }

HFONT DefaultComboFont() {
  ComboBoxControls& boxes = Desktop::Current().Get<ComboBoxControls>();
  // call_once makes the font at most once per desktop state, even when threads race.
  std::call_once(boxes.fontMade, [&boxes] { boxes.font = CreateUiFont(kComboFontPoints); });
  return boxes.font.get();
}

LRESULT ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // The shared pointer keeps the combo's state alive for the whole call; an edit with no combo
  // parent gets the plain edit procedure.
  const std::shared_ptr<ComboBox> box = Boxes().Find(GetParent(edit));
  if (box == nullptr) return EditProc(edit, message, wParam, lParam);
  return box->HandleEdit(message, wParam, lParam);
}

}  // namespace

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The factory builds a ComboBox from the creation style in lParam.
  return Boxes().Dispatch(window, message, wParam, lParam, [&] {
    return std::make_shared<ComboBox>(window, CreateParamsOf(lParam)->style);
  });
}

}  // namespace platform
