#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/x11/x11_backend.h"

namespace platform::x11 {
namespace {

// Leaves DISPLAY unset for a test and puts it back afterwards.
class WithoutDisplay {
 public:
  WithoutDisplay() {
    if (const char* value = std::getenv("DISPLAY")) saved_ = value;
    unsetenv("DISPLAY");
  }
  ~WithoutDisplay() {
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
  }

 private:
  std::optional<std::string> saved_;
};

// The notice is said once in a process: a process of its own, where no
// earlier back end has said it, shows that the first says it and the
// second does not.
TEST(DisplayFallbackTest, WithoutADisplayTheBackEndIsHeadlessAndSaysSoOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const WithoutDisplay unset;
        const bool refused = X11Backend::Connect() == nullptr;
        const std::unique_ptr<DisplayBackend> first = OpenDisplayBackend();
        const std::unique_ptr<DisplayBackend> second = OpenDisplayBackend();
        const bool headless = dynamic_cast<HeadlessBackend*>(first.get()) != nullptr &&
                              dynamic_cast<HeadlessBackend*>(second.get()) != nullptr &&
                              first->EventDescriptor() < 0;
        std::exit(refused && headless ? EXIT_SUCCESS : EXIT_FAILURE);
      },
      testing::ExitedWithCode(EXIT_SUCCESS),
      "^lexora: no X display; running without showing any window\n$");
}

}  // namespace
}  // namespace platform::x11
