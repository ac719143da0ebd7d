/*
 * Starts and stops the word-processing engine and routes its command groups. Start builds the
 * document root, the page table and the page-number object, and hands the notifier's window and
 * mask on to the root. Stop clears them again and sends a stopped notification. Each edit or table
 * command first takes the command lock. It then settles deferred caret and snapshot records and
 * finishes pending opening and layout work. Only then does it run, with the running flag raised
 * for that group's codes. The notify commands keep the notifier and the root's notify settings in
 * step.
 */
#include "engine/wp_ctrl.h"

#include "platform/system_info.h"

namespace {

// The codes of each group that set the running flag on entry.
bool SetsRunningFlag(int group, int code) {
  constexpr int kTextEditGroup = 1;
  constexpr int kTableEditGroup = 2;
  switch (group) {
    case kTextEditGroup:
      // The bounds are exclusive below and inclusive above: the flag is set for codes 3201 to 3220
      // and 3501 to 3514, so 3200 does not set it and 3220 does.
      return (code > 3200 && code <= 3220) || (code > 3500 && code <= 3514);
    case kTableEditGroup:
      // Table codes 7001 to 7007 set the flag; 7000 does not.
      return code > 7000 && code <= 7007;
    default:
      return false;
  }
}

PageNumberDevice DefaultPageNumberDevice() {
  PageNumberDevice device;
  // The device starts from the system's window colours at zoom 1 until SetColours replaces it.
  device.textColour = platform::GetSysColor(platform::COLOR_WINDOWTEXT);
  device.backgroundColour = platform::GetSysColor(platform::COLOR_WINDOW);
  device.zoom = 1;
  return device;
}

// Sets the running flag for one dispatcher call and gives back on every
// way out what it was before: a query sent from a notification handler in
// the middle of an edit must not switch off the edit's guard.
class RunningScope {
 public:
  // MarkEditRunning reads the old value before it may raise the flag. A nested call whose code is
  // outside the set therefore leaves the flag raised, and the outer scope later puts back the
  // value it found.
  RunningScope(CVedWpCtrl& engine, int group, int code)
      : engine_(engine), previous_(engine.MarkEditRunning(group, code)) {}
  ~RunningScope() { engine_.EndEditRunning(previous_); }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  CVedWpCtrl& engine_;
  int previous_;
};

// These must keep the same values as the group constants inside SetsRunningFlag, which EditCommand
// and TableCommand pass on through RunningScope.
constexpr int kTextEditGroup = 1;
constexpr int kTableEditGroup = 2;

}  // namespace

// The undo list is bound to this engine.
CVedWpCtrl::CVedWpCtrl() : pageNumberDevice_(DefaultPageNumberDevice()) { undo_.Bind(this); }

CVedWpCtrl::~CVedWpCtrl() {
  // Stop runs here only for a started engine, so a destroyed unstarted engine sends no stopped
  // notification.
  if (started_ != 0) Stop();
}

platform::HDC CVedWpCtrl::ReferenceDC() const {
  // A DC the engine created itself wins over a borrowed one.
  return ownReferenceDC_ != nullptr ? ownReferenceDC_.get() : givenReferenceDC_;
}

void CVedWpCtrl::SetReferenceDC(int mode, platform::HDC dc) {
  constexpr int kForget = 0;
  constexpr int kOwn = 1;
  // Both sources are cleared first, so at most one is ever held. Mode 0 leaves none. Any other
  // mode except 1, when given a non-null dc, borrows that dc without owning it. Mode 1, or a null
  // dc, makes an own DC.
  ownReferenceDC_.reset();
  givenReferenceDC_ = nullptr;
  if (mode == kForget) return;
  if (mode != kOwn && dc != nullptr) {
    givenReferenceDC_ = dc;
    return;
  }
  // The display's measuring DC: a small image at the screen resolution.
  ownReferenceDC_ = platform::CreateImageDC(1, 1);
}

