// The printer's font subsetting at the end of a Japanese document: IPAGothic
// opened and cut down to 3,000 of its glyphs, spread over the face as a long
// document's kanji are.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/truetype_subset.h"

namespace {

constexpr char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr size_t kShownGlyphs = 3000;

std::vector<uint16_t> SpreadGlyphs(uint16_t glyphCount) {
  std::vector<uint16_t> glyphs;
  for (size_t i = 0; i < kShownGlyphs; ++i) {
    glyphs.push_back(static_cast<uint16_t>(1 + i * (glyphCount - 1u) / kShownGlyphs));
  }
  return glyphs;
}

void OpenFace(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::TrueTypeFont::Open(kIpaGothic, 0));
}
BENCHMARK(OpenFace)->Unit(benchmark::kMicrosecond);

void SubsetOfThousandsOfKanji(benchmark::State& state) {
  const auto font = platform::TrueTypeFont::Open(kIpaGothic, 0);
  if (font == nullptr) {
    state.SkipWithError("IPAGothic is not installed");
    return;
  }
  const std::vector<uint16_t> glyphs = SpreadGlyphs(font->Facts().glyphCount);
  size_t bytes = 0;
  for (auto _ : state) bytes = font->Subset(glyphs).size();
  state.counters["subset_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SubsetOfThousandsOfKanji)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
