/*
 * Implements the document view: a message map sends window messages and command ids to handlers,
 * and a setup step applies display, zoom, editing and speech settings before the window exists.
 * Two keyboard modes, an option prompt and a replace confirmation, are held in owned pointers.
 * When a mode runs, it takes the WM_CHAR keys, and ending it cancels the selection and resumes
 * edit input. Caret-move notifications refresh the format bar and, depending on the settings,
 * speak a character or paragraph description. The zoom commands change the shared settings values,
 * refresh every view through the host and speak the result.
 */
#include "app/lxr_view.h"

#include <algorithm>
#include <cstdio>

#include "app/app_ids.h"
#include "app/char_format_tables.h"
#include "app/lxr_doc.h"
#include "engine/notifier.h"
#include "engine/wp_commands.h"
#include "framework/framework_ids.h"
#include "framework/message_decoders.h"
#include "framework/message_map.h"
#include "model/text_navigator.h"
#include "platform/input.h"
#include "speech/speech_guide.h"

namespace {

using platform::UINT;

// In the enlarged display the factor is 2 × step + 3, so steps 0 to 6 give factors 3 to 15.
constexpr int kZoomNormal = 1;
constexpr int kZoomSmallest = 3;
constexpr int kZoomLastStep = 6;

// The moves by one character and by one line.
bool IsCharacterMove(int code) { return code == kMovePrevChar || code == kMoveNextChar; }
bool IsLineMove(int code) { return code == kMoveLineUp || code == kMoveLineDown; }

// Arguments to StopRangeMarking: whether the marked range stays after a prompt ends.
constexpr int kKeepRange = 1;
constexpr int kDropRange = 0;
constexpr int kRefreshSelection = 1;

// The fixed arguments every Speak call in this file passes to SpeakGuide.
constexpr int kGuideInterrupt = 1;
constexpr int kGuideMode = 4;
constexpr int kGuideFlag = 1;

// 通常画面, 拡大画面, 拡大 %d
constexpr char kNormalScreenGuide[] = "\x92\xCA\x8F\xED\x89\xE6\x96\xCA";
constexpr char kEnlargedScreenGuide[] = "\x8A\x67\x91\xE5\x89\xE6\x96\xCA";
// Formatted with the zoom step plus one in StepZoom.
constexpr char kZoomStepGuide[] = "\x8A\x67\x91\xE5 %d";

void Speak(const char* text) { SpeakGuide(text, kGuideInterrupt, kGuideMode, kGuideFlag); }

}  // namespace

IMPLEMENT_DYNCREATE(CLxrView, CVedWpView)

