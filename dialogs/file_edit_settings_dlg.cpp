/*
 * Edits a FileEditSettings in a modal dialog built from an in-memory template. Run copies the
 * caller's settings into m_settings and copies them back only when the dialog ends with IDOK.
 * OnInitDialog fills the controls from m_settings and finds the folder browser module.
 * OnBrowseFolder loads that module when first needed and drives it through functions bound by
 * name. OnOK checks the folder and then the page count, and only when both pass does it read the
 * check boxes and radio buttons and end the dialog.
 */
#include "dialogs/file_edit_settings_dlg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "dialogs/dlg_control_support.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/up_down_range.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/file_dialog_module.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry_api.h"
#include "platform/sjis.h"
#include "platform/static_control.h"
#include "platform/window.h"

namespace module = platform::file_dialog_module;

namespace {

using platform::HWND;
using platform::WPARAM;

constexpr char kDirectoriesKey[] = "Software\\ZNT\\System Global\\Directories";
constexpr char kModuleFolderValue[] = "ZerevadDir";
constexpr size_t kModuleFolderBytes = 274;
constexpr int kFolderLimit = 259;
constexpr int kPagesLimit = 3;
constexpr char kForbiddenInFolder[] = "/*?\"<>|";
constexpr size_t kBareDriveLength = 3;
constexpr char kDriveColon = ':';

// 文書フォルダの参照
constexpr char kBrowseTitle[] = "\x95\xB6\x8F\x91\x83t\x83H\x83\x8B\x83_\x82\xCC\x8EQ\x8F\xC6";
// フォルダ名に無効な文字が使われています。
constexpr char kBadFolderMessage[] =
    "\x83t\x83H\x83\x8B\x83_\x96\xBC\x82\xC9\x96\xB3\x8C\xF8\x82\xC8\x95\xB6\x8E\x9A\x82\xAA\x8Eg"
    "\x82\xED\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42";
// 起動時の文書フォルダへ 存在しないフォルダが指定されています。\n設定してもよろしいですか？
constexpr char kMissingFolderQuestion[] =
    "\x8B\x4E\x93\xAE\x8E\x9E\x82\xCC\x95\xB6\x8F\x91\x83t\x83H\x83\x8B\x83_\x82\xD6 \x91\xB6\x8D"
    "\xDD\x82\xB5\x82\xC8\x82\xA2\x83t\x83H\x83\x8B\x83_\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82"
    "\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42\n\x90\xDD\x92\xE8\x82\xB5\x82\xC4\x82\xE0\x82\xE6\x82\xEB"
    "\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81H";
// ファイルと編集の設定
constexpr char kFileEditCaption[] =
    "\x83t\x83@\x83\x43\x83\x8B\x82\xC6\x95\xD2\x8FW\x82\xCC\x90\xDD\x92\xE8";
// ページ数を入力してください。
constexpr char kNoPagesMessage[] =
    "\x83y\x81[\x83W\x90\x94\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2\x81\x42";

// Pairs a check box id with the FileEditSettings member it shows, so OnInitDialog and OnOK walk
// one table. A nonzero member shows as checked, and a checked box is stored as 1.
struct CheckField {
  int id;
  int32_t FileEditSettings::*field;
};
constexpr std::array kCheckFields{
    CheckField{kBackupCheckId, &FileEditSettings::backupFile},
    CheckField{kFreeCaretCheckId, &FileEditSettings::freeCaret},
    CheckField{kGuideBeepCheckId, &FileEditSettings::guideBeeps},
    CheckField{kTakeFormatCheckId, &FileEditSettings::takeFormat},
    CheckField{kAutoIndentCheckId, &FileEditSettings::autoIndent},
    CheckField{kMultiBootCheckId, &FileEditSettings::multiBoot},
};

// A character of the set, looked for a whole character at a time: a
// trail byte that happens to equal one is part of another character.
bool HasForbiddenCharacter(std::string_view text) {
  // Only one-byte characters are compared. std::strchr also matches the set's own terminator, so
  // an embedded NUL byte counts as forbidden too.
  for (size_t at = 0; at < text.size(); at += platform::CharLengthAt(text, at))
    if (platform::CharLengthAt(text, at) == 1 &&
        std::strchr(kForbiddenInFolder, text[at]) != nullptr)
      return true;
  return false;
}

// A bare drive is taken as it is; a folder is there when a search of its
// entries finds any (its own "." among them).
bool FolderExists(const std::string& text) {
  // Any two- or three-character text whose second character is ':' passes without a search, for
  // example "C:" or "C:\".
  if (text.size() >= 2 && text.size() <= kBareDriveLength && text[1] == kDriveColon) return true;
  platform::WIN32_FIND_DATA found;
  // The search pattern is the folder joined with "*", so success means the folder could be listed.
  const platform::HANDLE search =
      platform::FindFirstFile(platform::JoinPath(text, "*").c_str(), &found);
  if (search == platform::INVALID_HANDLE_VALUE) return false;
  platform::FindClose(search);
  return true;
}

// Searches for ModuleFileName(path) itself and has no bare-drive shortcut; any match counts, with
// no check that it is a file.
bool ModuleFileExists(const std::string& path) {
  platform::WIN32_FIND_DATA found;
  const platform::HANDLE search =
      platform::FindFirstFile(platform::ModuleFileName(path).c_str(), &found);
  if (search == platform::INVALID_HANDLE_VALUE) return false;
  platform::FindClose(search);
  return true;
}

// Returns empty when the key does not open or the value cannot be read, so the caller treats both
// the same as no folder.
std::string ModuleFolderIn(platform::HKEY root) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(root, kDirectoriesKey, 0, platform::KEY_READ, &key) !=
      platform::ERROR_SUCCESS)
    return {};
  char folder[kModuleFolderBytes] = {};
  // One byte is kept back so the zero-filled last byte stays a terminator even when the value
  // fills the read.
  platform::DWORD size = sizeof(folder) - 1;
  const platform::LONG read = platform::RegQueryValueEx(
      key, kModuleFolderValue, nullptr, nullptr, reinterpret_cast<platform::BYTE*>(folder), &size);
  platform::RegCloseKey(key);
  return read == platform::ERROR_SUCCESS ? std::string(folder) : std::string();
}

