// The application document's character-format commands and the texts of
// where its cursor stands. Each format command becomes one engine command
// with a masked record, so only the named field changes.
#include <array>
#include <cstdio>
#include <string_view>

#include "app/char_format_tables.h"
#include "app/lxr_doc.h"
#include "app/main_frame.h"
#include "engine/doc_records.h"
#include "engine/wp_commands.h"
#include "framework/main_window.h"
#include "platform/sjis.h"

namespace {

using framework::CString;

// The flag and mode values passed as EditCommand's second and third arguments; kChooseInDialog is
// the command value that makes ChangeCharSize open its dialog.
constexpr int kInterrupt = 1;
constexpr int kUndoable = 1;
constexpr int kDuplicate = 1;
constexpr int kMove = 0;
constexpr int kSelectionEnds = 1;
constexpr int kCaretAndAnchor = 0;
constexpr int kChooseInDialog = -1;

// The size kind and both expansions.
constexpr int32_t kCharSizeMask = kMaskHeightScale | kMaskWidthScale | kMaskPlacement;

// 検索文字が見つかりません。
constexpr char kNotFoundMessage[] =
    "\x8C\x9F\x8D\xF5\x95\xB6\x8E\x9A\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1\x81\x42";
// 指定のサイズに 変更できません。
constexpr char kCannotChangeMessage[] =
    "\x8E\x77\x92\xE8\x82\xCC\x83\x54\x83\x43\x83\x59\x82\xC9 "
    "\x95\xCF\x8D\x58\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// パス %dd% %cp%
constexpr char kPassTemplate[] = "\x83\x70\x83\x58 %dd% %cp%";

// %dの%dの%d
constexpr char kPlaceForm[] = "%d\x82\xCC%d\x82\xCC%d";
// %dの%dの%dから %dの%dの%dまで
constexpr char kPlaceRangeForm[] =
    "%d\x82\xCC%d\x82\xCC%d\x82\xA9\x82\xE7 %d\x82\xCC%d\x82\xCC%d\x82\xDC\x82\xC5";
// %dページ %dギョーから %dページ %dギョーまで
constexpr char kLineRangeForm[] =
    "%d\x83\x79\x81\x5B\x83\x57 %d\x83\x4D\x83\x87\x81\x5B\x82\xA9\x82\xE7 "
    "%d\x83\x79\x81\x5B\x83\x57 %d\x83\x4D\x83\x87\x81\x5B\x82\xDC\x82\xC5";
// %dページから %dページまで
constexpr char kPageRangeForm[] =
    "%d\x83\x79\x81\x5B\x83\x57\x82\xA9\x82\xE7 %d\x83\x79\x81\x5B\x83\x57\x82\xDC\x82\xC5";

// The selection units of WPC_GET_SELECTION_UNIT.
constexpr int kUnitCharacters = 1;
constexpr int kUnitLines = 2;
constexpr int kUnitWords = 3;
constexpr int kUnitPages = 4;

// The byte size of the buffer that GetTextForDictionary hands to WPC_GET_RANGE_TEXT together with
// that same size.
constexpr size_t kRangeTextSize = 512;

// Formats into a zero-filled 128-byte buffer; snprintf cuts longer output and still ends it with a
// terminator, so the CString is at most 127 bytes.
template <typename... Values>
CString Format(const char* form, Values... values) {
  std::array<char, 128> text{};
  std::snprintf(text.data(), text.size(), form, values...);
  return CString(text.data());
}

// Passes a record's address to the engine as an integer argument; the address is only valid while
// the caller's local record lives.
template <typename Record>
intptr_t Pointer(Record& record) {
  return reinterpret_cast<intptr_t>(&record);
}

// The row of a command, or the range's first row.
int RowOrFirst(int command, int first, int count) {
  // Any negative row, including the one for kChooseInDialog, falls back to row 0 of the table.
  const int row = RowOfCommand(command, first, count);
  return row < 0 ? 0 : row;
}

// The engine value of the row of a command; 0 (none) outside the range.
template <size_t N>
int16_t KindOfCommand(const std::array<FormatKindRow, N>& table, int command, int first) {
  // Same fallback test as RowOrFirst, but a negative row gives the value 0 instead of the first
  // row's value.
  const int row = RowOfCommand(command, first, static_cast<int>(N));
  return row < 0 ? int16_t{0} : static_cast<int16_t>(table[static_cast<size_t>(row)].value);
}

// Before: the place is not after `other`.
bool NotAfter(const PageLineColumn& place, const PageLineColumn& other) {
  // Compares page, then line, then column; equal places count as not after, so (2,5,1) against
  // (2,5,1) gives true.
  if (place.page != other.page) return place.page < other.page;
  if (place.line != other.line) return place.line < other.line;
  return place.column <= other.column;
}

// Keeps single-byte characters while the budget before them is not
// negative, double-byte ones only while it stays not negative after them.
size_t DictionaryLength(std::string_view text, int limit) {
  // Single-byte characters are checked before they are charged, so one can push the budget to -1:
  // with limit 2, "abc" keeps all 3 bytes. With limit 3, "ab" followed by a double-byte character
  // keeps 2 bytes, because that character would take the budget to -1. A lead byte in the last
  // position is kept as a single byte.
  int budget = limit;
  size_t kept = 0;
  while (kept < text.size()) {
    if (platform::IsLeadByte(static_cast<uint8_t>(text[kept])) && kept + 1 < text.size()) {
      budget -= 2;
      if (budget < 0) break;
      kept += 2;
    } else {
      if (budget < 0) break;
      budget -= 1;
      kept += 1;
    }
  }
  return kept;
}

}  // namespace

