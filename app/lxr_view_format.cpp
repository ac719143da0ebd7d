// The format commands of the view: character attributes, the fonts of the
// format toolbar, the input character size, paragraph layout, and the date
// and time typed into the text. An attribute command changes the selection
// at once; without one it asks for the range through the option prompt,
// whose option list (for the commands with kinds) still lets Tab change
// the kind, and applies the attribute when the prompt is accepted.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "app/app_ids.h"
#include "app/char_format_tables.h"
#include "app/date_texts.h"
#include "app/format_dialogs.h"
#include "app/guide_messages.h"
#include "app/lxr_doc.h"
#include "app/lxr_view.h"
#include "app/option_prompt_mode.h"
#include "dialogs/indent_dlg.h"
#include "dialogs/line_spacing_dlg.h"
#include "engine/paragraph_layout.h"
#include "engine/wp_commands.h"
#include "speech/speech_guide.h"
#include "views/page_setup.h"

namespace {

using platform::UINT;

// The three values every Speak call passes to SpeakGuide along with its text.
constexpr int kGuideInterrupt = 1;
constexpr int kGuideMode = 4;
constexpr int kGuideFlag = 1;
// The beep that RefuseComboDuringPrompt sounds when a format toolbar combo is used while an option
// prompt is open.
constexpr int kBeepKind = 2;
constexpr int kBeepLength = 300;
// The first Edit argument for every paragraph, indent, page-break and text change here.
// WPC_GET_PARAGRAPH is given 0 instead.
constexpr int kUndoable = 1;
// kOn is the value a kind-less attribute gets, both from a selection and from an accepted prompt.
// kOff is the clearValue that the special choice of most commands applies.
constexpr int kOn = 1;
constexpr int kOff = 0;
// StartFormatPrompt leaves the option index unset for this value; commands without kinds pass it.
constexpr int kNoPreset = -1;

// どこから,1|どこまで,3|確認,4 and 文字,1|行,2|頁,4
constexpr char kPromptSteps[] =
    "\x82\xC7\x82\xB1\x82\xA9\x82\xE7,1|\x82\xC7\x82\xB1\x82\xDC\x82\xC5,3|\x8A\x6D\x94\x46,4";
// Both lists use the same "name,value|name,value" shape that OptionList builds, and every
// COptionPromptMode made here gets both.
constexpr char kPromptUnits[] = "\x95\xB6\x8E\x9A,1|\x8D\x73,2|\x95\xC5,4";
// The prompts of the kinds that are no commands of their own.
constexpr UINT kStrikeThroughPrompt = 33075;
// These ids go into the prompt field of the command records, so CommandOfPrompt finds these two
// kinds the same way it finds the menu-backed ones.
constexpr UINT kDecorationColorPrompt = 33184;

// kChanged is spoken after an accepted prompt or a special choice. kChangedWord is spoken after
// the paragraph dialogs and the format reset. kInserted follows the inserted date or time text.
constexpr char kChanged[] = " \x95\xCF\x8D\x58 ";    // " 変更 "
constexpr char kChangedWord[] = "\x95\xCF\x8D\x58";  // 変更
constexpr char kInserted[] = " \x91\x7D\x93\xFC";    // " 挿入"

// These values go into ParagraphLayoutRecord.alignment. OnClearParagraphFormat resets a paragraph
// to kParagraphLeft.
constexpr int16_t kParagraphLeft = 1;
constexpr int16_t kParagraphCenter = 2;
constexpr int16_t kParagraphRight = 3;
// These are spoken by SetParagraphAlignment after the change, one per alignment command.
constexpr char kAlignLeftSpoken[] = "\x82\xD0\x82\xBE\x82\xE8\x83\x88\x83\x5A";  // ひだりヨセ
constexpr char kAlignCenterSpoken[] = "\x83\x5A\x83\x93\x83\x5E\x81\x5B";        // センター
constexpr char kAlignRightSpoken[] = "\x82\xDD\x82\xAC\x83\x88\x83\x5A";         // みぎヨセ

// The paragraph's two spacings, and its three indents.
constexpr int32_t kLineSpacingFields = kMaskLineGap | kMaskParagraphGap;
// OnIndent uses the same mask to read and then write, so only the three indents move between the
// dialog and the paragraph.
constexpr int32_t kIndentFields = kMaskFirstIndent | kMaskLeftIndent | kMaskRightIndent;

// WPC_STEP_INDENT's value: the first-line and following-line indents
// together (high word), one step in or back (low word).
constexpr intptr_t kIndentStepIn = 0x10001;
// Worked out: 0x10001 has high word 1 and low word 1. 0x1FFFF has high word 1 and low word 0xFFFF,
// which is -1 when read as a signed 16-bit value.
constexpr intptr_t kIndentStepBack = 0x1FFFF;

// Every confirmation spoken in this file goes through here with the same guide settings.
void Speak(const char* text) { SpeakGuide(text, kGuideInterrupt, kGuideMode, kGuideFlag); }

// The option list of a kind table: "name,command|name,command|...".
template <typename Row>
std::string OptionList(std::span<const Row> rows, UINT first) {
  // Row i gets the value first + i. For example, rows named A and B with first 500 give
  // "A,500|B,501". An empty span gives an empty string.
  std::string list;
  for (size_t i = 0; i < rows.size(); ++i) {
    // A separator goes only between entries, so the list neither starts nor ends with '|'.
    if (!list.empty()) list += '|';
    list += rows[i].name;
    list += ',';
    list += std::to_string(first + i);
  }
  return list;
}

}  // namespace

