/*
 * Lets the user pick a printer from the spooler's list, see its port and status, and edit its
 * device settings before choosing it. CPrinterList wraps the spooler queries: Run enumerates the
 * names, level 5 records feed the status and port, and a level 2 record carries the settings. Run
 * fills m_names before the modal loop, and OnInitDialog loads them into the combo in the same
 * order, so a combo index is an index into m_names. Edited settings are held in m_heldInfo under
 * m_strHeldFor and are written only when OK is pressed for that printer. OK also leaves the chosen
 * name and port in m_strName and m_strPort.
 */
#include "dialogs/printer_settings_dlg.h"

#include <string>
#include <string_view>

#include "dialogs/dlg_control_support.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/sjis.h"
#include "platform/static_control.h"
#include "platform/system_info.h"
#include "platform/window.h"

namespace {

using platform::BYTE;
using platform::DWORD;
using platform::HWND;
using platform::LPARAM;
using platform::WPARAM;

constexpr char kFaxPrinter[] = "98FAX";
// Buffer size for the profile's device entry, terminator included.
constexpr DWORD kDeviceBytes = 256;
// Used when no device entry is set: its first comma is at offset 0, so GetDefaultPrinterName
// returns an empty name.
constexpr char kNoDevice[] = ",,,";
constexpr char kStatusSeparator[] = " : ";
// 通常使うプリンタ
constexpr char kDefaultPrinterStatus[] = "\x92\xCA\x8F\xED\x8Eg\x82\xA4\x83v\x83\x8A\x83\x93\x83^";
// オフライン
constexpr char kOfflineStatus[] = "\x83I\x83t\x83\x89\x83\x43\x83\x93";
constexpr DWORD kNtMajorForLevelsSevenToNine = 5;

platform::LRESULT Send(HWND window, platform::UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return platform::SendMessage(window, message, wParam, lParam);
}

// The spooler's records of one level, asked for their size first.
std::vector<BYTE> EnumeratedPrinters(DWORD flags, DWORD level, DWORD& count) {
  // The first call, with no buffer, only reports the bytes needed; a needed size of 0 yields an
  // empty buffer.
  DWORD needed = 0;
  count = 0;
  platform::EnumPrintersA(flags, nullptr, level, nullptr, 0, &needed, &count);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  // A failure of the filling call also yields an empty buffer.
  if (!platform::EnumPrintersA(flags, nullptr, level, buffer.data(), needed, &needed, &count))
    return {};
  return buffer;
}

bool LevelReadable(DWORD level, const platform::OSVERSIONINFOA& version) {
  // Level 6 and anything outside 1..9 are never readable. For example, level 5 passes on both
  // families, while level 8 on NT passes only when the major version reaches
  // kNtMajorForLevelsSevenToNine.
  if (level < 1 || level > 9 || level == 6) return false;
  if (version.dwPlatformId == platform::VER_PLATFORM_WIN32_WINDOWS)
    return level == 1 || level == 2 || level == 5;
  // A platform outside the two families reads no level.
  if (version.dwPlatformId != platform::VER_PLATFORM_WIN32_NT) return false;
  return level < 7 || version.dwMajorVersion >= kNtMajorForLevelsSevenToNine;
}

platform::OSVERSIONINFOA Version() {
  platform::OSVERSIONINFOA version;
  // The size field has to be set before the call, as GetVersionExA requires.
  version.dwOSVersionInfoSize = sizeof version;
  platform::GetVersionExA(&version);
  return version;
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPrinterSettingsDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CPrinterSettingsDlg::OnDestroy),
  framework::OnControlCode(platform::CBN_SELENDOK, kPrinterComboId,
                           &CPrinterSettingsDlg::OnPrinterChosen),
  framework::OnCommandId(kPrinterPropertiesButtonId, &CPrinterSettingsDlg::OnProperties),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& PrinterSettingsTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kPrinterSettingsTemplateId),
      "プリンタの設定",
      240,
      96,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "プリンタ名", 8, 10, 40, 10},
          {kPrinterComboId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 50, 8, 182, 80},
          {IDC_STATIC, kStaticClass, SS_LEFT, "状態:", 8, 28, 40, 10},
          {kPrinterStatusId, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 50, 28, 182, 10},
          {IDC_STATIC, kStaticClass, SS_LEFT, "場所:", 8, 42, 40, 10},
          {kPrinterLocationId, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 50, 42, 182, 10},
          {kPrinterPropertiesButtonId, kButtonClass, BS_PUSHBUTTON | kTab,
           "プリンタのプロパティを実行", 8, 74, 110, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "設定", 124, 74, 52, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 180, 74, 52, 14},
      }};
  return dialog;
}

