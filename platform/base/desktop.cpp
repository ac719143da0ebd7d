#include "platform/desktop.h"

#include <cstdlib>

namespace platform {

namespace {

// The two owner pointers: the process's current desktop, and each thread's
// link to its state on the desktop it last used.
std::atomic<Desktop*> currentDesktop{nullptr};

struct ThreadLink {
  std::weak_ptr<UiThread> thread;
  ~ThreadLink() {
    if (const std::shared_ptr<UiThread> ending = thread.lock()) {
      thread.reset();
      ending->desktop().ReleaseThread(ending->id());
    }
  }
};
thread_local ThreadLink threadLink;

void DeleteProcessDesktop() { delete currentDesktop.load(); }

}  // namespace

// Every desktop but the process's own is built inside another, so that
// services set up before it (the process's fonts, the memory a static
// buffer holds) outlive it.
Desktop::Desktop() : parent_(&Current()) { currentDesktop.store(this); }

Desktop::Desktop(ProcessDesktop) : parent_(nullptr) {}

Desktop::~Desktop() {
  // The threads' state goes first (their queues leave the directory), then
  // the shared state, while this desktop is still the current one; a
  // destructor that reaches for a thread's state again is served and
  // cleared once more.
  ClearThreads();
  slots_.Clear();
  ClearThreads();
  Desktop* self = this;
  currentDesktop.compare_exchange_strong(self, parent_);
}

void Desktop::ClearThreads() {
  std::unordered_map<std::thread::id, std::shared_ptr<UiThread>> threads;
  {
    std::lock_guard lock(threadsMutex_);
    threads.swap(threads_);
  }
  for (auto& [id, thread] : threads) thread->Clear();
}

Desktop& Desktop::Current() {
  if (Desktop* desktop = currentDesktop.load(std::memory_order_acquire)) return *desktop;
  // The process's own desktop, made by whichever thread comes first.
  auto* made = new Desktop(kProcessDesktop);
  Desktop* expected = nullptr;
  if (currentDesktop.compare_exchange_strong(expected, made)) {
    std::atexit(DeleteProcessDesktop);
    return *made;
  }
  delete made;
  return *expected;
}

UiThread& Desktop::ThisThread() {
  const std::thread::id id = std::this_thread::get_id();
  std::shared_ptr<UiThread> thread;
  {
    std::lock_guard lock(threadsMutex_);
    std::shared_ptr<UiThread>& slot = threads_[id];
    if (!slot) slot = std::make_shared<UiThread>(*this, id);
    thread = slot;
  }
  threadLink.thread = thread;
  return *thread;
}

void Desktop::ReleaseThread(std::thread::id id) {
  std::shared_ptr<UiThread> ending;
  {
    std::lock_guard lock(threadsMutex_);
    const auto it = threads_.find(id);
    if (it == threads_.end()) return;
    ending = std::move(it->second);
    threads_.erase(it);
  }
  ending->Clear();
}

UiThread& UiThread::Current() {
  Desktop& desktop = Desktop::Current();
  if (const std::shared_ptr<UiThread> linked = threadLink.thread.lock();
      linked && &linked->desktop() == &desktop) {
    return *linked;
  }
  return desktop.ThisThread();
}

}  // namespace platform
