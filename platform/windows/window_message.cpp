/*
 * Carries Windows-style messages between window procedures on per-thread queues. A send to a
 * window of the calling thread calls its procedure at once; a send to another thread's window
 * queues a SentMessage there and waits, handling sends made to this thread meanwhile, while
 * SendScope marks which send a handler serves. Posts go to the queue of the window's thread.
 * PeekMessage delivers sends first, then takes posted, input and paint messages, reads display
 * events, and only then hands out due timers; GetMessage alternates it with waits bounded by the
 * next timer.
 */
#include "platform/window_message.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "platform/caret.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/desktop.h"
#include "platform/display_backend.h"
#include "platform/imm.h"
#include "platform/input_idle.h"
#include "platform/input_queue.h"
#include "platform/message_queue.h"
#include "platform/paint_queue.h"
#include "platform/timers.h"
#include "platform/window_tree.h"

namespace platform {

namespace {

// The timeout given to the queue's Wait when nothing bounds the wait.
constexpr int kWaitWithoutLimit = -1;

// The cross-thread send this thread is handling, for InSendMessage and
// ReplyMessage; null while it handles its own messages.
struct SendOfThread {
  static constexpr ThreadSlot kSlot = ThreadSlot::kSentMessage;
  SentMessage* handling = nullptr;
};

// A reference to the current UI thread's slot, so SendScope can set it and put it back.
SentMessage*& HandlingSend() { return UiThread::Current().Get<SendOfThread>().handling; }

// Marks a send as the one being handled for the scope's life and restores the previous mark on
// exit, so nested handling unwinds to the outer send.
class SendScope {
 public:
  explicit SendScope(SentMessage* sent) : handling_(HandlingSend()), previous_(handling_) {
    handling_ = sent;
  }
  ~SendScope() { handling_ = previous_; }
  SendScope(const SendScope&) = delete;
  SendScope& operator=(const SendScope&) = delete;

 private:
  SentMessage*& handling_;
  SentMessage* previous_;
};

// Clears the mark during a direct call, so within it InSendMessage is false and ReplyMessage
// cannot complete an outer cross-thread send.
LRESULT CallOnThisThread(WNDPROC proc, const MSG& msg) {
  const SendScope scope(nullptr);
  return CallWindowProc(proc, msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// A window gone since the send was queued gets result 0, but the send is still completed so its
// sender stops waiting.
void HandleSent(const std::shared_ptr<SentMessage>& sent) {
  const std::optional<WindowTarget> target = TargetOf(sent->msg.hwnd);
  LRESULT result = 0;
  if (target) {
    const SendScope scope(sent.get());
    const MSG& msg = sent->msg;
    result = CallWindowProc(target->proc, msg.hwnd, msg.message, msg.wParam, msg.lParam);
  }
  ThreadMessageQueue::Complete(*sent, result);
}

void DeliverSentMessages() {
  while (const std::shared_ptr<SentMessage> sent = CurrentQueue()->TakeSent()) HandleSent(sent);
}

// Handles sends addressed to this thread while waiting; without that, two threads sending to each
// other would each wait for the other forever. The second check skips the wait when the send
// finished while those were handled.
LRESULT SendToOtherThread(const WindowTarget& target, const MSG& msg) {
  ThreadMessageQueue& own = *CurrentQueue();
  const auto sent = std::make_shared<SentMessage>();
  sent->msg = msg;
  sent->senderQueue = CurrentQueue();
  target.queue->PushSent(sent);
  // The window may have gone between looking it up and queueing.
  if (!IsWindow(msg.hwnd)) target.queue->CancelSentTo(msg.hwnd);
  while (!own.IsDone(*sent)) {
    DeliverSentMessages();
    if (own.IsDone(*sent)) break;
    own.Wait(CurrentDisplay().EventDescriptor(), kWaitWithoutLimit);
  }
  return sent->result;
}

// Numbers message names per desktop, ignoring case: "MyMsg" and "mymsg" get one number. Numbers
// run up from kFirstRegisteredMessage; past kLastRegisteredMessage a new name gets 0 and is not
// recorded. NameOf gives the spelling first registered.
class RegisteredMessages {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kRegisteredMessages;

  UINT Register(const char* name) {
    if (name == nullptr || *name == '\0') return 0;
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::lock_guard lock(mutex_);
    const auto it = numbers_.find(folded);
    if (it != numbers_.end()) return it->second;
    if (next_ > kLastRegisteredMessage) return 0;
    numbers_[folded] = next_;
    names_[next_] = name;
    return next_++;
  }
  std::string NameOf(UINT message) {
    std::lock_guard lock(mutex_);
    const auto it = names_.find(message);
    return it == names_.end() ? std::string() : it->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, UINT> numbers_;
  std::map<UINT, std::string> names_;
  UINT next_ = kFirstRegisteredMessage;
};

}  // namespace

// An unknown window gives 0; a window of this thread's queue is called directly, any other through
// its own thread.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::optional<WindowTarget> target = TargetOf(window);
  if (!target) return 0;
  const MSG msg{window, message, wParam, lParam};
  if (target->queue == CurrentQueue()) return CallOnThisThread(target->proc, msg);
  return SendToOtherThread(*target, msg);
}

// True only while a cross-thread send's handler runs, not inside a direct call made from it.
bool InSendMessage() { return HandlingSend() != nullptr; }

// Lets the sender resume with this result before the handler returns; false outside a cross-thread
// send.
bool ReplyMessage(LRESULT result) {
  SentMessage* const handling = HandlingSend();
  if (handling == nullptr) return false;
  ThreadMessageQueue::Complete(*handling, result);
  return true;
}

// kNoWindow posts a thread message to the calling thread's own queue.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == kNoWindow) {
    PostThreadMessage(message, wParam, lParam);
    return true;
  }
  const std::optional<WindowTarget> target = TargetOf(window);
  if (!target) return false;
  target->queue->Post(MSG{window, message, wParam, lParam});
  return true;
}

void PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  CurrentQueue()->Post(MSG{kNoWindow, message, wParam, lParam});
}

