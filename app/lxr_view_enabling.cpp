// The one table that decides whether a command of the document window may
// run. The framework asks it before every command on the route, whatever
// sent the command, and when menus and bars are brought up to date.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "app/char_format_tables.h"
#include "app/lxr_doc.h"
#include "app/lxr_view.h"
#include "app/mail_program.h"
#include "engine/doc_records.h"
#include "engine/doc_style.h"
#include "engine/paragraph_layout.h"
#include "engine/wp_commands.h"
#include "framework/cmd_ui.h"
#include "model/doc_object.h"
#include "model/line_style.h"

namespace {

using platform::UINT;

// The conditions a command needs; every one named must hold.
enum Condition : uint32_t {
  kNoPrompt = 1u << 0,       // no option prompt (the replace confirmation may run)
  kNotEmpty = 1u << 1,       // the document holds content
  kWritable = 1u << 2,       // document flag 1 clear
  kNotLocked = 1u << 3,      // flag 2 clear
  kEditable = 1u << 4,       // flag 4 clear
  kInBody = 1u << 5,         // the caret at body level, not in a table
  kInTable = 1u << 6,        // in a table, not beside it
  kNoComposition = 1u << 7,  // the input method composes nothing
  kCanPaste = 1u << 8,       // the clipboard holds something to paste
  kCanUndo = 1u << 9,        //
  kCanRedo = 1u << 10,       //
  kPrinterNamed = 1u << 11,  // a current printer
  kSearchKnown = 1u << 12,   // a last search text
  kJumpAllowed = 1u << 13,   // no prompt, or one still at its first steps
  kSelectionOrNoComposition = 1u << 14,
  kDictionaryReady = 1u << 15,  // the dictionary program, no prompt, something to look up
  kIndentPlace = 1u << 16,      // body text, or text in a cell
  kHasParagraph = 1u << 17,     // the caret's paragraph answers its spacing
  kMailProgram = 1u << 18,      // the mail program is installed
  kEnlarged = 1u << 19,         // the enlarged display
};

constexpr uint32_t kAlways = 0;
constexpr uint32_t kFormatting = kNotEmpty | kEditable | kNoPrompt;
constexpr uint32_t kTableEditing = kInTable | kNotLocked | kNoPrompt;

// The mark a command shows beside its state.
enum class Mark { kNone, kInputCharSize, kZoomRate, kTableLayout };

struct EnableRow {
  UINT first;
  UINT last;
  uint32_t conditions;
  Mark mark = Mark::kNone;
};

constexpr EnableRow One(UINT id, uint32_t conditions, Mark mark = Mark::kNone) {
  return {id, id, conditions, mark};
}

constexpr std::array kEnableTable{
    One(57636, kNotEmpty | kNoPrompt),             // find
    One(57600, kNoPrompt),                         // new
    One(57601, kNoPrompt),                         // open
    One(32803, kNoPrompt),                         // open from the history
    EnableRow{32816, 32818, kNoPrompt},            // the documents' new, open and close
    One(32820, kNoPrompt),                         // switch documents
    One(32802, kInBody | kNoPrompt | kNotLocked),  // insert a file
    One(33200, kInBody | kNoPrompt | kNotLocked),  // create a table
    One(57635, kFormatting),                       // cut
    One(57634, kFormatting),                       // copy
    One(57641, kFormatting),                       // replace
    One(57642, kFormatting),                       // select all
    One(32914, kFormatting),                       // duplicate
    One(32915, kFormatting),                       // move
    One(32916, kFormatting),
    One(32920, kFormatting),
    One(33056, kFormatting),  // font
    One(33015, kFormatting),
    One(33152, kFormatting),
    EnableRow{32976, 32977, kFormatting},  // bold, italic
    One(33029, kFormatting),
    One(33047, kFormatting),
    One(32979, kFormatting),               // clear decorations
    EnableRow{33057, 33060, kFormatting},  // hollow, reverse, shadow, enclose
    EnableRow{kShadingFirstCommand, kShadingFirstCommand + kShadingRowCount - 1, kFormatting},
    EnableRow{kUnderlineFirstCommand, kUnderlineFirstCommand + kUnderlineRowCount - 1, kFormatting},
    EnableRow{kTextColorFirstCommand, kTextColorFirstCommand + kColorRowCount - 1, kFormatting},
    EnableRow{kDecorationColorFirstCommand, kDecorationColorFirstCommand + kColorRowCount - 1,
              kFormatting},
    EnableRow{kStrikeThroughFirstCommand, kStrikeThroughFirstCommand + kStrikeThroughRowCount - 1,
              kFormatting},
    EnableRow{kCharSizeFirstCommand, kCharSizeFirstCommand + kCharSizeRowCount - 1, kFormatting},
    One(57604, kNoPrompt | kEditable),               // save as
    EnableRow{32800, 32801, kNoPrompt | kEditable},  // the floppy's open and save
    EnableRow{32917, 32919, kNoPrompt | kEditable},
    EnableRow{33104, 33106, kNoPrompt | kEditable},     // alignment
    One(32981, kNoPrompt | kEditable),                  // clear paragraph formats
    One(57603, kNoPrompt | kWritable),                  // save
    One(57605, kNoPrompt | kNotLocked),                 // page setup
    One(32980, kNoPrompt | kNotLocked),                 // insert a page break
    EnableRow{33120, 33123, kNoPrompt | kNotLocked},    // insert the date or the time
    One(57637, kCanPaste | kNotLocked | kNoPrompt),     // paste
    EnableRow{32912, 32913, kNotEmpty | kSearchKnown},  // find next, find previous
    EnableRow{32944, 32955, kNotEmpty | kJumpAllowed},  // jumps
    EnableRow{33201, 33210, kTableEditing},
    EnableRow{33211, 33218, kTableEditing, Mark::kTableLayout},
    One(32863, kInTable),                     // read the cell
    One(32852, kSelectionOrNoComposition),    // read the selection
    EnableRow{32848, 32849, kNoComposition},  // read from the cursor, read all
    One(32864, kNoComposition),               // read the attributes
    One(57643, kNoPrompt | kCanUndo),
    One(57644, kNoPrompt | kCanRedo),
    EnableRow{kInputCharSizeFirstCommand, kInputCharSizeFirstCommand + kCharSizeRowCount - 1,
              kAlways, Mark::kInputCharSize},
    One(57607, kFormatting | kPrinterNamed),  // print
    EnableRow{32985, 32987, kIndentPlace | kNoPrompt | kNotLocked},
    EnableRow{33264, 33270, kAlways, Mark::kZoomRate},
    EnableRow{33280, 33281, kEnlarged},       // zoom in, zoom out
    One(33301, kDictionaryReady),             // look up at the cursor
    One(33303, kDictionaryReady),             // look up the range
    One(32978, kHasParagraph | kFormatting),  // line spacing
    One(33310, kNotEmpty | kMailProgram),     // send by mail
};

constexpr int kFlagWriteProtected = 1;
constexpr int kFlagLocked = 2;
constexpr int kFlagNotEditable = 4;
constexpr int kLastFirstSteps = 2;
constexpr int kCaretContextAsShown = 0;
// The paragraph fields the spacing command changes.
constexpr int32_t kSpacingFields = 48;

// The table layout commands with marks.
constexpr UINT kNarrowMarginCommand = 33211;
constexpr UINT kWideMarginCommand = 33212;
constexpr UINT kRuleSizeFirstCommand = 33213;
constexpr UINT kPlacementFirstCommand = 33216;

const EnableRow* FindRow(UINT id) {
  const auto* row =
      std::find_if(kEnableTable.begin(), kEnableTable.end(),
                   [id](const EnableRow& r) { return id >= r.first && id <= r.last; });
  return row != kEnableTable.end() ? row : nullptr;
}

}  // namespace

