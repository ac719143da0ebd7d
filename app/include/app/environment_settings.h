// What the environment settings dialogs show and give back, read from the
// settings and written into them: each dialog's small value is made from
// the settings before it runs and, on OK only, taken back into them,
// with the values that follow from it (the speech record's masks, the
// colours of the chosen pattern).
#pragma once

#include <cstdint>

#include "app/settings.h"
#include "dialogs/file_edit_settings_dlg.h"

// Bits of the speech record's voice mask that silence a reading: the
// detailed reading of characters and the paragraph format on vertical
// moves, each cleared while its reading is on.
inline constexpr int32_t kVoiceDetailBit = 0x40;
inline constexpr int32_t kVoiceLineParaBit = 0x80;
// The beep-mask bits the operation-guide beeps switch together.
inline constexpr int32_t kGuideBeepBits = 0x1D00;

uint32_t ReadingFlagsOf(const CLxrSettings& settings);
void TakeReadingFlags(CLxrSettings& settings, uint32_t flags);
// The voice mask with the bit cleared while the reading is on, set otherwise.
void MarkVoiceReading(CLxrSettings& settings, int32_t bit, bool on);

uint32_t DisplayValueOf(const CLxrSettings& settings);
void TakeDisplayValue(CLxrSettings& settings, uint32_t packed);

uint32_t ImeValueOf(const CLxrSettings& settings);
void TakeImeValue(CLxrSettings& settings, uint32_t packed);

FileEditSettings FileEditSettingsOf(const CLxrSettings& settings);
void TakeFileEditSettings(CLxrSettings& settings, const FileEditSettings& record);

// The boot flags only of the programs installed.
uint32_t OptionFlagsOf(const CLxrSettings& settings);
uint32_t InstalledOptionsOf(const CLxrSettings& settings);
void TakeOptionFlags(CLxrSettings& settings, uint32_t flags);
// The kind of system the optional programs' dialog is told.
uint32_t OptionPlatformKind();
