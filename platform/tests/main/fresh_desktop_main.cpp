// Every test runs on a desktop of its own, built inside the one its suite
// set up, so no window, queue or table of one test is seen by the next;
// each sees the window classes lent to the suite's.
#include <gtest/gtest.h>

#include <memory>

#include "platform/control_classes.h"
#include "platform/desktop.h"

namespace {

class FreshDesktopPerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    desktop_ = std::make_unique<platform::Desktop>();
  }
  void OnTestEnd(const testing::TestInfo&) override { desktop_.reset(); }

 private:
  std::unique_ptr<platform::Desktop> desktop_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::InitWindowClasses();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshDesktopPerTest);
  return RUN_ALL_TESTS();
}
