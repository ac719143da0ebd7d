// The view's long commands in the running program (headless, a registry
// and home of its own): a document of about 500 pages of generated
// Japanese text printed through the print progress loop to the built-in
// PDF printer, once with the loop's pauses taking no time (its own work)
// and once with the 80 ms pause of each page really waited; LibreOffice
// converting the same text to PDF in the same run; and replacing every
// "。" of the document by "．" with the replace confirmation's replace all,
// against LibreOffice's replace all of the same text (its one call).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/lxr_app.h"
#include "app/lxr_doc.h"
#include "app/lxr_view.h"
#include "app/main_frame.h"
#include "app/print_progress_dlg.h"
#include "app/replace_confirm_mode.h"
#include "bench_document.h"
#include "bench_engine.h"
#include "engine/doc_root.h"
#include "engine/wp_commands.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/message_driver.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "platform/spooler.h"
#include "platform/window_message.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

BenchEnvironment* environment = nullptr;

constexpr int32_t kTextPages = 512;
constexpr uint32_t kSeed = 20261212u;
constexpr platform::UINT kEnter = 13;
constexpr platform::UINT kSpace = 32;
// エラー: the caption of the braille module's complaints at start.
constexpr char kErrorCaption[] = "\x83\x47\x83\x89\x81\x5B";

// The program started headless on the generated document.
struct BenchProgram {
  BenchProgram() {
    char pattern[] = "/tmp/lexora-edit-bench-XXXXXX";
    folder = mkdtemp(pattern);
    for (const char* sub : {"home/.config", "program", "runtime"})
      fs::create_directories(folder / sub);
    setenv("HOME", (folder / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "home/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "home/.local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    drives.emplace(std::vector<platform::DriveMapping>{{'C', (folder / "home").string()},
                                                       {'D', (folder / "program").string()}});
    scopedRegistry.emplace(registry);
    platform::PrinterModel pdf = platform::MakePdfPrinter();
    pdf.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    printers.emplace(std::vector<platform::PrinterModel>{pdf});

    const BenchDocument text = JapaneseTextMaker(kSeed).Make(kTextPages);
    std::ofstream cp932(folder / "home/bench.txt", std::ios::binary);
    std::ofstream utf8(folder / "libreoffice.txt", std::ios::binary);
    for (const std::string& paragraph : text.paragraphs) {
      cp932 << paragraph << "\r\n";
      utf8 << platform::SjisToUtf8(paragraph).value_or("") << '\n';
      bytes += paragraph + "\r\n";
    }
    cp932.close();

    for (int box = 0; box < 2; ++box) {
      driver.AnswerDialog(kErrorCaption, [](platform::HWND window) {
        platform::PostMessage(window, platform::WM_COMMAND, platform::IDOK, 0);
      });
    }
    app.emplace();
    app->m_lpCmdLine = "\"C:\\bench.txt\"";
    started = app->InitInstance();
    driver.RunUntilIdle();
    document = started ? app->GetMainFrame()->GetActiveLxrDoc() : nullptr;
    view = started ? dynamic_cast<CLxrView*>(app->GetMainFrame()->GetActiveLxrView()) : nullptr;
    if (document != nullptr) pages = document->EditCommand(WPC_GET_PAGE_COUNT, 0, 0);
  }
  ~BenchProgram() {
    if (app && app->GetMainFrame() != nullptr) {
      if (document != nullptr) document->SetModifiedFlag(false);
      app->GetMainFrame()->SendMessage(platform::WM_CLOSE);
      driver.RunUntilIdle();
    }
    if (app) app->ExitInstance();
    app.reset();
    printers.reset();
    scopedRegistry.reset();
    drives.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  // The document's text as it was generated, the caret at its start.
  void Reload() {
    platform::CMemFile file(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad);
    document->GetEngine()->DocumentCommand(
        WPC_LOAD_DOCUMENT, static_cast<int>(CDocBunsObj::kStreamPlainText), &archive);
    document->EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
  }
  fs::path Pdf() const { return folder / "home/bench.pdf"; }

  fs::path folder;
  std::string bytes;
  std::optional<platform::ScopedDriveTable> drives;
  platform::MemoryRegistry registry;
  std::optional<platform::ScopedRegistry> scopedRegistry;
  std::optional<platform::ScopedPrinters> printers;
  platform::FakeClock clock;
  platform::ScopedClock scopedClock{clock};
  platform::MessageDriver driver{clock};
  std::optional<CLxrApp> app;
  bool started = false;
  CLxrDoc* document = nullptr;
  CLxrView* view = nullptr;
  int pages = 0;
};

std::unique_ptr<BenchProgram> program;

BenchProgram& Program() {
  if (program == nullptr) program = std::make_unique<BenchProgram>();
  return *program;
}

int64_t FileSize(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<int64_t>(size);
}

void PrintLoop(benchmark::State& state, platform::Clock* clock) {
  BenchProgram& p = Program();
  if (p.document == nullptr) {
    state.SkipWithError("the program did not start on the document");
    return;
  }
  for (auto _ : state) {
    std::optional<platform::ScopedClock> waiting;
    if (clock != nullptr) waiting.emplace(*clock);
    CPrintProgressDlg progress;
    if (progress.RunPrintLoop(*p.document, 1, 0, 0) != kPrintLoopRan)
      state.SkipWithError("the document did not print");
  }
  state.counters["pages"] = p.pages;
  state.counters["pdf_bytes"] = static_cast<double>(FileSize(p.Pdf()));
  state.SetLabel(environment->FontLabel());
}

void BM_PrintLoopToPdf(benchmark::State& state) { PrintLoop(state, nullptr); }

// The machine's clock really waits: the loop's pauses as a user meets them.
void BM_PrintLoopToPdfWithPauses(benchmark::State& state) {
  PrintLoop(state, &platform::MachineClock());
}

void BM_LibreOfficeTextToPdf(benchmark::State& state) {
  BenchProgram& p = Program();
  const std::string command =
      "soffice --headless -env:UserInstallation=file://" + (p.folder / "lo-profile").string() +
      " --infilter='Text (encoded):UTF8,LF,,,' --convert-to pdf --outdir '" + p.folder.string() +
      "' '" + (p.folder / "libreoffice.txt").string() + "' > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("soffice failed or is not installed");
      return;
    }
  }
  state.counters["pdf_bytes"] = static_cast<double>(FileSize(p.folder / "libreoffice.pdf"));
}

void BM_ReplaceAllOfACommonWord(benchmark::State& state) {
  BenchProgram& p = Program();
  if (p.view == nullptr) {
    state.SkipWithError("the program did not start on the document");
    return;
  }
  const std::string search = "\x81\x42";   // 。
  const std::string replace = "\x81\x44";  // ．
  size_t matches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.Reload();
    matches = 0;
    for (size_t at = 0; at < p.bytes.size(); at += platform::CharLengthAt(p.bytes, at))
      if (p.bytes.compare(at, search.size(), search) == 0) ++matches;
    CReplaceConfirmMode confirm(p.view);
    if (confirm.Start(search.c_str(), replace.c_str(), 0) != 0) {
      state.SkipWithError("nothing to replace");
      return;
    }
    confirm.OnKey(kSpace, 1, 0);
    confirm.OnKey(kSpace, 1, 0);
    state.ResumeTiming();
    confirm.OnKey(kEnter, 1, 0);
    state.PauseTiming();
    p.document->EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
    if (p.document->EditCommand(WPC_FIND_NEXT, 0, reinterpret_cast<intptr_t>(search.c_str())) != 0)
      state.SkipWithError("a match was left");
    state.ResumeTiming();
  }
  state.counters["pages"] = p.pages;
  state.counters["matches"] = static_cast<double>(matches);
}

