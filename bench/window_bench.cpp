// The window system's costs: a posted message's round trip, a send on the
// same thread and to another thread, and a full invalidate-paint cycle of
// an 800 x 600 window.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/control_classes.h"
#include "platform/desktop.h"
#include "platform/display_backend.h"
#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/window.h"

namespace {

using namespace platform;

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
// A message the owner thread's procedure answers by posting quit, so its GetMessage loop ends; it
// differs from the WM_USER that every timed send carries.
constexpr UINT kStop = WM_USER + 1;

// Returns the wParam it is given, so each timed call yields the 1 it sent, and DoNotOptimize keeps
// that result from being dropped.
LRESULT Answer(HWND, UINT, WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam); }

void PostedRoundTrip(benchmark::State& state) {
  const Desktop desktop;
  const HWND window = CreateWindowHandle(Answer);
  MSG msg;
  for (auto _ : state) {
    PostMessage(window, WM_USER, 1, 0);
    // Taken with PM_REMOVE from any window's queue with no range filter, so the queue does not
    // grow from one iteration to the next; the result is not checked.
    PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE);
    benchmark::DoNotOptimize(DispatchMessage(&msg));
  }
}
BENCHMARK(PostedRoundTrip);

void SameThreadSend(benchmark::State& state) {
  const Desktop desktop;
  const HWND window = CreateWindowHandle(Answer);
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(window, WM_USER, 1, 0));
}
BENCHMARK(SameThreadSend);

void CrossThreadSend(benchmark::State& state) {
  // Atomic because the owner thread stores the handle while this thread spins until it is no
  // longer kNoWindow.
  std::atomic<HWND> window{kNoWindow};
  std::thread owner([&window] {
    // The window belongs to the owner thread, so the benchmark thread's sends cross threads and
    // are answered inside that thread's GetMessage loop.
    window = CreateWindowHandle([](HWND, UINT message, WPARAM wParam, LPARAM) {
      if (message == kStop) PostQuitMessage(0);
      return static_cast<LRESULT>(wParam);
    });
    MSG msg;
    while (GetMessage(&msg, kNoWindow, 0, 0) != 0) DispatchMessage(&msg);
    DestroyWindow(window);
  });
  while (window == kNoWindow) std::this_thread::yield();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(window, WM_USER, 1, 0));
  // Posted after timing ends: PostQuitMessage makes GetMessage return 0, the owner destroys its
  // window and leaves, and only then can join return.
  PostMessage(window, kStop, 0, 0);
  owner.join();
}
BENCHMARK(CrossThreadSend);

LRESULT FillingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
  // Static, so the brush is created on the first paint and kept for every later iteration and run,
  // outside what is timed.
  static UniqueBrush brush = CreateSolidBrush(RGB(0, 0, 255));
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  FillRect(dc, paint.rcPaint, brush.get());
  EndPaint(window, &paint);
  return 0;
}

// Shows a paint as a display would take it: the dirty rectangle's pixels
// read back from the window's surface.
class ReadingBackend : public HeadlessBackend {
 public:
  void PresentNativeWindow(HWND window, const RECT& dirty) override {
    benchmark::DoNotOptimize(GetPixel(GetWindowSurface(window), dirty.left, dirty.top));
    // The dirty rectangle's right and bottom are exclusive, hence the -1 to read its last pixel.
    benchmark::DoNotOptimize(GetPixel(GetWindowSurface(window), dirty.right - 1, dirty.bottom - 1));
    ++presented;
  }
  int64_t presented = 0;
};

void InvalidatePaintCycle(benchmark::State& state) {
  const Desktop desktop;
  ReadingBackend backend;
  ScopedDisplay scoped(backend);
  static UniqueBrush background = CreateSolidBrush(RGB(255, 255, 255));
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = FillingProc;
  windowClass.hbrBackground = background.get();
  windowClass.lpszClassName = "BenchWindow";
  RegisterClass(windowClass);
  const HWND window = CreateWindowEx(0, "BenchWindow", "", WS_VISIBLE, 0, 0, kWidth, kHeight,
                                     kNoWindow, 0, nullptr);
  MSG msg;
  for (auto _ : state) {
    // A null rectangle dirties the whole 800 x 600 window, and the drain loop below dispatches the
    // paint within the same iteration.
    InvalidateRect(window, nullptr, true);
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // Each iteration should present exactly once; any other count means the timing covered merged or
  // lost paints, so the run is reported as an error.
  if (backend.presented != static_cast<int64_t>(state.iterations())) {
    state.SkipWithError("a paint was not presented");
  }
}
BENCHMARK(InvalidatePaintCycle);

}  // namespace

int main(int argc, char** argv) {
  platform::InitWindowClasses();
  benchmark::Initialize(&argc, argv);
  // Unknown flags end the program with 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