// clang-format off
BEGIN_MESSAGE_MAP(CLxrView, CVedWpView)
  framework::OnMessage<platform::WM_CHAR>(&CLxrView::OnChar),
  framework::OnMessage<platform::WM_SETFOCUS>(&CLxrView::OnSetFocus),
  framework::OnProgramMessage(WM_WPC_CARETMOVED, &CLxrView::OnEditNotify),
  framework::OnCommandId(app_ids::ID_EDIT_UNDO, &CLxrView::OnEditUndo),
  framework::OnCommandId(app_ids::ID_EDIT_REDO, &CLxrView::OnEditRedo),
  framework::OnCommandId(app_ids::ID_TOGGLE_ZOOM, &CLxrView::OnToggleZoom),
  framework::OnCommandRange(app_ids::ID_ZOOM_RATE_FIRST, app_ids::ID_ZOOM_RATE_LAST, &CLxrView::OnZoomRate),
  framework::OnCommandId(app_ids::ID_ZOOM_IN, &CLxrView::OnZoomIn),
  framework::OnCommandId(app_ids::ID_ZOOM_OUT, &CLxrView::OnZoomOut),
  framework::OnCommandId(app_ids::ID_READ_FROM_CURSOR, &CLxrView::OnReadFromCursor),
  framework::OnCommandId(app_ids::ID_READ_ALL, &CLxrView::OnReadAll),
  framework::OnCommandId(app_ids::ID_READ_LINE, &CLxrView::OnReadLine),
  framework::OnCommandId(app_ids::ID_READ_PARAGRAPH, &CLxrView::OnReadParagraph),
  framework::OnCommandId(app_ids::ID_READ_SELECTION, &CLxrView::OnReadSelection),
  framework::OnCommandId(app_ids::ID_READ_CELL, &CLxrView::OnReadCell),
  framework::OnCommandId(app_ids::ID_READ_LINE_BEFORE, &CLxrView::OnReadLineBeforeCursor),
  framework::OnCommandId(app_ids::ID_READ_LINE_AFTER, &CLxrView::OnReadLineAfterCursor),
  framework::OnCommandId(app_ids::ID_READ_DATE_TIME, &CLxrView::OnReadDateTime),
  framework::OnCommandId(app_ids::ID_READ_FILE_NAME, &CLxrView::OnReadFileName),
  framework::OnCommandId(app_ids::ID_READ_INPUT_STATE, &CLxrView::OnReadInputState),
  framework::OnCommandId(app_ids::ID_READ_PAGE_SETUP, &CLxrView::OnReadPageSetup),
  framework::OnCommandId(app_ids::ID_READ_POSITION, &CLxrView::OnReadCursorPosition),
  framework::OnCommandId(app_ids::ID_READ_CHAR_CODE, &CLxrView::OnReadCharCode),
  framework::OnCommandId(app_ids::ID_READ_CHAR_BRAILLE, &CLxrView::OnReadCharBraille),
  framework::OnCommandId(app_ids::ID_SET_CURSOR_GUIDE, &CLxrView::OnSetCursorGuide),
  framework::OnCommandId(app_ids::ID_TOGGLE_SPEECH_SPEED, &CLxrView::OnToggleSpeechSpeed),
  framework::OnCommandId(app_ids::ID_TOGGLE_LOOK_AHEAD_ECHO, &CLxrView::OnToggleLookAheadEcho),
  framework::OnCommandId(app_ids::ID_READ_CHAR_ATTRIBUTES, &CLxrView::OnReadAttributes),
  framework::OnCommandId(app_ids::ID_READ_ATTRIBUTES, &CLxrView::OnReadAttributes),
  framework::OnCommandId(app_ids::ID_TABLE_CREATE, &CLxrView::OnCreateTable),
  framework::OnCommandId(app_ids::ID_TABLE_DELETE, &CLxrView::OnDeleteTable),
  framework::OnCommandId(app_ids::ID_TABLE_INSERT_ROW, &CLxrView::OnInsertRow),
  framework::OnCommandId(app_ids::ID_TABLE_DELETE_ROW, &CLxrView::OnDeleteRow),
  framework::OnCommandId(app_ids::ID_TABLE_INSERT_COLUMN, &CLxrView::OnInsertColumn),
  framework::OnCommandId(app_ids::ID_TABLE_DELETE_COLUMN, &CLxrView::OnDeleteColumn),
  framework::OnCommandId(app_ids::ID_TABLE_COLUMN_WIDTH, &CLxrView::OnColumnWidth),
  framework::OnCommandId(app_ids::ID_TABLE_WIDEN_COLUMN, &CLxrView::OnWidenColumn),
  framework::OnCommandId(app_ids::ID_TABLE_NARROW_COLUMN, &CLxrView::OnNarrowColumn),
  framework::OnCommandId(app_ids::ID_TABLE_LINE_TYPE, &CLxrView::OnTableLineType),
  framework::OnCommandId(app_ids::ID_TABLE_PLACEMENT, &CLxrView::OnTablePlacement),
  framework::OnCommandId(app_ids::ID_TABLE_CELL_MARGIN_NARROW, &CLxrView::OnCellMarginNarrow),
  framework::OnCommandId(app_ids::ID_TABLE_CELL_MARGIN_WIDE, &CLxrView::OnCellMarginWide),
  framework::OnCommandRange(app_ids::ID_TABLE_LINE_FINEST, app_ids::ID_TABLE_LINE_THICK, &CLxrView::OnTableLineThickness),
  framework::OnCommandId(app_ids::ID_TABLE_ALIGN_LEFT, &CLxrView::OnTableAlignLeft),
  framework::OnCommandId(app_ids::ID_TABLE_ALIGN_CENTER, &CLxrView::OnTableAlignCenter),
  framework::OnCommandId(app_ids::ID_TABLE_ALIGN_RIGHT, &CLxrView::OnTableAlignRight),
  framework::OnCommandId(framework::ID_EDIT_CUT, &CLxrView::OnEditCut),
  framework::OnCommandId(framework::ID_EDIT_COPY, &CLxrView::OnEditCopy),
  framework::OnCommandId(app_ids::ID_EDIT_SELECT_ALL, &CLxrView::OnEditSelectAll),
  framework::OnCommandId(app_ids::ID_EDIT_FIND, &CLxrView::OnEditFind),
  framework::OnCommandId(app_ids::ID_FIND_PREVIOUS, &CLxrView::OnFindPrevious),
  framework::OnCommandId(app_ids::ID_FIND_NEXT, &CLxrView::OnFindNext),
  framework::OnCommandId(app_ids::ID_EDIT_REPLACE, &CLxrView::OnEditReplace),
  framework::OnCommandRange(app_ids::ID_JUMP_FIRST, app_ids::ID_JUMP_LAST, &CLxrView::OnJumpToPage),
  framework::OnCommandId(app_ids::ID_COPY_RANGE, &CLxrView::OnCopyRange),
  framework::OnCommandId(app_ids::ID_MOVE_RANGE, &CLxrView::OnMoveRange),
  framework::OnCommandId(app_ids::ID_DELETE_TO_LINE_END, &CLxrView::OnCtrlDelete),
  framework::OnCommandId(app_ids::ID_DELETE_TO_END, &CLxrView::OnDeleteToEnd),
  framework::OnCommandId(app_ids::ID_INSERT_LINE, &CLxrView::OnAltInsert),
  framework::OnCommandId(app_ids::ID_DELETE_LINE, &CLxrView::OnAltDelete),
  framework::OnCommandId(app_ids::ID_DELETE_ALL, &CLxrView::OnDeleteAll),
  framework::OnCommandId(app_ids::ID_FILE_INSERT, &CLxrView::OnInsertFile),
  framework::OnCommandId(app_ids::ID_FILE_SAVE_FLOPPY, &CLxrView::OnSaveToFloppy),
  framework::OnCommandId(app_ids::ID_FILE_PAGE_SETUP, &CLxrView::OnPageSetup),
  framework::OnCommandId(app_ids::ID_FILE_PRINT, &CLxrView::OnFilePrint),
  framework::OnCommandId(app_ids::ID_SEND_BY_MAIL, &CLxrView::OnSendByMail),
  framework::OnCommandId(app_ids::ID_DICTIONARY_SEARCH_CURSOR, &CLxrView::OnDictionarySearchFromCursor),
  framework::OnCommandId(app_ids::ID_DICTIONARY_SEARCH_RANGE, &CLxrView::OnDictionarySearchRange),
  framework::OnCommandId(app_ids::ID_FORMAT_BOLD, &CLxrView::OnBold),
  framework::OnCommandId(app_ids::ID_FORMAT_ITALIC, &CLxrView::OnItalic),
  framework::OnCommandRange(kUnderlineFirstCommand, kUnderlineFirstCommand + kUnderlineRowCount - 1, &CLxrView::OnUnderline),
  framework::OnCommandRange(kShadingFirstCommand, kShadingFirstCommand + kShadingRowCount - 1, &CLxrView::OnShading),
  framework::OnCommandRange(kStrikeThroughFirstCommand, kStrikeThroughFirstCommand + kStrikeThroughRowCount - 1, &CLxrView::OnStrikeThrough),
  framework::OnCommandId(app_ids::ID_FORMAT_ENCLOSE, &CLxrView::OnEnclose),
  framework::OnCommandId(app_ids::ID_FORMAT_HOLLOW, &CLxrView::OnHollow),
  framework::OnCommandId(app_ids::ID_FORMAT_REVERSE, &CLxrView::OnReverse),
  framework::OnCommandId(app_ids::ID_FORMAT_SHADOW, &CLxrView::OnShadow),
  framework::OnCommandRange(kTextColorFirstCommand, kTextColorFirstCommand + kColorRowCount - 1, &CLxrView::OnTextColor),
  framework::OnCommandRange(kDecorationColorFirstCommand, kDecorationColorFirstCommand + kColorRowCount - 1, &CLxrView::OnDecorationColor),
  framework::OnCommandRange(kCharSizeFirstCommand, kCharSizeFirstCommand + kCharSizeRowCount - 1, &CLxrView::OnCharSize),
  framework::OnCommandId(app_ids::ID_FORMAT_CLEAR_DECORATIONS, &CLxrView::OnClearDecorations),
  framework::OnCommandId(app_ids::ID_FORMAT_UNDERLINE_DIALOG, &CLxrView::OnUnderlineDialog),
  framework::OnCommandId(app_ids::ID_FORMAT_SHADING_DIALOG, &CLxrView::OnShadingDialog),
  framework::OnCommandId(app_ids::ID_FORMAT_TEXT_COLOR_DIALOG, &CLxrView::OnTextColorDialog),
  framework::OnCommandId(app_ids::ID_FORMAT_CHAR_SIZE_DIALOG, &CLxrView::OnCharSizeDialog),
  framework::OnCommandId(app_ids::ID_FORMAT_FONT, &CLxrView::OnFontChange),
  framework::OnCommandId(app_ids::ID_FORMAT_CHAR_SIZE_COMBO, &CLxrView::OnCharSizeCombo),
  framework::OnCommandId(app_ids::ID_FORMAT_FONT_NAME_COMBO, &CLxrView::OnFontNameCombo),
  framework::OnCommandId(app_ids::ID_FORMAT_FONT_SIZE_COMBO, &CLxrView::OnFontSizeCombo),
  framework::OnCommandRange(kInputCharSizeFirstCommand, kInputCharSizeFirstCommand + kCharSizeRowCount - 1, &CLxrView::OnInputCharSize),
  framework::OnCommandId(app_ids::ID_FORMAT_NEXT_INPUT_SIZE, &CLxrView::OnNextInputCharSize),
  framework::OnCommandId(app_ids::ID_FORMAT_ALIGN_LEFT, &CLxrView::OnAlignLeft),
  framework::OnCommandId(app_ids::ID_FORMAT_ALIGN_CENTER, &CLxrView::OnAlignCenter),
  framework::OnCommandId(app_ids::ID_FORMAT_ALIGN_RIGHT, &CLxrView::OnAlignRight),
  framework::OnCommandId(app_ids::ID_FORMAT_LINE_SPACING, &CLxrView::OnLineSpacing),
  framework::OnCommandId(app_ids::ID_FORMAT_INDENT, &CLxrView::OnIndent),
  framework::OnCommandId(app_ids::ID_FORMAT_INDENT_STEP_IN, &CLxrView::OnCtrlSpace),
  framework::OnCommandId(app_ids::ID_FORMAT_INDENT_STEP_BACK, &CLxrView::OnCtrlShiftBackspace),
  framework::OnCommandId(app_ids::ID_FORMAT_CLEAR_PARAGRAPH, &CLxrView::OnClearParagraphFormat),
  framework::OnCommandId(app_ids::ID_FORMAT_PAGE_BREAK, &CLxrView::OnInsertPageBreak),
  framework::OnCommandRange(app_ids::ID_INSERT_DATE, app_ids::ID_INSERT_TIME_12, &CLxrView::OnInsertDateTime),
