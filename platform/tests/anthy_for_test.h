// Anthy for one test: started in a home folder of the test's own and
// ended with the test, so that what the test teaches it (the conversions
// it commits, the words it registers) never reaches another test of the
// same process. Declared before the input methods over it, so that it
// outlives them.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/anthy_input_method.h"

namespace platform::anthy_test {

class AnthyForTest {
 public:
  AnthyForTest() {
    AnthyInputMethod::StopAnthy();
    char folder[] = "/tmp/lexora-anthy-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    home_ = folder;
    started_ = AnthyInputMethod::StartAnthy(home_);
  }
  ~AnthyForTest() {
    AnthyInputMethod::StopAnthy();
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
  }
  AnthyForTest(const AnthyForTest&) = delete;
  AnthyForTest& operator=(const AnthyForTest&) = delete;

  bool Started() const { return started_; }
  const std::string& Home() const { return home_; }

 private:
  std::string home_;
  bool started_ = false;
};

}  // namespace platform::anthy_test
