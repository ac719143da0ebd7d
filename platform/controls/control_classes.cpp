/*
 * Builds the window class descriptions for the toolkit's controls and hands them to the windowing
 * layer at start-up. ControlClasses fills one WNDCLASS per control kind with its procedure, cursor
 * and class name, and gives some of them double-click or redraw styles. InitWindowClasses sets up
 * menus first. It then passes AddControlClasses, so the window layer can append these classes to
 * its own list, and passes the focus reader. The combo list and combo box copy the list box entry,
 * so they share its style and cursor.
 */
#include "platform/control_classes.h"

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/combo_list.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/list_box.h"
#include "platform/list_view.h"
#include "platform/menu_classes.h"
#include "platform/message_box.h"
#include "platform/scroll_bar.h"
#include "platform/static_control.h"
#include "platform/status_control.h"
#include "platform/up_down.h"
#include "platform/window_parts.h"
#include "platform/window_reading.h"

namespace platform {

// Returns the twelve classes in a fixed order, which is the order AddControlClasses appends them.
// Each entry sets only the fields it assigns here.
std::vector<WNDCLASS> ControlClasses() {
  WNDCLASS scrollBar;
  scrollBar.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  scrollBar.lpfnWndProc = ScrollBarProc;
  scrollBar.hCursor = LoadCursor(0, IDC_ARROW);
  scrollBar.lpszClassName = kScrollBarClass;

  WNDCLASS edit;
  edit.style = CS_DBLCLKS;
  edit.lpfnWndProc = EditProc;
  edit.hCursor = LoadCursor(0, IDC_IBEAM);
  edit.lpszClassName = kEditClass;

  WNDCLASS messageBox;
  messageBox.lpfnWndProc = MessageBoxProc;
  messageBox.hCursor = LoadCursor(0, IDC_ARROW);
  messageBox.lpszClassName = kMessageBoxClass;

  WNDCLASS button;
  button.style = CS_DBLCLKS;
  button.lpfnWndProc = ButtonProc;
  button.hCursor = LoadCursor(0, IDC_ARROW);
  button.lpszClassName = kButtonClass;

  WNDCLASS label;
  label.lpfnWndProc = StaticProc;
  label.hCursor = LoadCursor(0, IDC_ARROW);
  label.lpszClassName = kStaticClass;

  WNDCLASS dialog;
  dialog.lpfnWndProc = DialogProc;
  dialog.hCursor = LoadCursor(0, IDC_ARROW);
  dialog.lpszClassName = kDialogClass;

  WNDCLASS listBox;
  listBox.style = CS_DBLCLKS;
  listBox.lpfnWndProc = ListBoxProc;
  listBox.hCursor = LoadCursor(0, IDC_ARROW);
  listBox.lpszClassName = kListBoxClass;

  // The copy is made after listBox is fully assigned, so both combo classes inherit CS_DBLCLKS and
  // the arrow cursor. Only the procedure and class name are replaced. Moving this copy above the
  // listBox assignments would copy unfinished values.
  WNDCLASS comboList = listBox;
  comboList.lpfnWndProc = ComboListProc;
  comboList.lpszClassName = kComboListClass;

  WNDCLASS comboBox = listBox;
  comboBox.lpfnWndProc = ComboBoxProc;
  comboBox.lpszClassName = kComboBoxClass;

  WNDCLASS statusBar;
  statusBar.style = CS_HREDRAW | CS_VREDRAW;
  statusBar.lpfnWndProc = StatusBarProc;
  statusBar.hCursor = LoadCursor(0, IDC_ARROW);
  statusBar.lpszClassName = kStatusBarClass;

  WNDCLASS upDown;
  upDown.lpfnWndProc = UpDownProc;
  upDown.hCursor = LoadCursor(0, IDC_ARROW);
  upDown.lpszClassName = kUpDownClass;

  WNDCLASS listView;
  listView.style = CS_DBLCLKS;
  listView.lpfnWndProc = ListViewProc;
  listView.hCursor = LoadCursor(0, IDC_ARROW);
  listView.lpszClassName = kListViewClass;
  return {scrollBar, edit,      messageBox, button,    label,  dialog,
          listBox,   comboList, comboBox,   statusBar, upDown, listView};
}

namespace {

// Appends rather than replaces, so classes already in the caller's vector stay ahead of the
// control classes.
void AddControlClasses(std::vector<WNDCLASS>& classes) {
  const std::vector<WNDCLASS> controls = ControlClasses();
  classes.insert(classes.end(), controls.begin(), controls.end());
}

}  // namespace

// Menus are initialised before the control classes are lent. The two Lend calls pass function
// pointers and make no windows themselves.
void InitWindowClasses() {
  InitMenus();
  LendWindowClasses(&AddControlClasses);
  LendFocusReading(&ReadFocusedWindow);
}

}  // namespace platform
