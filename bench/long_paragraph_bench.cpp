// What one very long paragraph costs against the same text in ordinary
// paragraphs: loading it as plain text and from the engine's own stream,
// the heap it then holds and the most it held on the way, and a character
// typed into its middle; and a character typed at the start of one
// paragraph written three ways: Japanese with its punctuation (the lines
// after the caret soon fall back into place), the same without
// punctuation and English words as pasted (the lines after the caret
// never do). The two documents of a load hold the same characters; the
// long one has no paragraph end but its last; a text file that is one
// paragraph, each way, opened to its first painted page, and a key typed
// right after that page showed. Sizes are the
// plain text's length in MiB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alloc_counter.h"
#include "bench_document.h"
#include "bench_engine.h"
#include "platform/gdi.h"

namespace bench {
namespace {

BenchEnvironment* environment = nullptr;

constexpr int64_t kMebibyte = 1 << 20;
constexpr uint32_t kSeed = 20240611u;
// "あ", typed and taken back again.
constexpr char kTypedChar[] = "\x82\xA0";

enum class Shape { kParagraphs, kOneParagraph };

const char* ShapeName(Shape shape) {
  return shape == Shape::kParagraphs ? "paragraphs" : "one_paragraph";
}

// The plain text of about `mebibytes` MiB, paragraphs ended by CR LF.
std::string PlainText(int64_t mebibytes, Shape shape) {
  return JapaneseText(mebibytes * kMebibyte, kSeed, shape == Shape::kParagraphs ? "\r\n" : "");
}

// One paragraph of about `mebibytes` MiB written as asked.
std::string OneParagraph(int64_t mebibytes, Writing writing) {
  return bench::OneParagraph(mebibytes * kMebibyte, writing, kSeed);
}

struct Prepared {
  std::string plain;
  std::vector<uint8_t> saved;
};

// Replaces the document by plain text, as a text file is opened.
// The text is only read.
bool LoadPlainText(BenchEngine& engine, std::string& text) {
  platform::CMemFile file(reinterpret_cast<uint8_t*>(text.data()), text.size());
  platform::CArchive archive(&file, platform::CArchive::kLoad);
  return engine.engine().DocumentCommand(WPC_LOAD_DOCUMENT, CDocBunsObj::kStreamPlainText,
                                         &archive) == kWpcOk;
}

// Each text and its saved stream are made once per program.
Prepared& PreparedText(int64_t mebibytes, Shape shape) {
  static std::map<std::pair<int64_t, Shape>, Prepared> made;
  const auto key = std::make_pair(mebibytes, shape);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  Prepared& prepared = made[key];
  prepared.plain = PlainText(mebibytes, shape);
  BenchEngine engine(BenchStyle(environment->FaceName()));
  if (LoadPlainText(engine, prepared.plain)) prepared.saved = engine.SavedBytes();
  return prepared;
}

Shape ShapeOf(const benchmark::State& state) { return static_cast<Shape>(state.range(1)); }

void Describe(benchmark::State& state, BenchEngine& engine, int64_t bytes) {
  state.SetLabel(std::string(ShapeName(ShapeOf(state))) + " " + environment->FontLabel());
  state.counters["pages"] = engine.Pages();
  state.SetBytesProcessed(state.iterations() * bytes);
}

// The heap a load leaves held and the most it held at once on the way,
// both above what was held before it.
class HeapUse {
 public:
  void Start() {
    before_ = LiveHeapBytes();
    ResetPeakHeapBytes();
  }
  void Stop() {
    held_ = LiveHeapBytes() - before_;
    peak_ = PeakHeapBytes() - before_;
  }
  void Report(benchmark::State& state) const {
    state.counters["held_MiB"] = static_cast<double>(held_) / kMebibyte;
    state.counters["peak_MiB"] = static_cast<double>(peak_) / kMebibyte;
  }

