// The list box and the list view: Left and Right move along the items as
// Up and Down do, Enter moves on, and Space steps the caret round from the
// last item to the first (with Shift back round). A step back is a marked
// Up, handled with Shift released so that an extended selection does not
// grow.
#include "dialogs/key_controls.h"
#include "dialogs/key_emulation.h"
#include "dialogs/owner_draw.h"
#include "platform/window_reading.h"

using namespace key_emulation;
using platform::MSG;
using platform::VK_DOWN;
using platform::VK_LEFT;
using platform::VK_RETURN;
using platform::VK_RIGHT;
using platform::VK_SPACE;
using platform::VK_UP;

namespace {

// The control, or a window inside it (a list box's scroll bar).
bool IsFor(const framework::CWnd& control, const MSG* msg) {
  return msg->hwnd == control.m_hWnd || platform::IsChild(control.m_hWnd, msg->hwnd);
}

// Repeat count in the low word and flags in the high word, as in a key message's own lParam.
platform::LPARAM KeyLParam(platform::UINT repeat, platform::UINT flags) {
  return static_cast<platform::LPARAM>(repeat | (static_cast<uint32_t>(flags) << 16));
}

// Enter: unchanged with Shift, else the handler's, else on to the next control.
bool TakeEnter(MSG* msg, DlgEnterHandler handler, framework::CWnd* control, intptr_t value) {
  if (ShiftHeld()) return false;
  if (RunEnterHandler(handler, control, value)) return true;
  Rewrite(msg, platform::VK_TAB);
  return false;
}

// The two bytes of the full-width space, or a space: whether `character`
// steps the control, keeping the class's lead-byte flag.
enum class CharacterStep { kSwallow, kStep, kDefault };
// The flag is cleared on every character but the lead byte: lead then trail gives kSwallow then
// kStep, a space gives kStep, and lead then another character gives kSwallow then kDefault.
CharacterStep ClassifyCharacter(platform::UINT character, bool* leadByte) {
  if (character == kFullWidthSpaceLead) {
    *leadByte = true;
    return CharacterStep::kSwallow;
  }
  const bool step =
      (character == kFullWidthSpaceTrail && *leadByte) || character == kSpaceCharacter;
  *leadByte = false;
  return step ? CharacterStep::kStep : CharacterStep::kDefault;
}

}  // namespace

// ---- CKeyListBox ---------------------------------------------------------------------

void CKeyListBox::SetEnterHandler(DlgEnterHandler handler, intptr_t value) {
  m_pEnterHandler = handler;
  m_nEnterValue = value;
}

bool CKeyListBox::PreTranslateMessage(MSG* msg) {
  if (!IsFor(*this, msg)) return false;
  CloseGuideOnPress(m_pSupport, msg);
  // Only key-downs are handled, and only while support is active.
  if (!Active(m_pSupport) || msg->message != platform::WM_KEYDOWN) return false;
  switch (msg->wParam) {
    case VK_RETURN:
      return TakeEnter(msg, m_pEnterHandler, this, m_nEnterValue);
    case VK_SPACE:
      // StepByKey's result decides whether Space is swallowed.
      return StepByKey(msg);
    case VK_LEFT:
      Rewrite(msg, VK_UP);
      return false;
    case VK_RIGHT:
      Rewrite(msg, VK_DOWN);
      return false;
    default:
      return false;
  }
}

// Returns true when the message is swallowed. With count 3: caret 1 becomes Down; caret 2 wraps to
// 0 and LBN_SELCHANGE is sent. With Shift, caret 0 wraps to 2, and any other caret emits a marked
// Up for OnKeyDown while Space is swallowed. An empty list swallows Space and does nothing.
bool CKeyListBox::StepByKey(MSG* msg) {
  const int count = GetCount();
  const int caret = GetCaretIndex();
  if (count <= 0) return true;
  if (!ShiftHeld()) {
    if (caret + 1 < count) {
      Rewrite(msg, VK_DOWN);
      return false;
    }
    SelectItem(0);
    NotifyParent(this, platform::LBN_SELCHANGE);
    return true;
  }
  if (caret != 0 || count < 2) {
    EmitKey(VK_UP, kMarkedKeyScan);
    return true;
  }
  SelectItem(count - 1);
  NotifyParent(this, platform::LBN_SELCHANGE);
  return true;
}

