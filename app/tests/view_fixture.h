// The program started on a new document, with its application view at
// hand and the engine driven by the view's document.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/lxr_view.h"
#include "platform/sjis.h"
#include "program_fixture.h"

namespace apptest {

inline std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }

class ViewTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(Start(""));
    view_ = dynamic_cast<CLxrView*>(MainFrame()->GetActiveLxrView());
    ASSERT_NE(view_, nullptr);
  }

  // UTF-8 text typed at the caret as CP932.
  void Insert(const char* utf8) {
    const std::string text = Sjis(utf8);
    Edit(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>(text.c_str()));
    driver_.RunUntilIdle();
  }
  void Move(int code) {
    Edit(WPC_MOVE, code, 1);
    driver_.RunUntilIdle();
  }

  CLxrView* view_ = nullptr;
};

}  // namespace apptest
