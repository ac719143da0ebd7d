#include "platform/window_reading.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/control_state.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/edit_control.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/list_view.h"
#include "platform/message_box_layout.h"
#include "platform/static_control.h"
#include "platform/window.h"

namespace platform {

namespace {

// The kinds a reader names, in the words a Japanese screen reader says.
enum class ControlKind {
  kNone,
  kPushButton,
  kCheckBox,
  kRadioButton,
  kEdit,
  kList,
  kComboBox,
  kListView,
  kUpDown,
  kMessageBox,
};

constexpr char kDialogWord[] = "\x83\x5f\x83\x43\x83\x41\x83\x8d\x83\x4f";  // ダイアログ
constexpr char kCheckedWord[] = "\x83\x60\x83\x46\x83\x62\x83\x4e";         // チェック
constexpr char kUncheckedWord[] =
    "\x83\x60\x83\x46\x83\x62\x83\x4e\x82\xc8\x82\xb5";               // チェックなし
constexpr char kDisabledWord[] = "\x97\x98\x97\x70\x95\x73\x89\xc2";  // 利用不可
constexpr char kDefaultWord[] = "\x8a\xf9\x92\xe8";                   // 既定
// An empty edit, and the caret at the end of its text.
constexpr char kBlankWord[] = "\x8b\xf3\x94\x92";  // 空白
constexpr char kPartSeparator[] = " ";
// A field's whole text selected; a combo box's list dropped and closed.
constexpr char kAllSelectedWord[] = "\x91\x53\x82\xc4\x91\x49\x91\xf0";         // 全て選択
constexpr char kListOpenedWord[] = "\x93\x57\x8a\x4a";                          // 展開
constexpr char kListClosedWord[] = "\x90\xdc\x82\xe8\x82\xbd\x82\xbd\x82\xdd";  // 折りたたみ

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)); }

ControlKind ButtonKind(DWORD style) {
  switch (ButtonKindOf(style)) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      return ControlKind::kPushButton;
    case BS_AUTOCHECKBOX:
      return ControlKind::kCheckBox;
    case BS_AUTORADIOBUTTON:
      return ControlKind::kRadioButton;
    default:
      return ControlKind::kNone;
  }
}

// The read controls by the name their class registers.
ControlKind ClassKind(const std::string& className) {
  if (className == kEditClass) return ControlKind::kEdit;
  if (className == kListBoxClass) return ControlKind::kList;
  if (className == kComboBoxClass) return ControlKind::kComboBox;
  if (className == kListViewClass) return ControlKind::kListView;
  if (className == kUpDownClass) return ControlKind::kUpDown;
  if (className == kMessageBoxClass) return ControlKind::kMessageBox;
  return ControlKind::kNone;
}

ControlKind KindOf(HWND window) {
  std::string className;
  if (!GetClassName(window, &className)) return ControlKind::kNone;
  if (className == kButtonClass) return ButtonKind(StyleOf(window));
  return ClassKind(className);
}

const char* WordOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPushButton:
      return "\x83\x7b\x83\x5e\x83\x93";  // ボタン
    case ControlKind::kCheckBox:
      return "\x83\x60\x83\x46\x83\x62\x83\x4e\x83\x7b\x83\x62\x83\x4e\x83\x58";  // チェックボックス
    case ControlKind::kRadioButton:
      return "\x83\x89\x83\x57\x83\x49\x83\x7b\x83\x5e\x83\x93";  // ラジオボタン
    case ControlKind::kEdit:
      return "\x83\x47\x83\x66\x83\x42\x83\x62\x83\x67";  // エディット
    case ControlKind::kList:
      return "\x83\x8a\x83\x58\x83\x67";  // リスト
    case ControlKind::kComboBox:
      return "\x83\x52\x83\x93\x83\x7b\x83\x7b\x83\x62\x83\x4e\x83\x58";  // コンボボックス
    case ControlKind::kListView:
      return "\x83\x8a\x83\x58\x83\x67\x83\x72\x83\x85\x81\x5b";  // リストビュー
    case ControlKind::kUpDown:
      return "\x83\x41\x83\x62\x83\x76\x83\x5f\x83\x45\x83\x93";  // アップダウン
    default:
      return "";
  }
}

bool IsButtonKind(ControlKind kind) {
  return kind == ControlKind::kPushButton || kind == ControlKind::kCheckBox ||
         kind == ControlKind::kRadioButton;
}

std::string ShownTextOf(HWND window) { return ShownLabelOf(GetWindowText(window), false).text; }

bool IsStaticText(HWND window) {
  std::string className;
  return GetClassName(window, &className) && className == kStaticClass &&
         (StyleOf(window) & SS_TYPEMASK) != SS_ICON;
}

std::string StaticTextOf(HWND text) {
  return ShownLabelOf(GetWindowText(text), (StyleOf(text) & SS_NOPREFIX) != 0).text;
}

