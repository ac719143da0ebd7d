// The format toolbar. Its three combo boxes (character size, font name,
// font size) come with the format commands; until then it is a toolbar
// of its resource's buttons and selecting a format does nothing.
#pragma once

#include "framework/tool_bar.h"

class CFormatToolBar : public framework::CToolBar {
  DECLARE_DYNAMIC(CFormatToolBar)

 public:
  // Loads the buttons of the resource; false when there is none.
  bool LoadFormatBar(platform::UINT resourceId);
};
