// Windows that other programs of this user can reach. Window handles
// belong to one process; a program that wants another to address one of
// its windows (as a companion program tells the word processor its main
// window through a named mapping) shares it, and the other program then
// calls it by that handle through the calls below. Each shared window
// listens on a socket in the runtime folder named after its handle; the
// calls are carried out on the thread that owns the window, while it
// takes its messages. Registered messages travel by their names, since
// each program numbers them itself.
#pragma once

#include <memory>
#include <thread>

#include "platform/window_message.h"

namespace platform {

class SharedWindow {
 public:
  // Shares a window of the calling thread for the life of the object;
  // null when the window is not there, another program shares a window
  // of the same handle, or there is no runtime folder.
  static std::unique_ptr<SharedWindow> Share(HWND window);
  // Stops sharing; calls still being made get no answer.
  ~SharedWindow();
  SharedWindow(const SharedWindow&) = delete;
  SharedWindow& operator=(const SharedWindow&) = delete;

 private:
  SharedWindow(HWND window, HWND courier, int socket, int wake, std::string path);
  void Serve();

  HWND window_;
  HWND courier_;  // carries calls over to the owner's thread
  int socket_;
  int wake_;  // an eventfd that ends the thread
  std::string path_;
  std::thread thread_;
};

// Calls on a shared window, of another program or of this one. The window
// counts as there while it exists and is shared.
bool IsSharedWindow(HWND window);
bool IsSharedWindowIconic(HWND window);
// The previous value; 0 when the window is not there.
LONG_PTR SetSharedWindowLong(HWND window, int index, LONG_PTR value);
// Waits for the window's answer; 0 when it is not there.
LRESULT SendSharedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool PostSharedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
