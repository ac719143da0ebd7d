/*
 * Keeps toolbar resources registered by id. A toolbar with no buttons is refused, and FindToolBar
 * answers the stored toolbar or null.
 */
#include "framework/resource_toolbars.h"

namespace framework {

namespace {

ResourceRegistry<ToolBarResource>& ToolBars() {
  return RegistryOnDesktop<ToolBarResource, platform::DesktopSlot::kResourceToolBars>();
}

}  // namespace

bool RegisterToolBar(UINT id, ToolBarResource toolBar) {
  return !toolBar.buttons.empty() && ToolBars().Add(id, std::move(toolBar));
}

const ToolBarResource* FindToolBar(UINT id) { return ToolBars().Find(id); }

}  // namespace framework
