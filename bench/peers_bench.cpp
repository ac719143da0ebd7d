// The program against LibreOffice Writer on the same Japanese text of
// about 500 pages, each run as its own process the way a user starts it,
// in a home of this tool's own:
// - opening: `lexora` started on the text file on an X server of this
//   tool's own (Xvfb), timed from just before the process is spawned to
//   the first page's text on the screen, read back from the server (the
//   pixels where the settled document differs from an empty one);
// - printing: `lexora /p` on the same file to the built-in PDF printer,
//   with no display, timed to the process's end; against it LibreOffice
//   converting the same text (in UTF-8) to PDF (`soffice --headless
//   --convert-to pdf`), which opens, lays out and writes it in one go;
// - peak memory: each process's maximum resident set, from wait4;
// - typing: in the running program, "a" pressed through XTest and the
//   caret's line read back until its pixels change, the caret's own
//   blinking cell left out, at the document's start, on its middle page
//   and at its end; a BackSpace, not timed, takes the character away.
// No speech server and no print server answer in the tool's home, so the
// program runs silent and prints to its built-in PDF printer.
//
// Run by hand (not a test), through bench/peers_bench.sh:
//   peers_bench [RUNS [KEYS [open | replace | paragraph [PROGRAM...]]]]
// RUNS starts of each process (medians reported), KEYS keys at each place;
// with "open" only the opening is measured; with "replace" only replace
// all of every "。" by "．" in the same text, in RUNS paired rounds, each
// a process of the program's (edit_commands_bench: the replace
// confirmation's Enter on replace all, timed in the running program) and
// one of LibreOffice's (libreoffice_replace_all.py: its one replaceAll
// call, timed), the first of the pair taking turns; with "paragraph" only typing
// at the start of a 10 MiB text that is one paragraph, written as Japanese
// with and without punctuation and as English words, whose lines after
// the caret are laid out again in idle steps after every key, by this
// program and each PROGRAM given, in turns.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_document.h"
#include "median.h"
#include "platform/sjis.h"
#include "server_observer.h"
#include "xvfb.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;
using platform::x11::ServerObserver;

constexpr int kDefaultRuns = 5;
constexpr int kDefaultKeys = 500;
// Generated pages of 40 lines of 40 characters; the line-breaking rules
// and the page's own margins make about 500 pages of them.
constexpr int32_t kTextPages = 512;
constexpr uint32_t kSeed = 20261212u;

// Room for the program's whole main window, which is larger than the
// tests' small screen.
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 1024;
constexpr int32_t kScreenDepth = 24;
constexpr platform::RECT kScreen{0, 0, kScreenWidth, kScreenHeight};

constexpr char kTextName[] = "long.txt";
constexpr char kEmptyName[] = "empty.txt";
constexpr char kParagraphName[] = "paragraph.txt";
constexpr int64_t kParagraphBytes = int64_t{10} << 20;
constexpr Writing kWritings[] = {Writing::kPunctuated, Writing::kUnpunctuated, Writing::kEnglish};
constexpr char kLibreOfficeName[] = "libreoffice.txt";
// The main window's title: the document's name, then the program's (UTF-8).
constexpr char kTitleSuffix[] = " - Lexora\xE2\x85\xA2";
// ページジャンプ, the jump dialog's title (UTF-8).
constexpr char kJumpTitle[] =
    "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8\xE3\x82\xB8\xE3\x83\xA3\xE3\x83\xB3\xE3\x83\x97";

constexpr int64_t kNsPerMs = 1'000'000;
constexpr int64_t kPatienceNs = 120'000 * kNsPerMs;
constexpr int64_t kKeyPatienceNs = 5'000 * kNsPerMs;
// How long a shown window is left to finish its first work before it is
// looked at as settled.
constexpr int64_t kSettleNs = 2'000 * kNsPerMs;
// Samples of the screen across more than one blink of the caret, and
// the pause between them.
constexpr int kBlinkSamples = 10;
constexpr int64_t kBlinkSampleNs = 150 * kNsPerMs;
constexpr int64_t kOpenPollNs = kNsPerMs / 2;
// After its text is shown the program is left running a moment, so that
// its peak memory takes in what it does right after the first paint.
constexpr int64_t kAfterOpenNs = 1'000 * kNsPerMs;
// The share of the first page's text pixels that counts it as shown:
// well above what the status bar and the scroll box change.
constexpr double kShownShare = 0.1;
// Rows above and below the caret's cell that the key's poll looks at.
constexpr int32_t kBandMargin = 4;
constexpr double kHighPercentile = 0.99;
constexpr double kKbPerMb = 1024.0;
// A pixel that changed between samples of a settled screen.
constexpr unsigned long kUnsteady = ~0UL;
constexpr unsigned long kBlack = 0;
// Targets: opening to first paint, printing (its time and against
// LibreOffice), peak memory opened and printed, the 99th percentile of a
// key to the screen.
constexpr double kOpenTargetMs = 150;
constexpr double kPrintTargetMs = 500;
constexpr double kPrintTargetFactor = 40;
constexpr double kOpenedMemoryTargetMb = 50;
constexpr double kPrintedMemoryTargetMb = 45;
constexpr double kKeyTargetMs = 16;

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double Ms(int64_t ns) { return static_cast<double>(ns) / static_cast<double>(kNsPerMs); }

