// Opening foreign documents in the application document, from the open to
// the text being in the engine, through the shipped converter modules: an
// RTF of about 100 pages of generated Japanese text with character formats
// (A4, 10.5 points), and the same document saved as a Word 97-2003 file by
// LibreOffice when the benchmark starts (skipped where soffice is missing).
// The Word document's time is split as well: the pre-converter alone
// (antiword and the RTF it makes), and the rest.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/lxr_doc.h"
#include "app/settings.h"
#include "bench_document.h"
#include "bench_engine.h"
#include "engine/doc_root.h"
#include "engine/wp_commands.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/module.h"
#include "platform/registry.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

BenchEnvironment* environment = nullptr;

constexpr int32_t kTextPages = 100;
constexpr uint32_t kSeed = 20261212u;
// A4 with 20 mm margins, in twips; 10.5 points in half points.
constexpr char kRtfHeader[] =
    "{\\rtf1\\ansi\\ansicpg932\\deff0"
    "{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}"
    "{\\colortbl;\\red192\\green0\\blue0;}"
    "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\\f0\\fs21 ";
// Every third paragraph starts with a bold word; every fifth has a red
// italic phrase after its first characters.
constexpr int kBoldEvery = 3;
constexpr int kPhraseEvery = 5;
constexpr size_t kBoldBytes = 8;
constexpr size_t kPhraseStart = 20;
constexpr size_t kPhraseBytes = 16;
constexpr int kDocToRichConverted = 0;

// The program around the document: nothing is asked, nothing shown.
class BenchHost : public LxrDocHost {
 public:
  CLxrSettings& Settings() override { return settings_; }
  framework::CDocument* FindOpenDocument(const char*) override { return nullptr; }
  int AskSaveName(const SaveNameRequest&, framework::CString&) override {
    return platform::IDCANCEL;
  }
  int RunPageSetupDialog(PageSetupRecord&) override { return platform::IDCANCEL; }
  void SetStatusText(const char*) override {}
  void CloseDocumentWindow(CLxrDoc&) override {}

 private:
  CLxrSettings settings_;
};

void AppendHex(std::string& rtf, std::string_view cp932) {
  for (const char c : cp932) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned char>(c));
    rtf += hex;
  }
}

// The paragraph's bytes cut at a character boundary no later than `at`.
size_t CharacterBoundary(const std::string& paragraph, size_t at) {
  return std::min(at - at % 2, paragraph.size());
}

std::string MakeRtf(const BenchDocument& text) {
  std::string rtf = kRtfHeader;
  for (size_t i = 0; i < text.paragraphs.size(); ++i) {
    const std::string& paragraph = text.paragraphs[i];
    size_t at = 0;
    if (i % kBoldEvery == 0) {
      const size_t end = CharacterBoundary(paragraph, kBoldBytes);
      rtf += "{\\b ";
      AppendHex(rtf, std::string_view(paragraph).substr(0, end));
      rtf += "}";
      at = end;
    }
    if (i % kPhraseEvery == 0 && paragraph.size() > kPhraseStart + kPhraseBytes) {
      AppendHex(rtf, std::string_view(paragraph).substr(at, kPhraseStart - at));
      rtf += "{\\i\\cf1 ";
      AppendHex(rtf, std::string_view(paragraph).substr(kPhraseStart, kPhraseBytes));
      rtf += "}";
      at = kPhraseStart + kPhraseBytes;
    }
    AppendHex(rtf, std::string_view(paragraph).substr(at));
    rtf += "\\par\n";
  }
  return rtf + "}";
}

// The documents, made once: the RTF, and the Word file LibreOffice saves
// from it.
struct ForeignDocuments {
  ForeignDocuments() {
    char pattern[] = "/tmp/lexora-foreign-bench-XXXXXX";
    folder = mkdtemp(pattern);
    const BenchDocument text = JapaneseTextMaker(kSeed).Make(kTextPages);
    std::ofstream(RtfPath(), std::ios::binary) << MakeRtf(text);
    characters = text.characters;
    for (const std::string& paragraph : text.paragraphs) plainText += paragraph + "\r\n";
    const std::string command = "soffice --headless -env:UserInstallation=file://" +
                                (folder / "lo-profile").string() +
                                " --convert-to 'doc:MS Word 97' --outdir '" + folder.string() +
                                "' '" + RtfPath() + "' > /dev/null 2>&1";
    wordMade = std::system(command.c_str()) == 0 && fs::exists(WordPath());
  }
  ~ForeignDocuments() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  ForeignDocuments(const ForeignDocuments&) = delete;
  ForeignDocuments& operator=(const ForeignDocuments&) = delete;

