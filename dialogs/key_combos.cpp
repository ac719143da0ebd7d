// The drop-down list and the simple and drop-down combo boxes. A drop-down
// list opens on Space and the arrows across it and steps its selection
// round on Space; the combo boxes with an edit step on Ctrl+Space, since
// Space is typed there.
#include "dialogs/key_controls.h"
#include "dialogs/key_emulation.h"
#include "dialogs/owner_draw.h"
#include "platform/combo_box.h"
#include "platform/window_reading.h"

using namespace key_emulation;
using platform::CB_ERR;
using platform::MSG;
using platform::VK_DOWN;
using platform::VK_LEFT;
using platform::VK_RETURN;
using platform::VK_RIGHT;
using platform::VK_SPACE;
using platform::VK_UP;

namespace {

// The combo box, or a window inside it (the edit of a drop-down one).
bool IsFor(const framework::CWnd& combo, const MSG* msg) {
  return msg->hwnd == combo.m_hWnd || platform::IsChild(combo.m_hWnd, msg->hwnd);
}

// A selection the control made itself, as the screen reader hears one.
void SelectDirectly(framework::CComboBox& combo, int index) {
  combo.SetCurSel(index);
  platform::ReportValueChanged(combo.m_hWnd);
}

}  // namespace

// ---- CKeyDropListCombo -----------------------------------------------------------

bool CKeyDropListCombo::PreTranslateMessage(MSG* msg) {
  if (!IsFor(*this, msg)) return false;
  CloseGuideOnPress(m_pSupport, msg);
  // Only key-downs are rewritten, and only while support is active.
  if (!Active(m_pSupport) || msg->message != platform::WM_KEYDOWN) return false;
  const bool dropped = GetDroppedState();
  switch (msg->wParam) {
    case VK_RETURN:
      // With the list closed, Enter becomes Tab and moves to the next control; with it open, Enter
      // is left to the list.
      if (!dropped && !ShiftHeld()) Rewrite(msg, platform::VK_TAB);
      return false;
    case VK_SPACE:
      StepByKey(msg);
      return false;
    case VK_LEFT:
    case VK_RIGHT:
      // Left and Right only open the list; an open list gets them unchanged.
      if (!dropped) ShowDropDown(true);
      return false;
    case VK_UP:
    case VK_DOWN:
      // An open list is closed before Up or Down leaves the control; LeaveByUpDown is reached only
      // for a key-down of one of them.
      if (dropped) ShowDropDown(false);
      return *LeaveByUpDown(msg);
    default:
      return false;
  }
}

// Space becomes the key that moves the open list's selection on, round
// from the last item to the first (and with Shift back round).
void CKeyDropListCombo::StepByKey(MSG* msg) {
  // With count 5: current 2 becomes Down to 3, and current 4, the last, becomes Home to 0; with
  // Shift, current 0 becomes End to 4 and any other becomes Up. A count of CB_ERR gives Down.
  if (!GetDroppedState()) ShowDropDown(true);
  const int count = GetCount();
  const int current = GetCurSel();
  if (!ShiftHeld()) {
    Rewrite(msg, count == CB_ERR || current < count - 1 ? VK_DOWN : platform::VK_HOME);
    return;
  }
  Rewrite(msg, current == 0 && count >= 2 ? platform::VK_END : VK_UP);
}

void CKeyDropListCombo::OnChar(platform::UINT character, platform::UINT repeat,
                               platform::UINT flags) {
  // The full-width space arrives as two character messages: its lead byte is swallowed and
  // remembered in s_leadByte, and its trail byte then steps as a plain space does. Any other
  // character clears the flag and goes to the default handling, as every character does while
  // support is attached but inactive.
  if (m_pSupport == nullptr || Active(m_pSupport)) {
    if (character == kFullWidthSpaceLead) {
      s_leadByte = true;
      return;
    }
    if ((character == kFullWidthSpaceTrail && s_leadByte) || character == kSpaceCharacter) {
      s_leadByte = false;
      StepByCharacter();
      return;
    }
    s_leadByte = false;
  }
  // The lParam is rebuilt from the repeat count in the low word and the flags in the high word.
  DefWindowProc(platform::WM_CHAR, character,
                static_cast<platform::LPARAM>(repeat | (static_cast<uint32_t>(flags) << 16)));
}

// At the ends the selection is set directly and CBN_SELCHANGE is sent to the parent; otherwise a
// Right or Left key press is emitted for the list to handle. With count 3 and no Shift, current 2
// goes to 0; with Shift, current 0 goes to 2.
void CKeyDropListCombo::StepByCharacter() {
  if (!GetDroppedState()) ShowDropDown(true);
  const int count = GetCount();
  const int current = GetCurSel();
  const bool shift = platform::GetKeyState(platform::VK_SHIFT) < 0;
  if (!shift) {
    if (count != CB_ERR && current >= count - 1) {
      SelectDirectly(*this, 0);
      NotifyParent(this, platform::CBN_SELCHANGE);
    } else {
      EmitKey(VK_RIGHT);
    }
    return;
  }
  if (current != 0 || count < 2 || count == CB_ERR) {
    EmitKey(VK_LEFT);
    return;
  }
  SelectDirectly(*this, count - 1);
  NotifyParent(this, platform::CBN_SELCHANGE);
}

void CKeyDropListCombo::DrawItem(platform::DRAWITEMSTRUCT* item) { owner_draw::DrawItem(item); }