 private:
  int64_t before_ = 0;
  int64_t held_ = 0;
  int64_t peak_ = 0;
};

void BM_LoadPlainText(benchmark::State& state) {
  Prepared& prepared = PreparedText(state.range(0), ShapeOf(state));
  BenchEngine engine(BenchStyle(environment->FaceName()));
  HeapUse heap;
  for (auto _ : state) {
    state.PauseTiming();
    engine.engine().DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
    heap.Start();
    state.ResumeTiming();
    if (!LoadPlainText(engine, prepared.plain)) state.SkipWithError("the load failed");
    heap.Stop();
  }
  heap.Report(state);
  Describe(state, engine, static_cast<int64_t>(prepared.plain.size()));
}

void BM_LoadDocument(benchmark::State& state) {
  Prepared& prepared = PreparedText(state.range(0), ShapeOf(state));
  std::vector<uint8_t> saved = prepared.saved;
  BenchEngine engine(BenchStyle(environment->FaceName()));
  HeapUse heap;
  for (auto _ : state) {
    state.PauseTiming();
    engine.engine().DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
    heap.Start();
    state.ResumeTiming();
    if (saved.empty() || !engine.Load(saved)) state.SkipWithError("the load failed");
    heap.Stop();
  }
  heap.Report(state);
  Describe(state, engine, static_cast<int64_t>(saved.size()));
}

void BM_TypeCharInLongParagraph(benchmark::State& state) {
  Prepared& prepared = PreparedText(state.range(0), Shape::kOneParagraph);
  BenchEngine engine(BenchStyle(environment->FaceName()));
  if (!LoadPlainText(engine, prepared.plain)) {
    state.SkipWithError("the load failed");
    return;
  }
  engine.GoTo(PageLineColumn{engine.Pages() / 2 + 1, kLinesPerPage / 2, kCharsPerLine / 2});
  for (auto _ : state) {
    engine.Type(kTypedChar);
    state.PauseTiming();
    // Taken back without an undo record, so that only the typing counts.
    engine.Backspace(0);
    state.ResumeTiming();
  }
  if (engine.PlainText() != prepared.plain) {
    state.SkipWithError("the paragraph did not come back as it was");
  }
  state.SetLabel(environment->FontLabel());
  state.counters["pages"] = engine.Pages();
}

// How the caret gets back to the paragraph's start before each key: by a
// go-to, which first lays out what the key before left for later, as the
// idle window would between keys; or by the move a user makes, so that
// the keys follow one another with nothing laid out in between.
enum class Between { kLaidOut, kKeysInARow };

// A character typed at the start of one paragraph: every line after the
// caret moves by a character unless the line-breaking rules take the shift
// up on the way.
void BM_TypeCharAtParagraphStart(benchmark::State& state) {
  const auto writing = static_cast<Writing>(state.range(1));
  const auto between = static_cast<Between>(state.range(2));
  std::string text = OneParagraph(state.range(0), writing);
  BenchEngine engine(BenchStyle(environment->FaceName()));
  if (!LoadPlainText(engine, text)) {
    state.SkipWithError("the load failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (between == Between::kLaidOut) {
      engine.GoTo(PageLineColumn{1, 1, 1});
    } else {
      engine.Move(kMoveDocumentStart);
    }
    state.ResumeTiming();
    engine.Type(kTypedChar);
    state.PauseTiming();
    // Taken back without an undo record, so that only the typing counts.
    engine.Backspace(0);
    state.ResumeTiming();
  }
  if (engine.PlainText() != text) state.SkipWithError("the paragraph did not come back as it was");
  state.SetLabel(std::string(WritingName(writing)) +
                 (between == Between::kLaidOut ? " laid-out " : " keys-in-a-row ") +
                 environment->FontLabel());
  state.counters["pages"] = engine.Pages();
}

// A page of the bench style's A4 paper at 96 dpi, painted as the window
// paints it.
constexpr int32_t kPaperTwipsX = 11906;
constexpr int32_t kPaperTwipsY = 16838;
constexpr int32_t kPaperPixelsX = 794;
constexpr int32_t kPaperPixelsY = 1123;

void PaintPage(BenchEngine& engine, platform::HDC dc, int32_t number) {
  CaretPoint page;
  page.rect = {0, 0, kPaperTwipsX, kPaperTwipsY};
  page.page = number;
  engine.engine().DisplayCommand(WPC_PAINT_PAGE, reinterpret_cast<intptr_t>(dc), &page);
}

// The wall time of `work`, in milliseconds.
template <typename Work>
double MillisecondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// A text file that is one paragraph, written as the benchmark's second
// argument asks, with an engine to open it in and a page to paint.
struct OneParagraphFile {
  explicit OneParagraphFile(const benchmark::State& state)
      : writing(static_cast<Writing>(state.range(1))),
        text(OneParagraph(state.range(0), writing)) {}
  void Describe(benchmark::State& state) {
    state.SetLabel(std::string(WritingName(writing)) + " " + environment->FontLabel());
    state.counters["pages"] = engine.Pages();
  }
  Writing writing;
  std::string text;
  BenchEngine engine{BenchStyle(environment->FaceName())};
  platform::UniqueDC image = platform::CreateImageDC(kPaperPixelsX, kPaperPixelsY, 96, 96);
};

// A text file that is one paragraph opened to its first painted page; the
// counter `rest_ms` is what the window thread then spends putting the
// whole text in once that page shows (before the next key is taken).
void BM_OpenOneParagraphToFirstPage(benchmark::State& state) {
  OneParagraphFile file(state);
  BenchEngine& engine = file.engine;
  double restMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine.engine().DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
    state.ResumeTiming();
    if (!LoadPlainText(engine, file.text)) state.SkipWithError("the load failed");
    PaintPage(engine, file.image.get(), 1);
    state.PauseTiming();
    restMs +=
        MillisecondsOf([&] { engine.engine().DocumentCommand(WPC_FINISH_OPENING, 0, nullptr); });
    state.ResumeTiming();
  }
  state.counters["rest_ms"] = restMs / static_cast<double>(state.iterations());
  file.Describe(state);
}

// A key typed right after the first page of a text file that is one
// paragraph showed, to the page painted again with it: what the window
// thread does once that page is painted (one idle step, or the whole
// rest where the rest goes in at once), the key, and the page's paint.
// The counter `rest_ms` is what the idle steps then spend putting the
// rest in.
void BM_KeyRightAfterFirstPage(benchmark::State& state) {
  OneParagraphFile file(state);
  BenchEngine& engine = file.engine;
  double restMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine.engine().DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
    if (!LoadPlainText(engine, file.text)) state.SkipWithError("the load failed");
    PaintPage(engine, file.image.get(), 1);
    state.ResumeTiming();
    engine.engine().DocumentCommand(WPC_CONTINUE_LAYOUT, 0, nullptr);
    engine.Type(kTypedChar);
    PaintPage(engine, file.image.get(), 1);
    state.PauseTiming();
    restMs += MillisecondsOf([&] {
      while (engine.engine().DocumentCommand(WPC_CONTINUE_LAYOUT, 0, nullptr) != 0) {
      }
    });
    state.ResumeTiming();
  }
  state.counters["rest_ms"] = restMs / static_cast<double>(state.iterations());
  if (engine.PlainText() != kTypedChar + file.text) state.SkipWithError("the text is not all in");
  file.Describe(state);
}