void Pause(int64_t ns) {
  const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                      static_cast<long>(ns % 1'000'000'000)};
  nanosleep(&wait, nullptr);
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
  return values[std::max<size_t>(rank, 1) - 1];
}

double Slowest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// ---- Processes ---------------------------------------------------------------------------------

struct Ended {
  bool ok = false;  // exited with 0 (or was ended by us)
  int64_t endedNs = 0;
  double peakMb = 0;
};

// A process of the tool's, started with the given environment, its
// output thrown away; it is ended with the object when still running.
// One whose own peak memory is asked for is traced to be stopped as it
// ends, while its memory is still there to be read.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          bool ownPeakAtEnd = false) {
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = environment;
    std::vector<char*> args;
    for (std::string& argument : arguments) args.push_back(argument.data());
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    startedNs_ = NowNs();
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    if (ownPeakAtEnd && pid_ > 0) ptrace(PTRACE_SEIZE, pid_, nullptr, PTRACE_O_TRACEEXIT);
  }
  ~Process() {
    if (pid_ > 0) Stop();
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Running() const { return pid_ > 0; }

  // How long the process's main thread has run on a CPU and waited for
  // one, so far; what a loaded machine adds shows in the wait.
  struct CpuTimes {
    double ranMs = 0;
    double waitedMs = 0;
  };
  CpuTimes Cpu() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
    int64_t ran = 0;
    int64_t waited = 0;
    in >> ran >> waited;
    return {Ms(ran), Ms(waited)};
  }
  int64_t StartedNs() const { return startedNs_; }

  // Waits for the process to end by itself.
  Ended Wait() { return Reap(false); }
  // Ends the process now. Its peak is its own, read while it runs: the
  // maximum that wait4 answers also holds this tool's own resident size,
  // which the exec of a process spawned from it carries over.
  Ended Stop() {
    const double ownPeakMb = OwnPeakMb();
    kill(pid_, SIGKILL);
    Ended ended = Reap(true);
    if (ownPeakMb > 0) ended.peakMb = ownPeakMb;
    return ended;
  }

 private:
  // The process's own maximum resident set so far (VmHWM); 0 when unknown.
  double OwnPeakMb() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string field;
    while (in >> field) {
      if (field == "VmHWM:") {
        double kb = 0;
        in >> kb;
        return kb / kKbPerMb;
      }
    }
    return 0;
  }

  // A traced process stops only at its end, where its own peak is read,
  // and for a signal, which it is given on.
  Ended Reap(bool stopped) {
    Ended ended;
    int status = 0;
    rusage usage{};
    double ownPeakMb = 0;
    for (;;) {
      if (pid_ <= 0 || wait4(pid_, &status, 0, &usage) != pid_) return ended;
      if (!WIFSTOPPED(status)) break;
      const int event = status >> kEventShift;
      if (event == PTRACE_EVENT_EXIT) ownPeakMb = OwnPeakMb();
      ptrace(PTRACE_CONT, pid_, nullptr, event != 0 ? 0 : WSTOPSIG(status));
    }
    pid_ = 0;
    ended.endedNs = NowNs();
    ended.ok = stopped || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ended.peakMb = ownPeakMb > 0 ? ownPeakMb : static_cast<double>(usage.ru_maxrss) / kKbPerMb;
    return ended;
  }

  // Where a stop's ptrace event sits in the status wait4 answers.
  static constexpr int kEventShift = 16;

  pid_t pid_ = 0;
  int64_t startedNs_ = 0;
};

// A home, runtime folder and display of the tool's own: the program keeps
// its registry, data and instance socket there; no speech server and no
// print server answer there.
class Home {
 public:
  Home() {
    char pattern[] = "/tmp/lexora-peers-XXXXXX";
    if (mkdtemp(pattern) != nullptr) root_ = pattern;
  }
  ~Home() {
    std::error_code error;
    if (!root_.empty()) fs::remove_all(root_, error);
  }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;

  bool Made() const { return !root_.empty(); }
  fs::path Folder() const { return root_ / "home"; }
  fs::path Root() const { return root_; }

  void Prepare() {
    fs::create_directories(Folder() / ".config");
    fs::create_directories(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
  }

  // The environment of the tool's own folders and nothing of the user's;
  // with a display name, the program shows itself there.
  std::vector<std::string> Environment(const std::string& display) const {
    std::vector<std::string> variables = {
        "HOME=" + Folder().string(),
        "XDG_CONFIG_HOME=" + (Folder() / ".config").string(),
        "XDG_DATA_HOME=" + (Folder() / ".local" / "share").string(),
        "XDG_RUNTIME_DIR=" + (root_ / "runtime").string(),
        "CUPS_SERVER=" + (root_ / "no-print-server").string(),
    };
    if (!display.empty()) variables.push_back("DISPLAY=" + display);
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      if (name == "HOME" || name.rfind("XDG_", 0) == 0 || name == "DISPLAY" ||
          name == "CUPS_SERVER" || name == "SPEECHD_ADDRESS")
        continue;
      variables.push_back(entry);
    }
    return variables;
  }

