// How long the program's own input method takes to show what a key does,
// on an X server of its own (Xvfb): the editing surface fills a frame over
// a 500-page document, its caret in the middle page's tenth line, with the
// Anthy input method open (its learning in a folder of the tool's own)
// and the reading わたしのなまえは composed. An observer connection presses
// keys with XTest and polls the composition's rows with XGetImage until
// their pixels change, the composition's own caret left out (it blinks):
//  - a letter ("a", one more kana) to the updated composition, BackSpace
//    taking it away again, not timed;
//  - Space to the first candidate (the reading converted), Esc going back
//    to the reading, not timed.
// Meanwhile the program's own loop runs as the program's does, waiting
// in the back end's poll.
//
// Run by hand (not a test): ime_latency [KEYS]; it prints the medians.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bench_display.h"
#include "bench_engine.h"
#include "framed_surface.h"
#include "median.h"
#include "platform/anthy_input_method.h"
#include "platform/caret.h"
#include "platform/clock.h"
#include "platform/control_classes.h"
#include "platform/display_backend.h"
#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/x11/x11_backend.h"
#include "server_observer.h"
#include "view_documents.h"
#include "views/ime_composition.h"
#include "xvfb.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;
using platform::x11::ServerObserver;

constexpr int32_t kPages = 500;
constexpr int kDefaultKeys = 50;
constexpr platform::RECT kFrameRect{0, 0, 640, 480};
constexpr int32_t kLine = 10;
constexpr int32_t kColumn = 5;
constexpr char kRomaji[] = "watashinonamaeha";
// わたしのなまえは in CP932.
constexpr char kReading[] = "\x82\xED\x82\xBD\x82\xB5\x82\xCC\x82\xC8\x82\xDC\x82\xA6\x82\xCD";
// Rows below the composition's that the poll looks at too: one more kana
// may wrap.
constexpr int32_t kSpareRows = 1;
constexpr int32_t kBandMargin = 2;
constexpr uint32_t kLoopWaitMs = 50;
constexpr auto kPatience = std::chrono::seconds(5);

// The composition's rows in the frame, its caret's columns left out.
struct Band {
  platform::RECT area;
  int32_t maskLeft = 0;
  int32_t maskRight = 0;
};

// One timed key, and the key that takes its effect back.
struct Step {
  ServerObserver::Key timed;
  ServerObserver::Key undo;
};

int64_t NowMicros() {
  return std::chrono::duration_cast<Micros>(Clock::now().time_since_epoch()).count();
}
double Ms(int64_t micros) { return static_cast<double>(micros) / 1000.0; }

bool PollUntil(ServerObserver& observer, unsigned long window, const Band& band,
               const std::vector<char>& reference, bool same) {
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    if ((observer.Grab(window, band.area, band.maskLeft, band.maskRight) == reference) == same)
      return true;
  }
  return false;
}

// Presses the timed key `keys` times, each time until the band changes,
// and takes it back until the band is as before; the times in ms. A first
// round is not counted: the first key from the server settles what the
// keys made on the program's side before.
std::vector<double> Time(ServerObserver& observer, unsigned long window, const Band& band,
                         const Step& step, int keys, int& failures) {
  std::vector<double> times;
  int unsettled = 0;
  for (int i = -1; i < keys; ++i) {
    int& failed = i < 0 ? unsettled : failures;
    const std::vector<char> before =
        observer.Grab(window, band.area, band.maskLeft, band.maskRight);
    const int64_t sent = NowMicros();
    observer.Press(step.timed);
    const bool changed = PollUntil(observer, window, band, before, false);
    const int64_t shown = NowMicros();
    observer.Release(step.timed);
    if (!changed) {
      ++failed;
    } else if (i >= 0) {
      times.push_back(Ms(shown - sent));
    }
    observer.Press(step.undo);
    observer.Release(step.undo);
    if (!PollUntil(observer, window, band, before, true)) ++failed;
  }
  return times;
}

struct Figures {
  std::vector<double> key;
  std::vector<double> space;
  int keyFailures = 0;
  int spaceFailures = 0;
};

void Observe(const std::string& displayName, unsigned long window, const Band& band, int keys,
             Figures& figures) {
  const std::unique_ptr<ServerObserver> observer = ServerObserver::Open(displayName);
  if (observer == nullptr) {
    figures.keyFailures = keys;
    figures.spaceFailures = keys;
    return;
  }
  figures.key = Time(*observer, window, band,
                     Step{ServerObserver::Key::kLetterA, ServerObserver::Key::kBackSpace}, keys,
                     figures.keyFailures);
  figures.space =
      Time(*observer, window, band, Step{ServerObserver::Key::kSpace, ServerObserver::Key::kEscape},
           keys, figures.spaceFailures);
}

// Runs the program's loop until the condition holds or the patience ends.
template <typename Done>
bool RunUntil(Done done) {
  const auto deadline = Clock::now() + kPatience;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    views_display::FramedSurface::Run();
    platform::WaitMessageFor(kLoopWaitMs);
  }
  return true;
}

void Press(platform::BYTE vk) {
  platform::keybd_event(vk, 0, 0, 0);
  platform::keybd_event(vk, 0, platform::KEYEVENTF_KEYUP, 0);
}