bool PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::shared_ptr<ThreadMessageQueue> queue = QueueOfThread(threadId);
  if (!queue) return false;
  queue->Post(MSG{kNoWindow, message, wParam, lParam});
  return true;
}

void PostQuitMessage(int exitCode) { CurrentQueue()->PostQuit(exitCode); }

DWORD GetCurrentThreadId() { return CurrentQueue()->threadId(); }

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
  const std::optional<WindowTarget> target = TargetOf(window);
  if (!target) return 0;
  if (processId != nullptr) *processId = static_cast<DWORD>(getpid());
  return target->queue->threadId();
}

namespace {

RegisteredMessages& Registered() { return Desktop::Current().Get<RegisteredMessages>(); }

}  // namespace

UINT RegisterWindowMessage(const char* name) { return Registered().Register(name); }

std::string RegisteredMessageName(UINT message) { return Registered().NameOf(message); }

// A window timer is set only from the window's own thread: an unknown window or one of another
// thread gives 0. kNoWindow skips the check.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window != kNoWindow) {
    const std::optional<WindowTarget> target = TargetOf(window);
    if (!target || target->queue != CurrentQueue()) return 0;
  }
  return CurrentTimers().Set(window, id, elapse, proc);
}

bool KillTimer(HWND window, UINT_PTR id) { return CurrentTimers().Kill(window, id); }

namespace {

// Sources are tried in the order posted, input, paint; the first match fills msg. Paint messages
// take no removing flag.
bool TakeBeforeTimers(MSG* msg, HWND window, UINT first, UINT last, bool removing) {
  return CurrentQueue()->TakePosted(msg, window, first, last, removing) ||
         TakeInput(msg, window, first, last, removing) || TakePaint(msg, window, first, last);
}

bool TakeMessage(MSG* msg, HWND window, UINT first, UINT last, bool removing) {
  return TakeBeforeTimers(msg, window, first, last, removing) ||
         CurrentTimers().TakeDue(msg, window, first, last, removing);
}

}  // namespace

bool PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  // Sends are delivered before anything is taken, so a waiting sender is not held behind this
  // thread's posted work.
  DeliverSentMessages();
  const bool removing = (remove & PM_REMOVE) != 0;
  if (TakeBeforeTimers(msg, window, first, last, removing)) return true;
  // The display's events are read before a due timer is handed out: a step
  // that outlasts its timer's period leaves the timer due at once, and the
  // keys typed meanwhile would wait for all the steps. Not before the
  // paints, though: a window's first paint may be what readies it for keys
  // (the word processor's view attaches its editing surface then). The
  // display may also hold events already read, where its descriptor no
  // longer shows them (a clipboard question answered while keys came in).
  CurrentDisplay().HandleEvents();
  return TakeMessage(msg, window, first, last, removing);
}

// Looks without removing for a WM_KEYDOWN in the queues, or a key press the display has not yet
// turned into a message.
bool KeyDownWaiting(HWND window) {
  MSG waiting;
  return TakeMessage(&waiting, window, WM_KEYDOWN, WM_KEYDOWN, false) ||
         CurrentDisplay().KeyPressWaiting();
}

namespace {

// Reports input idle, then waits on the queue and the display's descriptor for the shorter of
// limit and the next timer, handling display events after each wait so they become messages. With
// limit 500 and a timer due in 120 it waits 120; with neither it waits without limit.
void WaitWithLimit(std::optional<uint32_t> limit) {
  ReportInputIdle();
  DisplayBackend& display = CurrentDisplay();
  const auto wait = [&display](int timeoutMs) {
    CurrentQueue()->Wait(display.EventDescriptor(), timeoutMs);
    display.HandleEvents();
  };
  const std::optional<uint32_t> untilTimer = CurrentTimers().UntilNext();
  if (untilTimer && (!limit || *untilTimer < *limit)) limit = untilTimer;
  if (limit) {
    ProcessClock().WaitForEvents(*limit, wait);
  } else {
    wait(kWaitWithoutLimit);
  }
}

}  // namespace

bool WaitMessage() {
  WaitWithLimit(std::nullopt);
  return true;
}

void WaitMessageFor(uint32_t milliseconds) { WaitWithLimit(milliseconds); }

// Returns 0 for WM_QUIT and 1 otherwise; msg may be null to drop the message.
int GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
  MSG taken;
  while (!PeekMessage(&taken, window, first, last, PM_REMOVE)) WaitMessage();
  if (msg != nullptr) *msg = taken;
  return taken.message == WM_QUIT ? 0 : 1;
}

bool TranslateMessage(const MSG* msg) { return msg != nullptr && TranslateKey(*msg); }

LRESULT DispatchMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  // A WM_TIMER whose lParam is set carries a TIMERPROC there, called instead of the window
  // procedure, with the tick count as its last argument.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (msg->hwnd == kNoWindow) return 0;
  const std::optional<WindowTarget> target = TargetOf(msg->hwnd);
  if (!target) return 0;
  return CallOnThisThread(target->proc, *msg);
}

}  // namespace platform
