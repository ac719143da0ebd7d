// The shipped IME-control module loaded into a program that lends it no
// input contexts: it reconverts nothing. (With the contexts lent, the
// surface's tests reconvert through it.)
#include "platform/ime_control_module.h"

#include <gtest/gtest.h>

#include "platform/module.h"

namespace {

using namespace platform;
using namespace platform::ime_control_module;

TEST(ImeControlModuleTest, WithoutTheProgramsContextsNothingIsReconverted) {
  const ScopedModuleFolder shipped(LEXORA_SHIPPED_MODULES);
  const Module module(kModule);
  ASSERT_TRUE(module.IsLoaded());
  const auto canReconvert = module.Bind<CanReconvertFn>(kCanReconvert);
  const auto reconvert = module.Bind<ReconvertFn>(kReconvert);
  ASSERT_NE(canReconvert, nullptr);
  ASSERT_NE(reconvert, nullptr);
  int answer = -1;
  EXPECT_EQ(canReconvert(1, &answer), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(canReconvert(1, nullptr), 0);
  EXPECT_EQ(reconvert(1, "abc"), 0);
  EXPECT_EQ(reconvert(1, nullptr), 0);
}

}  // namespace
