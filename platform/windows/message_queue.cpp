/*
 * Emulates per-thread Windows message queues over eventfd and poll. Each queue holds posted
 * messages, a pending quit, and messages sent by other threads. A directory on the desktop maps
 * thread ids to queues for PostThreadMessage. Each thread's queue is made on first use and is
 * dropped from the directory and closed when the thread's state goes. Post, PostQuit, PushSent and
 * Complete write the queue's eventfd through Wake, so the owning thread's Wait returns.
 */
#include "platform/message_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/desktop.h"

namespace platform {

namespace {

// Every thread's queue by thread id, so that PostThreadMessage finds it.
class QueueDirectory {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kQueueDirectory;

  // Ids start at 1 and rise on each call, shared by all threads of the desktop.
  DWORD NextThreadId() { return nextThreadId_++; }
  void Add(const std::shared_ptr<ThreadMessageQueue>& queue) {
    std::lock_guard lock(mutex_);
    queues_[queue->threadId()] = queue;
  }
  void Remove(DWORD threadId) {
    std::lock_guard lock(mutex_);
    queues_.erase(threadId);
  }
  void WakeAll() {
    std::lock_guard lock(mutex_);
    // Queues whose owners are gone have expired weak pointers and are skipped.
    for (const auto& [id, weak] : queues_) {
      if (const std::shared_ptr<ThreadMessageQueue> queue = weak.lock()) queue->Wake();
    }
  }
  std::shared_ptr<ThreadMessageQueue> Find(DWORD threadId) {
    std::lock_guard lock(mutex_);
    const auto it = queues_.find(threadId);
    return it == queues_.end() ? nullptr : it->second.lock();
  }

 private:
  std::mutex mutex_;
  // Weak pointers, so the directory does not keep a queue alive.
  std::unordered_map<DWORD, std::weak_ptr<ThreadMessageQueue>> queues_;
  std::atomic<DWORD> nextThreadId_{1};
};

QueueDirectory& Directory() { return Desktop::Current().Get<QueueDirectory>(); }

// Forgets the thread's queue in the directory when the thread's state goes.
struct ThreadQueueHolder {
  static constexpr ThreadSlot kSlot = ThreadSlot::kQueue;

  // Declared before `queue`, whose initializer uses it; swapping the two would read an unset
  // reference.
  QueueDirectory& directory = Directory();
  std::shared_ptr<ThreadMessageQueue> queue =
      std::make_shared<ThreadMessageQueue>(directory.NextThreadId());
  ThreadQueueHolder() { directory.Add(queue); }
  // The queue leaves the directory first, then Close answers senders still waiting, so none is
  // left blocked.
  ~ThreadQueueHolder() {
    directory.Remove(queue->threadId());
    queue->Close();
  }
};

}  // namespace

ThreadMessageQueue::ThreadMessageQueue(DWORD threadId)
    : threadId_(threadId), wakeDescriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ThreadMessageQueue::~ThreadMessageQueue() {
  if (wakeDescriptor_ >= 0) close(wakeDescriptor_);
}

// kThreadMessagesOnly matches only messages with no window and kNoWindow matches any window. A
// range of 0 to 0 matches every message, for example first 0 and last 0 lets WM_PAINT through.
bool ThreadMessageQueue::Passes(const MSG& msg, HWND window, UINT first, UINT last) {
  if (window == kThreadMessagesOnly) {
    if (msg.hwnd != kNoWindow) return false;
  } else if (window != kNoWindow && msg.hwnd != window) {
    return false;
  }
  if (first == 0 && last == 0) return true;
  return msg.message >= first && msg.message <= last;
}

void ThreadMessageQueue::Post(const MSG& msg) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(msg);
  }
  Wake();
}

// The messages go ahead of everything already posted and keep their own order.
void ThreadMessageQueue::PostFirst(const std::vector<MSG>& messages) {
  {
    std::lock_guard lock(mutex_);
    posted_.insert(posted_.begin(), messages.begin(), messages.end());
  }
  Wake();
}

void ThreadMessageQueue::PostQuit(int exitCode) {
  {
    std::lock_guard lock(mutex_);
    quitPending_ = true;
    quitCode_ = exitCode;
  }
  Wake();
}