// The static text or group box before the control names it.
std::string LabelBefore(HWND control) {
  const HWND before = GetWindow(control, GW_HWNDPREV);
  std::string className;
  if (before == kNoWindow || !GetClassName(before, &className)) return {};
  const DWORD style = StyleOf(before);
  const bool isText = IsStaticText(before);
  const bool isGroup = className == kButtonClass && ButtonKindOf(style) == BS_GROUPBOX;
  if (!isText && !isGroup) return {};
  return ShownLabelOf(GetWindowText(before), (style & SS_NOPREFIX) != 0 && isText).text;
}

std::string LabelOf(HWND control, ControlKind kind) {
  return IsButtonKind(kind) ? ShownTextOf(control) : LabelBefore(control);
}

std::string CheckOf(HWND control, ControlKind kind) {
  if (kind != ControlKind::kCheckBox && kind != ControlKind::kRadioButton) return {};
  const bool checked = SendMessage(control, BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED);
  return checked ? kCheckedWord : kUncheckedWord;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += kPartSeparator;
    joined += part;
  }
  return joined;
}

// An item and where it stands among them, "3/7"; nothing without one.
std::string ItemValue(const std::string& text, LRESULT index, LRESULT count) {
  if (index < 0 || count <= 0) return {};
  return Joined({text, std::to_string(index + 1) + "/" + std::to_string(count)});
}

// An owner-drawn list without strings holds item data where the texts
// would be: it has no text to read.
bool ListHasTexts(HWND list) {
  const DWORD style = StyleOf(list);
  return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0 ||
         (style & LBS_HASSTRINGS) != 0;
}

// The list's item at its caret, the one the user is on.
std::string ListValueOf(HWND list) {
  const LRESULT index = SendMessage(list, LB_GETCARETINDEX, 0, 0);
  std::string text;
  const LRESULT length =
      ListHasTexts(list) ? SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) : 0;
  if (length > 0) {
    text.assign(static_cast<size_t>(length), '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text.data()));
  }
  return ItemValue(text, index, SendMessage(list, LB_GETCOUNT, 0, 0));
}

// The list view's focused item by its first column; a longer text is
// read as far as it goes.
std::string ListViewValueOf(HWND view) {
  constexpr int32_t kItemTextBytes = 260;
  const LRESULT index = SendMessage(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
  std::string text(kItemTextBytes, '\0');
  LVITEMA item;
  item.pszText = text.data();
  item.cchTextMax = kItemTextBytes;
  const LRESULT length = index < 0 ? 0
                                   : SendMessage(view, LVM_GETITEMTEXT, static_cast<WPARAM>(index),
                                                 reinterpret_cast<LPARAM>(&item));
  text.resize(static_cast<size_t>(length));
  return ItemValue(text, index, SendMessage(view, LVM_GETITEMCOUNT, 0, 0));
}

std::string ComboItemText(HWND combo, LRESULT index) {
  std::string item(static_cast<size_t>(std::max<LRESULT>(
                       SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0), 0)),
                   '\0');
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
              reinterpret_cast<LPARAM>(item.data()));
  return item;
}

// A combo box shows its selected item as its text. One with an edit part
// is a field: what was typed into it stands nowhere in the list until it
// is the chosen item's, and an empty field reads as an empty edit does.
std::string ComboValueOf(HWND combo) {
  const std::string text = GetWindowText(combo);
  const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
  const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
  if (GetDlgItem(combo, kComboEditId) == kNoWindow) return ItemValue(text, index, count);
  if (index >= 0 && ComboItemText(combo, index) == text) return ItemValue(text, index, count);
  return text.empty() ? kBlankWord : text;
}

// The edit part of a combo box is read as the combo box.
HWND ReadWindowOf(HWND window) {
  const HWND parent = GetParent(window);
  if (parent == kNoWindow || KindOf(parent) != ControlKind::kComboBox) return window;
  return GetDlgItem(parent, kComboEditId) == window ? parent : window;
}

// A message box's value is its current button.
std::string CurrentButtonOf(HWND box) {
  const std::optional<MessageBoxReading> reading = MessageBoxReadingOf(box);
  if (!reading) return {};
  return Joined({reading->currentButton, WordOf(ControlKind::kPushButton)});
}

std::string ValueOf(HWND control, ControlKind kind) {
  if (kind == ControlKind::kMessageBox) return CurrentButtonOf(control);
  if (kind == ControlKind::kList) return ListValueOf(control);
  if (kind == ControlKind::kComboBox) return ComboValueOf(control);
  if (kind == ControlKind::kListView) return ListViewValueOf(control);
  if (kind == ControlKind::kEdit) {
    const std::string text = GetWindowText(control);
    return text.empty() ? kBlankWord : text;
  }
  return CheckOf(control, kind);
}

