/*
 * Adds keyboard handling, inline error guides and owner-drawn list items to a dialog's standard
 * controls, plus free helpers for dialogs. Attach decides from the registry whether support is on,
 * then walks the dialog's children in Z order and subclasses each suitable control into a per-kind
 * object kept in its own vector. Enter handlers, list items and number checks later find these
 * objects by control id. ShowError places a guide window next to a control with a beep and
 * optional speech, or falls back to a message box when support is off. Detach, called by Attach
 * and by the destructor, gives each control back and empties the vectors.
 */
#include "dialogs/dlg_control_support.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "dialogs/guide_wnd.h"
#include "dialogs/key_controls.h"
#include "framework/main_window.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/list_view.h"
#include "platform/message_box.h"
#include "platform/registry_api.h"
#include "platform/sjis.h"
#include "platform/system_info.h"
#include "platform/up_down.h"
#include "speech/reader_bridge.h"

namespace {

using framework::CWnd;
using platform::DWORD;
using platform::HWND;

// The maker-wide setting that turns keyboard support on, per user first.
constexpr const char* kWindowOperationKeys[] = {"Software\\ZNT\\System Global\\Settings",
                                                "Software\\ZNT\\System Global\\Default"};
// The value name read under each key in kWindowOperationKeys.
constexpr char kWindowOperation[] = "WindowOperation";
constexpr DWORD kSupportOn = 1;

// "エラー": the caption of an error shown without a dialog.
constexpr char kErrorCaption[] = "\x83\x47\x83\x89\x81\x5b";

// A button's kind in the low byte of its style.
constexpr DWORD kButtonKindByte = 0xFF;
constexpr DWORD kIconPushButton = platform::BS_ICON;
// A combo box's kind.
constexpr DWORD kComboKindBits = 0xF;
// Owner-drawn list boxes and combo boxes, fixed or variable.
constexpr DWORD kOwnerDrawStyles = platform::LBS_OWNERDRAWFIXED | platform::LBS_OWNERDRAWVARIABLE;
// The longest class name compared, and the most of a number read.
constexpr size_t kClassNameLimit = 256;
// A read holds at most 99 characters plus the NUL.
constexpr int kNumberTextSize = 100;
constexpr char kNumberCharacters[] = "0123456789+-.";
// Dialog guides are spoken in the reader's guide mode.
constexpr int kDialogSpeechMode = 4;

// Gives the value only when the key opens and the value is a REG_DWORD; the key is closed before
// the result is judged.
std::optional<DWORD> ReadDword(platform::HKEY root, const char* path) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(root, path, 0, platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  const platform::LONG read = platform::RegQueryValueEx(
      key, kWindowOperation, nullptr, &type, reinterpret_cast<platform::BYTE*>(&value), &size);
  platform::RegCloseKey(key);
  if (read != platform::ERROR_SUCCESS || type != platform::REG_DWORD) return std::nullopt;
  return value;
}

// The first value found: the user's keys, then the machine's.
bool KeyboardSupportOn() {
  // The order is user Settings, user Default, machine Settings, then machine Default. The first
  // value present decides alone, so a user value of 0 turns support off even when the machine's
  // value is 1.
  for (const platform::HKEY root : {platform::HKEY_CURRENT_USER, platform::HKEY_LOCAL_MACHINE}) {
    for (const char* path : kWindowOperationKeys) {
      if (const std::optional<DWORD> value = ReadDword(root, path)) return *value == kSupportOn;
    }
  }
  return false;
}

DWORD StyleOf(HWND window) {
  return static_cast<DWORD>(platform::GetWindowLongPtr(window, platform::GWL_STYLE));
}

// A case-insensitive match of the whole name: the lengths must agree, so a name that only begins
// with the class name fails.
bool IsClass(const std::string& className, const char* name) {
  return className.size() == std::strlen(name) &&
         std::equal(className.begin(), className.end(), name, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// Skips empty slots left by failed takeovers and objects whose window has gone; when two objects
// match, the first one wins.
template <class Key>
Key* FindById(const std::vector<std::unique_ptr<Key>>& objects, int id) {
  for (const std::unique_ptr<Key>& object : objects) {
    if (object != nullptr && object->GetSafeHwnd() != platform::kNoWindow &&
        object->GetDlgCtrlID() == id)
      return object.get();
  }
  return nullptr;
}

template <class Key>
int InstallEnterHandler(const std::vector<std::unique_ptr<Key>>& objects, int id,
                        DlgEnterHandler handler, intptr_t value) {
  // Returns 1 when a control with that id was taken over into this kind, and 0 otherwise, with no
  // handler set.
  Key* object = FindById(objects, id);
  if (object == nullptr) return 0;
  object->SetEnterHandler(handler, value);
  return 1;
}

// Gives a control back: an owner-drawn list first lets its items go
// through the control object, which deletes their data.
template <class Key>
void GiveBack(std::vector<std::unique_ptr<Key>>& objects, platform::UINT resetMessage) {
  // Slots emptied by failed takeovers and windows already destroyed are passed over.
  for (std::unique_ptr<Key>& object : objects) {
    if (object == nullptr || !platform::IsWindow(object->GetSafeHwnd())) continue;
    if (resetMessage != 0 && (object->GetStyle() & kOwnerDrawStyles) != 0)
      object->SendMessage(resetMessage);
    // A window another procedure was put in front of since keeps that
    // procedure; the object lets go of it all the same, never destroying it.
    if (object->UnsubclassWindow() == platform::kNoWindow) object->Detach();
  }
  objects.clear();
}

// Copies what fits of `text` into `size` bytes with the NUL, never half
// a character.
void CopyTextCut(char* buffer, int size, std::string_view text) {
  // Walks whole characters while the next one still leaves room for the NUL; for example, with
  // size 5 and three double-byte characters, end goes 0, 2, 4 and stops, copying 4 bytes.
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + platform::CharLengthAt(text, end);
    if (next > static_cast<size_t>(size - 1)) break;
    end = next;
  }
  std::memcpy(buffer, text.data(), end);
  buffer[end] = '\0';
}

// A null text gives an empty item; longer text is cut to fit kTextSize with the NUL.
std::unique_ptr<COwnerDrawItem> MakeItem(const char* text) {
  auto item = std::make_unique<COwnerDrawItem>();
  CopyTextCut(item->text, COwnerDrawItem::kTextSize, text != nullptr ? text : "");
  return item;
}

// The plain message box, captioned with the dialog's title.
void ShowPlainMessage(const framework::CDialog* dialog, const char* message) {
  // Without a dialog there is no owner, and the caption is kErrorCaption.
  const HWND owner = dialog != nullptr ? dialog->GetSafeHwnd() : platform::kNoWindow;
  const framework::CString caption =
      dialog != nullptr ? dialog->GetWindowText() : framework::CString(kErrorCaption);
  platform::MessageBox(owner, message, caption, platform::MB_OK);
}

const COwnerDrawItem* ItemAt(const CKeyListBox* list, int index) {
  if (list == nullptr) return nullptr;
  const platform::LRESULT data = platform::SendMessage(
      list->GetSafeHwnd(), platform::LB_GETITEMDATA, static_cast<platform::WPARAM>(index), 0);
  // Rejects LB_ERR, and any data that COwnerDrawItem::IsItem does not accept, before the data is
  // read as an item pointer.
  if (data == platform::LB_ERR || !COwnerDrawItem::IsItem(static_cast<uintptr_t>(data)))
    return nullptr;
  return reinterpret_cast<const COwnerDrawItem*>(data);
}

}  // namespace

CDlgControlSupport::CDlgControlSupport() = default;

// The guide window goes before the controls are given back.
CDlgControlSupport::~CDlgControlSupport() {
  CloseGuide();
  if (m_pDialog != nullptr) Detach();
}

int CDlgControlSupport::Attach(framework::CDialog* dialog) {
  // Attached again, the controls are given back first so that none is
  // taken over twice.
  if (m_pDialog != nullptr) Detach();
  // Support stays off from here until Attach succeeds, including when Attach returns early.
  m_bActive = 0;
  if (dialog == nullptr) return 0;
  m_bActive = KeyboardSupportOn() ? 1 : 0;
  // With no child controls, m_pDialog is not set and support is off.
  const HWND first = platform::GetWindow(dialog->GetSafeHwnd(), platform::GW_CHILD);
  if (first == platform::kNoWindow) {
    m_bActive = 0;
    return 0;
  }
  int taken = 0;
  for (HWND child = first; child != platform::kNoWindow;
       child = platform::GetWindow(child, platform::GW_HWNDNEXT)) {
    // A control the dialog subclassed itself stays the dialog's.
    if (CWnd::FromHandlePermanent(child) != nullptr) continue;
    std::string className;
    platform::GetClassName(child, &className);
    // Controls whose class name is longer than kClassNameLimit are left alone.
    if (className.size() > kClassNameLimit) continue;
    if (TakeOverChild(child, className, StyleOf(child))) ++taken;
  }
  // The dialog is kept even when nothing was taken, so Detach still runs; support stays on only if
  // the setting is on and at least one control was taken.
  m_pDialog = dialog;
  if (taken == 0) m_bActive = 0;
  return m_bActive;
}

template <class Key>
bool CDlgControlSupport::TakeOver(std::vector<std::unique_ptr<Key>>& objects, HWND control) {
  // The new object goes into the vector before subclassing; on failure its slot is left empty
  // rather than removed.
  objects.push_back(std::make_unique<Key>(this));
  if (objects.back()->SubclassWindow(control)) return true;
  objects.back().reset();
  return false;
}

bool CDlgControlSupport::TakeOverChild(HWND child, const std::string& className, DWORD style) {
  if (IsClass(className, platform::kButtonClass)) {
    // Buttons are told apart by the low byte of their style. Push, default push and icon buttons,
    // auto radio buttons and auto check boxes each go to their own vector; any other kind is left
    // untouched.
    const DWORD kind = style & kButtonKindByte;
    if (kind == platform::BS_PUSHBUTTON || kind == platform::BS_DEFPUSHBUTTON ||
        kind == kIconPushButton)
      return TakeOver(m_pushButtons, child);
    if (kind == platform::BS_AUTORADIOBUTTON) return TakeOver(m_radioButtons, child);
    if (kind == platform::BS_AUTOCHECKBOX) return TakeOver(m_checkBoxes, child);
    return false;
  }
  if (IsClass(className, platform::kComboBoxClass)) {
    // Drop-down lists are kept apart from simple and drop-down combos, which have an edit part.
    const DWORD kind = style & kComboKindBits;
    if (kind == platform::CBS_DROPDOWNLIST) return TakeOver(m_dropLists, child);
    if (kind == platform::CBS_SIMPLE || kind == platform::CBS_DROPDOWN)
      return TakeOver(m_comboBoxes, child);
    return false;
  }
  if (IsClass(className, platform::kListViewClass))
    return m_bActive != 0 && TakeOver(m_listCtrls, child);
  if (IsClass(className, platform::kListBoxClass)) return TakeOver(m_listBoxes, child);
  if (IsClass(className, platform::kEditClass))
    return m_bActive != 0 && (style & platform::ES_MULTILINE) == 0 && TakeOver(m_edits, child);
  // An up-down control is never taken; with arrow keys on it only marks its buddy edit, and it
  // still counts as not taken.
  if (IsClass(className, platform::kUpDownClass) && m_bActive != 0 &&
      (style & platform::UDS_ARROWKEYS) != 0)
    MarkSpinBuddy(child);
  return false;
}

// Only an edit taken over already, above its up-down control in Z order,
// is marked.
void CDlgControlSupport::MarkSpinBuddy(HWND upDown) {
  // UDM_GETBUDDY gives the buddy window, which is matched to an edit object by control id.
  const auto buddy = static_cast<HWND>(platform::SendMessage(upDown, platform::UDM_GETBUDDY, 0, 0));
  if (buddy == platform::kNoWindow) return;
  if (CKeyEdit* edit = FindById(m_edits, platform::GetDlgCtrlID(buddy))) edit->SetSpinBuddy(1);
}

int CDlgControlSupport::Detach() {
  // Returns 0 when nothing is attached. Lists get their reset message, so their owner-drawn items
  // are freed before the objects go.
  if (m_pDialog == nullptr) return 0;
  GiveBack(m_pushButtons, 0);
  GiveBack(m_radioButtons, 0);
  GiveBack(m_checkBoxes, 0);
  GiveBack(m_dropLists, platform::CB_RESETCONTENT);
  GiveBack(m_comboBoxes, platform::CB_RESETCONTENT);
  GiveBack(m_listBoxes, platform::LB_RESETCONTENT);
  GiveBack(m_edits, 0);
  GiveBack(m_listCtrls, 0);
  m_pDialog = nullptr;
  return 1;
}

void CDlgControlSupport::ShowErrorAt(CWnd* control, const char* message, const char* speech) {
  // Any earlier guide is closed first, so at most one is open.
  CloseGuide();
  // A plain message box is used when support is off, when no dialog is attached or when no control
  // is given.
  if (m_bActive == 0 || m_pDialog == nullptr || control == nullptr) {
    ShowPlainMessage(m_pDialog, message);
    return;
  }
  platform::MessageBeep(platform::MB_ICONEXCLAMATION);
  m_pGuide = std::make_unique<CGuideWnd>();
  if (!m_pGuide->Create(m_pDialog, control, message)) m_pGuide.reset();
  // Speech needs non-empty text and the reader's speech switch reporting exactly 1.
  if (speech != nullptr && speech[0] != '\0' && IsReaderSpeechOn() == 1) SpeakDialogText(speech, 1);
}

void CDlgControlSupport::ShowError(int id, const char* message, const char* speech) {
  if (m_bActive == 0 || m_pDialog == nullptr) {
    ShowPlainMessage(m_pDialog, message);
    return;
  }
  CWnd* control = m_pDialog->GetDlgItem(id);
  if (control != nullptr) ShowErrorAt(control, message, speech);
}

void CDlgControlSupport::CloseGuide() {
  if (m_pGuide == nullptr) return;
  // WM_CLOSE is sent only to a window that still exists; the object is freed either way.
  if (m_pGuide->GetSafeHwnd() != platform::kNoWindow) m_pGuide->SendMessage(platform::WM_CLOSE);
  m_pGuide.reset();
}

// Each setter searches only its own kind, so an id taken over as a drop-down list is not found by
// SetComboEnterHandler.
int CDlgControlSupport::SetComboEnterHandler(int id, DlgEnterHandler handler, intptr_t value) {
  return InstallEnterHandler(m_comboBoxes, id, handler, value);
}

int CDlgControlSupport::SetListBoxEnterHandler(int id, DlgEnterHandler handler, intptr_t value) {
  return InstallEnterHandler(m_listBoxes, id, handler, value);
}

int CDlgControlSupport::SetEditEnterHandler(int id, DlgEnterHandler handler, intptr_t value) {
  return InstallEnterHandler(m_edits, id, handler, value);
}

int CDlgControlSupport::SetListCtrlEnterHandler(int id, DlgEnterHandler handler, intptr_t value) {
  return InstallEnterHandler(m_listCtrls, id, handler, value);
}

CKeyListBox* CDlgControlSupport::FindListBox(int id) const { return FindById(m_listBoxes, id); }

int CDlgControlSupport::AddListItem(int id, std::unique_ptr<COwnerDrawItem> item, int height) {
  CKeyListBox* list = FindListBox(id);
  // Only variable-height owner-drawn lists take items; a missing list or any other kind gives -1.
  if (list == nullptr || (list->GetStyle() & platform::LBS_OWNERDRAWVARIABLE) == 0) return -1;
  // The height is set before LB_ADDSTRING, since a variable owner-drawn list measures each item as
  // it is added.
  list->SetOwnerDrawItemHeight(height);
  const platform::LRESULT index =
      list->SendMessage(platform::LB_ADDSTRING, 0, reinterpret_cast<platform::LPARAM>(""));
  // Add errors come back just as the list gives them, and the item is then freed here.
  if (index == platform::LB_ERR || index == platform::LB_ERRSPACE) return static_cast<int>(index);
  const platform::LRESULT stored =
      list->SendMessage(platform::LB_SETITEMDATA, static_cast<platform::WPARAM>(index),
                        reinterpret_cast<platform::LPARAM>(item.get()));
  if (stored == platform::LB_ERR) return -1;
  item.release();  // the list's item owns it now
  return static_cast<int>(index);
}

int CDlgControlSupport::AddListIconItem(int id, const char* text, platform::HICON icon, int small) {
  auto item = MakeItem(text);
  item->icon = icon;
  // The side is the system's small or large icon height; it serves as the picture's width, its
  // height and the row height.
  const int side =
      platform::GetSystemMetrics(small != 0 ? platform::SM_CYSMICON : platform::SM_CYICON);
  item->pictureWidth = side;
  item->pictureHeight = side;
  return AddListItem(id, std::move(item), side);
}

int CDlgControlSupport::AddListBitmapItem(int id, const char* text, platform::HBITMAP bitmap) {
  auto item = MakeItem(text);
  item->bitmap = bitmap;
  platform::BITMAP size;
  // If the bitmap's size cannot be read, the picture size and the row height stay as the new item
  // had them.
  if (platform::GetObject(bitmap, sizeof size, &size) != 0) {
    item->pictureWidth = size.bmWidth;
    item->pictureHeight = size.bmHeight;
  }
  const int height = item->pictureHeight;
  return AddListItem(id, std::move(item), height);
}

int CDlgControlSupport::GetListItemText(int id, int index, char* buffer, int size) {
  const COwnerDrawItem* item = ItemAt(FindListBox(id), index);
  if (item == nullptr) return -1;
  // A null buffer asks for the length without the NUL; otherwise the text is cut to size and 0 is
  // returned.
  if (buffer == nullptr) return static_cast<int>(std::strlen(item->text));
  if (size <= 0) return -1;
  CopyTextCut(buffer, size, item->text);
  return 0;
}

platform::HICON CDlgControlSupport::GetListItemIcon(int id, int index) {
  const COwnerDrawItem* item = ItemAt(FindListBox(id), index);
  return item != nullptr ? item->icon : 0;
}

platform::HBITMAP CDlgControlSupport::GetListItemBitmap(int id, int index) {
  const COwnerDrawItem* item = ItemAt(FindListBox(id), index);
  return item != nullptr ? item->bitmap : nullptr;
}

// Returns -2 with no dialog or control, -1 for empty text or for any character other than digits,
// signs and the point, 1 below lower, 2 above upper, and 0 in range; for example, with a range of
// 1 to 99 the text 120 gives 2.
int CDlgControlSupport::CheckNumber(int id, double lower, double upper) {
  if (m_pDialog == nullptr) return -2;
  const HWND control = platform::GetDlgItem(m_pDialog->GetSafeHwnd(), id);
  if (control == platform::kNoWindow) return -2;
  char text[kNumberTextSize] = {};
  platform::GetDlgItemText(m_pDialog->GetSafeHwnd(), id, text, kNumberTextSize);
  if (text[0] == '\0' || std::strspn(text, kNumberCharacters) != std::strlen(text)) return -1;
  const double value = std::strtod(text, nullptr);
  if (value < lower) return 1;
  if (value > upper) return 2;
  return 0;
}

int CDlgControlSupport::CheckNumberBySpin(int editId, int spinId) {
  if (m_pDialog == nullptr) return -2;
  const HWND spin = platform::GetDlgItem(m_pDialog->GetSafeHwnd(), spinId);
  if (spin == platform::kNoWindow) return -2;
  // UDM_GETRANGE holds the upper limit in the low word and the lower in the high word, each a
  // signed 16-bit value. Taking min and max accepts a reversed range, so 99 to 1 checks as 1 to
  // 99.
  const platform::LRESULT range = platform::SendMessage(spin, platform::UDM_GETRANGE, 0, 0);
  const auto upper = static_cast<int16_t>(platform::LowWord(range));
  const auto lower = static_cast<int16_t>(platform::HighWord(range));
  return CheckNumber(editId, std::min(lower, upper), std::max(lower, upper));
}

void ShowDialogError(CDlgControlSupport* support, framework::CDialog* dialog, int id,
                     const char* message, const char* speech) {
  // Without support, the dialog's plain message box is used and the speech is dropped.
  if (support != nullptr) {
    support->ShowError(id, message, speech);
    return;
  }
  ShowPlainMessage(dialog, message);
}

int PostOkWhenFilled(CWnd* control, intptr_t) {
  if (control == nullptr || platform::GetWindowTextLength(control->GetSafeHwnd()) == 0) return 0;
  const HWND dialog = platform::GetParent(control->GetSafeHwnd());
  // Posted, not sent, so the OK command arrives after the enter handling returns; lParam is the OK
  // button's window, as a click on it would carry.
  platform::PostMessage(
      dialog, platform::WM_COMMAND, platform::MakeWParam(platform::IDOK, platform::BN_CLICKED),
      static_cast<platform::LPARAM>(platform::GetDlgItem(dialog, platform::IDOK)));
  return 1;
}

int SetMainImeOpenStatus(CWnd* window, int status, int* previous) {
  const HWND handle = window != nullptr ? window->GetSafeHwnd() : platform::kNoWindow;
  const platform::HIMC context = platform::ImmGetContext(handle);
  if (context == platform::kNoInputContext) return 0;
  const bool open = platform::ImmGetOpenStatus(context);
  const bool wanted = status != 0;
  // Gives 1 when the state already matches or setting it succeeds. *previous gets the state found,
  // and the context is released whenever one was obtained.
  const int result = open == wanted || platform::ImmSetOpenStatus(context, wanted) ? 1 : 0;
  if (previous != nullptr) *previous = open ? 1 : 0;
  platform::ImmReleaseContext(handle, context);
  return result;
}

intptr_t DoModalWithMainIme(framework::CDialog& dialog, int imeStatus) {
  CWnd* main = framework::AfxGetMainWnd();
  int old = 0;
  // The main window's input method is restored afterwards only if the first call got a context and
  // succeeded.
  const bool switched = SetMainImeOpenStatus(main, imeStatus, &old) != 0;
  const intptr_t result = dialog.DoModal();
  if (switched) SetMainImeOpenStatus(main, old, nullptr);
  return result;
}

framework::CWnd* ActiveDialogOwner() {
  const platform::HWND active = platform::GetActiveWindow();
  return active != platform::kNoWindow ? framework::CWnd::FromHandle(active) : nullptr;
}

int IsReaderSpeechOn() {
  return GetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 0);
}

void SpeakDialogText(const char* text, int flag) {
  // Any speech in progress is stopped before the new text is spoken in kDialogSpeechMode.
  StopSpeech();
  SpeakText(text, kDialogSpeechMode, flag);
}

int SpeakDialogTextIfReading(const char* text, int flag) {
  // Returns 1 only when speech was on and the text was handed to the reader.
  if (IsReaderSpeechOn() != 1) return 0;
  SpeakDialogText(text, flag);
  return 1;
}
