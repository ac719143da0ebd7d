#include "app/program_strings.h"

#include <array>

namespace {

constexpr std::array kProgramStrings{
    framework::StringResource{kDefaultCaptionString, "LexoraⅢ"},
};

}  // namespace

std::span<const framework::StringResource> ProgramStrings() { return kProgramStrings; }

bool RegisterProgramStrings() { return framework::RegisterStrings(ProgramStrings()); }
