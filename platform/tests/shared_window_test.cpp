/*
 * Tests sharing a window with other processes through a socket file under XDG_RUNTIME_DIR, and the
 * calls that reach a shared window through it. SetUp points that variable at a fresh temporary
 * folder, and TearDown restores it and deletes the folder, so each test starts with no socket
 * files. The window's procedure records every message it gets and answers wParam + 1. That lets a
 * test tell a sent call's answer from a default 0.
 */
#include "platform/shared_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel_objects.h"
#include "platform/placement.h"
#include "platform/window.h"

namespace platform {
namespace {

// Windows shared in a runtime folder of the test's own.
class SharedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-shared-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the folder's name.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    window_ = CreateWindowHandle([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
      received_.push_back({kNoWindow, message, wParam, lParam});
      return LRESULT{static_cast<LRESULT>(wParam) + 1};
    });
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::remove_all(folder_);
  }
  // The socket file is named from the handle in eight upper-case hex digits, in a subfolder of the
  // test's folder.
  std::string SocketFile() const {
    char name[32];
    std::snprintf(name, sizeof name, "/lexora/window-%08X", window_);
    return folder_ + name;
  }

  std::string folder_;
  std::optional<std::string> saved_;
  HWND window_ = kNoWindow;
  std::vector<MSG> received_;
};

// The sent message runs the procedure at once and answers 41 + 1. The posted one waits in the
// queue until PeekMessage removes it and DispatchMessage delivers it. Leaving the scope destroys
// the SharedWindow, which ends the sharing and removes the socket file.
TEST_F(SharedWindowTest, ASharedWindowAnswersItsCallsWhileItIsShared) {
  EXPECT_FALSE(IsSharedWindow(window_));
  EXPECT_EQ(SendSharedMessage(window_, WM_USER, 1, 2), 0);
  {
    const std::unique_ptr<SharedWindow> shared = SharedWindow::Share(window_);
    ASSERT_TRUE(shared);
    EXPECT_TRUE(std::filesystem::exists(SocketFile()));
    EXPECT_TRUE(IsSharedWindow(window_));
    EXPECT_FALSE(IsSharedWindowIconic(window_));
    EXPECT_EQ(SetSharedWindowLong(window_, GWL_STYLE, WS_MINIMIZE), 0);
    EXPECT_TRUE(IsSharedWindowIconic(window_));
    const UINT registered = RegisterWindowMessage("SharedWindowTestMessage");
    EXPECT_EQ(SendSharedMessage(window_, registered, 41, 7), 42);
    EXPECT_TRUE(PostSharedMessage(window_, WM_USER, 5, 6));
    ASSERT_EQ(received_.size(), 1u);
    MSG msg;
    while (PeekMessage(&msg, window_, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].message, registered);
    EXPECT_EQ(received_[0].lParam, 7);
    EXPECT_EQ(received_[1].message, WM_USER);
    EXPECT_EQ(received_[1].wParam, 5u);
    // The handle is taken while it is shared.
    EXPECT_FALSE(SharedWindow::Share(window_));
  }
  EXPECT_FALSE(IsSharedWindow(window_));
  EXPECT_FALSE(std::filesystem::exists(SocketFile()));
}

// A file already sitting at the socket's name does not stop Share. Destroying the window ends its
// sharing, and a send then answers 0.
TEST_F(SharedWindowTest, OnlyAWindowIsSharedAndALeftSocketFileIsTakenOver) {
  EXPECT_FALSE(SharedWindow::Share(kNoWindow));
  // A program that ended without cleaning up left its socket file behind.
  ASSERT_TRUE(RuntimeFolder());
  {
    std::FILE* left = std::fopen(SocketFile().c_str(), "w");
    std::fclose(left);
  }
  const std::unique_ptr<SharedWindow> shared = SharedWindow::Share(window_);
  ASSERT_TRUE(shared);
  EXPECT_TRUE(IsSharedWindow(window_));
  DestroyWindow(window_);
  EXPECT_FALSE(IsSharedWindow(window_));
  EXPECT_EQ(SendSharedMessage(window_, WM_USER, 1, 0), 0);
}

}  // namespace
}  // namespace platform
