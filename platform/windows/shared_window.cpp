/*
 * Lets calls on a window be made from another process. A process that shares a window listens on a
 * Unix seqpacket socket named from the window handle in the runtime folder. A caller sends one
 * fixed-size Request packet and reads back one int64 answer; a window this process shares itself
 * is served directly, with no socket. The server thread takes one caller at a time. Looking and
 * posting run on that thread, while other calls go to the window's owning thread through a hidden
 * courier window and SendMessage. Registered messages travel by name and are mapped back to a
 * number on the receiving side.
 */
#include "platform/shared_window.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <set>

#include "platform/desktop.h"
#include "platform/kernel_objects.h"
#include "platform/placement.h"
#include "platform/unix_socket.h"
#include "platform/window.h"

namespace platform {
namespace {

// The value is copied raw inside the packet, so both ends must list the calls in the same order.
enum class Call : uint32_t { kIsWindow, kIsIconic, kSetLong, kSend, kPost };

// One call, sent whole as one packet.
struct Request {
  Call call = Call::kIsWindow;
  HWND window = kNoWindow;
  UINT message = WM_NULL;
  int32_t index = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  // CallWindow fills this only for registered messages, and the server forces a terminator before
  // the name is read.
  char messageName[256] = {};  // a registered message's name, else empty
};

constexpr int kBacklog = 8;
// How long a connected caller may take to hand its call over.
constexpr int kReceiveTimeoutMs = 2000;
// The courier's one message: a call (wParam) to carry out on this thread.
constexpr UINT kCarryCall = WM_USER;

// The windows this process shares: calls on them stay in the process.
class SharedWindows {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kSharedWindow;

  bool Has(HWND window) {
    std::lock_guard lock(mutex_);
    return windows_.count(window) != 0;
  }
  void Add(HWND window) {
    std::lock_guard lock(mutex_);
    windows_.insert(window);
  }
  void Remove(HWND window) {
    std::lock_guard lock(mutex_);
    windows_.erase(window);
  }

