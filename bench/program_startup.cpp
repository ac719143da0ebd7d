// How soon the program shows a document: on an X server of its own
// (Xvfb), in a home of its own, the program is started again and again on
// a one-page text file, each start a new process of this tool that runs
// the program's application object as `lexora` does (the same registry
// files, modules and display back end, from the same folder). Two figures
// a start:
// - start-up: from just before the process was spawned to the first
//   paint of the document window on the server (its view's pixels there
//   hold ink, with nothing left to paint), so loading the program and its
//   modules, the settings, the frame, the splash and the document count;
// - opening: with the program running, a 500-page document of generated
//   Japanese text in the program's own format opened in place of the
//   first, as the open command does with a name given, to the first paint
//   of its window (the view's pixels changed, nothing left to paint).
// Beside each, when the program's own part was done: the start's
// InitInstance returned (its spoken pause of 200 ms included), the open
// call returned with the document loaded and its window made.
//
// Run by hand (not a test): program_startup [STARTS]; it prints each start
// and the medians.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/lxr_app.h"
#include "app/main_frame.h"
#include "bench_engine.h"
#include "framework/view.h"
#include "median.h"
#include "platform/control_classes.h"
#include "platform/display_backend.h"
#include "platform/file_registry.h"
#include "platform/paint.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "platform/window_message.h"
#include "platform/x11/x11_backend.h"
#include "server_observer.h"
#include "view_documents.h"
#include "xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultStarts = 15;
constexpr int32_t kLongPages = 500;
constexpr uint32_t kSeed = 20261212u;
constexpr char kMachineDefaultsFile[] = "machine-registry.txt";
constexpr char kChildSwitch[] = "--child";
constexpr uint32_t kWaitMs = 1;
constexpr int64_t kPatienceNs = 30'000'000'000;
// A pixel darker than this in every channel is ink.
constexpr unsigned kInkLevel = 0x60;

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// ---- The child: the program, watched from inside and on the server ---------------------------

// The view of the active document and its pixels on the server.
class DocumentWatch {
 public:
  explicit DocumentWatch(platform::x11::ServerObserver& observer) : observer_(observer) {}

  // The active document's view, null while there is none.
  static platform::HWND ActiveView(CLxrApp& app) {
    CMainFrame* frame = app.GetMainFrame();
    CLxrDoc* document = frame != nullptr ? frame->GetActiveLxrDoc() : nullptr;
    if (document == nullptr || document->GetViews().empty()) return platform::kNoWindow;
    return document->GetViews().front()->m_hWnd;
  }

  // Whether the window or one of its children still has something to paint.
  static bool PaintPending(platform::HWND window) {
    platform::RECT area{};
    if (platform::GetUpdateRect(window, &area, false)) return true;
    for (platform::HWND child = platform::GetWindow(window, platform::GW_CHILD);
         child != platform::kNoWindow; child = platform::GetWindow(child, platform::GW_HWNDNEXT)) {
      if (PaintPending(child)) return true;
    }
    return false;
  }

  // The view's pixels as the server shows them; empty when it cannot say.
  std::vector<unsigned long> Pixels(platform::HWND view) const {
    platform::RECT area{};
    if (!platform::GetWindowRect(view, &area)) return {};
    // Only what lies on the screen can be read back.
    return observer_.ScreenPixels(area);
  }

  static bool HasInk(const std::vector<unsigned long>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](unsigned long pixel) {
      return ((pixel >> 16) & 0xFF) < kInkLevel && ((pixel >> 8) & 0xFF) < kInkLevel &&
             (pixel & 0xFF) < kInkLevel;
    });
  }

 private:
  platform::x11::ServerObserver& observer_;
};

// Handles what is queued, as the program's loop does, then waits a
// little for more.
void Pump(CLxrApp& app) {
  platform::MSG msg;
  while (platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
    if (!app.PreTranslateMessage(&msg)) {
      platform::TranslateMessage(&msg);
      platform::DispatchMessage(&msg);
    }
  }
}

