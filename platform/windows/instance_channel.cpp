/*
 * Passes requests from a second start of the program to the running one over a Unix stream socket
 * whose name follows from a key. The listener's thread accepts one connection at a time, reads it
 * up to the sender's close as one request, queues it and posts the given message to the window it
 * was told of; that window drains the queue with TakeRequest. An eventfd wakes the thread when the
 * listener is destroyed.
 */
#include "platform/instance_channel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>

#include "platform/kernel_objects.h"
#include "platform/unix_socket.h"

namespace platform {
namespace {

// A request is at most this long; a longer one is cut off.
constexpr size_t kMaxRequest = 64 * 1024;
// Connections that may wait while the thread reads an earlier one.
constexpr int kBacklog = 4;
// How long a connected sender may take to hand its request over.
constexpr int kReceiveTimeoutMs = 2000;

// The socket's path: the runtime folder and a hash of the key, which keeps
// the name short enough for a socket address whatever the key is.
std::optional<std::string> SocketPath(const std::string& key) {
  const std::optional<std::string> folder = RuntimeFolder();
  if (!folder) return std::nullopt;
  std::string path = *folder + "/instance-" + std::to_string(std::hash<std::string>{}(key));
  // sun_path needs room for the terminating zero, so a path of its full size is refused.
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return std::nullopt;
  return path;
}

std::string ReceiveAll(int fd) {
  std::string text;
  char buffer[4096];
  pollfd readable{fd, POLLIN, 0};
  // Stops at the sender's close, a read error, the limit, or 2 seconds with nothing new; the
  // timeout is per wait, not for the whole request, and substr trims a last read that ran past the
  // limit.
  while (text.size() < kMaxRequest && poll(&readable, 1, kReceiveTimeoutMs) > 0) {
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text.substr(0, kMaxRequest);
}

}  // namespace

std::unique_ptr<InstanceListener> InstanceListener::Listen(const std::string& key, HWND window,
                                                           UINT message) {
  const std::optional<std::string> path = SocketPath(key);
  if (!path) return nullptr;
  const int fd = ListenUnixSocket(*path, SOCK_STREAM, kBacklog);
  if (fd < 0) return nullptr;
  const int wake = eventfd(0, EFD_CLOEXEC);
  if (wake < 0) {
    close(fd);
    unlink(path->c_str());
    return nullptr;
  }
  return std::unique_ptr<InstanceListener>(new InstanceListener(fd, wake, *path, window, message));
}

InstanceListener::InstanceListener(int socket, int wake, std::string path, HWND window,
                                   UINT message)
    : socket_(socket), wake_(wake), path_(std::move(path)), window_(window), message_(message) {
  thread_ = std::thread([this] { Serve(); });
}

InstanceListener::~InstanceListener() {
  const uint64_t one = 1;
  if (write(wake_, &one, sizeof(one)) != sizeof(one)) {
    // The thread then ends with the socket's closing below at the latest.
  }
  thread_.join();
  close(socket_);
  close(wake_);
  unlink(path_.c_str());
}

void InstanceListener::Serve() {
  pollfd watched[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
  // EINTR restarts the wait; any other poll error ends the thread.
  while (poll(watched, 2, -1) >= 0 || errno == EINTR) {
    // Shutdown is checked first, so a connection pending at the same moment is not served.
    if ((watched[1].revents & POLLIN) != 0) return;
    if ((watched[0].revents & POLLIN) == 0) continue;
    const int client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Read on this thread, so a slow sender holds up the others; a connection that sends nothing
    // still queues an empty request.
    std::string request = ReceiveAll(client);
    close(client);
    HWND told = kNoWindow;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(request));
      told = window_;
    }
    // Posted outside the lock, one message per request; with no window yet, TellWindow posts once
    // it gets one.
    if (told != kNoWindow) PostMessage(told, message_, 0, 0);
  }
}

void InstanceListener::TellWindow(HWND window) {
  std::lock_guard lock(mutex_);
  window_ = window;
  // Catches requests that arrived before a window was known.
  if (window_ != kNoWindow && !requests_.empty()) PostMessage(window_, message_, 0, 0);
}

bool InstanceListener::HasRequest() {
  std::lock_guard lock(mutex_);
  return !requests_.empty();
}

std::optional<std::string> InstanceListener::TakeRequest() {
  std::lock_guard lock(mutex_);
  if (requests_.empty()) return std::nullopt;
  std::string request = std::move(requests_.front());
  requests_.pop_front();
  return request;
}

bool SendInstanceRequest(const std::string& key, const std::string& request) {
  const std::optional<std::string> path = SocketPath(key);
  if (!path) return false;
  const int fd = ConnectUnixSocket(*path, SOCK_STREAM);
  if (fd < 0) return false;
  size_t sent = 0;
  while (sent < request.size()) {
    // MSG_NOSIGNAL turns a listener that went away into a failed send rather than a signal.
    const ssize_t wrote = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) break;
    sent += static_cast<size_t>(wrote);
  }
  close(fd);
  // True only when every byte went out; the listener sees the request's end at the close.
  return sent == request.size();
}

}  // namespace platform
