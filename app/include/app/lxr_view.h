// The application view: the framework view of a document window with the
// program's commands. It applies the user's display, editing and voice
// defaults when its window is made, hands typed characters to the
// keyboard mode that runs (the option prompt or the replace
// confirmation), describes the format at the caret after moves as the
// reading settings ask, zooms, answers the reading commands, and decides
// in one table which commands may run: every way a command arrives (menu,
// accelerator, toolbar, context menu, keyboard hook, screen reader) is
// gated by that table on the framework's command route.
#pragma once

#include <cstdint>
#include <memory>

#include "app/lxr_view_host.h"
#include "app/settings.h"
#include "engine/wp_ctrl.h"
#include "framework/cstring.h"
#include "model/attribute_records.h"
#include "platform/input.h"
#include "views/wp_view.h"

class CLxrDoc;
struct DocStyle;
// What an attribute command of the format menu does (lxr_view_format.cpp).
struct AttributeCommand;

// What a keyboard mode answers for a typed character.
enum ViewModeResult : int {
  kModeContinue = 0,
  kModeAccepted = 1,
  kModeSpecial = 2,
  kModeCancelled = 3,
};

// How a keyboard mode is handed the Delete key among the typed
// characters: past every byte a key types, so that no typed character
// (".", 46, among them) can be taken for it.
inline constexpr platform::UINT kModeDeleteKey = 0x100 + platform::VK_DELETE;

// A keyboard mode of the view as the view drives it: the option prompt or
// the replace confirmation. While one runs the view has the keys.
class CViewKeyboardMode {
 public:
  virtual ~CViewKeyboardMode() = default;
  // A typed character, or kModeDeleteKey; a ViewModeResult.
  virtual int OnKey(platform::UINT character, platform::UINT repeat, platform::UINT flags) = 0;
  // The command the prompt gathers a range for, and how far it has come.
  virtual platform::UINT CommandId() const = 0;
  virtual int State() const = 0;
};

// The paragraph fields the paragraph description compares.
struct ParagraphMemory {
  int32_t alignment = 0;
  int32_t lineGap = 0;       // tenths of a millimetre
  int32_t paragraphGap = 0;  // tenths of a millimetre
  int32_t firstIndent = 0;   // characters
  int32_t leftIndent = 0;
  int32_t rightIndent = 0;
};

// What the difference descriptions compare the caret's character with.
struct DescriptionMemory {
  CharFormat font;
  CharDecoration decoration;
  CharDesign design;
  ParagraphMemory paragraph;
};

class CLxrView : public CVedWpView {
  DECLARE_DYNCREATE(CLxrView)
  DECLARE_MESSAGE_MAP()

 public:
  CLxrView();
  ~CLxrView() override;

  CLxrDoc* GetLxrDoc();

  // ---- Zoom: the settings' display mode and step, also after a refresh.
  void ApplyZoom();
  // The zoom factor of the settings: 1 normal, else 3 to 15 by the step.
  static int ZoomFactor(int enlarged, int step);

  // ---- Keyboard modes; the view owns the mode until it ends. At most
  // one prompt; the replace confirmation is fed only without a prompt.
  void StartOptionPrompt(std::unique_ptr<CViewKeyboardMode> mode);
  void StartReplaceConfirm(std::unique_ptr<CViewKeyboardMode> mode);
  CViewKeyboardMode* OptionPrompt() const { return optionPrompt_.get(); }
  CViewKeyboardMode* ReplaceConfirm() const { return replaceConfirm_.get(); }

  // ---- The command-enabling table: whether the command may run now,
  // and its mark; false for a command the table does not hold.
  bool UpdateCommand(framework::CCmdUI* cmdUI);
  bool OnCmdMsg(platform::UINT id, platform::UINT code, framework::CCmdUI* cmdUI,
                framework::CmdHandlerInfo* handlerInfo) override;
  // The cell margin a new table gets on this page: a table below it has
  // narrow margins.
  static int32_t StandardCellMargin(const DocStyle& style);

  // ---- Spoken descriptions (lxr_view_reading.cpp)
  // The whole format at the caret; `withFont` adds the font part and
  // `cellFirst` speaks the cell the caret entered before it.
  void DescribeCaretFormat(int withFont, int cellFirst);
  // Only what differs from the character described last.
  void DescribeCharAttributes();
  void DescribeParagraph();
  void ResetCharMemory();
  void ResetParagraphMemory();
  const DescriptionMemory& Memory() const { return memory_; }

