// The kinds of character format the format menus offer beside the
// character sizes: underlines, strike-throughs, shadings and colours. Each
// row carries the menu text, the name the descriptions speak, the code the
// choice dialogs use and the value the engine takes; a menu command picks
// its row by its distance from the first command of its range.
#pragma once

#include <array>
#include <cstdint>
#include <span>

struct FormatKindRow {
  const char* name;    // the menu text, at most 30 bytes
  const char* spoken;  // at most 32 bytes
  int id;              // the choice dialog's code
  int32_t value;       // the engine's kind or COLORREF
};

inline constexpr int kUnderlineRowCount = 5;
inline constexpr int kStrikeThroughRowCount = 3;
inline constexpr int kShadingRowCount = 7;
inline constexpr int kColorRowCount = 16;

extern const std::array<FormatKindRow, kUnderlineRowCount> kUnderlineTable;
extern const std::array<FormatKindRow, kStrikeThroughRowCount> kStrikeThroughTable;
extern const std::array<FormatKindRow, kShadingRowCount> kShadingTable;
extern const std::array<FormatKindRow, kColorRowCount> kColorTable;

// The first command of each range; the ranges are as long as their tables.
inline constexpr int kCharSizeFirstCommand = 33008;
inline constexpr int kUnderlineFirstCommand = 33024;
inline constexpr int kShadingFirstCommand = 33040;
inline constexpr int kStrikeThroughFirstCommand = 33072;
inline constexpr int kInputCharSizeFirstCommand = 33088;
inline constexpr int kTextColorFirstCommand = 33136;
inline constexpr int kDecorationColorFirstCommand = 33168;

// The row of `command` in a range of `count` commands from `first`; -1
// outside it.
int RowOfCommand(int command, int first, int count);
// The first row with that engine value; null when none has it.
const FormatKindRow* FindKindRow(std::span<const FormatKindRow> table, int32_t value);
