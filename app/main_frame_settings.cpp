// The main frame's environment settings commands: each makes its dialog's
// value from the settings, runs the dialog and, on OK only, takes the
// value back, refreshes what the change touches in every open view and
// says that it is done; otherwise it says the command was passed over.
#include "app/app_ids.h"
#include "app/environment_settings.h"
#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/main_frame.h"
#include "dialogs/display_settings_dlg.h"
#include "dialogs/file_edit_settings_dlg.h"
#include "dialogs/option_soft_dlg.h"
#include "dialogs/reading_settings_dlg.h"
#include "framework/cmd_ui.h"

namespace {

// This returns null when there is no app object, and each command then returns before it opens its
// dialog.
CLxrSettings* Settings() {
  CLxrApp* app = GetLxrApp();
  return app == nullptr ? nullptr : &app->GetSettings();
}

// Any answer other than IDOK, including a failed dialog, is spoken as cancelled.
void SpeakOutcome(int answer) {
  SpeakTemplate(answer == platform::IDOK ? GuideTemplate::kCompleted : GuideTemplate::kCancelled);
}

}  // namespace

void CMainFrame::OnReadingSettings() {
  CLxrSettings* settings = Settings();
  if (settings == nullptr) return;
  uint32_t flags = ReadingFlagsOf(*settings);
  CReadingSettingsDlg dialog;
  const int answer = dialog.Run(flags);
  // The value is stored only on IDOK, so a cancelled dialog leaves the settings as they were.
  if (answer == platform::IDOK) {
    TakeReadingFlags(*settings, flags);
    RefreshAll(kRefreshSpeech | kRefreshTableOptions);
  }
  SpeakOutcome(answer);
}

void CMainFrame::OnDisplaySettings() {
  CLxrSettings* settings = Settings();
  if (settings == nullptr) return;
  uint32_t packed = DisplayValueOf(*settings);
  CDisplaySettingsDlg dialog;
  // The pattern list goes to the dialog as a pointer and an int count taken from the vector's
  // size.
  const int answer = dialog.Run(packed, settings->viewPatterns.data(),
                                static_cast<int>(settings->viewPatterns.size()));
  if (answer == platform::IDOK) {
    TakeDisplayValue(*settings, packed);
    // The refresh flags are ORed together, and each command names only the parts of the views that
    // its settings affect.
    RefreshAll(kRefreshColours | kRefreshLayout);
  }
  SpeakOutcome(answer);
}

void CMainFrame::OnImeSettings() {
  CLxrSettings* settings = Settings();
  if (settings == nullptr) return;
  uint32_t packed = ImeValueOf(*settings);
  CImeSettingsDlg dialog;
  const int answer = dialog.Run(packed, settings->imePatterns.data(),
                                static_cast<int>(settings->imePatterns.size()));
  if (answer == platform::IDOK) {
    TakeImeValue(*settings, packed);
    RefreshAll(kRefreshEditing);
  }
  SpeakOutcome(answer);
}

void CMainFrame::OnFileEditSettings() {
  CLxrSettings* settings = Settings();
  if (settings == nullptr) return;
  FileEditSettings record = FileEditSettingsOf(*settings);
  CFileEditSettingsDlg dialog;
  const int answer = dialog.Run(record);
  if (answer == platform::IDOK) {
    TakeFileEditSettings(*settings, record);
    RefreshAll(kRefreshEditing | kRefreshSpeech);
  }
  SpeakOutcome(answer);
}

void CMainFrame::OnOptionSoftSettings() {
  CLxrSettings* settings = Settings();
  if (settings == nullptr) return;
  uint32_t flags = OptionFlagsOf(*settings);
  COptionSoftDlg dialog;
  const int answer = dialog.Run(flags, InstalledOptionsOf(*settings), OptionPlatformKind());
  // Option flags are only stored here; unlike the other commands, no view is refreshed.
  if (answer == platform::IDOK) TakeOptionFlags(*settings, flags);
  SpeakOutcome(answer);
}

void CMainFrame::OnUpdateOptionSoftSettings(framework::CCmdUI* cmdUI) {
  const CLxrSettings* settings = Settings();
  // The command is enabled only when InstalledOptionsOf gives a non-zero value, and it is disabled
  // when there are no settings.
  cmdUI->Enable(settings != nullptr && InstalledOptionsOf(*settings) != 0);
}