void CKeyListBox::OnChar(platform::UINT character, platform::UINT repeat, platform::UINT flags) {
  // Characters are handled here with no support attached or while it is active; otherwise they go
  // straight to the default.
  if (m_pSupport == nullptr || Active(m_pSupport)) {
    switch (ClassifyCharacter(character, &s_leadByte)) {
      case CharacterStep::kSwallow:
        return;
      case CharacterStep::kStep:
        StepByCharacter();
        return;
      case CharacterStep::kDefault:
        break;
    }
  }
  DefWindowProc(platform::WM_CHAR, character, KeyLParam(repeat, flags));
}

// The key emitted after a direct selection lets the list's own key
// handling follow it.
void CKeyListBox::StepByCharacter() {
  // With count 3 and no Shift, caret 2 selects 0 then emits Up; with Shift, caret 0 selects 2 then
  // emits Down. Other carets get a plain Down or Up.
  const int count = GetCount();
  const int caret = GetCaretIndex();
  if (count <= 0) return;
  if (platform::GetKeyState(platform::VK_SHIFT) >= 0) {
    if (caret + 1 < count) {
      EmitKey(VK_DOWN);
      return;
    }
    SelectItem(0);
    EmitKey(VK_UP);
    return;
  }
  if (caret != 0 || count < 2) {
    EmitKey(VK_UP);
    return;
  }
  SelectItem(count - 1);
  EmitKey(VK_DOWN);
}

void CKeyListBox::SelectItem(int index) {
  // In a multiple- or extended-selection list the caret item is deselected, the new item selected
  // and the caret moved to it; a single-selection list just takes the new current selection.
  if ((GetStyle() & (platform::LBS_MULTIPLESEL | platform::LBS_EXTENDEDSEL)) != 0) {
    SetSel(GetCaretIndex(), false);
    SetSel(index, true);
    SetCaretIndex(index);
  } else {
    SetCurSel(index);
  }
  platform::ReportValueChanged(m_hWnd);
}

void CKeyListBox::OnKeyDown(platform::UINT key, platform::UINT repeat, platform::UINT flags) {
  const platform::LPARAM lParam = KeyLParam(repeat, flags);
  // IsMarked tests the flags for kMarkedKeyScan, the scan code that StepByKey passes with its
  // emitted Up.
  if (!IsMarked(flags)) {
    DefWindowProc(platform::WM_KEYDOWN, key, lParam);
    return;
  }
  WithoutShift([&] { DefWindowProc(platform::WM_KEYDOWN, key, lParam); });
}

void CKeyListBox::DrawItem(platform::DRAWITEMSTRUCT* item) { owner_draw::DrawItem(item); }

void CKeyListBox::MeasureItem(platform::MEASUREITEMSTRUCT* item) {
  item->itemHeight = static_cast<platform::UINT>(m_nItemHeight);
}

void CKeyListBox::DeleteItem(platform::DELETEITEMSTRUCT* item) {
  owner_draw::DeleteItem(m_hWnd, item);
}

// ---- CKeyListCtrl --------------------------------------------------------------------

void CKeyListCtrl::SetEnterHandler(DlgEnterHandler handler, intptr_t value) {
  m_pEnterHandler = handler;
  m_nEnterValue = value;
}

bool CKeyListCtrl::LeftRightMoveItems() const {
  // Only report and list views turn Left and Right into Up and Down; other views keep them.
  const platform::DWORD view = GetStyle() & platform::LVS_TYPEMASK;
  return view == platform::LVS_REPORT || view == platform::LVS_LIST;
}

// A list view is taken over only while support is on: its keys are
// always its own.
bool CKeyListCtrl::PreTranslateMessage(MSG* msg) {
  if (!IsFor(*this, msg)) return false;
  CloseGuideOnPress(m_pSupport, msg);
  if (msg->message != platform::WM_KEYDOWN) return false;
  switch (msg->wParam) {
    case VK_RETURN:
      return TakeEnter(msg, m_pEnterHandler, this, m_nEnterValue);
    case VK_SPACE:
      // Ctrl+Space is left to the list view.
      if (CtrlHeld()) return false;
      return StepByKey(msg);
    case VK_LEFT:
    case VK_RIGHT:
      if (LeftRightMoveItems()) Rewrite(msg, msg->wParam == VK_LEFT ? VK_UP : VK_DOWN);
      return false;
    default:
      return false;
  }
}