END_MESSAGE_MAP()
    // clang-format on

    CLxrView::CLxrView()
    : host_(&GetLxrViewHost()) {
  // Both memories start cleared, which is the same state OnEditNotify returns to after a move it
  // does not describe.
  ResetCharMemory();
  ResetParagraphMemory();
}

CLxrView::~CLxrView() = default;

// Null when there is no document or the document is not a CLxrDoc, so callers check the result
// before use.
CLxrDoc* CLxrView::GetLxrDoc() { return dynamic_cast<CLxrDoc*>(GetDocument()); }

// Every engine command goes through here. Without an engine nothing runs and the result is 0.
int CLxrView::Edit(int code, intptr_t arg, intptr_t value) {
  CVedWpCtrl* engine = Engine();
  return engine != nullptr ? engine->EditCommand(code, arg, value) : 0;
}

// ---- The window

bool CLxrView::PreCreateWindow(platform::CREATESTRUCT& cs) {
  // The settings are applied before the base class sees the create structure, and the base class's
  // answer is returned unchanged.
  const CLxrSettings& settings = Settings();
  ApplyColours(settings.display.view, settings.display.ruler);
  ApplyZoom();
  ApplyDisplayOptions(settings.editing.options, settings.editing.ime);
  ApplySpeechOptions(settings.voice);
  return framework::CView::PreCreateWindow(cs);
}