// What an attribute command does and how its prompt asks.
enum class FormatAction {
  // Each value has its own case in ApplyAttribute, which chooses the document setter that is
  // called.
  kBold,
  kItalic,
  kUnderline,
  kShading,
  kStrikeThrough,
  kEnclose,
  kHollow,
  kReverse,
  kShadow,
  kTextColor,
  kDecorationColor,
  kCharSize,
  kClearDecorations,
  // The three font actions ignore the value they are given and take the face and size last stored
  // in the settings, through LastFont.
  kFontName,
  kFontSize,
  kFontNameAndSize,
};

// The kinds a prompt offers as its options.
enum class FormatKinds { kNone, kCharSizes, kUnderlines, kShadings, kStrikeThroughs, kColors };

// One constant record per command, found by prompt id in kAttributeCommands. RunAttribute,
// ApplyAttribute, StartFormatPrompt and the two prompt callbacks all read it.
struct AttributeCommand {
  FormatAction action;
  UINT prompt;          // the prompt's command id
  const char* title;    // null: the last font name
  const char* suffix;   // spoken after the range
  const char* special;  // the prompt's special choice; empty for none
  FormatKinds kinds;
  // Row i of the kind table belongs to command firstKind + i. RunAttribute turns a command id back
  // into a row with id - firstKind.
  UINT firstKind;  // the command of the kinds' first row
  // Only the two colour commands set this to their first kind command; all the others use kOff.
  int clearValue;  // what the special choice sets
};