 private:
  fs::path root_;
};

// The generated text in Shift-JIS with CR LF for the program, the same in
// UTF-8 with LF for LibreOffice, and an empty text.
void WriteTexts(const fs::path& folder) {
  const BenchDocument text = JapaneseTextMaker(kSeed).Make(kTextPages);
  std::ofstream cp932(folder / kTextName, std::ios::binary);
  std::ofstream utf8(folder / kLibreOfficeName, std::ios::binary);
  for (const std::string& paragraph : text.paragraphs) {
    cp932 << paragraph << "\r\n";
    utf8 << platform::SjisToUtf8(paragraph).value_or("") << '\n';
  }
  std::ofstream(folder / kEmptyName, std::ios::binary);
}

void WriteParagraph(const fs::path& path, Writing writing) {
  std::ofstream(path, std::ios::binary) << OneParagraph(kParagraphBytes, writing, kSeed);
}

// The pages of a PDF file: its page objects, counted.
int PdfPages(const fs::path& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  int pages = 0;
  for (const std::string& marker : {std::string("/Type /Page"), std::string("/Type/Page")}) {
    for (size_t at = bytes.find(marker); at != std::string::npos;
         at = bytes.find(marker, at + marker.size())) {
      if (bytes.compare(at + marker.size(), 1, "s") != 0) ++pages;
    }
  }
  return pages;
}

// ---- The screen --------------------------------------------------------------------------------

using Pixels = std::vector<unsigned long>;

int32_t IndexOf(const platform::RECT& area, int32_t x, int32_t y) {
  return (y - area.top) * area.Width() + (x - area.left);
}

// Waits for the top-level window of that title; nothing past the patience.
std::optional<unsigned long> WaitForWindow(ServerObserver& observer, const std::string& title) {
  const int64_t deadline = NowNs() + kPatienceNs;
  while (NowNs() < deadline) {
    if (const std::optional<unsigned long> found = observer.ViewableTopLevelTitled(title))
      return found;
    Pause(kOpenPollNs);
  }
  return std::nullopt;
}

// Whether the window of that title has left the screen within the patience.
bool WaitForWindowGone(ServerObserver& observer, const std::string& title) {
  const int64_t deadline = NowNs() + kPatienceNs;
  while (NowNs() < deadline) {
    if (!observer.ViewableTopLevelTitled(title)) return true;
    Pause(kOpenPollNs);
  }
  return false;
}

// The area's pixels once they have settled, sampled across more than one
// blink of the caret; what changed between the samples marked unsteady.
Pixels SettledPixels(ServerObserver& observer, const platform::RECT& area) {
  Pause(kSettleNs);
  Pixels settled = observer.ScreenPixels(area);
  for (int sample = 1; sample < kBlinkSamples; ++sample) {
    Pause(kBlinkSampleNs);
    const Pixels now = observer.ScreenPixels(area);
    if (now.size() != settled.size()) return {};
    for (size_t at = 0; at < now.size(); ++at)
      if (now[at] != settled[at]) settled[at] = kUnsteady;
  }
  return settled;
}

// The pixels that show the first page's text: steady on the settled
// screen of the document, not black and not as they are with an empty
// document; read back within the smallest area around them.
struct TextPixels {
  platform::RECT area{};
  std::vector<int32_t> at;  // indices into the area's pixels
  Pixels expected;

  static TextPixels Between(const Pixels& empty, const Pixels& document) {
    TextPixels text;
    std::vector<std::pair<int32_t, int32_t>> places;
    platform::RECT bounds{kScreenWidth, kScreenHeight, 0, 0};
    for (int32_t y = 0; y < kScreenHeight; ++y) {
      for (int32_t x = 0; x < kScreenWidth; ++x) {
        const unsigned long pixel = document[static_cast<size_t>(IndexOf(kScreen, x, y))];
        const unsigned long before = empty[static_cast<size_t>(IndexOf(kScreen, x, y))];
        if (pixel == kUnsteady || before == kUnsteady || pixel == kBlack || pixel == before)
          continue;
        places.emplace_back(x, y);
        bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                  std::max(bounds.bottom, y + 1)};
      }
    }
    if (places.empty()) return text;
    text.area = bounds;
    for (const auto& [x, y] : places) {
      text.at.push_back(IndexOf(bounds, x, y));
      text.expected.push_back(document[static_cast<size_t>(IndexOf(kScreen, x, y))]);
    }
    return text;
  }

  bool Shown(const Pixels& now) const {
    if (now.size() != static_cast<size_t>(area.Width() * area.Height())) return false;
    size_t matching = 0;
    for (size_t i = 0; i < at.size(); ++i)
      if (now[static_cast<size_t>(at[i])] == expected[i]) ++matching;
    return static_cast<double>(matching) >= kShownShare * static_cast<double>(at.size());
  }
};