  std::string RtfPath() const { return (folder / "hundred.rtf").string(); }
  std::string WordPath() const { return (folder / "hundred.doc").string(); }

  fs::path folder;
  std::string plainText;  // as the engine writes the opened document
  int64_t characters = 0;
  bool wordMade = false;
};

// What a document needs around it: a registry of its own, the program
// around it and the shipped modules.
struct DocumentWorld {
  DocumentWorld() { SetLxrDocHost(&host); }
  ~DocumentWorld() { SetLxrDocHost(nullptr); }
  DocumentWorld(const DocumentWorld&) = delete;
  DocumentWorld& operator=(const DocumentWorld&) = delete;

  platform::MemoryRegistry registry;
  platform::ScopedRegistry scopedRegistry{registry};
  BenchHost host;
  platform::ScopedModuleFolder modules{LEXORA_MODULE_FOLDER};
  ForeignDocuments documents;
};

std::unique_ptr<DocumentWorld> world;

DocumentWorld& World() {
  if (world == nullptr) world = std::make_unique<DocumentWorld>();
  return *world;
}

std::string PlainText(CLxrDoc& document) {
  platform::CMemFile memory;
  {
    platform::CArchive archive(&memory, platform::CArchive::kStore);
    document.GetEngine()->DocumentCommand(
        WPC_SAVE_DOCUMENT, static_cast<int>(CDocBunsObj::kStreamPlainText), &archive);
    archive.Close();
  }
  return std::string(reinterpret_cast<const char*>(memory.Data()),
                     static_cast<size_t>(memory.GetLength()));
}

// Opens the file in a new application document each time; the document is
// made and dropped outside the timing.
void OpenEachTime(benchmark::State& state, const std::string& path) {
  int pages = 0;
  bool textMatches = false;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<CLxrDoc>();
    state.ResumeTiming();
    if (!document->OnOpenDocument(path.c_str())) {
      state.SkipWithError("the document did not open");
      return;
    }
    state.PauseTiming();
    pages = document->EditCommand(WPC_GET_PAGE_COUNT, 0, 0);
    textMatches = PlainText(*document) == World().documents.plainText;
    document.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  // Whether the engine holds exactly the generated text, paragraph ends and all.
  state.counters["text_matches"] = textMatches ? 1 : 0;
  state.counters["characters"] = static_cast<double>(World().documents.characters);
  state.SetLabel(environment->FontLabel());
}

void BM_OpenRtf(benchmark::State& state) { OpenEachTime(state, World().documents.RtfPath()); }

void BM_OpenWordDocument(benchmark::State& state) {
  if (!World().documents.wordMade) {
    state.SkipWithError("soffice is not installed or could not save the Word document");
    return;
  }
  OpenEachTime(state, World().documents.WordPath());
}

// The pre-converter's share of a Word document's open.
void BM_WordToRtfOnly(benchmark::State& state) {
  DocumentWorld& w = World();
  if (!w.documents.wordMade) {
    state.SkipWithError("soffice is not installed or could not save the Word document");
    return;
  }
  const platform::Module module("DocToTxt.dll");
  const auto convert = module.Bind<int (*)(const char*, const char*)>("DocToRich");
  const std::string target = (w.documents.folder / "converted.rtf").string();
  for (auto _ : state) {
    if (convert == nullptr ||
        convert(w.documents.WordPath().c_str(), target.c_str()) != kDocToRichConverted) {
      state.SkipWithError("the pre-converter failed");
      return;
    }
  }
}

constexpr int kRepetitions = 7;
constexpr int kIterations = 3;

BENCHMARK(BM_OpenRtf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_OpenWordDocument)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_WordToRtfOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations)
    ->Repetitions(kRepetitions);

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  return bench::RunBenchmarkProgram(argc, argv, bench::environment, [] { bench::world.reset(); });
}