platform::UINT Checked(bool on) { return on ? platform::BST_CHECKED : platform::BST_UNCHECKED; }

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CFileEditSettingsDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CFileEditSettingsDlg::OnDestroy),
  framework::OnCommandId(kBrowseFolderButtonId, &CFileEditSettingsDlg::OnBrowseFolder),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& FileEditSettingsTemplate() {
  using namespace platform;
  // The template is a function-local static, built on the first call; every call returns the same
  // object.
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kFileEditSettingsTemplateId),
      "ファイルと編集の設定",
      280,
      214,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "起動時の文書フォルダ", 8, 8, 200, 10},
          {kStartFolderEditId, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kTab, "", 8, 20, 196, 14},
          {kBrowseFolderButtonId, kButtonClass, BS_PUSHBUTTON | kTab, "フォルダの参照", 208, 20, 64,
           14},
          {kBackupCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab,
           "保存時に バックアップファイルを作成する", 8, 42, 264, 10},
          {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "行の分割", 8, 56, 264, 26},
          {kSplitByEnterRadioId, kButtonClass, BS_AUTORADIOBUTTON | kTab, "Ｅｎｔｅｒ", 16, 67, 80,
           10},
          {kSplitByCtrlEnterRadioId, kButtonClass, BS_AUTORADIOBUTTON, "Ｃｔｒｌ ＋ Ｅｎｔｅｒ",
           110, 67, 100, 10},
          {kFreeCaretCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab,
           "テキスト上の移動は フリーカーソルを使う", 8, 88, 264, 10},
          {kGuideBeepCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "操作ガイドのビープ音を鳴らす",
           8, 102, 264, 10},
          {kTakeFormatCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "文字書式を引き継いで入力する",
           8, 116, 264, 10},
          {kAutoIndentCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab,
           "オートインデント機能を使用する", 8, 130, 264, 10},
          {kMultiBootCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab,
           "ＬＥＸＯＲＡの複数起動を可能にする", 8, 144, 264, 10},
          {IDC_STATIC, kStaticClass, SS_LEFT, "ページタブで移動するページ数", 8, 162, 130, 10},
          {kTabPagesEditId, kEditClass, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | kTab, "", 140, 160,
           30, 14},
          {kTabPagesSpinId, kUpDownClass, kSpin, "", 170, 160, 10, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "設定", 160, 192, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 218, 192, 54, 14},
      }};
  return dialog;
}

CFileEditSettingsDlg::CFileEditSettingsDlg(framework::CWnd* parent)
    : CDialog(kFileEditSettingsTemplateId, parent) {
  // These defaults stand only until Run replaces m_settings; lineSplitKey 1 would select the
  // Ctrl+Enter radio button.
  m_settings.lineSplitKey = 1;
  m_settings.tabPages = 1;
}