// Pumps until the active view is painted and its pixels on the server
// pass the test; the time then, or nothing past the patience.
template <typename Test>
std::optional<int64_t> PumpUntilShown(CLxrApp& app, const DocumentWatch& watch, Test shown) {
  const int64_t deadline = NowNs() + kPatienceNs;
  while (NowNs() < deadline) {
    Pump(app);
    const platform::HWND view = DocumentWatch::ActiveView(app);
    if (view != platform::kNoWindow && platform::IsWindowVisible(view) &&
        !DocumentWatch::PaintPending(view) && shown(watch.Pixels(view)))
      return NowNs();
    platform::WaitMessageFor(kWaitMs);
  }
  return std::nullopt;
}

int RunChild(const std::string& first, const std::string& longDocument, int reportFd) {
  platform::FileRegistry registry(platform::DefaultUserRegistryPath(),
                                  (ProgramFolder() / kMachineDefaultsFile).string());
  platform::ScopedRegistry useRegistry(registry);
  const std::unique_ptr<platform::DisplayBackend> display = platform::x11::OpenDisplayBackend();
  platform::ScopedDisplay useDisplay(*display);
  std::unique_ptr<platform::x11::ServerObserver> observer = platform::x11::ServerObserver::Open("");
  if (observer == nullptr) return EXIT_FAILURE;
  const DocumentWatch watch(*observer);
  std::optional<int64_t> started;
  std::optional<int64_t> opened;
  int64_t initialised = 0;
  int64_t loaded = 0;
  int32_t pages = 0;
  {
    CLxrApp app;
    const std::string commandLine = '"' + platform::SystemPath(first).value_or(first) + '"';
    const std::string longPath = platform::SystemPath(longDocument).value_or(longDocument);
    app.m_lpCmdLine = commandLine.c_str();
    app.m_nCmdShow = platform::SW_SHOWNORMAL;
    if (app.InitInstance()) {
      initialised = NowNs();
      started = PumpUntilShown(app, watch, DocumentWatch::HasInk);
      const platform::HWND firstView = DocumentWatch::ActiveView(app);
      const std::vector<unsigned long> before = watch.Pixels(firstView);
      const int64_t asked = NowNs();
      if (app.OpenDocumentDialog(longPath.c_str(), 0, nullptr, nullptr, 0, 0) != nullptr) {
        loaded = NowNs() - asked;
        const std::optional<int64_t> shown =
            PumpUntilShown(app, watch, [&](const std::vector<unsigned long>& pixels) {
              return DocumentWatch::ActiveView(app) != firstView && pixels != before &&
                     DocumentWatch::HasInk(pixels);
            });
        if (shown) opened = *shown - asked;
        pages = app.GetMainFrame()->GetActiveLxrDoc()->GetEngine()->EditCommand(WPC_GET_PAGE_COUNT,
                                                                                0, 0);
      }
      app.m_pMainWnd->SendMessage(platform::WM_CLOSE);
      Pump(app);
    }
    app.ExitInstance();
  }
  observer.reset();
  registry.Flush();
  const std::string report = std::to_string(started.value_or(0)) + " " +
                             std::to_string(initialised) + " " +
                             std::to_string(opened.value_or(0)) + " " + std::to_string(loaded) +
                             " " + std::to_string(pages) + "\n";
  return write(reportFd, report.data(), report.size()) == static_cast<ssize_t>(report.size())
             ? EXIT_SUCCESS
             : EXIT_FAILURE;
}

// ---- The parent: the server, the home, the documents and the starts -----------------------------

// The long document in the program's own format, as the engine saves it.
bool WriteLongDocument(const fs::path& path) {
  bench::BenchEnvironment environment;
  bench::BenchEngine engine(bench::BenchStyle(environment.FaceName()));
  engine.TypeDocument(bench::JapaneseTextMaker(kSeed).Make(kLongPages));
  std::printf("long document: %d pages of %s\n", engine.Pages(), environment.FontLabel());
  const std::vector<uint8_t> bytes = engine.SavedBytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty();
}

