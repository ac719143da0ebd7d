/*
 * Moves settings between the program's CLxrSettings and the packed flag words and records that the
 * option dialogs exchange. Each Of function builds a value from the settings, and its Take partner
 * writes the same fields back, so a pair round-trips what it covers. Display and IME values pack a
 * pattern index with switch bits, and taking one also applies the chosen pattern.
 */
#include "app/environment_settings.h"

#include <cstring>

#include "dialogs/display_settings_dlg.h"
#include "dialogs/option_soft_dlg.h"
#include "dialogs/reading_settings_dlg.h"
#include "platform/system_info.h"

namespace {

// Flag always yields 0 or 1, so fields taken back hold only those two values.
uint32_t Bit(bool on, uint32_t bit) { return on ? bit : 0; }
uint8_t Flag(uint32_t flags, uint32_t bit) { return (flags & bit) != 0 ? 1 : 0; }

}  // namespace

uint32_t ReadingFlagsOf(const CLxrSettings& settings) {
  const ProgramValues& values = settings.values;
  return Bit(values.i_TBCellGuide != 0, kReadCellGuide) |
         Bit(values.i_YomiDetail != 0, kReadDetail) |
         Bit(values.i_YomiDetailDiff != 0, kReadDetailDiff) |
         Bit(values.i_YomiDetailFont != 0, kReadDetailFont) |
         Bit(values.i_YomiLinePara != 0, kReadLinePara);
}

// Inverted: reading on clears the bit in voiceMask and reading off sets it, so the mask marks what
// is not read aloud.
void MarkVoiceReading(CLxrSettings& settings, int32_t bit, bool on) {
  if (on)
    settings.voice.voiceMask &= ~bit;
  else
    settings.voice.voiceMask |= bit;
}

// Only the detail and line/paragraph readings are mirrored into voiceMask; the other three flags
// change only their values field.
void TakeReadingFlags(CLxrSettings& settings, uint32_t flags) {
  ProgramValues& values = settings.values;
  values.i_TBCellGuide = Flag(flags, kReadCellGuide);
  values.i_YomiDetail = Flag(flags, kReadDetail);
  values.i_YomiDetailDiff = Flag(flags, kReadDetailDiff);
  values.i_YomiDetailFont = Flag(flags, kReadDetailFont);
  values.i_YomiLinePara = Flag(flags, kReadLinePara);
  MarkVoiceReading(settings, kVoiceDetailBit, values.i_YomiDetail != 0);
  MarkVoiceReading(settings, kVoiceLineParaBit, values.i_YomiLinePara != 0);
}

// The draft switch is on while the normal screen style is the draft one (0).
uint32_t DisplayValueOf(const CLxrSettings& settings) {
  const DisplaySettings& display = settings.display.view.colours.display;
  const ProgramValues& values = settings.values;
  const uint32_t switches = Bit(display.minchoAsGothic != 0, kDisplayFontConv) |
                            Bit(values.i_BootShowMaximized != 0, kDisplayBootMaximized) |
                            Bit(values.i_ScreenStyle == 0, kDisplayDraft) |
                            Bit(display.marks != 0, kDisplayEditMark);
  return PackPatternValue(static_cast<uint16_t>(values.i_GTB_ViewColorNumber), switches);
}

// The switches are taken even when the index is out of range; in that case the pattern number and
// the applied pattern stay as they were. Draft on stores style 0 and draft off stores 1, so any
// other earlier style comes back as 1.
void TakeDisplayValue(CLxrSettings& settings, uint32_t packed) {
  DisplaySettings& display = settings.display.view.colours.display;
  ProgramValues& values = settings.values;
  display.minchoAsGothic = Flag(packed, kDisplayFontConv);
  values.i_BootShowMaximized = Flag(packed, kDisplayBootMaximized);
  values.i_ScreenStyle = Flag(packed, kDisplayDraft) != 0 ? 0 : 1;
  display.marks = Flag(packed, kDisplayEditMark);
  const uint32_t index = PatternIndexOf(packed);
  if (index >= settings.viewPatterns.size()) return;
  values.i_GTB_ViewColorNumber = static_cast<int16_t>(index);
  settings.ApplyViewPattern(settings.viewPatterns[index]);
}

// Packs the IME pattern number with three switches, in the same layout as DisplayValueOf.
uint32_t ImeValueOf(const CLxrSettings& settings) {
  const uint32_t switches = Bit(settings.editing.ime.closeImeAfterComposition != 0, kImeAutoOff) |
                            Bit(settings.values.i_BootImeEnable != 0, kImeBootOpen) |
                            Bit(settings.editing.options.reconversion != 0, kImeUndoReconvert);
  return PackPatternValue(static_cast<uint16_t>(settings.values.i_GTB_ImeColorNumber), switches);
}

