// Toolbar resources: the buttons of a toolbar by id, left to right, as
// command ids with ID_SEPARATOR for the gaps between groups, and the
// buttons' pictures as the desktop icon theme names them (document-new,
// edit-copy, ...), one for each button in the same order. The control bars
// read them when a toolbar is loaded.
#pragma once

#include <string>
#include <vector>

#include "framework/resource_registry.h"

namespace framework {

// An item id that names no command: a gap in a toolbar, a pane the
// program fills in a status bar.
inline constexpr UINT ID_SEPARATOR = 0;

struct ToolBarResource {
  std::vector<UINT> buttons;
  // Separators have none; a button past the end of the list shows none.
  std::vector<std::string> pictures;
};

// False when the id is taken or there are no buttons.
bool RegisterToolBar(UINT id, ToolBarResource toolBar);

// nullptr for an id with no toolbar.
const ToolBarResource* FindToolBar(UINT id);

}  // namespace framework