namespace {

using Command = AttributeCommand;

// 強調, 斜体, アンダーライン, 網掛け, 取消線, 文字囲み, 中抜き文字, 反転文字, 影付き,
// 文字色変更, 飾り色変更, 文字サイズ変更, 装飾クリア, フォントサイズ変更; the
// suffixes speak some of them otherwise (シャタイ, ナカ抜き).
constexpr Command kBoldCommand{FormatAction::kBold,
                               app_ids::ID_FORMAT_BOLD,
                               "\x8B\xAD\x92\xB2",
                               " \x8B\xAD\x92\xB2",
                               "\x8B\xAD\x92\xB2\x89\xF0\x8F\x9C \x8A\x6D\x94\x46",
                               FormatKinds::kNone,
                               0,
                               kOff};
constexpr Command kItalicCommand{FormatAction::kItalic,
                                 app_ids::ID_FORMAT_ITALIC,
                                 "\x8E\xCE\x91\xCC",
                                 " \x83\x56\x83\x83\x83\x5E\x83\x43",
                                 "\x8E\xCE\x91\xCC\x89\xF0\x8F\x9C \x8A\x6D\x94\x46",
                                 FormatKinds::kNone,
                                 0,
                                 kOff};
constexpr Command kUnderlineCommand{
    FormatAction::kUnderline,
    app_ids::ID_FORMAT_UNDERLINE_DIALOG,
    "\x83\x41\x83\x93\x83\x5F\x81\x5B\x83\x89\x83\x43\x83\x93",
    " \x83\x41\x83\x93\x83\x5F\x81\x5B\x83\x89\x83\x43\x83\x93",
    "\x83\x41\x83\x93\x83\x5F\x81\x5B\x83\x89\x83\x43\x83\x93\x89\xF0\x8F\x9C \x8A\x6D\x94\x46",
    FormatKinds::kUnderlines,
    kUnderlineFirstCommand,
    kOff};
constexpr Command kShadingCommand{FormatAction::kShading,
                                  app_ids::ID_FORMAT_SHADING_DIALOG,
                                  "\x96\xD4\x8A\x7C\x82\xAF",
                                  " \x96\xD4\x8A\x7C\x82\xAF",
                                  "\x96\xD4\x8A\x7C\x82\xAF\x89\xF0\x8F\x9C \x8A\x6D\x94\x46",
                                  FormatKinds::kShadings,
                                  kShadingFirstCommand,
                                  kOff};
constexpr Command kStrikeThroughCommand{FormatAction::kStrikeThrough,
                                        kStrikeThroughPrompt,
                                        "\x8E\xE6\x8F\xC1\x90\xFC",
                                        " \x8E\xE6\x8F\xC1\x90\xFC",
                                        "\x8E\xE6\x8F\xC1\x90\xFC\x89\xF0\x8F\x9C \x8A\x6D\x94\x46",
                                        FormatKinds::kStrikeThroughs,
                                        kStrikeThroughFirstCommand,
                                        kOff};
constexpr Command kEncloseCommand{
    FormatAction::kEnclose,
    app_ids::ID_FORMAT_ENCLOSE,
    "\x95\xB6\x8E\x9A\x88\xCD\x82\xDD",
    " \x95\xB6\x8E\x9A\x88\xCD\x82\xDD",
    "\x95\xB6\x8E\x9A\x88\xCD\x82\xDD\x89\xF0\x8F\x9C \x8A\x6D\x94\x46",
    FormatKinds::kNone,
    0,
    kOff};
constexpr Command kHollowCommand{
    FormatAction::kHollow,
    app_ids::ID_FORMAT_HOLLOW,
    "\x92\x86\x94\xB2\x82\xAB\x95\xB6\x8E\x9A",
    " \x83\x69\x83\x4A\x94\xB2\x82\xAB",
    "\x92\x86\x94\xB2\x82\xAB\x95\xB6\x8E\x9A\x89\xF0\x8F\x9C \x8A\x6D\x94\x46",
    FormatKinds::kNone,
    0,
    kOff};
constexpr Command kReverseCommand{
    FormatAction::kReverse,
    app_ids::ID_FORMAT_REVERSE,
    "\x94\xBD\x93\x5D\x95\xB6\x8E\x9A",
    " \x94\xBD\x93\x5D",
    "\x94\xBD\x93\x5D\x95\xB6\x8E\x9A\x89\xF0\x8F\x9C \x8A\x6D\x94\x46",
    FormatKinds::kNone,
    0,
    kOff};
constexpr Command kShadowCommand{FormatAction::kShadow,
                                 app_ids::ID_FORMAT_SHADOW,
                                 "\x89\x65\x95\x74\x82\xAB",
                                 " \x89\x65\x95\x74\x82\xAB",
                                 "\x89\x65\x95\x74\x82\xAB\x89\xF0\x8F\x9C \x8A\x6D\x94\x46",
                                 FormatKinds::kNone,
                                 0,
                                 kOff};
// Because clearValue is kTextColorFirstCommand, the special choice calls SetTextColor with the
// first colour row's command rather than kOff.
constexpr Command kTextColorCommand{FormatAction::kTextColor,
                                    app_ids::ID_FORMAT_TEXT_COLOR_DIALOG,
                                    "\x95\xB6\x8E\x9A\x90\x46\x95\xCF\x8D\x58",
                                    " \x95\xB6\x8E\x9A\x90\x46\x95\xCF\x8D\x58",
                                    "\x95\xB6\x8E\x9A\x90\x46 \x8F\xC1\x8B\x8E \x8A\x6D\x94\x46",
                                    FormatKinds::kColors,
                                    kTextColorFirstCommand,
                                    kTextColorFirstCommand};
constexpr Command kDecorationColorCommand{
    FormatAction::kDecorationColor,
    kDecorationColorPrompt,
    "\x8F\xFC\x82\xE8\x90\x46\x95\xCF\x8D\x58",
    " \x8F\xFC\x82\xE8\x90\x46\x95\xCF\x8D\x58",
    "\x8F\xFC\x82\xE8\x90\x46 \x8F\xC1\x8B\x8E \x8A\x6D\x94\x46",
    FormatKinds::kColors,
    kDecorationColorFirstCommand,
    kDecorationColorFirstCommand};
// With an empty special, FormatPromptSpecial returns false for this command and for the three that
// follow.
constexpr Command kCharSizeCommand{FormatAction::kCharSize,
                                   app_ids::ID_FORMAT_CHAR_SIZE_DIALOG,
                                   "\x95\xB6\x8E\x9A\x83\x54\x83\x43\x83\x59\x95\xCF\x8D\x58",
                                   " \x95\xB6\x8E\x9A\x83\x54\x83\x43\x83\x59\x95\xCF\x8D\x58",
                                   "",
                                   FormatKinds::kCharSizes,
                                   kCharSizeFirstCommand,
                                   kOff};
constexpr Command kClearDecorationsCommand{FormatAction::kClearDecorations,
                                           app_ids::ID_FORMAT_CLEAR_DECORATIONS,
                                           "\x91\x95\x8F\xFC\x83\x4E\x83\x8A\x83\x41",
                                           " \x91\x95\x8F\xFC\x83\x4E\x83\x8A\x83\x41",
                                           "",
                                           FormatKinds::kNone,
                                           0,
                                           kOff};
// A null title makes StartFormatPrompt use the last chosen font name, fontDialogText, as the
// prompt title.
constexpr Command kFontNameCommand{FormatAction::kFontName,
                                   app_ids::ID_FORMAT_FONT_NAME_COMBO,
                                   nullptr,
                                   " \x83\x74\x83\x48\x83\x93\x83\x67\x95\xCF\x8D\x58",
                                   "",
                                   FormatKinds::kNone,
                                   0,
                                   kOff};
constexpr Command kFontSizeCommand{
    FormatAction::kFontSize,
    app_ids::ID_FORMAT_FONT_SIZE_COMBO,
    "\x83\x74\x83\x48\x83\x93\x83\x67\x83\x54\x83\x43\x83\x59\x95\xCF\x8D\x58",
    " \x83\x74\x83\x48\x83\x93\x83\x67\x83\x54\x83\x43\x83\x59\x95\xCF\x8D\x58",
    "",
    FormatKinds::kNone,
    0,
    kOff};

// This command is run by OnFontChange, and its action applies face and size together from the
// settings.
constexpr Command kFontCommand{FormatAction::kFontNameAndSize,
                               app_ids::ID_FORMAT_FONT,
                               nullptr,
                               " \x83\x74\x83\x48\x83\x93\x83\x67\x95\xCF\x8D\x58",
                               "",
                               FormatKinds::kNone,
                               0,
                               kOff};

// The table CommandOfPrompt searches in order; if two records shared a prompt id, the first would
// win.
constexpr std::array kAttributeCommands{
    &kBoldCommand,
    &kItalicCommand,
    &kUnderlineCommand,
    &kShadingCommand,
    &kStrikeThroughCommand,
    &kEncloseCommand,
    &kHollowCommand,
    &kReverseCommand,
    &kShadowCommand,
    &kTextColorCommand,
    &kDecorationColorCommand,
    &kCharSizeCommand,
    &kClearDecorationsCommand,
    &kFontNameCommand,
    &kFontSizeCommand,
};

// A linear search. It returns nullptr for an unknown prompt, which makes both prompt callbacks
// return false.
const Command* CommandOfPrompt(UINT prompt) {
  for (const Command* command : kAttributeCommands)
    if (command->prompt == prompt) return command;
  return nullptr;
}

// The colour rows serve two ranges, so the rows' commands come from the
// command's own first kind.
std::string OptionsOf(const Command& command) {
  // Each case picks the row table; firstKind numbers the rows, so text and decoration colours
  // differ only in their values.
  switch (command.kinds) {
    case FormatKinds::kCharSizes:
      return OptionList(std::span<const CharSizeRow>(kCharSizeTable), command.firstKind);
    case FormatKinds::kUnderlines:
      return OptionList(std::span<const FormatKindRow>(kUnderlineTable), command.firstKind);
    case FormatKinds::kShadings:
      return OptionList(std::span<const FormatKindRow>(kShadingTable), command.firstKind);
    case FormatKinds::kStrikeThroughs:
      return OptionList(std::span<const FormatKindRow>(kStrikeThroughTable), command.firstKind);
    case FormatKinds::kColors:
      return OptionList(std::span<const FormatKindRow>(kColorTable), command.firstKind);
    // Commands without kinds get an empty option list.
    case FormatKinds::kNone:
      break;
  }
  return {};
}

// The last font chosen, as the font record takes it.
CharFormat LastFont(const CLxrSettings& settings, int32_t mask) {
  // The mask decides which of face and size SetFontAttributes applies; both fields are always
  // filled.
  CharFormat font;
  font.mask = mask;
  const std::string_view face = settings.fontDialogText.View();
  // Copies at most sizeof(font.face) - 1 bytes and leaves the last byte untouched. A longer face
  // name is cut.
  std::copy_n(face.data(), std::min(face.size(), sizeof(font.face) - 1), font.face);
  font.size = settings.fontDialogValue;
  return font;
}

// The command of the row whose dialog code is `code`; 0 when no row has it.
template <typename Row>
UINT CommandOfCode(std::span<const Row> rows, UINT first, int code) {
  // With row ids {10, 20, 30} and first 500, code 20 gives 501 and code 99 gives 0, which
  // RunChosenKind treats as a cancel.
  for (size_t row = 0; row < rows.size(); ++row)
    if (rows[row].id == code) return first + static_cast<UINT>(row);
  return 0;
}

}  // namespace

