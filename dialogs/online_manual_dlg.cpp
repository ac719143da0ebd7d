/*
 * Lists the .txt files of a folder as manuals, each beside a page picture, and opens the chosen
 * one. SetManualFolder and SetTitleText are called before Run, and OnInitDialog fills the list.
 * While the dialog exists, the reader bridge's list-choice status is set, and focus and selection
 * changes are spoken aloud. OK builds the manual's path and hands it to OpenManual, which starts
 * the editor named in the registry or lets the shell open the file. Cancel waits briefly for a
 * spoken word before closing.
 */
#include "dialogs/online_manual_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dlg_control_support.h"
#include "dialogs/product_profile.h"
#include "framework/message_map.h"
#include "platform/button.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/list_box.h"
#include "platform/process.h"
#include "platform/registry_api.h"
#include "platform/static_control.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"

namespace {

using framework::CString;

constexpr char kManualPattern[] = "*";
constexpr char kManualExtension[] = ".txt";
constexpr char kEditorKey[] = "Software\\ZNT\\Scriva\\Directories";
constexpr char kEditorFolderValue[] = "ProductDir";
constexpr char kEditorFileValue[] = "ProductFile";
constexpr char kEditorParameters[] = "/endesc /ro \"%s\"";
constexpr char kQuotedPath[] = "\"%s\"";
constexpr intptr_t kShellStarted = 32;

constexpr char kFullWidthSpace[] = "\x81\x40";  // 　
constexpr char kListGuide[] =
    "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B\x88\xEA\x97\x97\x82\xCC \x91\x49\x91\xF0";
// マニュアル一覧の 選択
constexpr char kPassGuide[] = "\x83\x70\x83\x58";  // パス
constexpr int kSpeechMode = 4;
constexpr int kQueued = 0;
constexpr int kInterrupting = 1;

// While the dialog exists the reader reads its list as a choice.
constexpr int kListChoiceValue = 0x20040;

// The wait for "パス" to be spoken before the dialog goes.
constexpr uint32_t kPassPollMs = 100;
constexpr uint32_t kPassLimitSeconds = 1;
constexpr uint32_t kMillisecondsPerSecond = 1000;

// One picture beside every manual: a page.
constexpr int kPictureSize = 16;
constexpr int kPageMargin = 2;
constexpr platform::COLORREF kPageColour = platform::RGB(255, 255, 255);

platform::UniqueBitmap MakeManualPicture() {
  const platform::UniqueDC dc = platform::CreateCompatibleDC(nullptr);
  // A 16 by 16 bitmap compatible with the screen; if creation fails, the empty result is returned
  // unfilled.
  platform::UniqueBitmap picture =
      platform::CreateCompatibleBitmap(dc.get(), kPictureSize, kPictureSize);
  if (picture == nullptr) return picture;
  const platform::HBITMAP previous = platform::SelectObject(dc.get(), picture.get());
  const platform::UniqueBrush page = platform::CreateSolidBrush(kPageColour);
  // A white page from (3,1) up to, but not including, (13,15).
  platform::FillRect(
      dc.get(),
      platform::RECT{kPageMargin + 1, 1, kPictureSize - kPageMargin - 1, kPictureSize - 1},
      page.get());
  // The bitmap is taken out of the DC before it is returned, so the DC can be deleted without
  // holding it.
  platform::SelectObject(dc.get(), previous);
  return picture;
}

// Byte order, as a multibyte comparison sees it: "A" before "a" before "b".
bool ByteLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned bytes, so bytes of 0x80 and above sort after ASCII rather than before
    // it.
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// The manuals' names, without folder and extension, in byte order.
std::vector<std::string> ManualNames(const char* folder) {
  char pattern[platform::MAX_PATH] = {};
  // The pattern is the folder joined with "*.txt".
  platform::_makepath(pattern, nullptr, folder, kManualPattern, kManualExtension);
  std::vector<std::string> names;
  platform::WIN32_FIND_DATA found;
  const platform::HANDLE search = platform::FindFirstFile(pattern, &found);
  // No match gives an empty list.
  if (search == platform::INVALID_HANDLE_VALUE) return names;
  do {
    char name[platform::MAX_PATH] = {};
    platform::_splitpath(found.cFileName, nullptr, nullptr, name, nullptr);
    names.emplace_back(name);
  } while (platform::FindNextFile(search, &found));
  platform::FindClose(search);
  // The sort is stable, so names that compare equal keep the order the search gave.
  std::stable_sort(names.begin(), names.end(), ByteLess);
  return names;
}

bool HasManual(const char* folder) {
  char pattern[platform::MAX_PATH] = {};
  platform::_makepath(pattern, nullptr, folder, kManualPattern, kManualExtension);
  platform::WIN32_FIND_DATA found;
  // Only the first match is needed to know that a manual exists.
  const platform::HANDLE search = platform::FindFirstFile(pattern, &found);
  if (search == platform::INVALID_HANDLE_VALUE) return false;
  platform::FindClose(search);
  return true;
}

platform::HWND ListOf(platform::HWND dialog) { return platform::GetDlgItem(dialog, kManualListId); }

// Enter in the list opens the selected manual, or goes on like Tab.
int OpenOnEnter(framework::CWnd* list, intptr_t) {
  if (list == nullptr ||
      platform::SendMessage(list->GetSafeHwnd(), platform::LB_GETCURSEL, 0, 0) < 0)
    return 0;
  framework::CWnd* dialog = list->GetParent();
  if (dialog == nullptr) return 0;
  // The OK command is posted, so the manual opens after the key is handled.
  platform::PostMessage(dialog->GetSafeHwnd(), platform::WM_COMMAND, platform::IDOK, 0);
  return 1;
}

// Whole seconds since the system started, from the millisecond tick count.
uint32_t NowSeconds() { return platform::GetTickCount() / kMillisecondsPerSecond; }

}  // namespace

