#include "app/lxr_view_host.h"

namespace {

// A view without a program around it: settings of its own, no main frame,
// no menus.
class StandaloneViewHost : public LxrViewHost {
 public:
  CLxrSettings& Settings() override { return settings_; }
  void UpdateStatusPanes() override {}
  void UpdateFormatBar() override {}
  void EnableReadingMenu(int) override {}
  void RefreshAllViews(int) override {}
  // No bar: what the settings hold, so taking it changes nothing.
  std::string FormatBarFaceText() override { return std::string(settings_.fontDialogText.View()); }
  int32_t FormatBarFontSize() override { return settings_.fontDialogValue; }
  int FormatBarCharSizeRow() override { return -1; }
  framework::CWnd* ContextMenuOwner() override { return nullptr; }
  platform::HWND MainWindowHandle() override { return platform::kNoWindow; }
  framework::CString GetMenuItemText(platform::UINT, int) override { return {}; }
  framework::CString GetUserDataFolder() override { return {}; }
  framework::CString GetFloppyPath(const char*) override { return {}; }

 private:
  CLxrSettings settings_;
};

LxrViewHost* g_viewHost = nullptr;

}  // namespace

void SetLxrViewHost(LxrViewHost* host) { g_viewHost = host; }

LxrViewHost& GetLxrViewHost() {
  if (g_viewHost != nullptr) return *g_viewHost;
  static StandaloneViewHost alone;
  return alone;
}