// ---- Attribute commands

void CLxrView::RunAttribute(const AttributeCommand& command, UINT id) {
  CLxrDoc* document = GetLxrDoc();
  if (document == nullptr) return;
  const bool kinds = command.kinds != FormatKinds::kNone;
  // With a selection the attribute applies at once. A kind command passes its own id, the same
  // kind of value the prompt's option list carries.
  if (document->HasSelection() != 0) {
    // The suffix is spoken only when ApplyAttribute reports success.
    if (ApplyAttribute(command, kinds ? static_cast<int>(id) : kOn))
      document->SpeakPosition(command.suffix);
    return;
  }
  // With no selection the prompt asks for the range. For example, firstKind 500 and id 502
  // preselect row 2.
  StartFormatPrompt(command, kinds ? static_cast<int>(id - command.firstKind) : kNoPreset);
}

// The result only decides whether RunAttribute speaks. Several setters are not checked and report
// true.
bool CLxrView::ApplyAttribute(const AttributeCommand& command, int value) {
  CLxrDoc* document = GetLxrDoc();
  if (document == nullptr) return false;
  switch (command.action) {
    case FormatAction::kBold:
      return document->SetBold(value) != 0;
    case FormatAction::kItalic:
      return document->SetItalic(value) != 0;
    case FormatAction::kUnderline:
      document->SetUnderline(value);
      return true;
    case FormatAction::kShading:
      document->SetShading(value);
      return true;
    case FormatAction::kStrikeThrough:
      document->SetStrikeThrough(value);
      return true;
    case FormatAction::kEnclose:
      document->SetEnclosure(value);
      return true;
    case FormatAction::kHollow:
      document->SetHollow(value);
      return true;
    case FormatAction::kReverse:
      document->SetReverse(value);
      return true;
    case FormatAction::kShadow:
      document->SetShadow(value);
      return true;
    case FormatAction::kTextColor:
      return document->SetTextColor(value) != 0;
    case FormatAction::kDecorationColor:
      document->SetDecorationColor(value);
      return true;
    case FormatAction::kCharSize:
      return document->SetCharSize(value) != 0;
    case FormatAction::kClearDecorations:
      document->ClearDecorations();
      return true;
    case FormatAction::kFontName:
      return document->SetFontAttributes(LastFont(Settings(), kMaskFace)) != 0;
    case FormatAction::kFontSize:
      return document->SetFontAttributes(LastFont(Settings(), kMaskSize)) != 0;
    case FormatAction::kFontNameAndSize:
      return document->SetFontAttributes(LastFont(Settings(), kMaskFace | kMaskSize)) != 0;
  }
  // Reached only for a value outside the enum.
  return false;
}