int CPrinterList::EnumPrinterNames(std::vector<framework::CString>& names) {
  const platform::OSVERSIONINFOA version = Version();
  const bool windows9x = version.dwPlatformId == platform::VER_PLATFORM_WIN32_WINDOWS;
  // -1 marks an unknown platform. Otherwise the result counts the names appended, which are added
  // after whatever names already holds.
  if (!windows9x && version.dwPlatformId != platform::VER_PLATFORM_WIN32_NT) return -1;
  DWORD count = 0;
  int listed = 0;
  if (windows9x) {
    // Windows 9x lists local printers at level 5 and skips hidden ones and the one named
    // kFaxPrinter.
    const std::vector<BYTE> buffer = EnumeratedPrinters(platform::PRINTER_ENUM_LOCAL, 5, count);
    const auto* printers = reinterpret_cast<const platform::PRINTER_INFO_5A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      if ((printers[i].Attributes & platform::PRINTER_ATTRIBUTE_HIDDEN) != 0 ||
          std::string_view(printers[i].pPrinterName) == kFaxPrinter)
        continue;
      names.emplace_back(printers[i].pPrinterName);
      ++listed;
    }
    return listed;
  }
  // NT lists local and connected printers at level 4, with no filtering.
  const std::vector<BYTE> buffer = EnumeratedPrinters(
      platform::PRINTER_ENUM_LOCAL | platform::PRINTER_ENUM_CONNECTIONS, 4, count);
  const auto* printers = reinterpret_cast<const platform::PRINTER_INFO_4A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    names.emplace_back(printers[i].pPrinterName);
    ++listed;
  }
  return listed;
}

std::vector<BYTE> CPrinterList::GetPrinterInfo(const char* name, DWORD level) {
  // The result is empty for an unreadable level, a null or empty name, or any failed spooler call.
  if (!LevelReadable(level, Version()) || name == nullptr || *name == '\0') return {};
  platform::HANDLE printer = 0;
  if (!platform::OpenPrinterA(name, &printer, nullptr)) return {};
  DWORD needed = 0;
  // A sizing call comes first. The filled block holds the record followed by the strings its
  // pointers refer to.
  platform::GetPrinterA(printer, level, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed == 0 || !platform::GetPrinterA(printer, level, info.data(), needed, &needed))
    info.clear();
  // Reached on every path after a successful open, so the handle is always closed.
  platform::ClosePrinter(printer);
  return info;
}

framework::CString CPrinterList::GetPortName(const char* name) {
  const std::vector<BYTE> info = GetPrinterInfo(name, 5);
  if (info.empty()) return framework::CString();
  // Empty when the level 5 record cannot be read.
  return reinterpret_cast<const platform::PRINTER_INFO_5A*>(info.data())->pPortName;
}

framework::CString CPrinterList::GetDefaultPrinterName() {
  char device[kDeviceBytes] = {};
  platform::GetProfileStringA("windows", "device", kNoDevice, device, sizeof device);
  const std::string_view text(device);
  // Only the text before the first comma is the name, found with a DBCS-aware search; an entry
  // with no comma gives an empty name.
  const size_t comma = platform::FindDbcs(text, ",");
  if (comma == std::string_view::npos) return framework::CString();
  return std::string(text.substr(0, comma)).c_str();
}

CPrinterSettingsDlg::CPrinterSettingsDlg(framework::CWnd* parent)
    : CDialog(kPrinterSettingsTemplateId, parent) {}

CPrinterSettingsDlg::~CPrinterSettingsDlg() = default;

int CPrinterSettingsDlg::Run(const char* name) {
  // Drops settings held from an earlier run. Settings are only ever held under a non-empty name,
  // so they never match the empty one.
  DropHeldUnlessFor(framework::CString());
  m_names.clear();
  // No printers, or an unknown platform, ends the run with -1 before the dialog opens.
  if (CPrinterList::EnumPrinterNames(m_names) <= 0) return -1;
  // The printer to preselect: the caller's name, or else the default printer's.
  m_strName = name != nullptr ? framework::CString(name) : CPrinterList::GetDefaultPrinterName();
  if (!platform::RegisterDialogTemplate(PrinterSettingsTemplate())) return 0;
  return static_cast<int>(DoModalWithMainIme(*this, 0));
}

bool CPrinterSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const HWND combo = GetDlgItem(kPrinterComboId)->GetSafeHwnd();
  int selected = 0;
  for (size_t i = 0; i < m_names.size(); ++i) {
    // Names are added in m_names order, and the combo style has no sort, so SelectedName can index
    // m_names by the combo selection. A failed add stops the fill.
    if (Send(combo, platform::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_names[i].GetString())) <
        0)
      break;
    // Without a match, the first printer stays selected.
    if (m_names[i] == m_strName) selected = static_cast<int>(i);
  }
  Send(combo, platform::CB_SETCURSEL, static_cast<WPARAM>(selected));
  ShowStatus();
  // Cleared so that after the run they hold only what OnOK stores.
  m_strName.Empty();
  m_strPort.Empty();
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  return true;
}