const platform::DialogTemplate& OnlineManualTemplate() {
  using platform::BS_DEFPUSHBUTTON, platform::BS_PUSHBUTTON, platform::IDCANCEL, platform::IDOK,
      platform::kButtonClass, platform::WS_GROUP, platform::WS_TABSTOP;
  // Built once and registered again by each Run.
  static const platform::DialogTemplate dialog{
      kOnlineManualTemplateId,
      "オンラインマニュアル",
      323,
      197,
      "",
      platform::DialogTemplate::kDefaultDialogPoints,
      {
          {kManualIconId, platform::kStaticClass, platform::SS_ICON, "", 7, 7, 21, 20},
          {kManualTitleId, platform::kStaticClass, platform::SS_LEFT, "", 34, 12, 282, 10},
          {platform::IDC_STATIC, platform::kStaticClass, platform::SS_LEFT, "マニュアル一覧", 7, 34,
           120, 8},
          {kManualListId, platform::kListBoxClass,
           platform::LBS_OWNERDRAWVARIABLE | platform::LBS_HASSTRINGS | platform::LBS_NOTIFY |
               platform::WS_BORDER | WS_GROUP | WS_TABSTOP,
           "", 7, 44, 309, 124},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "開く", 206, 176, 50, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "ｷｬﾝｾﾙ", 266, 176, 50, 14},
      }};
  return dialog;
}

// clang-format off
BEGIN_MESSAGE_MAP(COnlineManualDlg, CDialog)
  framework::OnControlCode(platform::LBN_SETFOCUS, kManualListId, &COnlineManualDlg::OnListFocus),
  framework::OnControlCode(platform::LBN_SELCHANGE, kManualListId,
                           &COnlineManualDlg::OnListSelectionChange),
  framework::OnControlCode(platform::LBN_DBLCLK, kManualListId,
                           &COnlineManualDlg::OnListDoubleClick),