void CLxrView::StartFormatPrompt(const AttributeCommand& command, int preset) {
  // Uses the command's title, or the last font name for the font commands.
  const framework::CString title =
      command.title != nullptr ? framework::CString(command.title) : Settings().fontDialogText;
  const std::string options = OptionsOf(command);
  auto mode =
      std::make_unique<COptionPromptMode>(this, command.prompt, title.GetString(), kPromptSteps,
                                          kPromptUnits, options.c_str(), command.special);
  // The preset row is set before the prompt text is built, so the spoken prompt includes the
  // chosen kind.
  if (preset != kNoPreset) mode->SetIndex(preset, 1);
  // Built before the move, because StartOptionPrompt takes ownership and leaves mode empty.
  const framework::CString prompt = mode->BuildPromptText(kPromptFull);
  // Editing input is suspended before the prompt takes over the keys.
  SuspendEditInput();
  StartOptionPrompt(std::move(mode));
  Speak(prompt.GetString());
}

bool CLxrView::FormatPromptAccepted(UINT prompt) {
  const AttributeCommand* command = CommandOfPrompt(prompt);
  auto* mode = dynamic_cast<COptionPromptMode*>(OptionPrompt());
  // Returns false when the prompt is not an attribute command or the open prompt is not a
  // COptionPromptMode.
  if (command == nullptr || mode == nullptr) return false;
  const bool kinds = command->kinds != FormatKinds::kNone;
  // For kind commands the selected option's value is a command id from OptionList, so both paths
  // hand ApplyAttribute the same kind of value.
  ApplyAttribute(*command, kinds ? mode->GetValue(kPromptOption) : kOn);
  // Spoken whatever ApplyAttribute returned.
  Speak(kChanged);
  return true;
}