// Returns the oldest posted message that passes. A pending quit is offered only when no posted
// message passes, so WM_QUIT comes after them. With `remove` false the message stays, and a null
// `msg` only asks whether one passes.
bool ThreadMessageQueue::TakePosted(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
  std::lock_guard lock(mutex_);
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (!Passes(*it, window, first, last)) continue;
    if (msg != nullptr) *msg = *it;
    if (remove) posted_.erase(it);
    return true;
  }
  // Built from the flag each time, so a quit occupies no slot in `posted_`.
  const MSG quit{kNoWindow, WM_QUIT, static_cast<WPARAM>(quitCode_), 0};
  if (!quitPending_ || !Passes(quit, kNoWindow, first, last)) return false;
  if (msg != nullptr) *msg = quit;
  if (remove) quitPending_ = false;
  return true;
}

bool ThreadMessageQueue::HasPosted(UINT first, UINT last) {
  return TakePosted(nullptr, kNoWindow, first, last, false);
}

// A closed queue will never take the message, so it is completed at once with result 0 and its
// sender stops waiting.
void ThreadMessageQueue::PushSent(const std::shared_ptr<SentMessage>& sent) {
  {
    std::lock_guard lock(mutex_);
    if (!closed_) {
      sent_.push_back(sent);
      Wake();
      return;
    }
  }
  // Called after the lock is released, because Complete locks the sender's mutex, which may be
  // this queue's own.
  Complete(*sent, 0);
}

void ThreadMessageQueue::Close() {
  std::deque<std::shared_ptr<SentMessage>> waiting;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // Swapped out under the lock and completed outside it, for the same reason as in PushSent.
    waiting.swap(sent_);
  }
  for (const auto& sent : waiting) Complete(*sent, 0);
}

std::shared_ptr<SentMessage> ThreadMessageQueue::TakeSent() {
  std::lock_guard lock(mutex_);
  if (sent_.empty()) return nullptr;
  std::shared_ptr<SentMessage> sent = sent_.front();
  sent_.pop_front();
  return sent;
}

// Every queued sent message for the window is answered with 0 and removed, keeping the order of
// the rest.
void ThreadMessageQueue::CancelSentTo(HWND window) {
  std::vector<std::shared_ptr<SentMessage>> cancelled;
  {
    std::lock_guard lock(mutex_);
    const auto target = [window](const std::shared_ptr<SentMessage>& s) {
      return s->msg.hwnd == window;
    };
    std::copy_if(sent_.begin(), sent_.end(), std::back_inserter(cancelled), target);
    sent_.erase(std::remove_if(sent_.begin(), sent_.end(), target), sent_.end());
  }
  for (const auto& sent : cancelled) Complete(*sent, 0);
}

// `done` and `result` are guarded by the sender's mutex, not this queue's. The first completion
// wins, and later ones, for example a cancel after a real answer, return without waking anyone.
void ThreadMessageQueue::Complete(SentMessage& sent, LRESULT result) {
  const std::shared_ptr<ThreadMessageQueue> sender = sent.senderQueue;
  {
    std::lock_guard lock(sender->mutex_);
    if (sent.done) return;
    sent.result = result;
    sent.done = true;
  }
  sender->Wake();
}

// Locks this queue's mutex, so it must be called on the sender's queue, whose mutex guards `done`.
bool ThreadMessageQueue::IsDone(const SentMessage& sent) {
  std::lock_guard lock(mutex_);
  return sent.done;
}

// A negative `otherDescriptor` polls only the wake descriptor. The eventfd counter is read back to
// zero, so several Wakes since the last wait give one return and the next Wait blocks again.
void ThreadMessageQueue::Wait(int otherDescriptor, int timeoutMs) {
  pollfd descriptors[] = {{wakeDescriptor_, POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
  const nfds_t count = otherDescriptor >= 0 ? 2 : 1;
  if (poll(descriptors, count, timeoutMs) > 0 && (descriptors[0].revents & POLLIN) != 0) {
    eventfd_t drained = 0;
    eventfd_read(wakeDescriptor_, &drained);
  }
}

void ThreadMessageQueue::Wake() { eventfd_write(wakeDescriptor_, 1); }

// The first call on a thread makes the thread's holder, which creates and registers the queue.
const std::shared_ptr<ThreadMessageQueue>& CurrentQueue() {
  return UiThread::Current().Get<ThreadQueueHolder>().queue;
}

void WakeAllQueues() { Directory().WakeAll(); }

std::shared_ptr<ThreadMessageQueue> QueueOfThread(DWORD threadId) {
  return Directory().Find(threadId);
}

}  // namespace platform