// The caret's cell: the box around what blinks on a settled screen.
std::optional<platform::RECT> CaretCell(const Pixels& settled) {
  platform::RECT cell{kScreenWidth, kScreenHeight, 0, 0};
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      if (settled[static_cast<size_t>(IndexOf(kScreen, x, y))] != kUnsteady) continue;
      cell = {std::min(cell.left, x), std::min(cell.top, y), std::max(cell.right, x + 1),
              std::max(cell.bottom, y + 1)};
    }
  }
  if (cell.right <= cell.left) return std::nullopt;
  return cell;
}

// ---- The measurements --------------------------------------------------------------------------

struct Figures {
  std::vector<double> openMs;
  std::vector<double> openCpuMs;
  std::vector<double> openWaitMs;
  std::vector<double> openPeakMb;
  std::vector<double> printMs;
  std::vector<double> printPeakMb;
  std::vector<double> officeMs;
  std::vector<double> officePeakMb;
  int printedPages = 0;
  int officePages = 0;
  struct Place {
    std::string name;
    std::vector<double> keyMs;
    // Of each key, how long the program's main thread ran on a CPU and
    // waited for one.
    std::vector<double> ranMs;
    std::vector<double> waitedMs;
    int unchanged = 0;   // keys whose character never showed
    int unrestored = 0;  // BackSpaces after which the line did not come back
    int Failures() const { return unchanged + unrestored; }
  };
  std::vector<Place> places;
  double typingPeakMb = 0;
};

class PeersBench {
 public:
  PeersBench(std::string program, int runs, int keys, bool openOnly)
      : program_(std::move(program)), runs_(runs), keys_(keys), openOnly_(openOnly) {}

  bool StartServer() {
    if (!home_.Made()) return Complain("no temporary folder");
    home_.Prepare();
    std::printf("load average at the start: %s\n", LoadAverage().c_str());
    server_ = platform::x11::Xvfb::Start(ScreenSpec().c_str());
    if (server_ == nullptr) return Complain("Xvfb could not be started");
    observer_ = ServerObserver::Open(server_->name());
    if (observer_ == nullptr) return Complain("no connection to the X server");
    setenv("DISPLAY", server_->name().c_str(), 1);
    return true;
  }

  // Typing at the start of each one-paragraph text, each program started
  // once a run, in turns, so that they share the machine's load.
  int RunParagraph(std::vector<std::string> others) {
    if (!StartServer()) return EXIT_FAILURE;
    const fs::path text = home_.Folder() / kParagraphName;
    others.insert(others.begin(), program_);
    // Of each program and writing, the keys typed as soon as its window
    // shows, while the rest of the text goes in, and those typed once it
    // settled.
    std::vector<Figures::Place> places;
    for (const Writing writing : kWritings) {
      WriteParagraph(text, writing);
      const size_t first = places.size();
      places.resize(first + 2 * others.size());
      for (int run = 1; run <= runs_; ++run) {
        for (size_t which = 0; which < others.size(); ++which) {
          program_ = others[which];
          Figures::Place& early = places[first + 2 * which];
          Figures::Place& settled = places[first + 2 * which + 1];
          early.name = program_ + ", " + WritingName(writing) + ", as it opens";
          settled.name = program_ + ", " + WritingName(writing) + ", settled";
          if (!TypeAtStartOf(text, early, settled)) {
            return Failed("the program's window did not show");
          }
        }
      }
    }
    std::printf("load average at the end: %s\n", LoadAverage().c_str());
    for (const Figures::Place& place : places) {
      std::printf(
          "%s: key to the screen at the start, %zu keys: median %.2f ms, p99 %.2f ms, "
          "slowest %.2f ms, %d never shown\n",
          place.name.c_str(), place.keyMs.size(), Median(place.keyMs),
          Percentile(place.keyMs, kHighPercentile), Slowest(place.keyMs), place.unchanged);
    }
    return EXIT_SUCCESS;
  }