bool CLxrView::FormatPromptSpecial(UINT prompt) {
  const AttributeCommand* command = CommandOfPrompt(prompt);
  // Commands whose special is empty have no special choice, so nothing is applied.
  if (command == nullptr || *command->special == '\0') return false;
  // clearValue is kOff for most commands and the first colour command for the colour commands.
  ApplyAttribute(*command, command->clearValue);
  Speak(kChanged);
  return true;
}

// Kind-less commands pass their own menu id, which RunAttribute does not use.
void CLxrView::OnBold() { RunAttribute(kBoldCommand, app_ids::ID_FORMAT_BOLD); }
void CLxrView::OnItalic() { RunAttribute(kItalicCommand, app_ids::ID_FORMAT_ITALIC); }
// Kind handlers receive the row's command id, that is kUnderlineFirstCommand + row for underlines.
void CLxrView::OnUnderline(UINT id) { RunAttribute(kUnderlineCommand, id); }
void CLxrView::OnShading(UINT id) { RunAttribute(kShadingCommand, id); }
void CLxrView::OnStrikeThrough(UINT id) { RunAttribute(kStrikeThroughCommand, id); }
void CLxrView::OnEnclose() { RunAttribute(kEncloseCommand, app_ids::ID_FORMAT_ENCLOSE); }
void CLxrView::OnHollow() { RunAttribute(kHollowCommand, app_ids::ID_FORMAT_HOLLOW); }
void CLxrView::OnReverse() { RunAttribute(kReverseCommand, app_ids::ID_FORMAT_REVERSE); }
void CLxrView::OnShadow() { RunAttribute(kShadowCommand, app_ids::ID_FORMAT_SHADOW); }
void CLxrView::OnTextColor(UINT id) { RunAttribute(kTextColorCommand, id); }
void CLxrView::OnDecorationColor(UINT id) { RunAttribute(kDecorationColorCommand, id); }
void CLxrView::OnCharSize(UINT id) { RunAttribute(kCharSizeCommand, id); }
void CLxrView::OnClearDecorations() {
  RunAttribute(kClearDecorationsCommand, app_ids::ID_FORMAT_CLEAR_DECORATIONS);
}

// ---- The choice dialogs

void CLxrView::RunChosenKind(bool chosen, UINT command, void (CLxrView::*run)(UINT)) {
  // A command of 0 means no row matched the dialog's code; it is handled like a cancel.
  if (!chosen || command == 0) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  (this->*run)(command);
}

void CLxrView::OnUnderlineDialog() {
  // After the call, code holds the dialog's chosen code, and CommandOfCode maps it to a row
  // command.
  int code = 0;
  const bool chosen = ChooseLineType(&code);
  RunChosenKind(
      chosen,
      CommandOfCode(std::span<const FormatKindRow>(kUnderlineTable), kUnderlineFirstCommand, code),
      &CLxrView::OnUnderline);
}