bool CLxrView::PreTranslateMessage(platform::MSG* msg) {
  // While a keyboard mode has the keys, Delete is its special choice; a
  // reading run, which also takes the keys, is stopped by it as by any key.
  const bool modeRuns = optionPrompt_ != nullptr || replaceConfirm_ != nullptr;
  // This needs three things: a mode is running, SurfaceHasInput reports 0, and the key is a Delete
  // keydown. The posted WM_CHAR reaches OnChar, which hands it to the running mode, and returning
  // true swallows the original keydown.
  if (modeRuns && SurfaceHasInput() == 0 && msg->message == platform::WM_KEYDOWN &&
      msg->wParam == platform::VK_DELETE) {
    platform::PostMessage(m_hWnd, platform::WM_CHAR, kModeDeleteKey, 0);
    return true;
  }
  return CVedWpView::PreTranslateMessage(msg);
}

void CLxrView::OnDraw(framework::CDC*) {}

void CLxrView::OnSetFocus(framework::CWnd* previous) {
  CVedWpView::OnSetFocus(previous);
  // The status panes are refreshed after the base class has handled the focus change.
  Host().UpdateStatusPanes();
}

// ---- Keyboard modes

void CLxrView::StartOptionPrompt(std::unique_ptr<CViewKeyboardMode> mode) {
  // Starting a new mode replaces any earlier mode of the same kind and destroys it. OnChar gives
  // the option prompt priority over the replace confirmation.
  optionPrompt_ = std::move(mode);
}