// Types the reading into the focused surface as keys of its own thread,
// and one kana more and back: a composition that grows to a row more
// scrolls the surface, which is then not timed.
void TypeReading() {
  for (const char* letter = kRomaji; *letter != '\0'; ++letter)
    Press(static_cast<platform::BYTE>(*letter - 'a' + 'A'));
  Press('A');
  Press(platform::VK_BACK);
}

// The composition's rows, and its caret, in the frame's pixels.
Band CompositionBand(platform::HWND frame) {
  const CImeCompositionWnd& composition = ImeCompositionWindow();
  const auto rows = static_cast<int32_t>(composition.Rows().size()) + kSpareRows;
  platform::POINT top{0, 0};
  platform::MapWindowPoints(composition.Window(), frame, &top, 1);
  const platform::CaretState caret = platform::GetCaretState();
  platform::RECT mask = caret.rect;
  platform::MapWindowPoints(caret.owner, frame, reinterpret_cast<platform::POINT*>(&mask), 2);
  return Band{{0, std::max(0, top.y - kBandMargin), kFrameRect.Width(),
               std::min(kFrameRect.Height(), top.y + rows * composition.RowHeight())},
              mask.left,
              mask.right};
}

// Anthy running with its learning in a folder of the tool's own, which
// goes with it however the tool ends its measuring.
class AnthyHome {
 public:
  AnthyHome() {
    if (mkdtemp(folder_) == nullptr) {
      folder_[0] = '\0';
      return;
    }
    started_ = platform::AnthyInputMethod::StartAnthy(folder_);
  }
  ~AnthyHome() {
    if (started_) platform::AnthyInputMethod::StopAnthy();
    std::error_code ignored;
    if (folder_[0] != '\0') std::filesystem::remove_all(folder_, ignored);
  }
  AnthyHome(const AnthyHome&) = delete;
  AnthyHome& operator=(const AnthyHome&) = delete;
  bool started() const { return started_; }

 private:
  char folder_[sizeof("/tmp/lexora-ime-latency-XXXXXX")] = "/tmp/lexora-ime-latency-XXXXXX";
  bool started_ = false;
};

int Measure(int keys) {
  const std::optional<BenchDisplay> display = StartBenchDisplay();
  if (!display) return EXIT_FAILURE;
  const std::unique_ptr<platform::x11::Xvfb>& server = display->server;
  const std::unique_ptr<platform::x11::X11Backend>& backend = display->backend;
  const AnthyHome anthy;
  if (!anthy.started()) {
    std::fprintf(stderr, "Anthy does not start\n");
    return EXIT_FAILURE;
  }
  const platform::ScopedDisplay scoped(*backend);
  platform::Clock& realClock = platform::ProcessClock();
  BenchEnvironment environment;
  ViewDocuments documents;
  BenchEngine& document = documents.Get(environment, kPages);
  int result = EXIT_SUCCESS;
  {
    const platform::ScopedClock programClock(realClock);
    platform::AnthyInputMethod ime;
    const platform::ScopedInputMethod installed(&ime);
    views_display::FramedSurface surface(document.engine(), kFrameRect, "Lexora");
    document.GoTo(PageLineColumn{document.Pages() / 2, kLine, kColumn});
    const unsigned long window = backend->NativeWindowOf(surface.frame());
    const std::unique_ptr<ServerObserver> focus = ServerObserver::Open(server->name());
    if (focus == nullptr || !RunUntil([&] { return focus->Viewable(window); })) {
      std::fprintf(stderr, "the frame never showed\n");
      return EXIT_FAILURE;
    }
    focus->Focus(window);
    const platform::HWND view = surface.view()->m_hWnd;
    if (!RunUntil([&] { return platform::GetFocus() == view; })) {
      std::fprintf(stderr, "the surface never had the keyboard\n");
      return EXIT_FAILURE;
    }
    platform::ImmSetOpenStatus(platform::ImmGetContext(view), true);
    TypeReading();
    if (!RunUntil([] { return ImeCompositionWindow().Text() == kReading; })) {
      std::fprintf(stderr, "the reading was never composed\n");
      return EXIT_FAILURE;
    }
    views_display::FramedSurface::Run();
    const Band band = CompositionBand(surface.frame());
    std::atomic<bool> done{false};
    Figures figures;
    std::thread observer([&] {
      Observe(server->name(), window, band, keys, figures);
      done = true;
    });
    while (!done) {
      views_display::FramedSurface::Run();
      platform::WaitMessageFor(kLoopWaitMs);
    }
    observer.join();
    std::printf("font %s, %d pages, %zu keys (%d failed) and %zu Spaces (%d failed) timed\n",
                environment.FontLabel(), document.Pages(), figures.key.size(), figures.keyFailures,
                figures.space.size(), figures.spaceFailures);
    std::printf("a key (XTest) to the updated composition on the server: median %.2f ms\n",
                Median(figures.key));
    std::printf("Space to the first candidate on the server: median %.2f ms\n",
                Median(figures.space));
    if (figures.keyFailures + figures.spaceFailures != 0) result = EXIT_FAILURE;
  }
  documents.Clear();
  return result;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  platform::InitWindowClasses();
  // Two connections, one a thread.
  platform::x11::ServerObserver::UseFromThreads();
  const int keys = argc > 1 ? std::atoi(argv[1]) : bench::kDefaultKeys;
  return bench::Measure(keys > 0 ? keys : bench::kDefaultKeys);
}
