// Values and tests that more than one source of the document root uses:
// the selection units and whether a place is an empty table line.
#pragma once

#include <cstdint>

#include "model/doc_object.h"

// Selection units.
inline constexpr int32_t kLineWiseUnit = 2;
inline constexpr int32_t kParagraphUnit = 3;
inline constexpr int32_t kWholeDocumentUnit = 5;
// Units of a selection inside a table.
inline constexpr int32_t kTableRowUnit = 1;
inline constexpr int32_t kTableColumnUnit = 2;

// A line of a table cell's grid area: no text to stop on.
inline bool OnEmptyTableLine(const ObjectDescription& d) {
  return InCellText(d) && d[InCellSlot(kDescType)] == kObjectGridArea;
}
