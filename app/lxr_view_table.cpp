// The table commands of the application view and its context menu. A
// table is created from the dialog at the caret and then edited while the
// caret stands in it: rows and columns, column widths, the thickness of
// its lines, its placement and its cell margins. The engine speaks what
// it did with rows, columns and widths; the layout commands speak the
// choice they made once the table took it.
#include <cstdint>
#include <cstring>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/lxr_view.h"
#include "app/lxr_view_texts.h"
#include "app/view_context_menu.h"
#include "dialogs/column_width_dlg.h"
#include "dialogs/table_create_dlg.h"
#include "engine/doc_records.h"
#include "engine/doc_style.h"
#include "engine/wp_commands.h"
#include "model/line_style.h"
#include "model/table_object.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "views/ed_view.h"

namespace {

using platform::UINT;
using TableAttributes = DocRootRecords::TableAttributes;

// The engine's table edits are undoable steps of their own.
constexpr int kRecordUndo = 1;
constexpr int kQuery = 0;

constexpr int kMostTableRows = 999;
constexpr int kMostTableColumns = 199;
constexpr int kWidestColumn = 999;
constexpr uint32_t kCountBits = 0xFFFF;
constexpr int kRowsShift = 16;
// Narrowing stops at two characters; widening has no limit of its own.
constexpr int32_t kNarrowestToNarrow = 3;

// What a written attribute record changes: its line thickness, or only
// the placement and cell margins it carries.
constexpr uint32_t kSelectThickness = kChangeThickness;
constexpr uint32_t kSelectLayoutOnly = 0;

// 変更
constexpr char kChangedGuide[] = "\x95\xCF\x8D\x58";

constexpr const char* kThicknessGuides[] = {lxr_view_texts::kFinestRule, lxr_view_texts::kThinRule,
                                            lxr_view_texts::kThickRule};
constexpr const char* kPlacementGuides[] = {lxr_view_texts::kLeftPlacement,
                                            lxr_view_texts::kCentrePlacement,
                                            lxr_view_texts::kRightPlacement};

void SpeakChoice(const char* text) {
  SpeakTemplate(text, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
}

// The record as read carries the line's attributes where a written one
// carries a masked change of them; the selector is that mask.
LineStyleChange LineChangeOf(const TableAttributes& record) {
  LineStyleChange change;
  static_assert(sizeof change == sizeof record.layout.lineStyle);
  std::memcpy(&change, record.layout.lineStyle, sizeof change);
  return change;
}

void SetLineChange(TableAttributes& record, const LineStyleChange& change) {
  std::memcpy(record.layout.lineStyle, &change, sizeof change);
}

int32_t ThicknessOf(const TableAttributes& record) {
  LineStyleAttributes line;
  static_assert(sizeof line == sizeof record.layout.lineStyle);
  std::memcpy(&line, record.layout.lineStyle, sizeof line);
  return line.thickness;
}

}  // namespace

intptr_t CLxrView::Table(int code, int direction, intptr_t value) {
  CVedWpCtrl* engine = Engine();
  return engine != nullptr ? engine->TableCommand(code, direction, value) : 0;
}

// ---- Rows, columns and the whole table

// The counts chosen become the next table's defaults whether or not the
// engine makes this one.
void CLxrView::OnCreateTable() {
  CLxrSettings& settings = Settings();
  int& rows = settings.values.s_DefKesenLines;
  int& columns = settings.values.s_DefKesenColumn;
  CTableCreateDlg dialog;
  if (dialog.Run(rows, columns, kMostTableRows, kMostTableColumns) != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  const uint32_t size = (static_cast<uint32_t>(rows) & kCountBits) << kRowsShift |
                        (static_cast<uint32_t>(columns) & kCountBits);
  Table(WPC_CREATE_TABLE, kRecordUndo, static_cast<intptr_t>(size));
}

void CLxrView::OnInsertColumn() { Table(WPC_INSERT_COLUMN, kRecordUndo); }
void CLxrView::OnDeleteColumn() { Table(WPC_DELETE_COLUMN, kRecordUndo); }
void CLxrView::OnInsertRow() { Table(WPC_INSERT_ROW, kRecordUndo); }
void CLxrView::OnDeleteRow() { Table(WPC_DELETE_ROW, kRecordUndo); }
void CLxrView::OnDeleteTable() { Table(WPC_DELETE_TABLE, kRecordUndo); }

// ---- Column widths

void CLxrView::OnColumnWidth() {
  int width = static_cast<int>(Table(WPC_GET_COLUMN_WIDTH));
  CColumnWidthDlg dialog;
  if (dialog.Run(&width, kWidestColumn) != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  Table(WPC_SET_COLUMN_WIDTH, kRecordUndo, width);
}

void CLxrView::OnNarrowColumn() {
  const auto width = static_cast<int32_t>(Table(WPC_GET_COLUMN_WIDTH));
  if (width >= kNarrowestToNarrow) Table(WPC_SET_COLUMN_WIDTH, kRecordUndo, width - 1);
}

void CLxrView::OnWidenColumn() {
  const auto width = static_cast<int32_t>(Table(WPC_GET_COLUMN_WIDTH));
  if (width != 0) Table(WPC_SET_COLUMN_WIDTH, kRecordUndo, width + 1);
}

// ---- Lines

void CLxrView::OnTableLineThickness(UINT id) {
  const CLxrSettings& settings = Settings();
  TableAttributes record;
  if (Table(WPC_GET_TABLE_ATTRIBUTES, kQuery, reinterpret_cast<intptr_t>(&record)) == 0) return;
  const int32_t thicknesses[] = {settings.values.s_DefKsenSize1, settings.values.s_DefKsenSize2,
                                 settings.values.s_DefKsenSize3};
  const auto choice = static_cast<size_t>(id - app_ids::ID_TABLE_LINE_FINEST);
  LineStyleChange change = LineChangeOf(record);
  change.mask = kSelectThickness;
  change.thickness = thicknesses[choice];
  SetLineChange(record, change);
  if (Table(WPC_SET_TABLE_ATTRIBUTES, kRecordUndo, reinterpret_cast<intptr_t>(&record)) != 0)
    SpeakChoice(kThicknessGuides[choice]);
}

void CLxrView::OnTableLineType() {
  const CLxrSettings& settings = Settings();
  TableAttributes record;
  if (Table(WPC_GET_TABLE_ATTRIBUTES, kQuery, reinterpret_cast<intptr_t>(&record)) == 0) return;
  const int32_t thickness = ThicknessOf(record);
  if (thickness == settings.values.s_DefKsenSize1) {
    OnTableLineThickness(app_ids::ID_TABLE_LINE_THIN);
  } else if (thickness == settings.values.s_DefKsenSize2) {
    OnTableLineThickness(app_ids::ID_TABLE_LINE_THICK);
  } else {
    OnTableLineThickness(app_ids::ID_TABLE_LINE_FINEST);
  }
}

// ---- Placement and cell margins

void CLxrView::PlaceTable(int32_t placement) {
  TableAttributes record;
  if (Table(WPC_GET_TABLE_ATTRIBUTES, kQuery, reinterpret_cast<intptr_t>(&record)) == 0) return;
  record.layout.placement = placement;
  LineStyleChange change = LineChangeOf(record);
  change.mask = kSelectLayoutOnly;
  SetLineChange(record, change);
  if (Table(WPC_SET_TABLE_ATTRIBUTES, kRecordUndo, reinterpret_cast<intptr_t>(&record)) != 0)
    SpeakChoice(kPlacementGuides[placement - kPlaceLeft]);
}

void CLxrView::OnTableAlignLeft() { PlaceTable(kPlaceLeft); }
void CLxrView::OnTableAlignCenter() { PlaceTable(kPlaceCentre); }
void CLxrView::OnTableAlignRight() { PlaceTable(kPlaceRight); }

void CLxrView::OnTablePlacement() {
  TableAttributes record;
  if (Table(WPC_GET_TABLE_ATTRIBUTES, kQuery, reinterpret_cast<intptr_t>(&record)) == 0) return;
  switch (record.layout.placement) {
    case kPlaceLeft:
      PlaceTable(kPlaceCentre);
      break;
    case kPlaceCentre:
      PlaceTable(kPlaceRight);
      break;
    case kPlaceRight:
      PlaceTable(kPlaceLeft);
      break;
    default:
      break;
  }
}

void CLxrView::SetCellMargins(bool narrow) {
  TableAttributes record;
  if (Engine() == nullptr ||
      Table(WPC_GET_TABLE_ATTRIBUTES, kQuery, reinterpret_cast<intptr_t>(&record)) == 0)
    return;
  DocStyle style;
  Engine()->StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &style);
  const int32_t standard = StandardCellMargin(style);
  record.layout.verticalRuleWidth = style.charPitch;
  record.layout.horizontalRuleHeight = narrow ? standard / 2 : standard;
  LineStyleChange change = LineChangeOf(record);
  change.mask = kSelectLayoutOnly;
  SetLineChange(record, change);
  if (Table(WPC_SET_TABLE_ATTRIBUTES, kRecordUndo, reinterpret_cast<intptr_t>(&record)) != 0)
    SpeakChoice(kChangedGuide);
}

void CLxrView::OnCellMarginNarrow() { SetCellMargins(true); }
void CLxrView::OnCellMarginWide() { SetCellMargins(false); }

// ---- The context menu

// The point is the editing surface's; its commands go to the main frame,
// whose route asks this view's enabling table before any of them runs.
void CLxrView::OnContextMenuAt(int x, int y, int, const ObjectDescription&) {
  framework::CWnd* owner = Host().ContextMenuOwner();
  if (owner == nullptr) return;
  platform::POINT point{x, y};
  const platform::HWND surface =
      Surface() != nullptr && Surface()->m_hWnd != platform::kNoWindow ? Surface()->m_hWnd : m_hWnd;
  platform::ClientToScreen(surface, &point);
  const CViewContextMenu menu;
  menu.Track(point, owner);
}