// ---- Selection, transfer and search

int CLxrDoc::HasSelection() { return EditCommand(WPC_HAS_SELECTION, 0, 0); }

// Duplicating and moving are the same undoable transfer command and differ only in the third
// argument.
int CLxrDoc::DuplicateRange() { return EditCommand(WPC_TRANSFER, kUndoable, kDuplicate); }

int CLxrDoc::MoveRange() { return EditCommand(WPC_TRANSFER, kUndoable, kMove); }

int CLxrDoc::FindAgain(const char* text, int option, int backwards) {
  // The search always leaves the current match behind; the engine reads
  // the direction from the option word.
  const int word = (option != 0 ? kFindExactMatch : 0) | (backwards != 0 ? kFindBackwards : 0);
  // The search text travels as an integer argument. A result of 0 means no match, and the message
  // is then both shown and spoken.
  const int found = EditCommand(WPC_FIND_NEXT, word, reinterpret_cast<intptr_t>(text));
  if (found == 0) {
    ShowStatus(kNotFoundMessage);
    SpeakGuideText(kNotFoundMessage, kInterrupt);
  }
  return found;
}

// ---- Character font

void CLxrDoc::GetCharAttributes(CharFormat& out) {
  // Reads every field of the default format but copies only the face, size, scales, bold and
  // italic; the mask, color and placement of `out` keep whatever they held.
  CharFormat format;
  format.mask = kMaskEveryField;
  EditCommand(WPC_GET_DEFAULT_CHARFORMAT, 0, Pointer(format));
  std::copy(std::begin(format.face), std::end(format.face), std::begin(out.face));
  out.size = format.size;
  out.heightScale = format.heightScale;
  out.widthScale = format.widthScale;
  out.bold = format.bold;
  out.italic = format.italic;
}

// Works on a copy because the engine takes a mutable address; the same copy goes to the check and
// then to the set command.
int CLxrDoc::SetFontAttributes(const CharFormat& record) {
  CharFormat checked = record;
  // A nonzero answer from WPC_GET_CHAR_FONT stops the change: the prompt is shown, 0 is returned
  // and WPC_SET_CHAR_FONT is never sent.
  if (EditCommand(WPC_GET_CHAR_FONT, 0, Pointer(checked)) != 0) {
    ShowPrompt(kCannotChangeMessage, platform::MB_OK);
    return 0;
  }
  EditCommand(WPC_SET_CHAR_FONT, kUndoable, Pointer(checked));
  return 1;
}

int CLxrDoc::SetCharSize(int command) {
  // A command outside the size range uses row 0; the row's size kind and both scales go out under
  // kCharSizeMask, so other font fields stay as they are.
  const CharSizeRow& row = kCharSizeTable[static_cast<size_t>(
      RowOrFirst(command, kCharSizeFirstCommand, kCharSizeRowCount))];
  CharFormat format;
  format.mask = kCharSizeMask;
  format.placement = row.sizeKind;
  format.heightScale = row.vertical;
  format.widthScale = row.horizontal;
  return SetFontAttributes(format);
}

int CLxrDoc::SetBold(int on) {
  CharFormat format;
  format.mask = kMaskBold;
  format.bold = static_cast<uint8_t>(on);
  return SetFontAttributes(format);
}