bool CLxrView::OnCmdMsg(UINT id, UINT code, framework::CCmdUI* cmdUI,
                        framework::CmdHandlerInfo* handlerInfo) {
  if (code == framework::CN_UPDATE_COMMAND_UI && cmdUI != nullptr && UpdateCommand(cmdUI))
    return true;
  return CVedWpView::OnCmdMsg(id, code, cmdUI, handlerInfo);
}

bool CLxrView::UpdateCommand(framework::CCmdUI* cmdUI) {
  const EnableRow* row = FindRow(cmdUI->m_nID);
  if (row == nullptr) return false;
  CLxrDoc* document = GetLxrDoc();
  CLxrSettings& settings = Settings();
  const int flags = document != nullptr ? document->GetDocFlags() : 0;
  ObjectDescription context{};
  int contextAnswer = -1;
  const auto caret = [&]() -> const ObjectDescription& {
    if (contextAnswer < 0)
      contextAnswer = Edit(WPC_GET_CARET_CONTEXT, kCaretContextAsShown,
                           reinterpret_cast<intptr_t>(context.data()));
    return context;
  };
  const auto holds = [&](Condition condition) -> bool {
    switch (condition) {
      case kNoPrompt:
        return optionPrompt_ == nullptr;
      case kNotEmpty:
        return Edit(WPC_HAS_CONTENT) == 0;
      case kWritable:
        return (flags & kFlagWriteProtected) == 0;
      case kNotLocked:
        return (flags & kFlagLocked) == 0;
      case kEditable:
        return (flags & kFlagNotEditable) == 0;
      case kInBody:
        return caret()[kDescType] != kObjectTable && contextAnswer == 0;
      case kInTable:
        return caret()[kDescType] == kObjectTable && contextAnswer == 0 &&
               context[kDescSubKind] != kSubKindBesideTable;
      case kNoComposition:
        return GetImeCompositionState() == 0;
      case kCanPaste:
        return Edit(WPC_CAN_PASTE) != 0;
      case kCanUndo:
        return Edit(WPC_CAN_UNDO) != 0;
      case kCanRedo:
        return Edit(WPC_CAN_REDO) != 0;
      case kPrinterNamed:
        return !settings.printerName.IsEmpty();
      case kSearchKnown:
        return !settings.lastSearchText.IsEmpty();
      case kJumpAllowed:
        return optionPrompt_ == nullptr || optionPrompt_->State() <= kLastFirstSteps;
      case kSelectionOrNoComposition:
        return Edit(WPC_HAS_SELECTION) != 0 || GetImeCompositionState() == 0;
      case kDictionaryReady:
        return !settings.dictionaryPath.IsEmpty() && optionPrompt_ == nullptr &&
               (Edit(WPC_HAS_CONTENT) == 0 || GetImeCompositionState() != 0);
      case kIndentPlace:
        return caret()[kDescType] == kObjectText
                   ? contextAnswer == 0
                   : contextAnswer == 0 && InCellText(context) &&
                         context[InCellSlot(kDescType)] == kObjectText;
      case kHasParagraph: {
        ParagraphLayoutRecord paragraph;
        paragraph.mask = kSpacingFields;
        return Edit(WPC_GET_PARAGRAPH, 0, reinterpret_cast<intptr_t>(&paragraph)) != 0;
      }
      case kMailProgram:
        return IsMailProgramInstalled();
      case kEnlarged:
        return settings.values.i_ScreenZoom == 1;
    }
    return true;
  };
  bool enabled = true;
  for (uint32_t bit = 1; bit != 0 && enabled; bit <<= 1)
    if ((row->conditions & bit) != 0) enabled = holds(static_cast<Condition>(bit));
  cmdUI->Enable(enabled);

  switch (row->mark) {
    case Mark::kInputCharSize:
      cmdUI->SetRadio(cmdUI->m_nID == row->first + static_cast<UINT>(settings.inputCharSizeIndex));
      break;
    case Mark::kZoomRate:
      cmdUI->SetRadio(cmdUI->m_nID ==
                      row->first + static_cast<UINT>(settings.values.i_ScreenZoomSize));
      break;
    case Mark::kTableLayout:
      if (enabled) MarkTableLayout(cmdUI);
      break;
    case Mark::kNone:
      break;
  }
  return true;
}