void CKeyDropListCombo::MeasureItem(platform::MEASUREITEMSTRUCT* item) {
  // Every item gets the same height, m_nItemHeight.
  item->itemHeight = static_cast<platform::UINT>(m_nItemHeight);
}

void CKeyDropListCombo::DeleteItem(platform::DELETEITEMSTRUCT* item) {
  owner_draw::DeleteItem(m_hWnd, item);
}

// ---- CKeyComboBox ----------------------------------------------------------------------

void CKeyComboBox::PreSubclassWindow() { m_nKind = GetStyle() & platform::kComboKindMask; }

void CKeyComboBox::SetEnterHandler(DlgEnterHandler handler, intptr_t value) {
  m_pEnterHandler = handler;
  m_nEnterValue = value;
}

bool CKeyComboBox::IsOpenDropDown() const {
  // m_nKind is set in PreSubclassWindow, so this is false for a simple combo box even while its
  // list shows.
  return m_nKind == platform::CBS_DROPDOWN && GetDroppedState();
}

bool CKeyComboBox::PreTranslateMessage(MSG* msg) {
  if (!IsFor(*this, msg)) return false;
  CloseGuideOnPress(m_pSupport, msg);
  if (!Active(m_pSupport) || msg->message != platform::WM_KEYDOWN) return false;
  switch (msg->wParam) {
    case VK_RETURN:
      // Shift+Enter, and Enter on an open drop-down list, are left to the control.
      if (ShiftHeld() || IsOpenDropDown()) return false;
      // A handler returning nonzero takes Enter and the message is swallowed; otherwise Enter
      // becomes Tab.
      if (RunEnterHandler(m_pEnterHandler, this, m_nEnterValue)) return true;
      Rewrite(msg, platform::VK_TAB);
      return false;
    case VK_SPACE:
      // Plain Space is typed into the edit; Ctrl+Space steps the selection and is swallowed.
      if (!CtrlHeld()) return false;
      StepByCtrlSpace();
      return true;
    case VK_UP:
    case VK_DOWN:
      if (IsOpenDropDown()) return false;
      return *LeaveByUpDown(msg);
    default:
      return false;
  }
}

// Only a drop-down combo box with the extended UI is opened first. With no selection the first
// item is chosen if there is one; with count 4, current 3 goes to 0 and, with Shift, current 0
// goes to 3; a lone selected item stays. CBN_SELENDOK is sent only while the list is closed.
void CKeyComboBox::StepByCtrlSpace() {
  if (m_nKind == platform::CBS_DROPDOWN && GetExtendedUI() && !GetDroppedState())
    ShowDropDown(true);
  const int count = GetCount();
  const int current = GetCurSel();
  if (current < 0) {
    if (count > 0) SelectDirectly(*this, 0);
  } else if (count >= 2) {
    const int last = count - 1;
    if (!ShiftHeld())
      SelectDirectly(*this, current >= last ? 0 : current + 1);
    else
      SelectDirectly(*this, current == 0 ? last : current - 1);
  }
  ReleaseKey(VK_DOWN);
  if (!GetDroppedState()) NotifyParent(this, platform::CBN_SELENDOK);
}

bool CKeyComboBox::OnChildNotify(platform::UINT message, platform::WPARAM wParam,
                                 platform::LPARAM lParam, platform::LRESULT* result) {
  // CBN_SELENDOK is seen here before the base class handles the notification.
  if (message == platform::WM_COMMAND && platform::NotifyCodeOf(wParam) == platform::CBN_SELENDOK)
    OnSelEndOk();
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

// An owner-drawn item's text is shown as the combo box's own.
void CKeyComboBox::OnSelEndOk() {
  // Acts only for CBS_OWNERDRAWVARIABLE; IsItem checks the current item's data before it is cast
  // to a COwnerDrawItem.
  if ((GetStyle() & platform::CBS_OWNERDRAWVARIABLE) == 0) return;
  const uintptr_t data = GetItemData(GetCurSel());
  if (COwnerDrawItem::IsItem(data))
    SetWindowText(reinterpret_cast<const COwnerDrawItem*>(data)->text);
}

void CKeyComboBox::DrawItem(platform::DRAWITEMSTRUCT* item) { owner_draw::DrawItem(item); }

void CKeyComboBox::MeasureItem(platform::MEASUREITEMSTRUCT* item) {
  item->itemHeight = static_cast<platform::UINT>(m_nItemHeight);
}

void CKeyComboBox::DeleteItem(platform::DELETEITEMSTRUCT* item) {
  owner_draw::DeleteItem(m_hWnd, item);
}

// clang-format off
BEGIN_MESSAGE_MAP(CKeyDropListCombo, framework::CComboBox)
  framework::OnMessage<platform::WM_CHAR>(&CKeyDropListCombo::OnChar),
  framework::OnReflected<platform::WM_DRAWITEM>(&CKeyDropListCombo::DrawItem),
  framework::OnReflected<platform::WM_MEASUREITEM>(&CKeyDropListCombo::MeasureItem),
  framework::OnReflected<platform::WM_DELETEITEM>(&CKeyDropListCombo::DeleteItem),
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CKeyComboBox, framework::CComboBox)
  framework::OnReflected<platform::WM_DRAWITEM>(&CKeyComboBox::DrawItem),
  framework::OnReflected<platform::WM_MEASUREITEM>(&CKeyComboBox::MeasureItem),
  framework::OnReflected<platform::WM_DELETEITEM>(&CKeyComboBox::DeleteItem),
END_MESSAGE_MAP()
    // clang-format on
