// What the application object does for the views: the main frame's
// panes, format bar and reading menu, each left alone while there is no
// main frame.
#include "app/format_tool_bar.h"
#include "app/lxr_app.h"
#include "app/main_frame.h"

// Without a main frame nothing is updated; otherwise the general panes, then the mode pane, then
// the position pane.
void CLxrApp::UpdateStatusPanes() {
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr) return;
  frame->UpdateStatusPanes();
  frame->UpdateModePane();
  frame->UpdatePositionPane();
}

void CLxrApp::UpdateFormatBar() {
  if (CMainFrame* frame = GetMainFrame()) frame->UpdateFormatBar();
}

void CLxrApp::EnableReadingMenu(int enable) {
  if (CMainFrame* frame = GetMainFrame()) frame->EnableReadingMenu(enable);
}

void CLxrApp::RefreshAllViews(int flags) {
  if (CMainFrame* frame = GetMainFrame()) frame->RefreshAll(flags);
}

std::string CLxrApp::FormatBarFaceText() {
  CMainFrame* frame = GetMainFrame();
  // Without a frame the text last held for the font dialog in the settings stands in for the
  // combo's face name.
  return frame != nullptr ? frame->FormatBar().FontNameCombo().GetFaceText()
                          : std::string(settings_.fontDialogText.View());
}

int32_t CLxrApp::FormatBarFontSize() {
  CMainFrame* frame = GetMainFrame();
  // Without a frame the font dialog's stored size is returned instead.
  return frame != nullptr ? frame->FormatBar().FontSizeCombo().GetSize()
                          : settings_.fontDialogValue;
}

int CLxrApp::FormatBarCharSizeRow() {
  CMainFrame* frame = GetMainFrame();
  // -1 stands for no row selected when there is no frame.
  return frame != nullptr ? frame->FormatBar().CharSizeCombo().GetCurSel() : -1;
}

framework::CWnd* CLxrApp::ContextMenuOwner() { return GetMainFrame(); }

platform::HWND CLxrApp::MainWindowHandle() {
  // kNoWindow is returned while the application has no main window.
  return m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : platform::kNoWindow;
}