int CLxrDoc::SetItalic(int on) {
  CharFormat format;
  format.mask = kMaskItalic;
  format.italic = static_cast<uint8_t>(on);
  return SetFontAttributes(format);
}

int CLxrDoc::SetTextColor(int command) {
  CharFormat format;
  format.mask = kMaskColor;
  // A command outside the text-color range takes kColorTable[0], the same value ClearDecorations
  // writes as the reset color.
  format.color = static_cast<platform::COLORREF>(
      kColorTable[static_cast<size_t>(RowOrFirst(command, kTextColorFirstCommand, kColorRowCount))]
          .value);
  return SetFontAttributes(format);
}

// ---- Decorations and designs

void CLxrDoc::ApplyDecoration(const CharDecoration& record) {
  // Copied because EditCommand receives a mutable address, while the caller's record is const.
  CharDecoration sent = record;
  EditCommand(WPC_SET_CHAR_DECORATION, kUndoable, Pointer(sent));
}

void CLxrDoc::ApplyDesign(const CharDesign& record) {
  CharDesign sent = record;
  EditCommand(WPC_SET_CHAR_DESIGN, kUndoable, Pointer(sent));
}

void CLxrDoc::SetUnderline(int command) {
  CharDecoration record;
  record.mask = kMaskUnderline;
  // A command outside the underline range sends kind 0, as do the shading and strike-through
  // setters below.
  record.underline = KindOfCommand(kUnderlineTable, command, kUnderlineFirstCommand);
  ApplyDecoration(record);
}

void CLxrDoc::SetShading(int command) {
  CharDecoration record;
  record.mask = kMaskShading;
  record.shading = KindOfCommand(kShadingTable, command, kShadingFirstCommand);
  ApplyDecoration(record);
}

void CLxrDoc::SetStrikeThrough(int command) {
  CharDecoration record;
  record.mask = kMaskStrikeOut;
  record.strikeOut = KindOfCommand(kStrikeThroughTable, command, kStrikeThroughFirstCommand);
  ApplyDecoration(record);
}

void CLxrDoc::SetEnclosure(int on) {
  CharDecoration record;
  record.mask = kMaskEnclosure;
  record.enclosure = static_cast<int16_t>(on);
  ApplyDecoration(record);
}

void CLxrDoc::SetDecorationColor(int command) {
  CharDecoration record;
  record.mask = kMaskDecorationColor;
  record.color = static_cast<platform::COLORREF>(
      kColorTable[static_cast<size_t>(
                      RowOrFirst(command, kDecorationColorFirstCommand, kColorRowCount))]
          .value);
  ApplyDecoration(record);
}

void CLxrDoc::SetHollow(int on) {
  CharDesign record;
  record.mask = kMaskHollow;
  record.hollow = static_cast<uint8_t>(on);
  ApplyDesign(record);
}

void CLxrDoc::SetReverse(int on) {
  CharDesign record;
  record.mask = kMaskReverse;
  record.reverse = static_cast<uint8_t>(on);
  ApplyDesign(record);
}

void CLxrDoc::SetShadow(int on) {
  CharDesign record;
  record.mask = kMaskShadow;
  record.shadow = static_cast<uint8_t>(on);
  ApplyDesign(record);
}

// Starts from the default font fields, sets the color to the first color row and the placement to
// normal, then masks every field of the font, decoration and design records. Every field of the
// decoration and design records other than the decoration color keeps its default-constructed
// value.
void CLxrDoc::ClearDecorations() {
  DocRootRecords::CharAttributes record;
  GetCharAttributes(record.font);
  record.font.mask = kMaskEveryField;
  record.font.color = static_cast<platform::COLORREF>(kColorTable[0].value);
  record.font.placement = kCharSizeNormal;
  record.decoration.mask = kMaskEveryField;
  record.decoration.color = static_cast<platform::COLORREF>(kColorTable[0].value);
  record.design.mask = kMaskEveryField;
  EditCommand(WPC_CLEAR_CHAR_ATTRIBUTES, kUndoable, Pointer(record));
}