void CLxrView::OnShadingDialog() {
  // Starts at the first row's code, unlike the underline dialog, which starts at 0.
  int code = kShadingTable[0].id;
  const bool chosen = ChooseShading(&code);
  RunChosenKind(
      chosen,
      CommandOfCode(std::span<const FormatKindRow>(kShadingTable), kShadingFirstCommand, code),
      &CLxrView::OnShading);
}

void CLxrView::OnTextColorDialog() {
  const framework::CString caption =
      Host().GetMenuItemText(app_ids::ID_FORMAT_TEXT_COLOR_DIALOG, 0);
  // The text colour dialog maps back to kTextColorFirstCommand, even though the rows are shared
  // with decoration colours.
  int code = kColorTable[0].id;
  const bool chosen = ChooseColor(caption.GetString(), &code);
  RunChosenKind(
      chosen,
      CommandOfCode(std::span<const FormatKindRow>(kColorTable), kTextColorFirstCommand, code),
      &CLxrView::OnTextColor);
}

void CLxrView::OnCharSizeDialog() {
  int code = kCharSizeTable[0].id;
  const bool chosen = ChooseCharSize(&code);
  RunChosenKind(
      chosen,
      CommandOfCode(std::span<const CharSizeRow>(kCharSizeTable), kCharSizeFirstCommand, code),
      &CLxrView::OnCharSize);
}

void CLxrView::OnFontChange() {
  CLxrDoc* document = GetLxrDoc();
  if (document == nullptr) return;
  CLxrSettings& settings = Settings();
  CharFormat caret;
  // The caret's attributes go to ChooseFont as the current font. The last chosen face and size
  // start in face and size.
  document->GetCharAttributes(caret);
  std::string face(settings.fontDialogText.View());
  int size = settings.fontDialogValue;
  // strnlen keeps the read inside caret.face even when the array has no terminator.
  if (!ChooseFont(std::string(caret.face, strnlen(caret.face, sizeof(caret.face))), caret.size,
                  &face, &size)) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  // Stored before RunAttribute, because LastFont reads the font from the settings.
  settings.fontDialogText = face.c_str();
  settings.fontDialogValue = size;
  RunAttribute(kFontCommand, app_ids::ID_FORMAT_FONT);
}

// ---- The format toolbar's combo boxes

bool CLxrView::RefuseComboDuringPrompt() {
  // With no option prompt open, the combo may act.
  if (OptionPrompt() == nullptr) return false;
  GuideBeep(kBeepKind, kBeepLength);
  // Asks the host to refresh the format toolbar after the refused change.
  Host().UpdateFormatBar();
  return true;
}

void CLxrView::OnFontNameCombo() {
  if (RefuseComboDuringPrompt()) return;
  // The combo's face is stored first because the kFontName action reads it back from the settings.
  Settings().fontDialogText = Host().FormatBarFaceText().c_str();
  RunAttribute(kFontNameCommand, app_ids::ID_FORMAT_FONT_NAME_COMBO);
}

void CLxrView::OnFontSizeCombo() {
  if (RefuseComboDuringPrompt()) return;
  Settings().fontDialogValue = Host().FormatBarFontSize();
  RunAttribute(kFontSizeCommand, app_ids::ID_FORMAT_FONT_SIZE_COMBO);
}

void CLxrView::OnCharSizeCombo() {
  if (RefuseComboDuringPrompt()) return;
  const int index = Host().FormatBarCharSizeRow();
  // A negative row, such as -1, falls back to the first character size.
  OnCharSize(static_cast<UINT>(kCharSizeFirstCommand + std::max(index, 0)));
}

// ---- The input character size

void CLxrView::OnInputCharSize(UINT id) {
  if (CLxrDoc* document = GetLxrDoc()) document->ChangeCharSize(static_cast<int>(id));
}

void CLxrView::OnNextInputCharSize() {
  // Wraps around. For example, with kCharSizeRowCount 4 and index 3, next is 4, so the first size
  // is chosen.
  const int next = Settings().inputCharSizeIndex + 1;
  OnInputCharSize(
      static_cast<UINT>(kInputCharSizeFirstCommand + (next < kCharSizeRowCount ? next : 0)));
}

// ---- Paragraphs

void CLxrView::SetParagraphAlignment(int alignment, const char* spoken) {
  ParagraphLayoutRecord record;
  // Only the alignment is named in the mask.
  record.mask = kMaskAlignment;
  record.alignment = static_cast<int16_t>(alignment);
  Edit(WPC_SET_PARAGRAPH, kUndoable, reinterpret_cast<intptr_t>(&record));
  Speak(spoken);
}