CFileEditSettingsDlg::~CFileEditSettingsDlg() = default;

int CFileEditSettingsDlg::Run(FileEditSettings& settings) {
  // When the template cannot be registered, Run returns 0 without showing anything and leaves the
  // settings untouched.
  if (!platform::RegisterDialogTemplate(FileEditSettingsTemplate())) return 0;
  m_settings = settings;
  const auto result = static_cast<int>(DoModalWithMainIme(*this, 0));
  // A failed OK can already have written startFolder into m_settings, but a later cancel still
  // leaves the caller's copy unchanged.
  if (result == platform::IDOK) settings = m_settings;
  return result;
}

bool CFileEditSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const HWND dialog = m_hWnd;
  // Forces a terminator into the fixed buffer before it is read as a C string, so an unterminated
  // value from the caller stays in bounds.
  m_settings.startFolder[kStartFolderSize - 1] = '\0';
  if (m_settings.startFolder[0] != '\0')
    platform::SetDlgItemText(dialog, kStartFolderEditId,
                             platform::UserPath(m_settings.startFolder).c_str());
  // Caps typed input at kFolderLimit characters; a folder picked with the browser is set by
  // program and is not held to this cap.
  platform::SendDlgItemMessage(dialog, kStartFolderEditId, platform::EM_LIMITTEXT, kFolderLimit, 0);
  for (const CheckField& check : kCheckFields)
    platform::CheckDlgButton(dialog, check.id, Checked(m_settings.*check.field != 0));
  // A nonzero lineSplitKey selects Ctrl+Enter and zero selects Enter; OnOK writes back 1 or 0 to
  // match.
  platform::CheckRadioButton(
      dialog, kSplitByEnterRadioId, kSplitByCtrlEnterRadioId,
      m_settings.lineSplitKey != 0 ? kSplitByCtrlEnterRadioId : kSplitByEnterRadioId);
  platform::SetDlgItemInt(dialog, kTabPagesEditId, static_cast<uint32_t>(m_settings.tabPages),
                          false);
  platform::SendDlgItemMessage(dialog, kTabPagesEditId, platform::EM_LIMITTEXT, kPagesLimit, 0);
  SetUpDownRange(platform::GetDlgItem(dialog, kTabPagesSpinId), kFewestTabPages, kMostTabPages);
  LocateFolderBrowser();
  // The support object is created only after the controls are filled and is released in OnDestroy.
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  return true;
}

// The per-user registry folder is tried before the machine-wide one. A found module is only
// remembered as a path, and loading waits for OnBrowseFolder, so the button stays enabled even if
// that later load fails. With no folder found, the module is loaded by bare name at once and the
// button is disabled when that fails.
void CFileEditSettingsDlg::LocateFolderBrowser() {
  for (const platform::HKEY root : {platform::HKEY_CURRENT_USER, platform::HKEY_LOCAL_MACHINE}) {
    const std::string folder = ModuleFolderIn(root);
    if (folder.empty()) continue;
    const std::string path = platform::JoinPath(folder, module::kModule);
    if (ModuleFileExists(path)) {
      m_browserPath = path;
      return;
    }
  }
  m_browser = platform::Module(module::kModule);
  if (!m_browser.IsLoaded())
    platform::EnableWindow(platform::GetDlgItem(m_hWnd, kBrowseFolderButtonId), false);
}

void CFileEditSettingsDlg::OnDestroy() { m_pSupport.reset(); }

std::string CFileEditSettingsDlg::TypedFolder() const {
  // Read whole: the host's path of a folder may be longer than the
  // program's.
  return platform::ProgramPath(
      platform::GetWindowText(platform::GetDlgItem(m_hWnd, kStartFolderEditId)));
}

// Starts the browser at the typed folder, otherwise at the user's Documents folder, or at an empty
// string when that lookup fails.
std::string CFileEditSettingsDlg::BrowseStart() const {
  if (std::string typed = TypedFolder(); !typed.empty()) return typed;
  char documents[platform::MAX_PATH] = {};
  platform::LPITEMIDLIST list = nullptr;
  if (platform::SHGetSpecialFolderLocation(m_hWnd, platform::CSIDL_PERSONAL, &list) ==
      platform::S_OK)
    platform::SHGetPathFromIDList(list, documents);
  return documents;
}

