/*
 * Shows a modal box with the program's file version and speaks that version through the reader
 * bridge. Run registers the in-memory template built by AboutTemplate, flags the box as shown
 * through SetReaderStatus, runs the modal loop, and clears the flag once it returns. OnInitDialog
 * then fills the icon and version controls named in that template. The version is read from the
 * running module's version resource each time the box opens, and the same result feeds both the
 * shown line and the spoken text, each with its own fallback.
 */
#include "app/about_dlg.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/program_strings.h"
#include "framework/cstring.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/static_control.h"
#include "platform/version_info.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"

namespace {

// Shown as the whole version line when the version cannot be read or the version format string
// fails to load.
constexpr char kVersionUnread[] = "Lexora\x87\x56  **VersionReadError!!**";
// LexoraⅢ  **VersionReadError!!**
constexpr char kBetaMark[] = "\x83\xC0";  // β
constexpr char kSpokenName[] = "\x83\x8C\x83\x4E\x83\x5C\x83\x89 \x83\x58\x83\x8A\x81\x5B";
// レクソラ スリー
constexpr char kSpokenVersion[] = " \x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93 %d.%d%d   ";
// " バージョン %d.%d%d   "
constexpr char kSpokenEnd[] = "  \x8A\x6D\x94\x46";  // "  確認"
constexpr int kVoiceGuideMode = 2;
// These values are passed to SetReaderStatus around the modal loop, so the reader sees the box as
// open only while DoModal runs.
constexpr int kAboutBoxShown = 1;
constexpr int kAboutBoxGone = 0;

// These split a 32-bit version word into its high and low 16-bit halves.
constexpr platform::DWORD kHighWordShift = 16;
constexpr platform::DWORD kWordMask = 0xFFFF;

struct ProgramVersion {
  int major;
  int minor;
  int third;
  int fourth;
};

// The version of the running program's file; none when it cannot be read.
std::optional<ProgramVersion> ReadProgramVersion() {
  char path[platform::MAX_PATH] = {};
  if (platform::GetModuleFileName(platform::HMODULE{}, path, sizeof path) == 0) return std::nullopt;
  platform::DWORD handle = 0;
  const platform::DWORD size = platform::GetFileVersionInfoSize(path, &handle);
  if (size == 0) return std::nullopt;
  std::vector<char> block(size);
  if (!platform::GetFileVersionInfo(path, handle, size, block.data())) return std::nullopt;
  void* fixed = nullptr;
  platform::UINT length = 0;
  // The root query yields the fixed file-info block. A block shorter than that structure is
  // treated as unreadable.
  if (!platform::VerQueryValue(block.data(), "\\", &fixed, &length) ||
      length < sizeof(platform::VS_FIXEDFILEINFO))
    return std::nullopt;
  const auto* info = static_cast<const platform::VS_FIXEDFILEINFO*>(fixed);
  // Example: dwFileVersionMS 0x00030001 and dwFileVersionLS 0x00020000 give 3, 1, 2, 0.
  return ProgramVersion{static_cast<int>(info->dwFileVersionMS >> kHighWordShift),
                        static_cast<int>(info->dwFileVersionMS & kWordMask),
                        static_cast<int>(info->dwFileVersionLS >> kHighWordShift),
                        static_cast<int>(info->dwFileVersionLS & kWordMask)};
}

framework::CString VersionLine(const std::optional<ProgramVersion>& version) {
  framework::CString line(kVersionUnread);
  framework::CString format;
  if (!version || !format.LoadString(kAboutVersionString)) return line;
  line.FormatMessage(format.View(),
                     {int64_t{version->major}, int64_t{version->minor}, int64_t{version->third}});
  // A build whose fourth number is 0 is a test release.
  if (version->fourth == 0) line += kBetaMark;
  return line;
}

std::string SpokenVersion(const std::optional<ProgramVersion>& version) {
  std::string spoken = kSpokenName;
  if (version) {
    // snprintf keeps the text within the 64-byte buffer and truncates it instead of writing past
    // the end.
    char number[64] = {};
    std::snprintf(number, sizeof number, kSpokenVersion, version->major, version->minor,
                  version->third);
    spoken += number;
  }
  // The closing text is appended even without a version, so an unreadable version speaks only the
  // name and the ending.
  return spoken + kSpokenEnd;
}

}  // namespace

const platform::DialogTemplate& AboutTemplate() {
  using platform::BS_DEFPUSHBUTTON, platform::IDOK, platform::kButtonClass, platform::WS_GROUP,
      platform::WS_TABSTOP;
  static const platform::DialogTemplate dialog{
      kAboutTemplateId,
      "LexoraⅢのﾊﾞｰｼﾞｮﾝ情報",
      217,
      55,
      "",
      platform::DialogTemplate::kDefaultDialogPoints,
      {
          {kAboutIconId, platform::kStaticClass, platform::SS_ICON, "", 10, 8, 20, 20},
          {kAboutVersionId, platform::kStaticClass, platform::SS_LEFT, "", 40, 14, 170, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK", 154, 34, 50, 14},
      }};
  return dialog;
}

CAboutDlg::CAboutDlg() : CDialog(kAboutTemplateId) {}

intptr_t CAboutDlg::Run() {
  // The template must be registered before DoModal, because the constructor refers to it only by
  // kAboutTemplateId. If registration fails, Run returns -1 without showing or flagging anything.
  const bool registered = platform::RegisterDialogTemplate(AboutTemplate());
  if (!registered) return -1;
  SetReaderStatus(kAboutBoxStatus, kAboutBoxShown, 0);
  const intptr_t result = DoModal();
  SetReaderStatus(kAboutBoxStatus, kAboutBoxGone, 0);
  return result;
}

bool CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Read once and shared by the shown line and the spoken text, so both describe the same version.
  const std::optional<ProgramVersion> version = ReadProgramVersion();
  platform::SendDlgItemMessage(m_hWnd, kAboutIconId, platform::STM_SETICON,
                               platform::LoadIcon(nullptr, platform::IDI_APPLICATION), 0);
  platform::SetDlgItemText(m_hWnd, kAboutVersionId, VersionLine(version));
  SpeakVoiceGuide(SpokenVersion(version).c_str(), kVoiceGuideMode);
  return true;
}
