// The main frame's commands beside the settings dialogs: the printer the
// program prints to, the input method's user dictionary opened on the
// word at the caret, and the programs of the same family (the dictionary
// program's own search, the mail program, the system management).
#include "app/companion_programs.h"
#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/lxr_doc.h"
#include "app/mail_program.h"
#include "app/main_frame.h"
#include "dialogs/printer_settings_dlg.h"
#include "dialogs/word_delete_dlg.h"
#include "dialogs/word_register_dlg.h"
#include "framework/cmd_ui.h"
#include "views/page_setup.h"

namespace {

// The word the user dictionary dialogs start with: the text at the caret,
// cut at the line's end, short enough for the dialog's word field.
constexpr int kImeWordTextLimit = 126;
constexpr int kCutAtLineEnd = 1;
constexpr int kRelayout = 1;
constexpr platform::DWORD kNoStyle = 0;

CLxrSettings* Settings() {
  CLxrApp* app = GetLxrApp();
  return app == nullptr ? nullptr : &app->GetSettings();
}

}  // namespace

void CMainFrame::OnPrinterSettings() {
  CLxrSettings* settings = Settings();
  if (settings == nullptr) return;
  CPrinterSettingsDlg dialog;
  const int answer =
      dialog.Run(settings->printerName.IsEmpty() ? nullptr : settings->printerName.GetString());
  if (answer == platform::IDOK) {
    settings->printerName = dialog.GetPrinterName();
    settings->printerPort = dialog.GetPortName();
    // The open document's pages are fitted to the new printer.
    if (CLxrDoc* document = GetActiveLxrDoc()) {
      PageSetupBlocks blocks;
      if (document->GetPageSetup(blocks.record) == 0)
        document->PageSetup(&blocks.record, kRelayout);
    }
  }
  SpeakTemplate(answer == platform::IDOK ? GuideTemplate::kCompleted : GuideTemplate::kCancelled);
}

framework::CString CMainFrame::ImeWordAtCaret() {
  CLxrDoc* document = GetActiveLxrDoc();
  return document != nullptr ? document->GetTextForDictionary(kImeWordTextLimit, kCutAtLineEnd)
                             : framework::CString();
}

void CMainFrame::OnRegisterImeWord() {
  const framework::CString word = ImeWordAtCaret();
  CWordRegisterDlg dialog;
  dialog.Run(word, nullptr, kNoStyle);
  SpeakTemplate(GuideTemplate::kCompleted);
}

void CMainFrame::OnDeleteImeWord() {
  const framework::CString word = ImeWordAtCaret();
  CWordDeleteDlg dialog;
  dialog.Run(word, nullptr, kNoStyle);
  SpeakTemplate(GuideTemplate::kCompleted);
}

void CMainFrame::OnDictionarySearchInput() {
  const CLxrSettings* settings = Settings();
  if (settings != nullptr && !settings->dictionaryPath.IsEmpty())
    RequestDictionarySearch(settings->dictionaryPath, kDictionarySearchInput, nullptr);
}

void CMainFrame::OnUpdateDictionarySearchInput(framework::CCmdUI* cmdUI) {
  const CLxrSettings* settings = Settings();
  cmdUI->Enable(settings != nullptr && !settings->dictionaryPath.IsEmpty());
}

void CMainFrame::OnStartMailProgram() { StartMailProgram(); }

void CMainFrame::OnUpdateStartMailProgram(framework::CCmdUI* cmdUI) {
  cmdUI->Enable(IsMailProgramInstalled());
}

void CMainFrame::OnUpdateSystemManagement(framework::CCmdUI* cmdUI) {
  const CLxrSettings* settings = Settings();
  cmdUI->Enable(settings != nullptr && !settings->systemManagementPath.IsEmpty());
}