void CLxrView::StartReplaceConfirm(std::unique_ptr<CViewKeyboardMode> mode) {
  replaceConfirm_ = std::move(mode);
}

void CLxrView::OnPromptAccepted(UINT command) {
  // The range commands are tried first. AcceptRangePrompt returns false for any other command,
  // which then goes to the format handler.
  if (!AcceptRangePrompt(command)) FormatPromptAccepted(command);
}
void CLxrView::OnPromptSpecial(UINT command) { FormatPromptSpecial(command); }

void CLxrView::OnChar(UINT character, UINT repeat, UINT flags) {
  if (optionPrompt_ != nullptr) {
    // The command id is read before the key is handled, because EndOptionPrompt destroys the
    // prompt later.
    const UINT command = optionPrompt_->CommandId();
    // Any result other than the three listed leaves the prompt running and waiting for further
    // keys.
    switch (optionPrompt_->OnKey(character, repeat, flags)) {
      case kModeAccepted:
        OnPromptAccepted(command);
        // Marking stops only after the accepted command has run, so the command acts while the
        // range is still marked.
        StopRangeMarking(kKeepRange);
        break;
      case kModeSpecial:
        OnPromptSpecial(command);
        StopRangeMarking(kDropRange);
        break;
      case kModeCancelled:
        StopRangeMarking(kDropRange);
        break;
      default:
        return;
    }
    EndOptionPrompt();
    return;
  }
  // While an option prompt exists, the replace confirmation gets no keys. A nonzero result from it
  // ends the confirmation.
  if (replaceConfirm_ != nullptr && replaceConfirm_->OnKey(character, repeat, flags) != 0)
    EndReplaceConfirm();
}

void CLxrView::EndOptionPrompt() {
  // The selection is cancelled and edit input resumed (undoing the suspend done at start) before
  // the mode object is destroyed.
  CancelSelection(kRefreshSelection);
  ResumeEditInput();
  optionPrompt_.reset();
}

void CLxrView::EndReplaceConfirm() {
  CancelSelection(kRefreshSelection);
  ResumeEditInput();
  replaceConfirm_.reset();
}

// ---- Caret notification

