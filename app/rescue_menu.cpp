/*
 * Leaves the rescue start-up dialog empty and shows the About text in an OK-only message box.
 */
#include "app/rescue_menu.h"

#include "framework/message_box.h"
#include "platform/message_box.h"

namespace {

constexpr char kAboutText[] = "Lexora\x87\x54 3.0";  // LexoraⅢ 3.0

}  // namespace

void RunRescueStartDialog() {}

void RunAboutDialog() { framework::AfxMessageBox(kAboutText, platform::MB_OK); }