void CFileEditSettingsDlg::OnBrowseFolder() {
  // The remembered path is loaded on the first click only; later clicks reuse the loaded module.
  if (!m_browser.IsLoaded() && !m_browserPath.empty())
    m_browser = platform::Module(m_browserPath.c_str());
  if (!m_browser.IsLoaded()) return;
  // A missing create function or a failed create ends the click silently.
  const auto create = m_browser.Bind<module::FolderCreateFn>(module::kFolderCreate);
  if (create == nullptr) return;
  const module::DialogHandle browser = create(BrowseStart().c_str(), m_hWnd);
  if (browser == nullptr) return;
  // Setting the title is optional; the browser still runs without that function.
  if (const auto title =
          m_browser.Bind<module::FolderSetWindowTextFn>(module::kFolderSetWindowText))
    title(browser, kBrowseTitle, module::kTextTitle);
  const auto run = m_browser.Bind<module::FolderDoModalFn>(module::kFolderDoModal);
  const auto path = m_browser.Bind<module::FolderGetPathNameFn>(module::kFolderGetPathName);
  // The edit box changes only when the browser returns IDOK and its path function reports success.
  // The path is shown in user form, and focus moves to the edit box.
  if (run != nullptr && path != nullptr && run(browser) == platform::IDOK) {
    char chosen[kStartFolderSize] = {};
    if (path(browser, chosen, sizeof chosen) != 0) {
      platform::SetDlgItemText(m_hWnd, kStartFolderEditId, platform::UserPath(chosen).c_str());
      GotoDlgCtrl(GetDlgItem(kStartFolderEditId));
    }
  }
  // The browser handle is released after any create that succeeded, whatever the run returned.
  if (const auto release = m_browser.Bind<module::FolderDeleteFn>(module::kFolderDelete))
    release(browser);
}

// Focus moves first so the user lands on the faulty control; the same text is passed as both of
// the error's messages.
void CFileEditSettingsDlg::ShowErrorAt(int id, const char* message) {
  GotoDlgCtrl(GetDlgItem(id));
  ShowDialogError(m_pSupport.get(), this, id, message, message);
}

// Empty text clears the folder and is accepted. Forbidden characters are refused. A folder that
// does not exist is accepted only when the user answers Yes, and No keeps the dialog open with
// focus on the edit box.
bool CFileEditSettingsDlg::TakeFolder() {
  const std::string text = TypedFolder();
  if (text.empty()) {
    std::memset(m_settings.startFolder, 0, sizeof m_settings.startFolder);
    return true;
  }
  if (HasForbiddenCharacter(text)) {
    ShowErrorAt(kStartFolderEditId, kBadFolderMessage);
    return false;
  }
  if (!FolderExists(text) &&
      ShowMessageBox(kMissingFolderQuestion, kFileEditCaption,
                     platform::MB_YESNO | platform::MB_ICONQUESTION, 0) == platform::IDNO) {
    GotoDlgCtrl(GetDlgItem(kStartFolderEditId));
    return false;
  }
  // Zero-filling first leaves every byte after the text NUL, so the stored folder stays terminated
  // even when cut to kStartFolderSize - 1 bytes.
  std::memset(m_settings.startFolder, 0, sizeof m_settings.startFolder);
  std::memcpy(m_settings.startFolder, text.data(), std::min(text.size(), kStartFolderSize - 1));
  return true;
}

bool CFileEditSettingsDlg::TakePages() {
  bool read = false;
  // Reads as unsigned; empty or non-numeric text leaves read false, and both that and an
  // out-of-range count show the same message.
  const uint32_t pages = platform::GetDlgItemInt(m_hWnd, kTabPagesEditId, &read, false);
  if (!read || pages < kFewestTabPages || pages > kMostTabPages) {
    ShowErrorAt(kTabPagesEditId, kNoPagesMessage);
    return false;
  }
  m_settings.tabPages = static_cast<int32_t>(pages);
  return true;
}

void CFileEditSettingsDlg::OnOK() {
  // The folder is checked before the page count. When either fails, the check boxes and radio
  // buttons are not read and the dialog stays open.
  if (!TakeFolder() || !TakePages()) return;
  for (const CheckField& check : kCheckFields)
    m_settings.*check.field =
        platform::IsDlgButtonChecked(m_hWnd, check.id) == platform::BST_CHECKED ? 1 : 0;
  m_settings.lineSplitKey =
      platform::IsDlgButtonChecked(m_hWnd, kSplitByCtrlEnterRadioId) == platform::BST_CHECKED ? 1
                                                                                              : 0;
  EndDialog(platform::IDOK);
}