// As with the display value, the switches are written before the index is checked against
// imePatterns.
void TakeImeValue(CLxrSettings& settings, uint32_t packed) {
  settings.editing.ime.closeImeAfterComposition = Flag(packed, kImeAutoOff);
  settings.values.i_BootImeEnable = Flag(packed, kImeBootOpen);
  settings.editing.options.reconversion = Flag(packed, kImeUndoReconvert);
  const uint32_t index = PatternIndexOf(packed);
  if (index >= settings.imePatterns.size()) return;
  settings.values.i_GTB_ImeColorNumber = static_cast<int16_t>(index);
  settings.ApplyImePattern(settings.imePatterns[index]);
}

namespace {

// The editing record's option bytes the dialog shows.
constexpr size_t kFreeCaretByte = 0;
constexpr size_t kTakeFormatByte = 1;
constexpr size_t kAutoIndentByte = 4;

}  // namespace

// Reads sizeof record.startFolder bytes from i_DocumentDir, so that field must be at least as
// long; the copy's last byte is forced to a terminator. guideBeeps keeps only the kGuideBeepBits
// part of beepMask.
FileEditSettings FileEditSettingsOf(const CLxrSettings& settings) {
  const ViewDisplayOptions& options = settings.editing.options;
  FileEditSettings record{};
  std::memcpy(record.startFolder, settings.values.i_DocumentDir, sizeof record.startFolder);
  record.startFolder[sizeof record.startFolder - 1] = '\0';
  record.backupFile = settings.values.i_BackupFile;
  record.lineSplitKey = options.enterOption;
  record.freeCaret = options.options.options[kFreeCaretByte];
  record.guideBeeps = settings.voice.beepMask & kGuideBeepBits;
  record.takeFormat = options.options.options[kTakeFormatByte];
  record.autoIndent = options.options.options[kAutoIndentByte];
  record.multiBoot = settings.values.i_MultiBoot;
  record.tabPages = options.options.pageJumpStep;
  return record;
}

void TakeFileEditSettings(CLxrSettings& settings, const FileEditSettings& record) {
  ViewDisplayOptions& options = settings.editing.options;
  // Writes the record's folder size into i_DocumentDir, then terminates at the settings field's
  // own last byte.
  std::memcpy(settings.values.i_DocumentDir, record.startFolder, sizeof record.startFolder);
  settings.values.i_DocumentDir[sizeof settings.values.i_DocumentDir - 1] = '\0';
  settings.values.i_BackupFile = record.backupFile;
  options.enterOption = static_cast<uint8_t>(record.lineSplitKey);
  options.options.options[kFreeCaretByte] = static_cast<uint8_t>(record.freeCaret);
  // Any nonzero guideBeeps sets every guide bit, and zero clears them all.
  if (record.guideBeeps != 0)
    settings.voice.beepMask |= kGuideBeepBits;
  else
    settings.voice.beepMask &= ~kGuideBeepBits;
  options.options.options[kTakeFormatByte] = static_cast<uint8_t>(record.takeFormat);
  options.options.options[kAutoIndentByte] = static_cast<uint8_t>(record.autoIndent);
  settings.values.i_MultiBoot = record.multiBoot;
  options.options.pageJumpStep = static_cast<uint16_t>(record.tabPages);
}

// A program counts as installed when its path is non-empty.
uint32_t InstalledOptionsOf(const CLxrSettings& settings) {
  return Bit(!settings.dictionaryPath.IsEmpty(), kOptionDictionary) |
         Bit(!settings.voiceInputPath.IsEmpty(), kOptionVoiceInput);
}

// Only installed programs can be reported as wanted at start, whatever the stored switches say.
uint32_t OptionFlagsOf(const CLxrSettings& settings) {
  const uint32_t wanted = Bit(settings.values.i_BootupDevuve != 0, kOptionDictionary) |
                          Bit(settings.values.i_BootupOrvo != 0, kOptionVoiceInput);
  return wanted & InstalledOptionsOf(settings);
}

// Stores both switches as given, without the installed check that OptionFlagsOf applies when
// reading.
void TakeOptionFlags(CLxrSettings& settings, uint32_t flags) {
  settings.values.i_BootupDevuve = Flag(flags, kOptionDictionary);
  settings.values.i_BootupOrvo = Flag(flags, kOptionVoiceInput);
}

// A failed GetVersionExA call reports the NT kind.
uint32_t OptionPlatformKind() {
  platform::OSVERSIONINFOA version;
  version.dwOSVersionInfoSize = sizeof version;
  const bool windows9x = platform::GetVersionExA(&version) &&
                         version.dwPlatformId == platform::VER_PLATFORM_WIN32_WINDOWS;
  return windows9x ? kOptionPlatform9x : kOptionPlatformNt;
}
