// What a document window's view asks of the program around it: the
// settings, the main frame's panes, format bar and reading menu, the
// program's menu texts and folders. The application object provides it;
// a view made without one works alone with settings of its own, and what
// it asks of a main frame does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "app/settings.h"
#include "framework/cstring.h"
#include "platform/window_message.h"

namespace framework {
class CWnd;
}

// What a refresh of every open view hands each of them.
enum RefreshFlags : int {
  kRefreshEditing = 0x1,
  kRefreshColours = 0x2,
  kRefreshSpeech = 0x4,
  kRefreshLayout = 0x8,
  kRefreshTableOptions = 0x10000,
};

class LxrViewHost {
 public:
  virtual ~LxrViewHost() = default;
  virtual CLxrSettings& Settings() = 0;

  // ---- The main frame; each does nothing while there is none.
  // The status, mode and position panes shown again.
  virtual void UpdateStatusPanes() = 0;
  virtual void UpdateFormatBar() = 0;
  virtual void EnableReadingMenu(int enable) = 0;
  // Hands `flags` (`RefreshFlags`) to every open view.
  virtual void RefreshAllViews(int flags) = 0;
  // What the format bar's boxes hold: the face name as typed, the size,
  // the character-size row (-1 when none is chosen or there is no bar).
  virtual std::string FormatBarFaceText() = 0;
  virtual int32_t FormatBarFontSize() = 0;
  virtual int FormatBarCharSizeRow() = 0;
  // The window a context menu's commands go to; null when there is none.
  virtual framework::CWnd* ContextMenuOwner() = 0;
  // The main window, which companion programs are told to answer.
  virtual platform::HWND MainWindowHandle() = 0;

  // ---- The program's texts and places.
  // A menu item's text, whole or without its key and access mark.
  virtual framework::CString GetMenuItemText(platform::UINT commandId, int whole) = 0;
  virtual framework::CString GetUserDataFolder() = 0;
  // The floppy drive's root after asking for one; empty when cancelled.
  virtual framework::CString GetFloppyPath(const char* title) = 0;
};

// The host views made from now on use; null goes back to none.
void SetLxrViewHost(LxrViewHost* host);
LxrViewHost& GetLxrViewHost();
