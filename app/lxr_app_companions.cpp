// Starting the companion programs with the program and closing, with the
// last instance, those it started itself.
#include "app/companion_programs.h"
#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/registry_key.h"
#include "app/texts.h"
#include "dialogs/product_profile.h"
#include "platform/kernel_objects.h"
#include "platform/system_info.h"
#include "speech/speech_guide.h"

namespace {

// Which companions this program started, kept where a crashed instance's
// successor finds them.
constexpr char kDictionaryBootValue[] = "LxrBootGlsx";
constexpr char kSpeechServerBootValue[] = "LxrBootOrvo";
// The two markers are told apart by their first character alone, since StartedByUs compares only
// value[0] with this one.
constexpr char kStartedByUs[] = "1";
constexpr char kNotStartedByUs[] = "0";
// Room for one character and its terminating null, enough for either marker written here.
constexpr int kBootValueSize = 2;

constexpr char kDictionaryStarted[] = "\x8D\x91\x8C\xEA\x8E\xAB\x93\x54 \x8B\x4E\x93\xAE";
// 国語辞典 起動
constexpr char kDictionaryNotSeen[] =
    "\x8D\x91\x8C\xEA\x8E\xAB\x93\x54\x82\xCC\x8B\x4E\x93\xAE\x82\xF0 "
    "\x8A\x6D\x94\x46\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";
// 国語辞典の起動を 確認できませんでした
constexpr char kSpeechServerStarting[] = "\x83\x49\x83\x8B\x83\x7B \x8B\x4E\x93\xAE\x92\x86";
// オルボ 起動中
constexpr char kSpeechServerFailed[] =
    "\x83\x49\x83\x8B\x83\x7B\x82\xCC\x8B\x4E\x93\xAE\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC"
    "\x82\xB5\x82\xBD";
// オルボの起動に失敗しました

constexpr int kQuietGuide = 0;

// The caller chooses whether the phrase interrupts; the mode and the flag are always the shell's.
void SpeakCompanionGuide(const char* text, int interrupt) {
  SpeakGuide(text, interrupt, kShellGuideMode, kShellGuideFlag);
}

// The per-user key is made when missing, so that a first start still
// remembers what it started.
void WriteBootValue(const char* name, const char* value) {
  CRegistryKey key(platform::HKEY_CURRENT_USER);
  // When the key can neither be opened nor made, nothing is written, and a later StartedByUs then
  // answers false for that companion.
  if (key.Create(kSettingsKey, nullptr, platform::KEY_ALL_ACCESS)) key.SetString(name, value);
}

// A missing key, an empty value or any value other than the started marker all count as not
// started, so only a companion this program marked is ever closed.
bool StartedByUs(const char* name) {
  CRegistryKey key(platform::HKEY_CURRENT_USER);
  char value[kBootValueSize] = {};
  if (!key.Open(kSettingsKey, nullptr, platform::KEY_READ)) return false;
  return key.QueryString(name, value, sizeof value) > 0 && value[0] == kStartedByUs[0];
}

// True only on the Windows 9x platform family, and false when the version cannot be read.
bool RunsOnOlderWindows() {
  platform::OSVERSIONINFOA version;
  version.dwOSVersionInfoSize = sizeof version;
  return platform::GetVersionExA(&version) &&
         version.dwPlatformId == platform::VER_PLATFORM_WIN32_WINDOWS;
}

// Only whether some instance still keeps the named mutex matters, so the handle opened here is
// closed at once.
bool InstanceMutexHeld() {
  const platform::HANDLE other =
      platform::OpenMutex(platform::MUTEX_ALL_ACCESS, 0, kInstanceMutexName);
  if (other == 0) return false;
  platform::CloseHandle(other);
  return true;
}

}  // namespace

void CLxrApp::StartCompanionPrograms() {
  ProgramValues& values = settings_.values;
  // A dictionary that is already running is not marked as ours, so the last instance leaves it
  // open at exit.
  if (values.i_BootupDevuve != 0 && !settings_.dictionaryPath.IsEmpty() && !IsDictionaryRunning()) {
    if (StartDictionaryProgram(settings_.dictionaryPath)) {
      WriteBootValue(kDictionaryBootValue, kStartedByUs);
      SpeakCompanionGuide(kDictionaryStarted, kQuietGuide);
    } else {
      SpeakCompanionGuide(kDictionaryNotSeen, kShellGuideInterrupt);
    }
  }
  if (values.i_BootupOrvo == 0 || settings_.voiceInputPath.IsEmpty()) return;
  // Elsewhere the speech-server setting is switched off in the values and nothing is started.
  if (!RunsOnOlderWindows()) {
    values.i_BootupOrvo = 0;
    return;
  }
  char path[kProductPathSize] = {};
  FindSpeechServerPath(path);
  // A server that is already running is neither announced nor marked as ours.
  if (IsSpeechServerRunning()) return;
  SpeakCompanionGuide(kSpeechServerStarting, kQuietGuide);
  if (StartSpeechServer(path)) {
    WriteBootValue(kSpeechServerBootValue, kStartedByUs);
  } else {
    SpeakCompanionGuide(kSpeechServerFailed, kShellGuideInterrupt);
  }
}

void CLxrApp::StopCompanionPrograms() {
  // This instance's own listener and mutex handle go first; otherwise the check below would find
  // its own handle and never close anything.
  instanceListener_.reset();
  if (instanceMutex_ != 0) {
    platform::CloseHandle(instanceMutex_);
    instanceMutex_ = 0;
  }
  // Another instance still holds the mutex, so the companions stay running for it.
  if (InstanceMutexHeld()) return;
  if (StartedByUs(kDictionaryBootValue)) {
    CloseDictionaryProgram();
    // The marker is reset so that a later instance does not close a program some other way
    // started.
    WriteBootValue(kDictionaryBootValue, kNotStartedByUs);
  }
  if (StartedByUs(kSpeechServerBootValue)) {
    CloseSpeechServer();
    WriteBootValue(kSpeechServerBootValue, kNotStartedByUs);
  }
}