  // Marks and the character of the caret's place.
  struct CaretMarks {
    framework::CString marks;
    framework::CString character;
    bool hasCharacter = false;
    ObjectDescription context{};
  };
  CaretMarks DescribeMarks();
  static framework::CString DescribeCharClass(const char* character);
  static framework::CString DescribeSizeAndStyle(const CharFormat& now, const CharFormat& before);
  static framework::CString DescribeUnderlineShading(const CharDecoration& now,
                                                     const CharDecoration& before);
  static framework::CString DescribeDesign(const CharDesign& now, const CharDesign& before);

  void OnReadingFinished(int stopped, int mode) override;

  // Print copies the print dialog chose, for its accept action.
  int printCopies = 0;
  // Kept by the dictionary search from the cursor.
  int compositionCaptured = 0;

 protected:
  bool PreCreateWindow(platform::CREATESTRUCT& cs) override;
  bool PreTranslateMessage(platform::MSG* msg) override;
  void OnDraw(framework::CDC* dc) override;

  void OnChar(platform::UINT character, platform::UINT repeat, platform::UINT flags);
  void OnSetFocus(framework::CWnd* previous);
  platform::LRESULT OnEditNotify(platform::WPARAM moveCode, platform::LPARAM record);
  void OnEditUndo();
  void OnEditRedo();
  void OnToggleZoom();
  void OnZoomRate(platform::UINT id);
  void OnZoomIn();
  void OnZoomOut();

  // The prompt's actions when it is accepted or ended by its special
  // choice; the range commands add theirs.
  virtual void OnPromptAccepted(platform::UINT command);
  virtual void OnPromptSpecial(platform::UINT command);

  // ---- Edit commands (lxr_view_edit.cpp), find and replace
  // (lxr_view_find.cpp)
  void OnEditCut();
  void OnEditCopy();
  void OnEditSelectAll();
  void OnEditFind();
  void OnFindPrevious();
  void OnFindNext();
  void OnEditReplace();
  void OnJumpToPage(platform::UINT id);
  void OnCopyRange();
  void OnMoveRange();
  void OnCtrlDelete();
  void OnDeleteToEnd();
  void OnAltInsert();
  void OnAltDelete();
  void OnDeleteAll();
  // ---- File commands (lxr_view_file.cpp)
  void OnInsertFile();
  void OnSaveToFloppy();
  void OnPageSetup();
  void OnFilePrint();
  void OnSendByMail();
  void OnDictionarySearchFromCursor();
  void OnDictionarySearchRange();

  // ---- Reading commands (lxr_view_reading.cpp)
  void OnReadFromCursor();
  void OnReadAll();
  void OnReadLine();
  void OnReadParagraph();
  void OnReadSelection();
  void OnReadCell();
  void OnReadLineBeforeCursor();
  void OnReadLineAfterCursor();
  void OnReadDateTime();
  void OnReadFileName();
  void OnReadInputState();
  void OnReadPageSetup();
  void OnReadCursorPosition();
  void OnReadCharCode();
  void OnReadCharBraille();
  void OnSetCursorGuide();
  void OnToggleSpeechSpeed();
  void OnToggleLookAheadEcho();
  void OnReadAttributes();