int CVedWpCtrl::Start() {
  // Starting an already started engine does nothing and reports success.
  if (started_ != 0) return 1;
  SetReferenceDC(1, nullptr);
  root_ = std::make_unique<CDocBunsObj>();
  // If StartUp fails, started_ stays 0 while root_ and the own DC remain, so the next Start builds
  // both again.
  if (root_->StartUp() == 0) return 0;
  root_->SetNotifyWindow(notifier_.GetWindow());
  // The root never sees the engine-only bits of the mask.
  root_->SetNotifyMask(notifier_.GetMask() & ~kEngineOnlyMask);
  pageTable_ = std::make_unique<CVedPageTable>();
  pageTable_->Attach(root_.get());
  pageNumber_ = std::make_unique<CVedPageNumber>();
  started_ = 1;
  return 1;
}

int CVedWpCtrl::Stop() {
  int result = 1;
  openingText_.clear();
  if (root_ != nullptr) {
    // A failed Clear makes the result 0, but teardown still goes on to the end.
    if (root_->Clear() == 0) result = 0;
    root_.reset();
  }
  if (pageTable_ != nullptr) {
    pageTable_->Detach();
    pageTable_.reset();
  }
  pageNumber_.reset();
  SetReferenceDC(0, nullptr);
  started_ = 0;
  Notify(WM_WPC_STOPPED, 0, 0);
  return result;
}

int CVedWpCtrl::MarkEditRunning(int group, int code) {
  const int previous = editRunning_;
  // Here the flag is only ever raised; EndEditRunning alone lowers it, by restoring the saved
  // value.
  if (SetsRunningFlag(group, code)) editRunning_ = 1;
  return previous;
}

void CVedWpCtrl::EndEditRunning(int previous) { editRunning_ = previous; }

platform::LRESULT CVedWpCtrl::Notify(platform::UINT message, platform::WPARAM wParam,
                                     platform::LPARAM lParam) {
  return notifier_.Notify(message, wParam, lParam);
}

int CVedWpCtrl::EditCommand(int code, intptr_t arg, intptr_t value) {
  std::lock_guard lock(commandLock_);
  // A replacement made by the user's own command (not replayed) leaves
  // a snapshot of its own whenever it changes the document.
  if (code == WPC_REPLACE_SELECTION && arg != 0 && replayState_ == kReplayIdle) {
    SettleDeferredRecordsForReplacement();
  } else if (code != WPC_FIND && code != WPC_FIND_NEXT) {
    SettleDeferredRecords();
  }
  FinishOpeningFor(code, arg);
  FinishLayoutFor(code, arg);
  // The scope opens after settling and finishing, so only the command itself runs under the
  // running flag.
  RunningScope running(*this, kTextEditGroup, code);
  return RunLayingOutNearCaret(code, arg, value);
}

intptr_t CVedWpCtrl::TableCommand(int code, int arg, intptr_t value) {
  std::lock_guard lock(commandLock_);
  SettleDeferredRecords();
  FinishOpeningFor(code, 0);
  FinishLayoutFor(code, 0);
  RunningScope running(*this, kTableEditGroup, code);
  return HandleTableCommand(code, arg, value);
}

int CVedWpCtrl::NotifyCommand(int code, intptr_t arg) {
  std::lock_guard lock(commandLock_);
  switch (code) {
    case WPC_SET_NOTIFY_WINDOW: {
      const auto window = static_cast<platform::HWND>(arg);
      notifier_.SetWindow(window);
      // Before Start there is no root, so the window is only stored and the result is 0.
      return root_ != nullptr ? static_cast<int>(root_->SetNotifyWindow(window)) : 0;
    }
    case WPC_GET_NOTIFY_WINDOW:
      return static_cast<int>(notifier_.GetWindow());
    case WPC_SET_NOTIFY_MASK: {
      const auto mask = static_cast<uint32_t>(arg);
      // The root gets the mask without the engine-only bits, while the notifier keeps the full
      // mask, and its result is returned.
      if (root_ != nullptr) root_->SetNotifyMask(mask & ~kEngineOnlyMask);
      return static_cast<int>(notifier_.SetMask(mask));
    }
    case WPC_GET_NOTIFY_MASK:
      return static_cast<int>(notifier_.GetMask());
    default:
      return 0;
  }
}
