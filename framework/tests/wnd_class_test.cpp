/*
 * Tests AfxRegisterWndClass: the same style, cursor and background give back the same class name,
 * and a different set gives a new class whose registration records that style, that brush and the
 * framework's window procedure. A class lost with a fresh desktop is registered again under the
 * same name, and windows created with it are bound to their CWnd object.
 */
#include "framework/wnd_class.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/wnd.h"
#include "platform/desktop.h"
#include "platform/system_info.h"
#include "platform/window_message.h"

namespace framework {
namespace {

TEST(AfxRegisterWndClassTest, OneClassForEachStyleCursorAndBackground) {
  const char* plain = AfxRegisterWndClass(0);
  ASSERT_NE(plain, nullptr);
  // The same arguments return the same name pointer rather than registering a second class.
  EXPECT_EQ(AfxRegisterWndClass(0), plain);
  const platform::HBRUSH face = platform::GetSysColorBrush(platform::COLOR_BTNFACE);
  const char* filled = AfxRegisterWndClass(platform::CS_HREDRAW, 0, face);
  ASSERT_NE(filled, nullptr);
  EXPECT_NE(std::string(filled), std::string(plain));
  platform::WNDCLASS windowClass;
  ASSERT_TRUE(platform::GetClassInfo(filled, &windowClass));
  EXPECT_EQ(windowClass.style, platform::CS_HREDRAW);
  EXPECT_EQ(windowClass.hbrBackground, face);
  EXPECT_EQ(windowClass.lpfnWndProc, &FrameworkWndProc);
}

TEST(AfxRegisterWndClassTest, AClassTheWindowSystemForgotIsRegisteredAgain) {
  const char* first = AfxRegisterWndClass(platform::CS_VREDRAW);
  ASSERT_NE(first, nullptr);
  // A desktop of its own starts with none of the program's classes.
  const platform::Desktop fresh;
  // GetClassInfo with a null output only reports whether the class exists on the current desktop.
  EXPECT_FALSE(platform::GetClassInfo(first, nullptr));
  EXPECT_EQ(AfxRegisterWndClass(platform::CS_VREDRAW), first);
  EXPECT_TRUE(platform::GetClassInfo(first, nullptr));
}

TEST(AfxRegisterWndClassTest, AnObjectCreatedWithTheClassGetsItsMessages) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "", platform::WS_POPUP,
                              platform::RECT{0, 0, 10, 10}, nullptr, 0));
  // The framework window procedure binds the new window to this object in the permanent map.
  EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);
  EXPECT_TRUE(window.DestroyWindow());
}

}  // namespace
}  // namespace framework