END_MESSAGE_MAP()
    // clang-format on

    COnlineManualDlg::COnlineManualDlg()
    : CDialog(kOnlineManualTemplateId),
      m_nReaderStatus(SetReaderStatus(kListChoiceStatus, kListChoiceValue, 0)) {}

// Puts back the value SetReaderStatus returned when the dialog was built.
COnlineManualDlg::~COnlineManualDlg() { SetReaderStatus(kListChoiceStatus, m_nReaderStatus, 0); }

int COnlineManualDlg::SetManualFolder(const char* folder) {
  // The folder is kept only when it holds at least one .txt file; otherwise the previous folder
  // stays and 0 is returned.
  if (folder == nullptr || !HasManual(folder)) return 0;
  m_strFolder = folder;
  return 1;
}

void COnlineManualDlg::SetTitleText(const char* text) { m_strTitle = text != nullptr ? text : ""; }

int COnlineManualDlg::Run() {
  const bool registered = platform::RegisterDialogTemplate(OnlineManualTemplate());
  if (!registered) return -1;
  // Set on every run, so OK opens the manual and leaves the dialog open.
  m_bOpenOnOK = 1;
  return static_cast<int>(DoModal());
}

bool COnlineManualDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  platform::SetDlgItemText(m_hWnd, kManualTitleId, m_strTitle);
  // The path is cleared, so an OK on an empty list leaves it empty.
  m_szPath[0] = '\0';
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  m_pSupport->SetListBoxEnterHandler(kManualListId, OpenOnEnter, 0);
  // With no icon set, the system's question icon is shown.
  if (m_hIcon == 0) m_hIcon = platform::LoadIcon(nullptr, platform::IDI_QUESTION);
  platform::SendMessage(platform::GetDlgItem(m_hWnd, kManualIconId), platform::STM_SETICON,
                        static_cast<platform::WPARAM>(m_hIcon), 0);
  // Without a folder, the list stays empty.
  if (m_strFolder.IsEmpty()) return true;
  FillList();
  return true;
}

void COnlineManualDlg::FillList() {
  // The picture is kept in a member, so the one bitmap every item uses lives as long as the
  // dialog.
  m_bitmap = MakeManualPicture();
  for (const std::string& name : ManualNames(m_strFolder))
    m_pSupport->AddListBitmapItem(kManualListId, name.c_str(), m_bitmap.get());
  // The first manual is selected when there is one.
  if (platform::SendMessage(ListOf(m_hWnd), platform::LB_GETCOUNT, 0, 0) > 0)
    platform::SendMessage(ListOf(m_hWnd), platform::LB_SETCURSEL, 0, 0);
}

void COnlineManualDlg::PostNcDestroy() {
  m_pSupport.reset();
  CDialog::PostNcDestroy();
}

bool COnlineManualDlg::HasSelection() const {
  return platform::SendMessage(ListOf(m_hWnd), platform::LB_GETCURSEL, 0, 0) >= 0;
}

void COnlineManualDlg::SpeakSelection() {
  const auto index =
      static_cast<int>(platform::SendMessage(ListOf(m_hWnd), platform::LB_GETCURSEL, 0, 0));
  char text[platform::MAX_PATH] = {};
  // Nothing is spoken when there is no selection, no support, or when reading the item's text
  // fails.
  if (index < 0 || m_pSupport == nullptr ||
      m_pSupport->GetListItemText(kManualListId, index, text, sizeof text) != 0)
    return;
  SpeakText(text, kSpeechMode, kInterrupting);
}

void COnlineManualDlg::OnListFocus() {
  StopSpeech();
  // Any speech is stopped, then the guide is queued between full-width spaces, and the selected
  // name follows with the interrupting flag.
  SpeakText(kFullWidthSpace, kSpeechMode, kQueued);
  SpeakText(kListGuide, kSpeechMode, kQueued);
  SpeakText(kFullWidthSpace, kSpeechMode, kQueued);
  SpeakSelection();
}