// Whether the control takes its label from the static text before it.
bool TakesLabelBefore(HWND control) {
  const ControlKind kind = KindOf(control);
  return kind != ControlKind::kNone && !IsButtonKind(kind);
}

bool StartsGroup(HWND control) { return (StyleOf(control) & WS_GROUP) != 0; }

// Whether the window is the first of a run of radio buttons, which a
// static text before it titles as a group box would.
bool StartsRadioRun(HWND window) {
  return window != kNoWindow && KindOf(window) == ControlKind::kRadioButton && StartsGroup(window);
}

// A static text that labels no control and is not hidden on its own.
bool IsFreeText(HWND window) {
  if (!IsStaticText(window) || (StyleOf(window) & WS_VISIBLE) == 0) return false;
  const HWND next = GetWindow(window, GW_HWNDNEXT);
  return next == kNoWindow || !(TakesLabelBefore(next) || StartsRadioRun(next));
}

// The window after the control, past the up-down that goes with it.
HWND AfterControl(HWND control) {
  const HWND next = GetWindow(control, GW_HWNDNEXT);
  return next != kNoWindow && KindOf(next) == ControlKind::kUpDown ? GetWindow(next, GW_HWNDNEXT)
                                                                   : next;
}

// Whether the text stands beside the field, on its row and to its right.
bool StandsBeside(HWND text, HWND field) {
  RECT textRect{};
  RECT fieldRect{};
  if (!GetWindowRect(text, &textRect) || !GetWindowRect(field, &fieldRect)) return false;
  const int32_t middle = (textRect.top + textRect.bottom) / 2;
  return textRect.left >= fieldRect.right && middle >= fieldRect.top && middle < fieldRect.bottom;
}

// A free text right after an edit (and its up-down) and beside it is the
// edit's note, its range as a rule ("(1～999)"): it is read with the
// edit, after its value, rather than when the dialog is entered, away
// from its field.
HWND NoteOf(HWND control) {
  if (KindOf(control) != ControlKind::kEdit) return kNoWindow;
  const HWND after = AfterControl(control);
  return after != kNoWindow && IsFreeText(after) && StandsBeside(after, control) ? after
                                                                                 : kNoWindow;
}

bool IsNote(HWND text) {
  HWND before = GetWindow(text, GW_HWNDPREV);
  if (before != kNoWindow && KindOf(before) == ControlKind::kUpDown)
    before = GetWindow(before, GW_HWNDPREV);
  return before != kNoWindow && NoteOf(before) == text;
}

// What the dialog says in its static texts that label no control (a
// message), in Z order; a field's note is left to its field. The dialog
// itself may not show yet: its first focus comes before that.
std::string DialogTextOf(HWND dialog) {
  std::vector<std::string> texts;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != kNoWindow;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsFreeText(child) && !IsNote(child)) texts.push_back(StaticTextOf(child));
  }
  return Joined(texts);
}

std::string NoteTextOf(HWND control) {
  const HWND note = NoteOf(control);
  return note != kNoWindow ? StaticTextOf(note) : std::string{};
}

bool IsGroupBox(HWND window) {
  std::string className;
  return GetClassName(window, &className) && className == kButtonClass &&
         ButtonKindOf(StyleOf(window)) == BS_GROUPBOX;
}

bool Encloses(HWND outer, HWND inner) {
  RECT outerRect{};
  RECT innerRect{};
  if (!GetWindowRect(outer, &outerRect) || !GetWindowRect(inner, &innerRect)) return false;
  return innerRect.left >= outerRect.left && innerRect.right <= outerRect.right &&
         innerRect.top >= outerRect.top && innerRect.bottom <= outerRect.bottom;
}

// The static text before the run of radio buttons the control is one of.
HWND RadioRunTitleOf(HWND control) {
  if (KindOf(control) != ControlKind::kRadioButton) return kNoWindow;
  HWND first = control;
  for (HWND before = GetWindow(first, GW_HWNDPREV);
       !StartsGroup(first) && before != kNoWindow && KindOf(before) == ControlKind::kRadioButton;
       before = GetWindow(first, GW_HWNDPREV)) {
    first = before;
  }
  const HWND title = GetWindow(first, GW_HWNDPREV);
  return title != kNoWindow && IsStaticText(title) ? title : kNoWindow;
}

// The window that titles the group the control stands in: the static text
// before its run of radio buttons, else the nearest group box before it
// that encloses it.
HWND GroupOf(HWND control) {
  if (const HWND title = RadioRunTitleOf(control); title != kNoWindow) return title;
  for (HWND before = GetWindow(control, GW_HWNDPREV); before != kNoWindow;
       before = GetWindow(before, GW_HWNDPREV)) {
    if (IsGroupBox(before) && Encloses(before, control)) return before;
  }
  return kNoWindow;
}