void CLxrDoc::ChangeCharSize(int command) {
  // For an ordinary command, a value outside the input-size range selects row 0.
  int row = RowOrFirst(command, kInputCharSizeFirstCommand, kCharSizeRowCount);
  if (command == kChooseInDialog) {
    // The dialog opens on the id of the row already stored in the settings.
    int chosen = kCharSizeTable[static_cast<size_t>(Host().Settings().inputCharSizeIndex)].id;
    if (Host().RunCharSizeDialog(chosen) != platform::IDOK) {
      // On cancel the template is spoken and the stored size is left alone.
      SpeakTemplateText(kPassTemplate, kInterrupt);
      return;
    }
    // The dialog offers the table's rows only; any other answer keeps the
    // standard size.
    row = 0;
    // The loop scans the whole table, so if ids repeat, the last matching row wins.
    for (int i = 0; i < kCharSizeRowCount; ++i)
      if (kCharSizeTable[static_cast<size_t>(i)].id == chosen) row = i;
  }
  // The row is stored before ApplyInputCharSize runs, since that call takes no argument.
  Host().Settings().inputCharSizeIndex = row;
  ApplyInputCharSize();
  SpeakGuideText(kCharSizeTable[static_cast<size_t>(row)].spoken, kInterrupt);
  // The status panes and format bar are refreshed only when the main window is a CMainFrame.
  if (auto* frame = dynamic_cast<CMainFrame*>(framework::AfxGetMainWnd())) {
    frame->UpdateStatusPanes();
    frame->UpdateFormatBar();
  }
}

// ---- Where the cursor stands

void CLxrDoc::OrderLocation(LocationRecord& record) {
  // After the swap the caret field holds the earlier place and the anchor field the later one.
  if (!NotAfter(record.caret, record.anchor)) std::swap(record.caret, record.anchor);
}

CString CLxrDoc::GetPositionText(int kind) {
  if (GetEngine() == nullptr) return {};
  LocationRecord location;
  // Page 0 in the requested place means there is none to report, and the text is then empty.
  if (kind == kPositionCaret || kind == kPositionSecond) {
    EditCommand(WPC_GET_LOCATION, kCaretAndAnchor, Pointer(location));
    const PageLineColumn& place = kind == kPositionCaret ? location.caret : location.anchor;
    if (place.page == 0) return {};
    return Format(kPlaceForm, place.page, place.line, place.column);
  }
  if (kind != kPositionRange) return {};
  // Range mode asks for the selection's two ends; the anchor's page is tested because an empty
  // result leaves it at 0.
  EditCommand(WPC_GET_LOCATION, kSelectionEnds, Pointer(location));
  if (location.anchor.page == 0) return {};
  OrderLocation(location);
  const PageLineColumn& from = location.caret;
  const PageLineColumn& to = location.anchor;
  // Lines report page and line, pages report only pages, and characters and words report full
  // places; any other unit yields empty text.
  switch (EditCommand(WPC_GET_SELECTION_UNIT, 0, 0)) {
    case kUnitLines:
      return Format(kLineRangeForm, from.page, from.line, to.page, to.line);
    case kUnitPages:
      return Format(kPageRangeForm, from.page, to.page);
    case kUnitCharacters:
    case kUnitWords:
      return Format(kPlaceRangeForm, from.page, from.line, from.column, to.page, to.line,
                    to.column);
    default:
      return {};
  }
}

void CLxrDoc::SpeakPosition(const char* suffix) {
  // The suffix is appended even when the range text is empty, so only the suffix is spoken.
  CString text = GetPositionText(kPositionRange);
  if (suffix != nullptr) text += suffix;
  SpeakGuideText(text.GetString(), kInterrupt);
}

CString CLxrDoc::GetTextForDictionary(int limit, int cutAtLineEnd) {
  // With no selection the result is empty and the engine is not asked for text.
  if (HasSelection() == 0) return {};
  std::array<char, kRangeTextSize> buffer{};
  EditCommand(WPC_GET_RANGE_TEXT, static_cast<intptr_t>(buffer.size()),
              reinterpret_cast<intptr_t>(buffer.data()));
  // The view ends at the first NUL; the zero-filled buffer ensures there is one if the engine
  // writes less than the full size.
  std::string_view text(buffer.data());
  // With no form feed or carriage return, find_first_of gives npos and substr keeps the whole
  // text.
  if (cutAtLineEnd != 0) text = text.substr(0, text.find_first_of("\f\r"));
  // A negative limit turns into a very large size_t, so the text is never shortened in that case.
  if (text.size() > static_cast<size_t>(limit))
    text = text.substr(0, DictionaryLength(text, limit));
  return CString(text);
}