// LibreOffice Writer's replace all on the same text: the call alone, timed
// by the script that opens the text in a headless soffice (it needs
// python3-uno beside soffice).
void BM_LibreOfficeReplaceAll(benchmark::State& state) {
  BenchProgram& p = Program();
  const std::string command =
      "/usr/bin/python3 '" LEXORA_BENCH_FOLDER "/libreoffice_replace_all.py' '" +
      (p.folder / "libreoffice.txt").string() + "' \xe3\x80\x82 \xef\xbc\x8e '" +  // 。 ．
      (p.folder / "lo-profile").string() + "' 2> /dev/null";
  double matches = 0;
  double cpuMilliseconds = 0;
  for (auto _ : state) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    double milliseconds = 0;
    if (pipe == nullptr ||
        std::fscanf(pipe.get(), "%lf %lf %lf", &milliseconds, &cpuMilliseconds, &matches) != 3) {
      state.SkipWithError("soffice or python3-uno failed or is not installed");
      return;
    }
    state.SetIterationTime(milliseconds / 1000.0);
  }
  state.counters["matches"] = matches;
  // What the office's processes spent meanwhile: beside the program's own
  // CPU time, the fairer figure on a loaded machine.
  state.counters["office_cpu_ms"] = cpuMilliseconds;
}

BENCHMARK(BM_PrintLoopToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PrintLoopToPdfWithPauses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LibreOfficeTextToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ReplaceAllOfACommonWord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LibreOfficeReplaceAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  return bench::RunBenchmarkProgram(argc, argv, bench::environment, [] { bench::program.reset(); });
}
