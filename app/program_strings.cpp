#include "app/program_strings.h"

#include <array>

namespace {

constexpr std::array kProgramStrings{
    framework::StringResource{kDefaultCaptionString, "LexoraⅢ"},
    // The idle text of the status bar's message pane.
    framework::StringResource{57345, " "},
    framework::StringResource{kAboutVersionString, "LexoraⅢ  Version %1!d!.%2!d!%3!d!"},
};

}  // namespace

std::span<const framework::StringResource> ProgramStrings() { return kProgramStrings; }

bool RegisterProgramStrings() { return framework::RegisterStrings(ProgramStrings()); }