void COnlineManualDlg::OnListSelectionChange() { SpeakSelection(); }

void COnlineManualDlg::OnListDoubleClick() {
  // With nothing selected, a double-click does nothing.
  if (HasSelection()) OnOK();
}

void COnlineManualDlg::OnOK() {
  const platform::HWND list = ListOf(m_hWnd);
  // An empty list just ends the dialog with OK.
  if (platform::SendMessage(list, platform::LB_GETCOUNT, 0, 0) <= 0) {
    EndDialog(platform::IDOK);
    return;
  }
  const auto index = static_cast<int>(platform::SendMessage(list, platform::LB_GETCURSEL, 0, 0));
  char name[platform::MAX_PATH] = {};
  // With no selection, the name stays empty.
  if (index >= 0 && m_pSupport != nullptr)
    m_pSupport->GetListItemText(kManualListId, index, name, sizeof name);
  // The path is kept in m_szPath as folder plus name plus ".txt", so it can be read after the
  // dialog ends.
  platform::_makepath(m_szPath, nullptr, m_strFolder, name, kManualExtension);
  if (m_bOpenOnOK != 0) {
    OpenManual(m_szPath);
    return;
  }
  EndDialog(platform::IDOK);
}

// "パス" is heard before the dialog goes, unless a key is already waiting
// or it takes longer than a moment.
void COnlineManualDlg::OnCancel() {
  SpeakText(kPassGuide, kSpeechMode, kQueued);
  const uint32_t start = NowSeconds();
  platform::MSG waiting;
  // The loop runs while the voice reports busy; a waiting key is only peeked at and stays in the
  // queue for later.
  while (GetVoiceStatus() != 0) {
    if (platform::PeekMessage(&waiting, platform::kNoWindow, platform::WM_KEYDOWN,
                              platform::WM_KEYDOWN, platform::PM_NOREMOVE))
      break;
    // With whole-second ticks, the wait ends between just over 1 and 2 seconds after the start:
    // from 5.0 s it ends at 7.0, and from 5.9 s at 7.0 too.
    if (NowSeconds() - start > kPassLimitSeconds) break;
    platform::Sleep(kPassPollMs);
  }
  EndDialog(platform::IDCANCEL);
}

int OpenManual(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  CRegValueReader reader;
  CString folder;
  CString file;
  // The editor's folder comes from the machine-wide key, or from the user's key when that is
  // empty.
  reader.SetKey(platform::HKEY_LOCAL_MACHINE, kEditorKey);
  reader.GetString(kEditorFolderValue, folder, nullptr);
  if (folder.IsEmpty()) {
    reader.SetKey(platform::HKEY_CURRENT_USER, kEditorKey);
    reader.GetString(kEditorFolderValue, folder, nullptr);
  }
  // The file name is read from whichever key was set last, so it comes from the user's key
  // whenever the machine-wide folder was empty.
  reader.GetString(kEditorFileValue, file, nullptr);
  intptr_t result = 0;
  if (!folder.IsEmpty() && !file.IsEmpty()) {
    char program[platform::MAX_PATH] = {};
    platform::_makepath(program, nullptr, folder, file, nullptr);
    CString parameters;
    // The editor gets the path, quoted, after its fixed switches.
    parameters.Format(kEditorParameters, path);
    result = platform::ShellExecute(platform::kNoWindow, nullptr, program, parameters, nullptr,
                                    platform::SW_SHOWNORMAL);
  } else {
    CString quoted;
    // Without an editor, the quoted path is opened through the shell's file association.
    quoted.Format(kQuotedPath, path);
    result = platform::ShellExecute(platform::kNoWindow, nullptr, quoted, nullptr, nullptr,
                                    platform::SW_SHOWNORMAL);
  }
  // ShellExecute reports success with values above 32, so only those give 1.
  return result > kShellStarted ? 1 : 0;
}