// The title of the group the control stands in, unless it is the
// control's own label already.
std::string GroupTitleOf(HWND control, ControlKind kind) {
  const HWND group = GroupOf(control);
  if (group == kNoWindow || (!IsButtonKind(kind) && GetWindow(control, GW_HWNDPREV) == group))
    return {};
  return IsStaticText(group) ? StaticTextOf(group) : ShownTextOf(group);
}

std::string CaptionOf(HWND window) {
  const HWND root = GetAncestor(window, GA_ROOT);
  if (KindOf(root) == ControlKind::kMessageBox) return Joined({GetWindowText(root), kDialogWord});
  if (!IsDialog(root)) return {};
  return Joined({GetWindowText(root), kDialogWord, DialogTextOf(root)});
}

// Where the last reading left the focus, so that a caption or a group's
// title is read once as the focus comes in.
class WindowReader {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kWindowReader;

  void Read(const std::string& text, int event) const { TellReader(text, event); }

  // Whether the focus has come into another top-level window since the
  // last reading; the caption is read once for each time it comes in.
  bool EntersNewRoot(HWND window) {
    const HWND root = GetAncestor(window, GA_ROOT);
    std::lock_guard lock(mutex_);
    const bool entered = root != lastRoot_;
    lastRoot_ = root;
    return entered;
  }

  // Whether the focus has come into a group box it was not in at the
  // last reading; the group's title is read as it comes in.
  bool EntersNewGroup(HWND window, bool enteredRoot) {
    const HWND group = GroupOf(ReadWindowOf(window));
    std::lock_guard lock(mutex_);
    const bool entered = group != kNoWindow && (enteredRoot || group != lastGroup_);
    lastGroup_ = group;
    return entered;
  }

 private:
  std::mutex mutex_;
  HWND lastRoot_ = kNoWindow;
  HWND lastGroup_ = kNoWindow;
};

WindowReader& Reader() { return Desktop::Current().Get<WindowReader>(); }

}  // namespace

void ReadFocusedWindow(HWND window) {
  const bool entered = Reader().EntersNewRoot(window);
  const bool enteredGroup = Reader().EntersNewGroup(window, entered);
  Reader().Read(FocusReadingOf(window, entered, enteredGroup), reader::kReadFocus);
}

std::string FocusReadingOf(HWND focused, bool withCaption, bool withGroup) {
  const HWND window = ReadWindowOf(focused);
  const ControlKind kind = KindOf(window);
  const std::string caption = withCaption ? CaptionOf(window) : std::string{};
  if (kind == ControlKind::kNone) {
    return GetAncestor(window, GA_ROOT) == window ? caption : std::string{};
  }
  if (kind == ControlKind::kMessageBox) {
    const std::optional<MessageBoxReading> reading = MessageBoxReadingOf(window);
    const std::string text = withCaption && reading ? reading->text : std::string{};
    return Joined({caption, text, CurrentButtonOf(window)});
  }
  const DWORD style = StyleOf(window);
  const bool isDefault =
      kind == ControlKind::kPushButton && ButtonKindOf(style) == BS_DEFPUSHBUTTON;
  return Joined({caption, withGroup ? GroupTitleOf(window, kind) : std::string{},
                 LabelOf(window, kind), WordOf(kind), isDefault ? kDefaultWord : "",
                 IsWindowEnabled(window) ? "" : kDisabledWord, ValueOf(window, kind),
                 NoteTextOf(window)});
}

std::string ValueReadingOf(HWND control) {
  const HWND read = ReadWindowOf(control);
  return ValueOf(read, KindOf(read));
}

void ReportValueChanged(HWND control) {
  if (GetFocus() != control) return;
  Reader().Read(ValueReadingOf(control), reader::kReadValue);
}

void ReportLabelledTextChanged(HWND text) {
  Reader().Read(Joined({LabelBefore(text), StaticTextOf(text)}), reader::kReadFocus);
}

void ReportAllSelected(HWND edit) {
  if (GetFocus() != edit) return;
  const std::string text = GetWindowText(edit);
  Reader().Read(Joined({kAllSelectedWord, text.empty() ? kBlankWord : text}), reader::kReadValue);
}

void ReportListShown(HWND combo, bool opened) {
  const HWND focus = GetFocus();
  if (focus != combo && !IsChild(combo, focus)) return;
  Reader().Read(Joined({opened ? kListOpenedWord : kListClosedWord, ValueReadingOf(combo)}),
                reader::kReadValue);
}

void ReportCaretMoved(HWND edit, std::string_view atCaret) {
  if (GetFocus() != edit) return;
  Reader().Read(atCaret.empty() ? std::string(kBlankWord) : std::string(atCaret),
                reader::kReadValue);
}

}  // namespace platform
