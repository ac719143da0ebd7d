#include "platform/batch_run.h"

#include <atomic>

#include "platform/desktop.h"
#include "platform/display_backend.h"
#include "platform/message_loop.h"

namespace platform {

// Read by whichever thread shows a box, set by the start-up code or a test.
struct BatchRun {
  static constexpr DesktopSlot kSlot = DesktopSlot::kBatchRun;
  static constexpr bool kInherited = true;
  std::atomic<bool> batch{false};
};

void SetBatchRun(bool batch) { Desktop::Current().Own<BatchRun>().batch.store(batch); }

bool IsBatchRun() { return Desktop::Current().Get<BatchRun>().batch.load(); }

bool NoOneToAnswer() {
  return IsBatchRun() || (CurrentDisplay().EventDescriptor() < 0 && !HasIdleHook());
}

ScopedBatchRun::ScopedBatchRun(bool batch)
    : previous_(IsBatchRun()), place_(&Desktop::Current().Own<BatchRun>()) {
  place_->batch.store(batch);
}

ScopedBatchRun::~ScopedBatchRun() { place_->batch.store(previous_); }

}  // namespace platform