platform::LRESULT CLxrView::OnEditNotify(platform::WPARAM moveCode, platform::LPARAM record) {
  // The base handling and the format bar refresh happen on every move, whatever the speech
  // settings.
  CVedWpView::OnCaretChanged(moveCode, record);
  Host().UpdateFormatBar();
  const CLxrSettings& settings = Settings();
  const int code = static_cast<int>(moveCode);
  // With detailed reading on, a character move is described and the handler returns early, so the
  // paragraph step and its memory reset are skipped. Any other move clears the character memory.
  if (settings.values.i_YomiDetail == 1) {
    if (IsCharacterMove(code)) {
      if (settings.values.i_YomiDetailDiff == 1) {
        DescribeCharAttributes();
      } else {
        DescribeCaretFormat(settings.values.i_YomiDetailFont == 1 ? 1 : 0, 1);
      }
      return 0;
    }
    ResetCharMemory();
  }
  // A line move describes the paragraph. Every other move clears the paragraph memory, so the next
  // line move starts fresh.
  if (settings.values.i_YomiLinePara == 1) {
    if (IsLineMove(code)) {
      DescribeParagraph();
    } else {
      ResetParagraphMemory();
    }
  }
  return 0;
}

// ---- Editing

void CLxrView::OnEditUndo() { Undo(); }
void CLxrView::OnEditRedo() { Redo(); }

// ---- Zoom

int CLxrView::ZoomFactor(int enlarged, int step) {
  // Example: with enlarged set and step 2, the factor is 2 × 2 + 3 = 7. A stored step of 100 is
  // clamped to 6, giving 15, and -5 is clamped to 0, giving 3.
  if (enlarged == 0) return kZoomNormal;
  // The step is held first, so a damaged setting's huge one cannot overflow.
  return 2 * std::clamp(step, 0, kZoomLastStep) + kZoomSmallest;
}

void CLxrView::ApplyZoom() {
  const ProgramValues& values = Settings().values;
  // The ruler setting is passed for both of the last two arguments.
  SetViewScale(values.i_ScreenStyle, ZoomFactor(values.i_ScreenZoom, values.i_ScreenZoomSize),
               values.i_ScreenRuler, values.i_ScreenRuler);
}

// The refresh goes through the host, so every view is redrawn, not just this one.
void CLxrView::RefreshViews(int flags) { Host().RefreshAllViews(flags); }

void CLxrView::OnToggleZoom() {
  int& enlarged = Settings().values.i_ScreenZoom;
  // Any nonzero value, 2 for example, becomes 0. Only 0 becomes 1.
  enlarged = enlarged == 0 ? 1 : 0;
  RefreshViews(kRefreshLayout);
  Speak(enlarged != 0 ? kEnlargedScreenGuide : kNormalScreenGuide);
}

void CLxrView::OnZoomRate(UINT id) {
  ProgramValues& values = Settings().values;
  // The offset from the first rate id is the step, so the first id stores 0. The views are
  // refreshed only in the enlarged display; otherwise the step waits for the next toggle.
  values.i_ScreenZoomSize = static_cast<int>(id - app_ids::ID_ZOOM_RATE_FIRST);
  if (values.i_ScreenZoom != 0) RefreshViews(kRefreshLayout);
}

void CLxrView::StepZoom(int step) {
  int& zoom = Settings().values.i_ScreenZoomSize;
  // From the step shown, which a stored step out of range is held to.
  zoom = std::clamp(zoom, 0, kZoomLastStep) + step;
  // The step wraps around: 6 + 1 gives 7, which becomes 0, and 0 - 1 gives -1, which becomes 6. A
  // stored value of 9 is first clamped to 6, so zooming in from it goes to 0.
  if (zoom > kZoomLastStep) zoom = 0;
  if (zoom < 0) zoom = kZoomLastStep;
  RefreshViews(kRefreshLayout);
  char text[32] = {};
  // The step is spoken plus one, so steps 0 to 6 are heard as 1 to 7. The 32-byte buffer holds the
  // formatted text, and snprintf truncates anything longer.
  std::snprintf(text, sizeof(text), kZoomStepGuide, zoom + 1);
  Speak(text);
}

void CLxrView::OnZoomIn() { StepZoom(1); }
void CLxrView::OnZoomOut() { StepZoom(-1); }