  int Run() {
    if (!StartServer()) return EXIT_FAILURE;
    WriteTexts(home_.Folder());
    const bool opened = MeasureOpening();
    if (openOnly_) {
      std::printf(
          "open to the first page's text: median %.1f ms (target < %.0f ms), on a CPU %.1f ms\n",
          Median(figures_.openMs), kOpenTargetMs, Median(figures_.openCpuMs));
      return opened ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    const bool typed = opened && MeasureTyping();
    const bool printed = MeasurePrinting();
    MeasureLibreOffice();
    std::printf("load average at the end: %s\n\n", LoadAverage().c_str());
    PrintTable();
    return printed && opened && typed ? EXIT_SUCCESS : EXIT_FAILURE;
  }

 private:
  static std::string ScreenSpec() {
    return std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x" +
           std::to_string(kScreenDepth);
  }

  // Says why a measurement could not be made; false.
  static bool Complain(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return false;
  }
  static int Failed(const char* why) {
    Complain(why);
    return EXIT_FAILURE;
  }

  fs::path Text() const { return home_.Folder() / kTextName; }
  std::string Display() const { return server_->name(); }

  // With an empty display name the program runs without one.
  std::unique_ptr<Process> StartProgram(const std::vector<std::string>& arguments,
                                        const std::string& display, bool ownPeakAtEnd = false) {
    std::vector<std::string> argv = {program_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto process = std::make_unique<Process>(argv, home_.Environment(display), ownPeakAtEnd);
    return process->Running() ? std::move(process) : nullptr;
  }

  // The program started on a file, its window settled: the screen's
  // pixels then; nothing when it did not show.
  Pixels SettledWindow(const fs::path& file) {
    const std::unique_ptr<Process> process = StartProgram({file.string()}, Display());
    if (process == nullptr || !WaitForWindow(*observer_, file.filename().string() + kTitleSuffix))
      return {};
    return SettledPixels(*observer_, kScreen);
  }

  // `lexora /p` with no display, to the built-in PDF printer beside the
  // text; the first run makes the program's registry and is not counted.
  bool MeasurePrinting() {
    const fs::path pdf = fs::path(Text()).replace_extension(".pdf");
    for (int run = 0; run <= runs_; ++run) {
      std::error_code error;
      fs::remove(pdf, error);
      const std::unique_ptr<Process> process = StartProgram({"/p", Text().string()}, "", true);
      if (process == nullptr) return Complain("the program could not be started");
      const Ended ended = process->Wait();
      figures_.printedPages = PdfPages(pdf);
      if (!ended.ok || figures_.printedPages == 0)
        return Complain("the program did not print the text");
      if (run == 0) continue;
      figures_.printMs.push_back(Ms(ended.endedNs - process->StartedNs()));
      figures_.printPeakMb.push_back(ended.peakMb);
      std::printf("print %d: %.0f ms, %.1f MB, %d pages\n", run, figures_.printMs.back(),
                  ended.peakMb, figures_.printedPages);
    }
    return true;
  }

  // soffice on the same text in UTF-8; the first run makes its profile
  // and is not counted. Left out when LibreOffice is not installed.
  void MeasureLibreOffice() {
    const fs::path source = home_.Folder() / kLibreOfficeName;
    const fs::path out = home_.Root() / "libreoffice";
    const std::vector<std::string> argv = {
        "soffice",
        "--headless",
        "-env:UserInstallation=file://" + (home_.Root() / "lo-profile").string(),
        "--infilter=Text (encoded):UTF8,LF,,,",
        "--convert-to",
        "pdf",
        "--outdir",
        out.string(),
        source.string()};
    const fs::path pdf = out / fs::path(kLibreOfficeName).replace_extension(".pdf");
    for (int run = 0; run <= runs_; ++run) {
      std::error_code error;
      fs::remove(pdf, error);
      Process process(argv, home_.Environment(""));
      if (!process.Running()) {
        std::printf("LibreOffice: soffice is not installed\n");
        return;
      }
      const Ended ended = process.Wait();
      figures_.officePages = PdfPages(pdf);
      if (!ended.ok || figures_.officePages == 0) {
        std::printf("LibreOffice: soffice failed to convert the text\n");
        return;
      }
      if (run == 0) continue;
      figures_.officeMs.push_back(Ms(ended.endedNs - process.StartedNs()));
      figures_.officePeakMb.push_back(ended.peakMb);
      std::printf("LibreOffice %d: %.0f ms, %.1f MB, %d pages\n", run, figures_.officeMs.back(),
                  ended.peakMb, figures_.officePages);
    }
  }

  // The first page's text is learnt from a settled start on the text
  // against one on an empty text; then each start is timed to it.
  bool MeasureOpening() {
    const Pixels empty = SettledWindow(home_.Folder() / kEmptyName);
    const Pixels document = SettledWindow(Text());
    if (empty.size() != document.size() || empty.empty())
      return Complain("the program's window did not show");
    const TextPixels text = TextPixels::Between(empty, document);
    if (text.at.empty()) return Complain("the document shows nothing of its text");
    for (int run = 1; run <= runs_; ++run) {
      const std::unique_ptr<Process> process = StartProgram({Text().string()}, Display());
      if (process == nullptr) return Complain("the program could not be started");
      std::optional<int64_t> shown;
      Process::CpuTimes cpu;
      const int64_t deadline = process->StartedNs() + kPatienceNs;
      while (!shown && NowNs() < deadline) {
        if (text.Shown(observer_->ScreenPixels(text.area))) {
          shown = NowNs();
          cpu = process->Cpu();
        } else {
          Pause(kOpenPollNs);
        }
      }
      Pause(kAfterOpenNs);
      const Ended ended = process->Stop();
      if (!shown) return Complain("the document's text never showed");
      figures_.openMs.push_back(Ms(*shown - process->StartedNs()));
      figures_.openCpuMs.push_back(cpu.ranMs);
      figures_.openWaitMs.push_back(cpu.waitedMs);
      figures_.openPeakMb.push_back(ended.peakMb);
      std::printf(
          "open %d: %.1f ms to the first page's text (on a CPU %.1f ms, waiting for one %.1f ms), "
          "%.1f MB\n",
          run, figures_.openMs.back(), cpu.ranMs, cpu.waitedMs, ended.peakMb);
    }
    return true;
  }

  static bool Keys(const std::string& keys) {
    return std::system(("xdotool " + keys + " > /dev/null 2>&1").c_str()) == 0;
  }

  // The caret to the middle page's first line through the jump dialog.
  bool JumpToMiddle() {
    const int middle = kTextPages / 2;
    return Keys("key ctrl+j") && WaitForWindow(*observer_, kJumpTitle) &&
           Keys("key End shift+Home") && Keys("type " + std::to_string(middle)) &&
           Keys("key Return Return") && WaitForWindowGone(*observer_, kJumpTitle);
  }

  // The band of the caret's line, the caret's cell blanked.
  struct Band {
    platform::RECT area;
    platform::RECT caret;
    Pixels Grab(ServerObserver& observer) const {
      Pixels pixels = observer.ScreenPixels(area);
      if (pixels.size() != static_cast<size_t>(area.Width() * area.Height())) return {};
      for (int32_t y = caret.top; y < caret.bottom; ++y)
        for (int32_t x = caret.left; x < caret.right; ++x)
          pixels[static_cast<size_t>(IndexOf(area, x, y))] = kBlack;
      return pixels;
    }
  };

  // Polls until the band's pixels differ from (or, with `same`, equal)
  // `reference`; false when they do not within the patience.
  bool PollUntil(const Band& band, const Pixels& reference, bool same) {
    const int64_t deadline = NowNs() + kKeyPatienceNs;
    while (NowNs() < deadline)
      if ((band.Grab(*observer_) == reference) == same) return true;
    return false;
  }

  // The caret's band on the settled screen; none when no caret shows.
  std::optional<Band> CaretBand() {
    const Pixels settled = SettledPixels(*observer_, kScreen);
    const std::optional<platform::RECT> caret = settled.empty() ? std::nullopt : CaretCell(settled);
    if (!caret) return std::nullopt;
    return Band{{0, std::max(0, caret->top - kBandMargin), kScreenWidth,
                 std::min(kScreenHeight, caret->bottom + kBandMargin)},
                *caret};
  }

  void TypeAt(const Process& program, Figures::Place& place) {
    const std::optional<Band> band = CaretBand();
    if (!band) {
      place.unchanged = keys_;
      return;
    }
    TypeIn(program, *band, place);
  }

  void TypeIn(const Process& program, const Band& band, Figures::Place& place) {
    for (int key = 0; key < keys_; ++key) {
      const Pixels before = band.Grab(*observer_);
      const Process::CpuTimes cpuBefore = program.Cpu();
      const int64_t sent = NowNs();
      // Let go at once: a key held while a loaded machine keeps the
      // program waiting would repeat.
      observer_->Press(ServerObserver::Key::kLetterA);
      observer_->Release(ServerObserver::Key::kLetterA);
      const bool changed = PollUntil(band, before, false);
      const int64_t shown = NowNs();
      const Process::CpuTimes cpuAfter = program.Cpu();
      if (changed) {
        place.keyMs.push_back(Ms(shown - sent));
        place.ranMs.push_back(cpuAfter.ranMs - cpuBefore.ranMs);
        place.waitedMs.push_back(cpuAfter.waitedMs - cpuBefore.waitedMs);
      } else {
        ++place.unchanged;
      }
      observer_->Press(ServerObserver::Key::kBackSpace);
      observer_->Release(ServerObserver::Key::kBackSpace);
      if (!PollUntil(band, before, true)) ++place.unrestored;
    }
  }

  // Settled, the caret's band is found and typed in; then, in the program
  // started again, the same band is typed in as soon as the window shows.
  bool TypeAtStartOf(const fs::path& text, Figures::Place& early, Figures::Place& settled) {
    std::optional<Band> band;
    for (Figures::Place* place : {&settled, &early}) {
      const std::unique_ptr<Process> process = StartProgram({text.string()}, Display());
      const std::optional<unsigned long> window =
          process != nullptr ? WaitForWindow(*observer_, text.filename().string() + kTitleSuffix)
                             : std::nullopt;
      if (!window) return false;
      observer_->Focus(*window);
      if (!band) band = CaretBand();
      if (!band) return false;
      TypeIn(*process, *band, *place);
      process->Stop();
    }
    return true;
  }

  bool MeasureTyping() {
    const std::unique_ptr<Process> process = StartProgram({Text().string()}, Display());
    const std::optional<unsigned long> window =
        process != nullptr ? WaitForWindow(*observer_, fs::path(kTextName).string() + kTitleSuffix)
                           : std::nullopt;
    if (!window) return Complain("the program's window did not show");
    // There is no window manager to give it the keyboard.
    observer_->Focus(*window);
    const std::vector<std::pair<std::string, std::function<bool()>>> places = {
        {"start", [] { return Keys("key ctrl+Home"); }},
        {"middle", [this] { return JumpToMiddle(); }},
        // The text ends with a line end: its last line is empty, and a
        // character typed there lands in the caret's own (blanked) cell
        // with nothing after it that moves, so typing at the end is timed
        // at the end of the last line of text.
        {"end", [] { return Keys("key ctrl+End Up End"); }},
    };
    bool all = true;
    for (const auto& [name, go] : places) {
      Figures::Place place;
      place.name = name;
      if (go()) {
        TypeAt(*process, place);
      } else {
        place.unchanged = keys_;
      }
      std::printf(
          "typing at the %s: %zu keys timed, %d never shown, %d not taken back, median %.2f ms, "
          "p99 %.2f ms, slowest %.2f ms\n",
          name.c_str(), place.keyMs.size(), place.unchanged, place.unrestored, Median(place.keyMs),
          Percentile(place.keyMs, kHighPercentile), Slowest(place.keyMs));
      all = all && !place.keyMs.empty();
      figures_.places.push_back(std::move(place));
    }
    figures_.typingPeakMb = process->Stop().peakMb;
    return all;
  }

  static std::string Met(bool met) { return met ? "met" : "MISSED"; }

  void PrintTable() const {
    const double open = Median(figures_.openMs);
    const double print = Median(figures_.printMs);
    const double office = Median(figures_.officeMs);
    const double openPeak = Median(figures_.openPeakMb);
    const double printPeak = Median(figures_.printPeakMb);
    std::printf("%d pages printed by the program, %d by LibreOffice; medians of %d runs\n",
                figures_.printedPages, figures_.officePages, runs_);
    std::printf("%-50s %12s %12s  %s\n", "", "lexora", "LibreOffice", "target");
    std::printf("%-50s %12.1f %12s  < %.0f ms: %s\n", "open to the first page's text (ms)", open,
                "-", kOpenTargetMs, Met(open < kOpenTargetMs).c_str());
    std::printf("%-50s %12.1f\n", "  of it on a CPU (ms)", Median(figures_.openCpuMs));
    std::printf("%-50s %12.1f\n", "  of it waiting for a CPU (ms)", Median(figures_.openWaitMs));
    if (office > 0) {
      std::printf("%-50s %12.0f %12.0f  <= %.0f ms: %s, %.0fx faster: %s (%.1fx)\n",
                  "print to PDF (ms)", print, office, kPrintTargetMs,
                  Met(print <= kPrintTargetMs).c_str(), kPrintTargetFactor,
                  Met(print * kPrintTargetFactor <= office).c_str(), office / print);
    } else {
      std::printf("%-50s %12.0f %12s  <= %.0f ms: %s\n", "print to PDF (ms)", print, "-",
                  kPrintTargetMs, Met(print <= kPrintTargetMs).c_str());
    }
    std::printf("%-50s %12.1f %12s  <= %.0f MB: %s\n", "peak memory, opened (MB)", openPeak, "-",
                kOpenedMemoryTargetMb, Met(openPeak <= kOpenedMemoryTargetMb).c_str());
    std::printf("%-50s %12.1f %12.1f  <= %.0f MB: %s\n", "peak memory, printed (MB)", printPeak,
                Median(figures_.officePeakMb), kPrintedMemoryTargetMb,
                Met(printPeak <= kPrintedMemoryTargetMb).c_str());
    std::printf("%-50s %12.1f %12s\n", "peak memory, typed into (MB)", figures_.typingPeakMb, "-");
    for (const Figures::Place& place : figures_.places) {
      const double p99 = Percentile(place.keyMs, kHighPercentile);
      const std::string label = "key to the screen at the " + place.name + " (ms, median/p99)";
      char figures[32];
      std::snprintf(figures, sizeof(figures), "%.2f/%.2f", Median(place.keyMs), p99);
      std::printf("%-50s %12s %12s  p99 < %.0f ms: %s\n", label.c_str(), figures, "-", kKeyTargetMs,
                  Met(!place.keyMs.empty() && p99 < kKeyTargetMs).c_str());
      std::printf("%-50s %12.2f\n", "  p99 of it on a CPU (ms)",
                  Percentile(place.ranMs, kHighPercentile));
      std::printf("%-50s %12.2f\n", "  p99 of it waiting for a CPU (ms)",
                  Percentile(place.waitedMs, kHighPercentile));
      if (place.Failures() != 0)
        std::printf("%-50s %5d never shown, %d lines not as before after the BackSpace\n", "",
                    place.unchanged, place.unrestored);
    }
  }

  std::string program_;
  int runs_;
  int keys_;
  bool openOnly_;
  Home home_;
  std::unique_ptr<platform::x11::Xvfb> server_;
  std::unique_ptr<ServerObserver> observer_;
  Figures figures_;
};

}  // namespace
}  // namespace bench