 private:
  // Guards windows_, since Has is called from any calling thread while Share and the destructor
  // add and remove entries.
  std::mutex mutex_;
  std::set<HWND> windows_;
};

SharedWindows& Shared() { return Desktop::Current().Get<SharedWindows>(); }

bool SharedHere(HWND window) { return Shared().Has(window); }

// Returns nullopt when there is no runtime folder, or when the path would not fit sun_path with
// its terminator, so no shortened name is ever used. Both ends build the same path from the handle
// alone.
std::optional<std::string> SocketPath(HWND window) {
  const std::optional<std::string> folder = RuntimeFolder();
  if (!folder) return std::nullopt;
  char name[32];
  std::snprintf(name, sizeof name, "/window-%08X", window);
  std::string path = *folder + name;
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return std::nullopt;
  return path;
}

// A zero first byte means the message was sent by number; otherwise the name is registered here to
// get this process's number for it.
UINT LocalMessage(const Request& request) {
  if (request.messageName[0] == '\0') return request.message;
  return RegisterWindowMessage(request.messageName);
}

// Carried out by the thread that owns the window.
int64_t CarryOut(const Request& request) {
  // A window that no longer exists answers 0 to every call, which the bool wrappers read as false.
  if (!IsWindow(request.window)) return 0;
  switch (request.call) {
    case Call::kIsWindow:
      return 1;
    case Call::kIsIconic:
      return IsIconic(request.window) ? 1 : 0;
    case Call::kSetLong:
      return SetWindowLongPtr(request.window, request.index, request.lParam);
    case Call::kSend:
      return SendMessage(request.window, LocalMessage(request), request.wParam, request.lParam);
    case Call::kPost:
      return PostMessage(request.window, LocalMessage(request), request.wParam, request.lParam) ? 1
                                                                                                : 0;
  }
  return 0;
}

// The answer of the program that shares the window; nullopt when none
// does, or it ended before answering.
std::optional<int64_t> CallOtherProgram(const Request& request) {
  const std::optional<std::string> path = SocketPath(request.window);
  if (!path) return std::nullopt;
  const int fd = ConnectUnixSocket(*path, SOCK_SEQPACKET);
  if (fd < 0) return std::nullopt;
  std::optional<int64_t> answer;
  int64_t value = 0;
  // A short send or receive gives nullopt. This includes a server that closes the connection
  // without answering because the packet was of the wrong size or named another window.
  if (send(fd, &request, sizeof request, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof request) &&
      recv(fd, &value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) {
    answer = value;
  }
  close(fd);
  return answer;
}

// The request is taken by value so the message name can be written into this copy. A null window,
// or a sharer that cannot be reached, yields 0 like a real zero result.
int64_t CallWindow(Request request) {
  if (request.window == kNoWindow) return 0;
  if (SharedHere(request.window)) return CarryOut(request);
  if (request.message >= kFirstRegisteredMessage) {
    const std::string name = RegisteredMessageName(request.message);
    std::snprintf(request.messageName, sizeof request.messageName, "%s", name.c_str());
  }
  return CallOtherProgram(request).value_or(0);
}

}  // namespace

// Returns null if the handle is not a window or any setup step fails. A failed eventfd closes the
// listening socket and unlinks its file. The courier's procedure runs CarryOut on the thread that
// creates it, reading the Request through wParam, which is valid only during Serve's SendMessage.
// The window is added to the shared set before the object exists, so calls from this process
// already stay local.
std::unique_ptr<SharedWindow> SharedWindow::Share(HWND window) {
  if (!IsWindow(window)) return nullptr;
  const std::optional<std::string> path = SocketPath(window);
  if (!path) return nullptr;
  const int fd = ListenUnixSocket(*path, SOCK_SEQPACKET, kBacklog);
  if (fd < 0) return nullptr;
  const int wake = eventfd(0, EFD_CLOEXEC);
  if (wake < 0) {
    close(fd);
    unlink(path->c_str());
    return nullptr;
  }
  const HWND courier = CreateWindowHandle([](HWND self, UINT message, WPARAM wParam, LPARAM) {
    if (message != kCarryCall || self == kNoWindow) return LRESULT{0};
    return static_cast<LRESULT>(CarryOut(*reinterpret_cast<const Request*>(wParam)));
  });
  Shared().Add(window);
  return std::unique_ptr<SharedWindow>(new SharedWindow(window, courier, fd, wake, *path));
}

SharedWindow::SharedWindow(HWND window, HWND courier, int socket, int wake, std::string path)
    : window_(window), courier_(courier), socket_(socket), wake_(wake), path_(std::move(path)) {
  // The serving thread starts only after the initialiser list has set the descriptors and courier
  // it reads.
  thread_ = std::thread([this] { Serve(); });
}

// Removing the window first sends later calls from this process over the socket. The eventfd write
// ends Serve's poll loop. Descriptors are closed and the socket file is unlinked only after join,
// because Serve uses them until it returns.
SharedWindow::~SharedWindow() {
  Shared().Remove(window_);
  // A call waiting on the courier is let go first, so that the thread can end.
  DestroyWindow(courier_);
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t woken = write(wake_, &one, sizeof one);
  thread_.join();
  close(socket_);
  close(wake_);
  unlink(path_.c_str());
}

// A caller that connects but never sends is dropped after kReceiveTimeoutMs, so it holds up later
// callers for at most that long.
void SharedWindow::Serve() {
  for (;;) {
    pollfd waiting[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    // A failed poll is retried.
    if (poll(waiting, 2, -1) < 0) continue;
    // Wake-up is checked before accepting, so shutdown wins over callers that are still waiting.
    if ((waiting[1].revents & POLLIN) != 0) return;
    const int caller = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (caller < 0) continue;
    Request request;
    pollfd readable{caller, POLLIN, 0};
    if (poll(&readable, 1, kReceiveTimeoutMs) > 0 &&
        recv(caller, &request, sizeof request, 0) == static_cast<ssize_t>(sizeof request) &&
        request.window == window_) {
      // The name comes from another process, so it is terminated before RegisterWindowMessage can
      // read it.
      request.messageName[sizeof request.messageName - 1] = '\0';
      // Posting and looking need not wait for the owner to take messages.
      const bool here = request.call == Call::kIsWindow || request.call == Call::kPost;
      const int64_t answer =
          here ? CarryOut(request)
               : static_cast<int64_t>(
                     SendMessage(courier_, kCarryCall, reinterpret_cast<WPARAM>(&request), 0));
      // A failed send is ignored; the caller then sees a short receive and gets nullopt.
      send(caller, &answer, sizeof answer, MSG_NOSIGNAL);
    }
    close(caller);
  }
}

bool IsSharedWindow(HWND window) {
  Request request;
  request.call = Call::kIsWindow;
  request.window = window;
  return CallWindow(request) != 0;
}

bool IsSharedWindowIconic(HWND window) {
  Request request;
  request.call = Call::kIsIconic;
  request.window = window;
  return CallWindow(request) != 0;
}

// The new value travels in the signed 64-bit lParam field, and SetWindowLongPtr's result comes
// back as the answer.
LONG_PTR SetSharedWindowLong(HWND window, int index, LONG_PTR value) {
  Request request;
  request.call = Call::kSetLong;
  request.window = window;
  request.index = index;
  request.lParam = value;
  return static_cast<LONG_PTR>(CallWindow(request));
}

LRESULT SendSharedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Request request;
  request.call = Call::kSend;
  request.window = window;
  request.message = message;
  request.wParam = wParam;
  request.lParam = lParam;
  return static_cast<LRESULT>(CallWindow(request));
}

bool PostSharedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Request request;
  request.call = Call::kPost;
  request.window = window;
  request.message = message;
  request.wParam = wParam;
  request.lParam = lParam;
  return CallWindow(request) != 0;
}

}  // namespace platform
