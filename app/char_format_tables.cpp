/*
 * Holds the rows for each kind of underline, strike-through, shading and color, plus two lookups
 * that find a row from a command id or from a stored value. Each row holds two strings and two
 * numbers. The line tables reuse the same string constants, and a row's second string matches its
 * first except in the thin-line rows and the first color row. RowOfCommand turns a command id into
 * a zero-based row index, and FindKindRow scans a table by its value field.
 */
#include "app/char_format_tables.h"

namespace {

// 細線, spoken ほそせん; 太線; 二重線; 点線; 波線
constexpr char kThinLine[] = "\x8D\xD7\x90\xFC";
// The only line-kind string with its own second-column entry; the other line rows repeat their
// first string.
constexpr char kThinLineSpoken[] = "\x82\xD9\x82\xBB\x82\xB9\x82\xF1";
constexpr char kThickLine[] = "\x91\xBE\x90\xFC";
constexpr char kDoubleLine[] = "\x93\xF1\x8F\x64\x90\xFC";
constexpr char kDottedLine[] = "\x93\x5F\x90\xFC";
constexpr char kWavyLine[] = "\x94\x67\x90\xFC";

}  // namespace

// The row counts come from header constants. With fewer rows than kUnderlineRowCount, the rest
// would be value-initialized with null strings and zeros; with more rows, the table would not
// compile.
const std::array<FormatKindRow, kUnderlineRowCount> kUnderlineTable = {{
    {kThinLine, kThinLineSpoken, 1, 0x11},
    {kThickLine, kThickLine, 2, 0x12},
    {kDoubleLine, kDoubleLine, 4, 0x20},
    {kDottedLine, kDottedLine, 8, 0x30},
    {kWavyLine, kWavyLine, 16, 0x40},
}};

// Its three rows equal the first three underline rows, numbers included, so the shared kinds keep
// the same numbers in both tables.
const std::array<FormatKindRow, kStrikeThroughRowCount> kStrikeThroughTable = {{
    {kThinLine, kThinLineSpoken, 1, 0x11},
    {kThickLine, kThickLine, 2, 0x12},
    {kDoubleLine, kDoubleLine, 4, 0x20},
}};

// 薄い, やや薄い, 標準, やや濃い, 濃い, 右下がり, 左下がり
const std::array<FormatKindRow, kShadingRowCount> kShadingTable = {{
    {"\x94\x96\x82\xA2", "\x94\x96\x82\xA2", 2, 0xFFA6},
    {"\x82\xE2\x82\xE2\x94\x96\x82\xA2", "\x82\xE2\x82\xE2\x94\x96\x82\xA2", 1, 0xFFB5},
    {"\x95\x57\x8F\x80", "\x95\x57\x8F\x80", 0, 0xFFC4},
    {"\x82\xE2\x82\xE2\x94\x5A\x82\xA2", "\x82\xE2\x82\xE2\x94\x5A\x82\xA2", 3, 0xFFD3},
    {"\x94\x5A\x82\xA2", "\x94\x5A\x82\xA2", 4, 0xFFE2},
    {"\x89\x45\x89\xBA\x82\xAA\x82\xE8", "\x89\x45\x89\xBA\x82\xAA\x82\xE8", 5, 0x0002},
    {"\x8D\xB6\x89\xBA\x82\xAA\x82\xE8", "\x8D\xB6\x89\xBA\x82\xAA\x82\xE8", 6, 0x0001},
}};

// 黒（標準） spoken 黒, 青, 赤, ピンク, 黄緑, 水色, 黄色, 白, 紺, 青緑, 緑, 紫,
// 茶色, 黄土色, 灰色, 銀色
const std::array<FormatKindRow, kColorRowCount> kColorTable = {{
    {"\x8D\x95\x81\x69\x95\x57\x8F\x80\x81\x6A", "\x8D\x95", 1, 0x000000},
    {"\x90\xC2", "\x90\xC2", 2, 0xFF0000},
    {"\x90\xD4", "\x90\xD4", 3, 0x0000FF},
    {"\x83\x73\x83\x93\x83\x4E", "\x83\x73\x83\x93\x83\x4E", 4, 0xFF80FF},
    {"\x89\xA9\x97\xCE", "\x89\xA9\x97\xCE", 5, 0x00FF00},
    {"\x90\x85\x90\x46", "\x90\x85\x90\x46", 6, 0xFFFF00},
    {"\x89\xA9\x90\x46", "\x89\xA9\x90\x46", 7, 0x00FFFF},
    {"\x94\x92", "\x94\x92", 8, 0xFFFFFF},
    {"\x8D\xAE", "\x8D\xAE", 9, 0x800000},
    {"\x90\xC2\x97\xCE", "\x90\xC2\x97\xCE", 10, 0x808000},
    {"\x97\xCE", "\x97\xCE", 11, 0x008000},
    {"\x8E\x87", "\x8E\x87", 12, 0x800080},
    {"\x92\x83\x90\x46", "\x92\x83\x90\x46", 13, 0x000080},
    {"\x89\xA9\x93\x79\x90\x46", "\x89\xA9\x93\x79\x90\x46", 14, 0x0099CC},
    {"\x8A\x44\x90\x46", "\x8A\x44\x90\x46", 15, 0x808080},
    {"\x8B\xE2\x90\x46", "\x8B\xE2\x90\x46", 16, 0xC0C0C0},
}};

// Gives the index within a block of count ids starting at first, or -1 outside it. With first 100
// and count 5, 103 gives 3, while 99 and 105 give -1; a count of 0 gives -1 for every command.
int RowOfCommand(int command, int first, int count) {
  return command >= first && command < first + count ? command - first : -1;
}

// A linear scan that returns the first row whose value matches, so the earlier row wins on
// duplicate values. It returns nullptr for no match or an empty span. The returned pointer points
// into the caller's table.
const FormatKindRow* FindKindRow(std::span<const FormatKindRow> table, int32_t value) {
  for (const FormatKindRow& row : table)
    if (row.value == value) return &row;
  return nullptr;
}
