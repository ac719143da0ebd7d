// The page setup dialog's pictures of a page, drawn in code in place of
// icon resources: a sheet upright or on its side, its lines of text
// running across for horizontal writing or down for vertical writing.
#pragma once

#include "platform/icons.h"

// The four pictures' icon handles.
inline constexpr platform::HICON kPortraitHorizontalIcon = 221;
inline constexpr platform::HICON kPortraitVerticalIcon = 222;
inline constexpr platform::HICON kLandscapeHorizontalIcon = 223;
inline constexpr platform::HICON kLandscapeVerticalIcon = 224;

// Registers the four icons once; false when they cannot be.
bool RegisterPagePictures();