void CPrinterSettingsDlg::OnDestroy() { m_pSupport.reset(); }

framework::CString CPrinterSettingsDlg::SelectedName() const {
  const auto index = Send(GetDlgItem(kPrinterComboId)->GetSafeHwnd(), platform::CB_GETCURSEL);
  // No selection (-1), or an index beyond the list, gives an empty name.
  if (index < 0 || static_cast<size_t>(index) >= m_names.size()) return framework::CString();
  return m_names[static_cast<size_t>(index)];
}

void CPrinterSettingsDlg::ShowStatus() {
  const std::vector<BYTE> info = CPrinterList::GetPrinterInfo(SelectedName(), 5);
  // If the record cannot be read, the previous status and port texts stay.
  if (info.empty()) return;
  const auto* five = reinterpret_cast<const platform::PRINTER_INFO_5A*>(info.data());
  platform::SetDlgItemText(m_hWnd, kPrinterLocationId, five->pPortName);
  std::string status;
  // Combines the flags: a default printer that works offline shows the default text, the
  // separator, then the offline text. With neither flag the status is empty.
  if ((five->Attributes & platform::PRINTER_ATTRIBUTE_DEFAULT) != 0) status = kDefaultPrinterStatus;
  if ((five->Attributes & platform::PRINTER_ATTRIBUTE_WORK_OFFLINE) != 0) {
    if (!status.empty()) status += kStatusSeparator;
    status += kOfflineStatus;
  }
  platform::SetDlgItemText(m_hWnd, kPrinterStatusId, status.c_str());
}

// Properties edited for one printer are never applied to another, however
// the choice changed.
void CPrinterSettingsDlg::OnPrinterChosen() {
  DropHeldUnlessFor(SelectedName());
  ShowStatus();
}

void CPrinterSettingsDlg::DropHeldUnlessFor(const framework::CString& name) {
  // Held settings are kept only when they belong to the given name.
  if (m_strHeldFor == name) return;
  m_heldInfo.clear();
  m_strHeldFor.Empty();
}

void CPrinterSettingsDlg::OnProperties() {
  const framework::CString name = SelectedName();
  DropHeldUnlessFor(name);
  // The record points into its own block, which is therefore edited in
  // place and only ever moved, never copied.
  std::vector<BYTE> fresh;
  // When settings are already held for this printer, editing continues on them, so earlier changes
  // show in the properties dialog.
  if (m_heldInfo.empty()) fresh = CPrinterList::GetPrinterInfo(name, 2);
  std::vector<BYTE>& info = m_heldInfo.empty() ? fresh : m_heldInfo;
  if (info.empty()) return;
  auto* two = reinterpret_cast<platform::PRINTER_INFO_2A*>(info.data());
  if (two->pDevMode == nullptr) return;
  platform::HANDLE printer = 0;
  if (!platform::OpenPrinterA(name, &printer, nullptr)) return;
  // The same device mode is passed as input and output, so the user's changes are written into the
  // block in place.
  const int32_t answer = platform::DocumentPropertiesA(
      m_hWnd, printer, name, two->pDevMode, two->pDevMode,
      platform::DM_IN_BUFFER | platform::DM_IN_PROMPT | platform::DM_OUT_BUFFER);
  platform::ClosePrinter(printer);
  // On anything but OK, a fresh block is dropped and nothing new is held.
  if (answer != platform::IDOK) return;
  // Moving keeps the same block, so pDevMode still points into it.
  if (m_heldInfo.empty()) m_heldInfo = std::move(fresh);
  m_strHeldFor = name;
}

void CPrinterSettingsDlg::OnOK() {
  const framework::CString name = SelectedName();
  // Without a selection, OK does nothing and the dialog stays open.
  if (name.IsEmpty()) return;
  m_strName = name;
  m_strPort = CPrinterList::GetPortName(name);
  // Held settings for another printer are dropped here, so they are never applied to this one.
  DropHeldUnlessFor(name);
  if (!m_heldInfo.empty()) {
    platform::HANDLE printer = 0;
    if (platform::OpenPrinterA(name, &printer, nullptr)) {
      // Applies the held level 2 record. A failed open or set is not reported, and the dialog
      // still closes.
      platform::SetPrinterA(printer, 2, m_heldInfo.data(), 0);
      platform::ClosePrinter(printer);
    }
  }
  EndDialog(platform::IDOK);
}
