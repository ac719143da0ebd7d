#include "app/format_tool_bar.h"

using framework::CToolBar;

IMPLEMENT_DYNAMIC(CFormatToolBar, CToolBar)

bool CFormatToolBar::LoadFormatBar(platform::UINT resourceId) { return LoadToolBar(resourceId); }