void CLxrView::OnAlignLeft() { SetParagraphAlignment(kParagraphLeft, kAlignLeftSpoken); }
void CLxrView::OnAlignCenter() { SetParagraphAlignment(kParagraphCenter, kAlignCenterSpoken); }
void CLxrView::OnAlignRight() { SetParagraphAlignment(kParagraphRight, kAlignRightSpoken); }

void CLxrView::OnLineSpacing() {
  ParagraphLayoutRecord record;
  record.mask = kLineSpacingFields;
  // Reads both gaps; the dialog starts from the line gap.
  Edit(WPC_GET_PARAGRAPH, 0, reinterpret_cast<intptr_t>(&record));
  int spacing = record.lineGap;
  CLineSpacingDlg dialog;
  if (dialog.Run(&spacing) != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  record.mask = kLineSpacingFields;
  record.lineGap = spacing;
  // The chosen value is written to both the line gap and the paragraph gap.
  record.paragraphGap = spacing;
  Edit(WPC_SET_PARAGRAPH, kUndoable, reinterpret_cast<intptr_t>(&record));
  Speak(kChangedWord);
}

void CLxrView::OnIndent() {
  ParagraphLayoutRecord record;
  record.mask = kIndentFields;
  Edit(WPC_GET_PARAGRAPH, 0, reinterpret_cast<intptr_t>(&record));
  // The indents may take the caret block's width but one character.
  const int bound = std::max(Edit(WPC_GET_CARET_BLOCK_CHARS) - 1, 0);
  CIndentDlg dialog;
  // The dialog edits the record's three indent fields in place, and the bound is narrowed to 16
  // bits.
  if (dialog.Run(&record.firstIndent, &record.leftIndent, &record.rightIndent,
                 static_cast<uint16_t>(bound)) != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  // The mask is set again so the write names exactly the three indents that were read.
  record.mask = kIndentFields;
  Edit(WPC_SET_PARAGRAPH, kUndoable, reinterpret_cast<intptr_t>(&record));
  Speak(kChangedWord);
}

// Moves the first-line and following-line indents one step in, as one undoable change.
void CLxrView::OnCtrlSpace() { Edit(WPC_STEP_INDENT, kUndoable, kIndentStepIn); }
void CLxrView::OnCtrlShiftBackspace() { Edit(WPC_STEP_INDENT, kUndoable, kIndentStepBack); }

void CLxrView::OnClearParagraphFormat() {
  CLxrDoc* document = GetLxrDoc();
  PageSetupBlocks setup;
  // A nonzero result from GetPageSetup leaves the paragraph unchanged.
  if (document == nullptr || document->GetPageSetup(setup.record) != 0) return;
  ParagraphLayoutRecord record;
  // Alignment, both spacings and the three indents.
  record.mask = kMaskParaFormatAll;
  record.alignment = kParagraphLeft;
  // Both gaps come from the page setup's line gap, so the paragraph gap matches the line gap.
  record.lineGap = setup.layout.lineGap;
  record.paragraphGap = setup.layout.lineGap;
  Edit(WPC_SET_PARAGRAPH, kUndoable, reinterpret_cast<intptr_t>(&record));
  Speak(kChangedWord);
}

// The break is inserted with the same undo flag as the other edits.
void CLxrView::OnInsertPageBreak() { Edit(WPC_INSERT_PAGE_BREAK, kUndoable); }

// ---- Date and time

void CLxrView::OnInsertDateTime(UINT id) {
  platform::SYSTEMTIME now{};
  platform::GetLocalTime(&now);
  std::string text;
  switch (id) {
    case app_ids::ID_INSERT_DATE:
      text = WesternDateText(now);
      break;
    case app_ids::ID_INSERT_ERA_DATE:
      text = EraDateText(now);
      break;
    case app_ids::ID_INSERT_TIME:
      text = Time24Text(now);
      break;
    // Any id not listed here, including the 12-hour time command, gets Time12Text.
    default:
      text = Time12Text(now);
      break;
  }
  // Inserted as one undoable edit at the caret.
  Edit(WPC_INSERT_TEXT, kUndoable, reinterpret_cast<intptr_t>(text.c_str()));
  // Speaks the inserted text followed by kInserted.
  Speak((text + kInserted).c_str());
}