namespace bench {
namespace {

// One side of a replace-all round: its wall time and the matches it
// replaced; nothing when it could not be measured.
struct ReplaceAllRun {
  double ms = 0;
  double matches = 0;
};

std::optional<ReplaceAllRun> ReadCommand(
    const std::string& command, const std::function<bool(const char*, ReplaceAllRun&)>& read) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (pipe == nullptr) return std::nullopt;
  char line[4096];
  ReplaceAllRun run;
  bool found = false;
  while (std::fgets(line, sizeof(line), pipe.get()) != nullptr) found = found || read(line, run);
  return found ? std::optional(run) : std::nullopt;
}

// The program's replace all, as edit_commands_bench times it: its CSV
// line holds the wall time in ms third and the matches next to last.
std::optional<ReplaceAllRun> ProgramReplaceAll() {
  const std::string command = std::string("'") + LEXORA_EDIT_COMMANDS_BENCH +
                              "' --benchmark_filter='BM_ReplaceAllOfACommonWord' "
                              "--benchmark_format=csv 2> /dev/null";
  return ReadCommand(command, [](const char* line, ReplaceAllRun& run) {
    const std::string text = line;
    if (text.rfind("\"BM_ReplaceAllOfACommonWord", 0) != 0) return false;
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
      const size_t comma = text.find(',', at);
      fields.push_back(text.substr(at, comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    constexpr size_t kRealTime = 2;
    constexpr size_t kMatchesFromEnd = 2;
    if (fields.size() <= kRealTime + kMatchesFromEnd) return false;
    run.ms = std::atof(fields[kRealTime].c_str());
    run.matches = std::atof(fields[fields.size() - kMatchesFromEnd].c_str());
    return run.ms > 0;
  });
}

// LibreOffice's one replaceAll call on the UTF-8 text, in a profile of
// the tool's own.
std::optional<ReplaceAllRun> OfficeReplaceAll(const fs::path& text, const fs::path& profile) {
  const std::string command = "/usr/bin/python3 '" LEXORA_BENCH_FOLDER
                              "/libreoffice_replace_all.py' '" +
                              text.string() + "' \xe3\x80\x82 \xef\xbc\x8e '" +  // 。 ．
                              profile.string() + "' 2> /dev/null";
  return ReadCommand(command, [](const char* line, ReplaceAllRun& run) {
    double cpuMs = 0;
    return std::sscanf(line, "%lf %lf %lf", &run.ms, &cpuMs, &run.matches) == 3;
  });
}

// Paired rounds of replace all, the program's and LibreOffice's, each
// its own process; the first of the pair alternates, so that neither
// always meets the machine as the other left it.
int RunReplaceAll(int rounds) {
  char pattern[] = "/tmp/lexora-peers-replace-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return EXIT_FAILURE;
  const fs::path folder = pattern;
  WriteTexts(folder);
  std::printf("load average at the start: %s\n", LoadAverage().c_str());
  // The first call makes LibreOffice's profile and is not counted.
  const bool officeReady =
      OfficeReplaceAll(folder / kLibreOfficeName, folder / "lo-profile").has_value();
  if (!officeReady) std::printf("LibreOffice: soffice or python3-uno failed or is not installed\n");
  std::vector<double> program;
  std::vector<double> office;
  int wins = 0;
  bool ok = true;
  for (int round = 1; round <= rounds && ok; ++round) {
    std::optional<ReplaceAllRun> ours;
    std::optional<ReplaceAllRun> theirs;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (round % 2 == 1)) {
        ours = ProgramReplaceAll();
      } else if (officeReady) {
        theirs = OfficeReplaceAll(folder / kLibreOfficeName, folder / "lo-profile");
      }
    }
    if (!ours) {
      std::fprintf(stderr, "the program's replace all could not be measured\n");
      ok = false;
      break;
    }
    program.push_back(ours->ms);
    if (!theirs) {
      std::printf("replace all %d: lexora %.0f ms, %.0f matches\n", round, ours->ms, ours->matches);
      continue;
    }
    office.push_back(theirs->ms);
    const bool won = ours->ms < theirs->ms;
    wins += won ? 1 : 0;
    std::printf("replace all %d: lexora %.0f ms, LibreOffice %.0f ms, %.0f and %.0f matches: %s\n",
                round, ours->ms, theirs->ms, ours->matches, theirs->matches,
                won ? "lexora faster" : "LibreOffice faster");
    if (ours->matches != theirs->matches) {
      std::fprintf(stderr, "the two replaced different numbers of matches\n");
      ok = false;
    }
  }
  std::error_code error;
  fs::remove_all(folder, error);
  std::printf("load average at the end: %s\n", LoadAverage().c_str());
  std::printf("replace all, medians of %zu rounds: lexora %.0f ms", program.size(),
              Median(program));
  if (!office.empty()) {
    std::printf(", LibreOffice %.0f ms; lexora faster in %d of %zu rounds", Median(office), wins,
                office.size());
  }
  std::printf("\n");
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  // Each figure shows as it is taken, also when the output goes to a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::kDefaultRuns;
  const int keys = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kDefaultKeys;
  const bool openOnly = argc > 3 && std::string(argv[3]) == "open";
  if (argc > 3 && std::string(argv[3]) == "replace") return bench::RunReplaceAll(runs);
  if (argc > 3 && std::string(argv[3]) == "paragraph") {
    return bench::PeersBench(LEXORA_PROGRAM, runs, keys, false)
        .RunParagraph(std::vector<std::string>(argv + 4, argv + argc));
  }
  return bench::PeersBench(LEXORA_PROGRAM, runs, keys, openOnly).Run();
}
