/*
 * Runs drag and drop inside the program: a data source copies its cached blocks into a DragLoop,
 * which follows the pointer under mouse capture. The loop calls OnDragEnter, OnDragOver,
 * OnDragLeave and OnDrop on registered drop targets, and hands over to the display backend when
 * the pointer is outside the program's windows. Targets are registered per window in a
 * desktop-wide table, and lookups walk up the parent chain. The loop ends on button release,
 * Escape, a right click or loss of capture.
 */
#include "platform/ole_drag.h"

#include <cstring>
#include <mutex>

#include "platform/desktop.h"
#include "platform/display_backend.h"
#include "platform/input.h"
#include "platform/message_loop.h"
#include "platform/window.h"

namespace platform {

namespace {

// The registered targets by window; windows belong to threads, the table
// to the desktop.
struct DropTargets {
  // Guarded by `lock`, since targets may register from any thread of the desktop.
  static constexpr DesktopSlot kSlot = DesktopSlot::kDragTargets;
  std::mutex lock;
  std::map<HWND, COleDropTarget*> targets;
};

DropTargets& Targets() { return Desktop::Current().Get<DropTargets>(); }

// A file that owns the bytes it reads.
class CDropDataFile : public CMemFile {
 public:
  explicit CDropDataFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    // Attached after `bytes_` is filled, so the file reads memory this object owns for as long as
    // it exists.
    Attach(bytes_.data(), bytes_.size());
  }

 private:
  std::vector<uint8_t> bytes_;
};

// One drag: the pointer followed under capture until a drop or a cancel.
class DragLoop {
 public:
  DragLoop(const DragData& data, DROPEFFECT allowed, const RECT* startRect)
      : data_(&data), allowed_(allowed), started_(startRect == nullptr) {
    if (startRect != nullptr) startRect_ = *startRect;
  }

  DROPEFFECT Run() {
    // A window that does nothing holds the capture, so every mouse message of the drag comes
    // through this loop's filter.
    sink_ = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    SetCapture(sink_);
    LoopExit exit;
    exit.done = [this] { return finished_; };
    exit.filter = [this](MSG* msg) { return Handle(*msg); };
    RunNestedLoop(exit);
    // A loop that ended for another reason, such as a quit or an abandoning idle hook, still tells
    // the current target the drag left.
    if (!finished_) Leave();
    if (GetCapture() == sink_) ReleaseCapture();
    DestroyWindow(sink_);
    return result_;
  }

 private:
  // True swallows the message. Mouse and key messages of the drag never reach a window.
  bool Handle(const MSG& msg) {
    switch (msg.message) {
      case WM_MOUSEMOVE:
        Move(ScreenPoint(msg), KeysOf(msg.wParam));
        return true;
      case WM_LBUTTONUP:
        Drop(ScreenPoint(msg), KeysOf(msg.wParam));
        return true;
      case WM_RBUTTONDOWN:
      // Losing the capture to anything else ends the drag as a cancel.
      case WM_CAPTURECHANGED:
        Cancel();
        return true;
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
          Cancel();
        } else if (started_) {
          // A modifier change repeats the last move with the keys now held, so the target can
          // change its effect.
          Move(last_, KeysNow());
        }
        return true;
      case WM_LBUTTONDOWN:
        return true;
      default:
        return false;
    }
  }

  POINT ScreenPoint(const MSG& msg) const {
    // The coordinates are in the client area of the message's window, here the capture window.
    POINT point{LowWord(msg.lParam), HighWord(msg.lParam)};
    ClientToScreen(msg.hwnd, &point);
    return point;
  }

