// How a second start of the program reaches the first: the first listens
// on a Unix socket in the runtime folder named after a key (the program's
// path), and a later start connects, hands over one request (a text, such
// as the file it was asked to open) and ends. The listener takes requests
// on a thread of its own, keeps them, and posts a message to a window of
// the program's thread, which takes them from there.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/windef.h"
#include "platform/window_message.h"

namespace platform {

class InstanceListener {
 public:
  // Listens for the key, posting `message` to `window` for each request
  // that arrives; null when the socket cannot be made (another instance
  // already listens, or no runtime folder). Without a window yet the
  // requests are kept until TellWindow names one.
  static std::unique_ptr<InstanceListener> Listen(const std::string& key, HWND window,
                                                  UINT message);
  // Stops listening and joins the thread; the socket file goes.
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  // The window told of requests from now on; one is told at once of
  // those that came before it.
  void TellWindow(HWND window);
  // Whether a request waits to be taken.
  bool HasRequest();
  // The oldest request not yet taken; nullopt when none waits.
  std::optional<std::string> TakeRequest();

 private:
  InstanceListener(int socket, int wake, std::string path, HWND window, UINT message);
  void Serve();

  int socket_;
  int wake_;  // an eventfd that ends the thread
  std::string path_;
  HWND window_;
  UINT message_;
  std::mutex mutex_;
  std::deque<std::string> requests_;
  std::thread thread_;
};

// Hands the request to the instance listening for the key; false when
// none listens or it did not take the whole request.
bool SendInstanceRequest(const std::string& key, const std::string& request);

}  // namespace platform
