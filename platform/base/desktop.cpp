#include "platform/desktop.h"

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// The two owners: the process's current desktop, and each thread's link to
// its state on the desktop it last used.
//
// Every call into the window system asks for its thread's state, so the
// link also keeps a plain pointer to it with the generation it was taken
// at. The generation moves whenever the current desktop changes or any
// thread's state on any desktop goes, so an unchanged generation proves the
// pointer still names live state on the current desktop, even where a new
// desktop took the address of one gone.
struct Owner {
  std::atomic<Desktop*> current{nullptr};
  // Starts above the links' zero, so that a new thread's link is stale.
  std::atomic<std::uint64_t> generation{1};

  void Moved() { generation.fetch_add(1, std::memory_order_acq_rel); }
};
constinit Owner owner;

struct ThreadLink {
  std::weak_ptr<UiThread> thread;
  UiThread* cached = nullptr;
  std::uint64_t cachedGeneration = 0;
  ~ThreadLink() {
    cached = nullptr;
    cachedGeneration = 0;
    if (const std::shared_ptr<UiThread> ending = thread.lock()) {
      thread.reset();
      ending->desktop().ReleaseThread(ending->id());
    }
  }
};
thread_local ThreadLink threadLink;

void DeleteProcessDesktop() { delete owner.current.load(); }

}  // namespace

// Every desktop but the process's own is built inside another, so that
// services set up before it (the process's fonts, the memory a static
// buffer holds) outlive it.
Desktop::Desktop() : parent_(&Current()) {
  owner.current.store(this, std::memory_order_release);
  owner.Moved();
}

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
  owner.current.compare_exchange_strong(self, parent_);
  owner.Moved();
}

void Desktop::ClearThreads() {
  std::unordered_map<std::thread::id, std::shared_ptr<UiThread>> threads;
  {
    std::lock_guard lock(threadsMutex_);
    threads.swap(threads_);
  }
  for (auto& [id, thread] : threads) thread->Clear();
  owner.Moved();
}

Desktop& Desktop::Current() {
  if (Desktop* desktop = owner.current.load(std::memory_order_acquire)) return *desktop;
  // The process's own desktop, made by whichever thread comes first.
  auto* made = new Desktop(kProcessDesktop);
  Desktop* expected = nullptr;
  if (owner.current.compare_exchange_strong(expected, made)) {
    owner.Moved();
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
  owner.Moved();
}

UiThread& UiThread::Current() {
  ThreadLink& link = threadLink;
  // Read before the desktop, so that a change while this call looks is
  // left for the next call to see.
  const std::uint64_t generation = owner.generation.load(std::memory_order_acquire);
  if (link.cachedGeneration == generation) return *link.cached;
  Desktop& desktop = Desktop::Current();
  UiThread* current = nullptr;
  if (const std::shared_ptr<UiThread> linked = link.thread.lock();
      linked && &linked->desktop() == &desktop) {
    current = linked.get();
  } else {
    current = &desktop.ThisThread();
  }
  link.cached = current;
  link.cachedGeneration = generation;
  return *current;
}

}  // namespace platform