// Works as the list box's StepByKey does, but on the focused item: with count 3, focused 2 wraps
// to 0, and focused -1 (none) becomes Down. With Shift, focused 0 wraps to 2, and any other emits
// a marked Up. No notification is sent here.
bool CKeyListCtrl::StepByKey(MSG* msg) {
  const int count = GetItemCount();
  const int focused = GetNextItem(-1, platform::LVNI_FOCUSED);
  if (count <= 0) return true;
  if (!ShiftHeld()) {
    if (focused + 1 < count) {
      Rewrite(msg, VK_DOWN);
      return false;
    }
    SelectItem(0);
    return true;
  }
  if (focused == 0 && count > 1) {
    SelectItem(count - 1);
    return true;
  }
  EmitKey(VK_UP, kMarkedKeyScan);
  return true;
}

void CKeyListCtrl::OnChar(platform::UINT character, platform::UINT repeat, platform::UINT flags) {
  // Unlike the list box, characters are classified whether or not support is active.
  switch (ClassifyCharacter(character, &s_leadByte)) {
    case CharacterStep::kSwallow:
      return;
    case CharacterStep::kStep:
      StepByCharacter();
      return;
    case CharacterStep::kDefault:
      DefWindowProc(platform::WM_CHAR, character, KeyLParam(repeat, flags));
      return;
  }
}

// Wraps at the ends as StepByKey does, but emits plain keys rather than rewriting a message.
void CKeyListCtrl::StepByCharacter() {
  const int count = GetItemCount();
  const int focused = GetNextItem(-1, platform::LVNI_FOCUSED);
  if (count <= 0) return;
  if (platform::GetKeyState(platform::VK_SHIFT) >= 0) {
    if (focused + 1 < count)
      EmitKey(VK_DOWN);
    else
      SelectItem(0);
    return;
  }
  if (focused == 0 && count > 1)
    SelectItem(count - 1);
  else
    EmitKey(VK_UP);
}

void CKeyListCtrl::SelectItem(int index) {
  // An index out of range does nothing. The focused item loses its selected and focused states
  // before the new item gains both, and the new item is scrolled into view.
  if (index < 0 || index >= GetItemCount()) return;
  constexpr platform::UINT kBoth = platform::LVIS_SELECTED | platform::LVIS_FOCUSED;
  const int focused = GetNextItem(-1, platform::LVNI_FOCUSED);
  if (focused >= 0) SetItemState(focused, 0, kBoth);
  SetItemState(index, kBoth, kBoth);
  EnsureVisible(index, false);
  platform::ReportValueChanged(m_hWnd);
}

void CKeyListCtrl::OnKeyDown(platform::UINT key, platform::UINT repeat, platform::UINT flags) {
  const platform::LPARAM lParam = KeyLParam(repeat, flags);
  // As in the list box, a marked key is handled with Shift released.
  if (!IsMarked(flags)) {
    DefWindowProc(platform::WM_KEYDOWN, key, lParam);
    return;
  }
  WithoutShift([&] { DefWindowProc(platform::WM_KEYDOWN, key, lParam); });
}

// clang-format off
BEGIN_MESSAGE_MAP(CKeyListBox, framework::CListBox)
  framework::OnMessage<platform::WM_KEYDOWN>(&CKeyListBox::OnKeyDown),
  framework::OnMessage<platform::WM_CHAR>(&CKeyListBox::OnChar),
  framework::OnReflected<platform::WM_DRAWITEM>(&CKeyListBox::DrawItem),
  framework::OnReflected<platform::WM_MEASUREITEM>(&CKeyListBox::MeasureItem),
  framework::OnReflected<platform::WM_DELETEITEM>(&CKeyListBox::DeleteItem),
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CKeyListCtrl, framework::CListCtrl)
  framework::OnMessage<platform::WM_KEYDOWN>(&CKeyListCtrl::OnKeyDown),
  framework::OnMessage<platform::WM_CHAR>(&CKeyListCtrl::OnChar),
END_MESSAGE_MAP()
    // clang-format on