  static uint32_t KeysOf(WPARAM wParam) {
    uint32_t keys =
        static_cast<uint32_t>(wParam) & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL);
    // The Alt state is not in wParam, so it is read from the key state.
    if (GetKeyState(VK_MENU) < 0) keys |= MK_ALT;
    return keys;
  }
  static uint32_t KeysNow() {
    // The left button is assumed down, since a release would already have ended the drag.
    uint32_t keys = MK_LBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    if (GetKeyState(VK_MENU) < 0) keys |= MK_ALT;
    return keys;
  }

  // The target under the point with the point in its client coordinates.
  COleDropTarget* TargetAt(POINT screen, POINT* client) const {
    // FindDropTarget also accepts the nearest registered parent, so a point over a child control
    // finds its container's target.
    COleDropTarget* target = FindDropTarget(WindowFromPoint(screen));
    if (target != nullptr) {
      *client = screen;
      ScreenToClient(target->Window(), client);
    }
    return target;
  }

  void Move(POINT screen, uint32_t keys) {
    last_ = screen;
    if (!started_) {
      // Inside the start rectangle the gesture is not yet a drag, and no target is told anything.
      if (PtInRect(startRect_, screen)) return;
      started_ = true;
    }
    // Outside our windows another program may take the drop.
    if (WindowFromPoint(screen) == kNoWindow) {
      if (target_ != nullptr) Leave();
      foreign_ = true;
      // Every effect is masked by `allowed_`, so a target asking for more than the source allows
      // gets only the overlap.
      effect_ = CurrentDisplay().ForeignDragOver(*data_, screen, allowed_) & allowed_;
      return;
    }
    POINT client{};
    COleDropTarget* target = TargetAt(screen, &client);
    // Entering a new target, or coming back from a foreign window, first tells the old one it was
    // left. The enter call's effect then stands for this move.
    if (target != target_ || foreign_) {
      Leave();
      target_ = target;
      if (target_ != nullptr) {
        effect_ = target_->OnDragEnter(&object_, keys, client) & allowed_;
      }
      return;
    }
    if (target_ != nullptr) effect_ = target_->OnDragOver(&object_, keys, client) & allowed_;
  }

  void Leave() {
    if (target_ != nullptr) target_->OnDragLeave();
    // The backend hears a leave only if the last move was over a foreign window.
    if (foreign_) CurrentDisplay().ForeignDragLeave();
    target_ = nullptr;
    foreign_ = false;
    effect_ = DROPEFFECT_NONE;
  }

  void Drop(POINT screen, uint32_t keys) {
    finished_ = true;
    // A release before the drag started is a plain click, and the result stays DROPEFFECT_NONE.
    if (!started_) return;
    // The final position goes through Move first, so the drop point's target has been entered and
    // its effect is current.
    Move(screen, keys | MK_LBUTTON);
    // The other program's answer may still be on its way: it decides.
    if (foreign_) {
      foreign_ = false;
      result_ = CurrentDisplay().ForeignDrop() & allowed_;
      return;
    }
    if (target_ == nullptr) {
      Leave();
      return;
    }
    // A target that refused every effect is told the drag left instead of being given a drop.
    if (effect_ == DROPEFFECT_NONE) {
      Leave();
      return;
    }
    POINT client = screen;
    ScreenToClient(target_->Window(), &client);
    COleDropTarget* target = target_;
    // Cleared before OnDrop, so this target gets the drop and no OnDragLeave afterwards.
    target_ = nullptr;
    // The result stays DROPEFFECT_NONE when the target reports the drop failed.
    if (target->OnDrop(&object_, effect_, client)) result_ = effect_;
  }

  void Cancel() {
    finished_ = true;
    Leave();
  }

  const DragData* data_;
  // Initialized from `data_`, which is declared just above it; reordering the two would hand it an
  // unset pointer.
  COleDataObject object_{data_};
  DROPEFFECT allowed_;
  RECT startRect_{};
  bool started_;
  bool finished_ = false;
  HWND sink_ = kNoWindow;
  COleDropTarget* target_ = nullptr;
  // Over another program's window rather than ours.
  bool foreign_ = false;
  DROPEFFECT effect_ = DROPEFFECT_NONE;
  DROPEFFECT result_ = DROPEFFECT_NONE;
  POINT last_{};
};

}  // namespace

// Returns null when there is no data or the format is missing. Otherwise the file reads its own
// copy of the bytes.
std::unique_ptr<CFile> COleDataObject::GetFileData(uint32_t format) const {
  if (data_ == nullptr) return nullptr;
  std::optional<std::vector<uint8_t>> bytes = data_->Bytes(format);
  if (!bytes) return nullptr;
  return std::make_unique<CDropDataFile>(std::move(*bytes));
}

// ---- The data source

COleDataSource::~COleDataSource() { Release(); }

void COleDataSource::CacheGlobalData(uint32_t format, HGLOBAL block) {
  // The source takes ownership of `block`. Caching a format again frees the old block and keeps
  // the new one.
  auto [at, added] = blocks_.emplace(format, block);
  if (!added) {
    GlobalFree(at->second);
    at->second = block;
  }
}

bool COleDataSource::HasFormat(uint32_t format) const { return blocks_.contains(format); }

std::vector<uint32_t> COleDataSource::Formats() const {
  std::vector<uint32_t> formats;
  for (const auto& [format, block] : blocks_) formats.push_back(format);
  return formats;
}

std::optional<std::vector<uint8_t>> COleDataSource::Bytes(uint32_t format) const {
  const auto at = blocks_.find(format);
  if (at == blocks_.end()) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(at->second));
  if (bytes == nullptr) return std::nullopt;
  // Copies the block's whole allocated size, which may be larger than what was written into it.
  std::vector<uint8_t> copy(bytes, bytes + GlobalSize(at->second));
  GlobalUnlock(at->second);
  return copy;
}

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed, const RECT* startRect) {
  DragLoop loop(*this, allowed, startRect);
  return loop.Run();
}

void COleDataSource::Release() {
  for (const auto& [format, block] : blocks_) GlobalFree(block);
  blocks_.clear();
}

// ---- Drop targets

COleDropTarget::~COleDropTarget() { Revoke(); }

// Fails for kNoWindow, for a target already registered, and for a window that already has a
// target, so a window has at most one target and a target at most one window.
bool COleDropTarget::Register(HWND window) {
  if (window == kNoWindow || window_ != kNoWindow) return false;
  DropTargets& table = Targets();
  const std::lock_guard<std::mutex> hold(table.lock);
  if (!table.targets.emplace(window, this).second) return false;
  window_ = window;
  return true;
}

void COleDropTarget::Revoke() {
  if (window_ == kNoWindow) return;
  DropTargets& table = Targets();
  const std::lock_guard<std::mutex> hold(table.lock);
  table.targets.erase(window_);
  window_ = kNoWindow;
}

COleDropTarget* FindDropTarget(HWND window) {
  DropTargets& table = Targets();
  const std::lock_guard<std::mutex> hold(table.lock);
  // Walks from the window up through its parents, and the nearest registered one wins.
  for (HWND at = window; at != kNoWindow; at = GetParent(at)) {
    const auto found = table.targets.find(at);
    if (found != table.targets.end()) return found->second;
  }
  return nullptr;
}

}  // namespace platform