void CLxrView::MarkTableLayout(framework::CCmdUI* cmdUI) {
  DocRootRecords::TableAttributes table;
  if (Engine() == nullptr ||
      Engine()->TableCommand(WPC_GET_TABLE_ATTRIBUTES, 0, reinterpret_cast<intptr_t>(&table)) == 0)
    return;
  DocStyle style;
  Engine()->StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &style);
  const CLxrSettings& settings = Settings();
  const int32_t standardMargin = StandardCellMargin(style);
  const int32_t margin = table.layout.horizontalRuleHeight;
  LineStyleAttributes line;
  std::memcpy(&line, table.layout.lineStyle, sizeof(line));
  const UINT id = cmdUI->m_nID;
  bool marked = false;
  if (id == kNarrowMarginCommand) {
    marked = margin < standardMargin;
  } else if (id == kWideMarginCommand) {
    marked = margin == standardMargin;
  } else if (id < kPlacementFirstCommand) {
    const int32_t sizes[] = {settings.values.s_DefKsenSize1, settings.values.s_DefKsenSize2,
                             settings.values.s_DefKsenSize3};
    marked = line.thickness == sizes[id - kRuleSizeFirstCommand];
  } else {
    marked = table.layout.placement == static_cast<int32_t>(id - kPlacementFirstCommand) + 1;
  }
  cmdUI->SetCheck(marked ? 1 : 0);
}

int32_t CLxrView::StandardCellMargin(const DocStyle& style) { return style.linePitch / 2; }
