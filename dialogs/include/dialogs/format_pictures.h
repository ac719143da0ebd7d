// The pictures of the format choice lists, drawn in code in place of
// bitmap resources. Each is drawn on the owner-drawn items' transparent
// colour, so that only the picture itself shows in the list.
//
// The item picture frames a pure red area that holds the point
// kItemPictureFillPoint: a flood fill of that red surface paints it in
// the item's colour or shading.
#pragma once

#include "platform/gdi.h"

inline constexpr platform::COLORREF kItemPictureFillColour = platform::RGB(255, 0, 0);
inline constexpr platform::POINT kItemPictureFillPoint{5, 5};

// The line types the pictures show, by their choice codes.
inline constexpr int kThinLineType = 1;
inline constexpr int kThickLineType = 2;
inline constexpr int kDoubleLineType = 4;
inline constexpr int kDottedLineType = 8;
inline constexpr int kWavyLineType = 16;

// A new item picture; null when it cannot be made.
platform::UniqueBitmap MakeItemPicture();
// The picture of the line type; null for another code or when it cannot
// be made.
platform::UniqueBitmap MakeLineTypePicture(int type);