void LoadSizes(benchmark::internal::Benchmark* benchmark) {
  for (const int64_t mebibytes : {1, 5, 20}) {
    for (const Shape shape : {Shape::kParagraphs, Shape::kOneParagraph}) {
      benchmark->Args({mebibytes, static_cast<int64_t>(shape)});
    }
  }
}

void TypingSizes(benchmark::internal::Benchmark* benchmark) {
  for (const int64_t mebibytes : {1, 5, 20}) benchmark->Args({mebibytes});
}

BENCHMARK(BM_LoadPlainText)->Apply(LoadSizes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDocument)->Apply(LoadSizes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeCharInLongParagraph)
    ->Apply(TypingSizes)
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

void StartTypingSizes(benchmark::internal::Benchmark* benchmark) {
  for (const Between between : {Between::kLaidOut, Between::kKeysInARow}) {
    for (const int64_t mebibytes : {1, 10}) {
      for (const Writing writing :
           {Writing::kPunctuated, Writing::kUnpunctuated, Writing::kEnglish}) {
        benchmark->Args({mebibytes, static_cast<int64_t>(writing), static_cast<int64_t>(between)});
      }
    }
  }
}

void OpeningSizes(benchmark::internal::Benchmark* benchmark) {
  for (const int64_t mebibytes : {1, 10}) {
    for (const Writing writing :
         {Writing::kPunctuated, Writing::kUnpunctuated, Writing::kEnglish}) {
      benchmark->Args({mebibytes, static_cast<int64_t>(writing)});
    }
  }
}

BENCHMARK(BM_TypeCharAtParagraphStart)
    ->Apply(StartTypingSizes)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOneParagraphToFirstPage)
    ->Apply(OpeningSizes)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyRightAfterFirstPage)
    ->Apply(OpeningSizes)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  return bench::RunBenchmarkProgram(argc, argv, bench::environment, [] {});
}