  // ---- Table commands and the context menu (lxr_view_table.cpp)
  void OnContextMenuAt(int x, int y, int where, const ObjectDescription& info) override;
  void OnCreateTable();
  void OnTableLineType();
  void OnTableLineThickness(platform::UINT id);
  void OnInsertColumn();
  void OnDeleteColumn();
  void OnInsertRow();
  void OnDeleteRow();
  void OnColumnWidth();
  void OnNarrowColumn();
  void OnWidenColumn();
  void OnTablePlacement();
  void OnTableAlignLeft();
  void OnTableAlignCenter();
  void OnTableAlignRight();
  void OnCellMarginNarrow();
  void OnCellMarginWide();
  void OnDeleteTable();
  // ---- Format commands (lxr_view_format.cpp). Each attribute command
  // acts on the selection, or without one starts the option prompt.
  void OnBold();
  void OnItalic();
  void OnUnderline(platform::UINT id);
  void OnShading(platform::UINT id);
  void OnStrikeThrough(platform::UINT id);
  void OnEnclose();
  void OnHollow();
  void OnReverse();
  void OnShadow();
  void OnTextColor(platform::UINT id);
  void OnDecorationColor(platform::UINT id);
  void OnCharSize(platform::UINT id);
  void OnClearDecorations();
  void OnUnderlineDialog();
  void OnShadingDialog();
  void OnTextColorDialog();
  void OnCharSizeDialog();
  void OnFontChange();
  void OnFontNameCombo();
  void OnFontSizeCombo();
  void OnCharSizeCombo();
  void OnInputCharSize(platform::UINT id);
  void OnNextInputCharSize();
  void OnAlignLeft();
  void OnAlignCenter();
  void OnAlignRight();
  void OnLineSpacing();
  void OnIndent();
  void OnCtrlSpace();
  void OnCtrlShiftBackspace();
  void OnClearParagraphFormat();
  void OnInsertPageBreak();
  void OnInsertDateTime(platform::UINT id);

 private:
  CLxrSettings& Settings() { return host_->Settings(); }
  LxrViewHost& Host() { return *host_; }
  int Edit(int code, intptr_t arg = 0, intptr_t value = 0);
  void MarkTableLayout(framework::CCmdUI* cmdUI);
  void EndOptionPrompt();
  void EndReplaceConfirm();
  void StepZoom(int step);
  void RefreshViews(int flags);
  // Starts the read-aloud thread and takes the reading commands away.
  void StartReadingRun(int mode, int returnToStart);
  // Selection or prompt: the run reads the selection.
  int ReadingModeOr(int mode);
  // The description parts of the caret's character; the memory takes the
  // new values when `remember` is set.
  framework::CString DescribeCharacterParts(const CaretMarks& place, int withFont,
                                            bool againstMemory);
  framework::CString DescribeTableParts(const ObjectDescription& context);
  framework::CString CellPhrase();
  // Speaks the character's guide, then waits for the reader; false when a
  // key came first.
  bool SpeakCharacterFirst(const framework::CString& character);
  bool KeyWaiting() const;
  // With the reader's line reading on: the caret's line or "空行";
  // false when nothing was spoken.
  bool SpeakCaretLine();
  bool WaitForSilence() const;
  // Table commands: the engine's answer, 0 without one.
  intptr_t Table(int code, int direction = 0, intptr_t value = 0);
  // The caret's table takes the placement, speaking its name when it did.
  void PlaceTable(int32_t placement);
  void SetCellMargins(bool narrow);

  // The accept actions of the edit and file commands' prompts; false for
  // a command that is not theirs.
  bool AcceptRangePrompt(platform::UINT command);
  // Starts the option prompt of `command` and speaks `first`, or the full
  // prompt when it is empty.
  void StartRangePrompt(platform::UINT command, const char* title, const char* steps,
                        const char* units, const char* first);
  void TransferRange(platform::UINT command);
  // Prints `count` pages from `first` (0: the selection or every page)
  // through the print progress window.
  void PrintPages(int first, int count);
  void SearchDictionaryRange();
  // The selected text as the dictionary and the find dialogs take it.
  framework::CString SelectedSearchText();
  // ---- Format commands (lxr_view_format.cpp)
  void RunAttribute(const AttributeCommand& command, platform::UINT id);
  // False when the document refused the change (and said so).
  bool ApplyAttribute(const AttributeCommand& command, int value);
  void StartFormatPrompt(const AttributeCommand& command, int preset);
  // The prompt's accept and special actions of the format commands;
  // false for a prompt of another command.
  bool FormatPromptAccepted(platform::UINT command);
  bool FormatPromptSpecial(platform::UINT command);
  // The combos' commands only beep while a prompt runs.
  bool RefuseComboDuringPrompt();
  // A dialog's choice runs the kind command; no choice is a pass.
  void RunChosenKind(bool chosen, platform::UINT command, void (CLxrView::*run)(platform::UINT));
  void SetParagraphAlignment(int alignment, const char* spoken);

  LxrViewHost* host_;
  std::unique_ptr<CViewKeyboardMode> optionPrompt_;
  std::unique_ptr<CViewKeyboardMode> replaceConfirm_;
  DescriptionMemory memory_;
};