struct Start {
  double startup = 0;      // ms
  double initialised = 0;  // ms
  double open = 0;         // ms
  double loaded = 0;       // ms
  int32_t pages = 0;
};

std::optional<Start> StartOnce(const fs::path& first, const fs::path& longDocument) {
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  std::string self = (ProgramFolder() / "program_startup").string();
  std::string childSwitch = kChildSwitch;
  std::string firstArgument = first.string();
  std::string longArgument = longDocument.string();
  std::string fd = std::to_string(ends[1]);
  char* argv[] = {self.data(),         childSwitch.data(), firstArgument.data(),
                  longArgument.data(), fd.data(),          nullptr};
  pid_t child = 0;
  const int64_t spawned = NowNs();
  const bool running = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ) == 0;
  close(ends[1]);
  std::string report;
  char buffer[128];
  for (ssize_t got = 0; running && (got = read(ends[0], buffer, sizeof(buffer))) > 0;)
    report.append(buffer, static_cast<size_t>(got));
  close(ends[0]);
  int status = 0;
  if (!running || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return std::nullopt;
  long long painted = 0;
  long long initialised = 0;
  long long opened = 0;
  long long loaded = 0;
  int pages = 0;
  if (std::sscanf(report.c_str(), "%lld %lld %lld %lld %d", &painted, &initialised, &opened,
                  &loaded, &pages) != 5 ||
      painted == 0 || opened == 0)
    return std::nullopt;
  return Start{Ms(painted - spawned), Ms(initialised - spawned), Ms(opened), Ms(loaded), pages};
}

int RunParent(int starts) {
  const std::unique_ptr<platform::x11::Xvfb> server = platform::x11::Xvfb::Start();
  if (server == nullptr) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    return EXIT_FAILURE;
  }
  char pattern[] = "/tmp/lexora-startup-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return EXIT_FAILURE;
  const fs::path root = pattern;
  const fs::path home = root / "home";
  fs::create_directories(home / ".config");
  fs::create_directories(root / "runtime");
  fs::permissions(root / "runtime", fs::perms::owner_all);
  setenv("DISPLAY", server->name().c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);

  const fs::path first = home / "page.txt";
  {
    std::ofstream text(first, std::ios::binary);
    for (const std::string& paragraph : bench::JapaneseTextMaker(kSeed).Make(1).paragraphs)
      text << paragraph << "\r\n";
  }
  const fs::path longDocument = home / "long.lxc";
  int result = EXIT_SUCCESS;
  std::vector<double> startups;
  std::vector<double> opens;
  if (!WriteLongDocument(longDocument)) result = EXIT_FAILURE;
  for (int at = 0; at < starts && result == EXIT_SUCCESS; ++at) {
    const std::optional<Start> start = StartOnce(first, longDocument);
    if (!start) {
      std::fprintf(stderr, "start %d failed\n", at + 1);
      result = EXIT_FAILURE;
      break;
    }
    std::printf(
        "start %2d: start-up %6.1f ms (InitInstance done at %6.1f), open %6.1f ms (loaded at "
        "%6.1f, %d pages)\n",
        at + 1, start->startup, start->initialised, start->open, start->loaded, start->pages);
    startups.push_back(start->startup);
    opens.push_back(start->open);
  }
  if (!startups.empty())
    std::printf(
        "medians of %zu: start-up to the first painted document window %.1f ms; "
        "a %d-page document opened to its first paint %.1f ms\n",
        startups.size(), Median(startups), kLongPages, Median(opens));
  std::error_code error;
  fs::remove_all(root, error);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  platform::InitWindowClasses();
  if (argc == 5 && std::string(argv[1]) == kChildSwitch)
    return RunChild(argv[2], argv[3], std::atoi(argv[4]));
  return RunParent(argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultStarts);
}
