// The view's format commands in the running program: each attribute on a
// selection at once and, without one, through the option prompt with its
// kinds; the toolbar's lists while a prompt runs; the input character
// size; the paragraph commands; the date and the time typed in by era.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/char_format_tables.h"
#include "app/date_texts.h"
#include "app/guide_messages.h"
#include "app/option_prompt_mode.h"
#include "dialogs/font_choice_dlg.h"
#include "dialogs/format_choice_dlg.h"
#include "dialogs/indent_dlg.h"
#include "dialogs/line_spacing_dlg.h"
#include "engine/paragraph_layout.h"
#include "model/text_navigator.h"
#include "platform/date_time.h"
#include "view_fixture.h"
#include "views/page_setup.h"

namespace apptest {
namespace {

using speech_test::Hex;

// Drives the running view through its format commands and checks each result three ways: by
// reading the formats back from the text, by listening to what the speech reader was given, and by
// counting its beeps. One shared table of attributes is run on a selection, where the change lands
// at once. The same table is run at the caret, where the option prompt opens and three Enters
// accept it, and through the prompt's special choice, which takes the attribute away. Other tests
// cover the toolbar lists while a prompt runs and on a selection, the input character size, the
// paragraph commands and their dialogs, and the choice dialogs. The last tests cover the page
// break and the date and time texts, both built directly and typed in under a fixed local time.
constexpr platform::UINT kTab = 9;
constexpr platform::UINT kEnter = 13;
// The character size dialog's template and its first and last radios
// (its header's size codes share their names with the settings' kinds).
constexpr int32_t kCharSizeDialog = 222;
// The radio range handed to CheckRadioButton below; kFirstSizeRadio + 2 checks the third radio and
// clears the others in the range.
constexpr int32_t kFirstSizeRadio = 2130;
constexpr int32_t kLastSizeRadio = 2136;

// The three records read back from the text in one go, so each AttributeCase lambda can pick a
// member out of whichever record holds its attribute.
struct Formats {
  CharFormat font;
  CharDecoration decoration;
  CharDesign design;
};

class FormatCommandsTest : public ViewTest {
 protected:
  // Extends from the document's start to its end, then runs the driver idle so queued work
  // finishes before the next command sees the selection.
  void SelectAll() {
    Move(kMoveDocumentStart);
    Edit(WPC_MOVE_EXTEND, kMoveDocumentEnd, 1);
    driver_.RunUntilIdle();
  }
  // The formats of the text: the selection's, or those of the first
  // character.
  Formats Read() {
    // The read always covers the document's first character: the caret goes to the start and one
    // character is selected, replacing any selection. The selection is cleared after the reads, so
    // callers that need it again call SelectAll.
    Move(kMoveDocumentStart);
    Edit(WPC_MOVE_EXTEND, kMoveNextChar, 1);
    Formats formats;
    // Each record is filled through a pointer passed as the edit's third argument; the local
    // `formats` outlives all three calls.
    Edit(WPC_GET_CHAR_FONT_RECORD, 0, reinterpret_cast<intptr_t>(&formats.font));
    Edit(WPC_GET_CHAR_DECORATION, 0, reinterpret_cast<intptr_t>(&formats.decoration));
    Edit(WPC_GET_CHAR_DESIGN, 0, reinterpret_cast<intptr_t>(&formats.design));
    Edit(WPC_CLEAR_SELECTION, 0, 0);
    return formats;
  }
  void Key(platform::UINT character) {
    // WM_CHAR goes straight to the view as a typed character, with no key-down step, unlike
    // PressKey.
    view_->SendMessage(platform::WM_CHAR, character, 0);
    driver_.RunUntilIdle();
  }
  // A key pressed as the program's loop takes it.
  void PressKey(platform::BYTE vk) {
    // Press plus the loop's message handling, so Delete arrives as a key and not as the character
    // 46 that Key would send.
    Press(vk);
    TakeMessagesAsTheLoopDoes();
  }
  // Null when no prompt runs or when the running one is not an option prompt; the tests read null
  // as "the prompt closed".
  COptionPromptMode* Prompt() { return dynamic_cast<COptionPromptMode*>(view_->OptionPrompt()); }
  // Whether the text was spoken after the `from`th text.
  bool SpokenSince(size_t from, const std::string& hex) {
    const std::vector<std::string> spoken = Spoken();
    // `from` is clamped to the list's size, so a count larger than the list searches nothing: from
    // 5 with 3 texts gives begin + 3, which is end, and the result is false.
    return std::find(spoken.begin() + static_cast<std::ptrdiff_t>(std::min(from, spoken.size())),
                     spoken.end(), hex) != spoken.end();
  }
  std::string LastSpoken() {
    const std::vector<std::string> spoken = Spoken();
    // An empty string when nothing was spoken, so a comparison fails instead of reading back()
    // from an empty vector.
    return spoken.empty() ? std::string() : spoken.back();
  }
  int Beeps() {
    int beeps = 0;
    // Only exact matches of this reader call count; tests compare the count before and after a
    // step rather than an absolute number.
    for (const std::string& line : reader_.Calls())
      if (line == "VXTRBeep 2 300 0") ++beeps;
    return beeps;
  }
  static void Ok(platform::HWND dialog) {
    // Posts IDOK, as the line spacing and indent answers do; the choice dialogs further down send
    // it instead.
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::MakeWParam(platform::IDOK, 0), 0);
  }
  ParagraphLayoutRecord Paragraph() {
    ParagraphLayoutRecord record;
    // The mask asks for every field of the caret's paragraph.
    record.mask = kMaskParaFormatAll;
    Edit(WPC_GET_PARAGRAPH, 0, reinterpret_cast<intptr_t>(&record));
    return record;
  }
};

// What one attribute command changed, read from the text's formats.
struct AttributeCase {
  const char* name;
  // The menu command sent to the view.
  platform::UINT command;
  // The id the prompt reports as CommandId. It equals `command` when the command stands for
  // itself; otherwise the prompt belongs to the family and `command` becomes its preset option.
  platform::UINT prompt;
  // Spoken straight after the range text when the command runs on a selection.
  const char* suffix;
  std::function<int32_t(const Formats&)> field;
  // The field's value after the change; the clearing checks expect 0 instead, except for the size
  // kinds under prompt 33015.
  int32_t expected;
};

const std::vector<AttributeCase>& AttributeCases() {
  // Built once and shared by three tests. Cases run in order on the same text, so each attribute
  // is set on top of the ones before it.
  static const std::vector<AttributeCase> cases{
      {"bold", 32976, 32976, " 強調", [](const Formats& f) { return f.font.bold; }, 1},
      {"italic", 32977, 32977, " シャタイ", [](const Formats& f) { return f.font.italic; }, 1},
      {"double underline", 33026, 33029, " アンダーライン",
       [](const Formats& f) { return f.decoration.underline; }, 0x20},
      {"falling hatching", 33045, 33047, " 網掛け",
       [](const Formats& f) { return f.decoration.shading; }, 0x0002},
      {"thick strike-through", 33073, 33075, " 取消線",
       [](const Formats& f) { return f.decoration.strikeOut; }, 0x12},
      {"enclosure", 33060, 33060, " 文字囲み",
       [](const Formats& f) { return f.decoration.enclosure; }, 1},
      {"hollow", 33057, 33057, " ナカ抜き", [](const Formats& f) { return f.design.hollow; }, 1},
      {"reverse", 33058, 33058, " 反転", [](const Formats& f) { return f.design.reverse; }, 1},
      {"shadow", 33059, 33059, " 影付き", [](const Formats& f) { return f.design.shadow; }, 1},
      {"red text", 33138, 33152, " 文字色変更",
       [](const Formats& f) { return static_cast<int32_t>(f.font.color); }, 0x0000FF},
      {"pink decoration", 33171, 33184, " 飾り色変更",
       [](const Formats& f) { return static_cast<int32_t>(f.decoration.color); }, 0xFF80FF},
      {"tall size", 33009, 33015, " 文字サイズ変更",
       [](const Formats& f) { return f.font.heightScale; }, 150},
      {"superscript", 33013, 33015, " 文字サイズ変更",
       [](const Formats& f) { return f.font.placement; }, kCharSizeSuperscript},
  };
  return cases;
}

TEST_F(FormatCommandsTest, EachAttributeChangesTheSelectionAtOnceAndSpeaksTheRange) {
  Insert("abcdef");
  for (const AttributeCase& c : AttributeCases()) {
    SCOPED_TRACE(c.name);
    SelectAll();
    // With a selection the change applies at once, and no prompt may be left open.
    Command(c.command);
    EXPECT_EQ(view_->OptionPrompt(), nullptr);
    // The range as it stands after the change, which may have widened it.
    const std::string range = ActiveDocument()->GetPositionText(kPositionRange).GetString();
    // The spoken text is the range text followed by the case's suffix, e.g. the range plus " 強調"
    // for bold.
    EXPECT_EQ(LastSpoken(), Hex(range + Sjis(c.suffix)));
    EXPECT_EQ(c.field(Read()), c.expected);
  }
  SelectAll();
  // Clearing decorations also resets the font attributes in the table, such as bold, italic and
  // text colour. The two size cases are skipped because their values stay.
  Command(app_ids::ID_FORMAT_CLEAR_DECORATIONS);
  const Formats cleared = Read();
  for (const AttributeCase& c : AttributeCases()) {
    if (c.prompt != 33015) {
      EXPECT_EQ(c.field(cleared), 0) << c.name;
    }
  }
}

TEST_F(FormatCommandsTest, WithoutASelectionThePromptMarksTheRangeAndAppliesOnAccept) {
  Insert("abcdef");
  for (const AttributeCase& c : AttributeCases()) {
    SCOPED_TRACE(c.name);
    // No selection at the document start, so the command opens the prompt instead of applying.
    Move(kMoveDocumentStart);
    Command(c.command);
    COptionPromptMode* prompt = Prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->CommandId(), c.prompt);
    // The kind chosen in the menu is the prompt's option.
    if (c.prompt != c.command) {
      // E.g. "double underline" sends 33026; its prompt reports 33029 and holds 33026 as its
      // option.
      EXPECT_EQ(prompt->GetValue(kPromptOption), static_cast<int>(c.command));
    }
    // On opening, the prompt's full text is what gets spoken.
    EXPECT_EQ(LastSpoken(), Hex(prompt->BuildPromptText(kPromptFull).GetString()));
    // Three Enters take the prompt through its steps; the first leaves it at kStepRangeStart, as
    // the next tests check. The last applies the change to the range marked from the caret, which
    // includes the first character that Read checks.
    Key(kEnter);
    Key(kEnter);
    Key(kEnter);
    EXPECT_EQ(view_->OptionPrompt(), nullptr);
    EXPECT_EQ(LastSpoken(), Hex(Sjis(" 変更 ")));
    EXPECT_EQ(c.field(Read()), c.expected);
  }
}

TEST_F(FormatCommandsTest, ThePromptsSpecialChoiceTakesTheAttributeAway) {
  Insert("abcdef");
  for (const AttributeCase& c : AttributeCases()) {
    SCOPED_TRACE(c.name);
    SelectAll();
    // Applied once on the whole selection first, so there is an attribute for the special choice
    // to remove.
    Command(c.command);
    Move(kMoveDocumentStart);
    Command(c.command);
    ASSERT_NE(Prompt(), nullptr);
    Key(kEnter);
    // Delete must come as a key press through the loop; Key would send it as a character.
    PressKey(platform::VK_DELETE);
    if (c.prompt == 33015) {
      // The character size has no special choice: Delete does nothing.
      EXPECT_EQ(Prompt()->State(), kStepRangeStart);
      // Character 27, Escape, closes the prompt without applying, so the value set on the
      // selection above stays.
      Key(27);
      EXPECT_EQ(c.field(Read()), c.expected);
      continue;
    }
    EXPECT_EQ(Prompt()->State(), kStateSpecial);
    Key(kEnter);
    EXPECT_EQ(view_->OptionPrompt(), nullptr);
    EXPECT_EQ(LastSpoken(), Hex(Sjis(" 変更 ")));
    // Accepting the special choice resets the field to 0 on the first character.
    EXPECT_EQ(c.field(Read()), 0);
  }
}

// "." is typed as character 46, the Delete key's code: it is a key like
// any other letter in the prompt and never its special choice.
TEST_F(FormatCommandsTest, AFullStopInThePromptBeepsAndOnlyTheDeleteKeyTakesTheSpecialChoice) {
  Insert("abcdef");
  SelectAll();
  Command(app_ids::ID_FORMAT_BOLD);
  Move(kMoveDocumentStart);
  Command(app_ids::ID_FORMAT_BOLD);
  ASSERT_NE(Prompt(), nullptr);
  Key(kEnter);
  // The count before the key, so exactly one new beep can be checked.
  const int beeps = Beeps();
  PressKey(platform::VK_OEM_PERIOD);
  EXPECT_EQ(Beeps(), beeps + 1);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Prompt()->State(), kStepRangeStart);
  Key(kEnter);
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  // The full stop only beeps; the prompt stays at kStepRangeStart, and accepting leaves the bold
  // set on the selection in place.
  EXPECT_EQ(Read().font.bold, 1) << "the full stop took the bold away";

  Move(kMoveDocumentStart);
  Command(app_ids::ID_FORMAT_BOLD);
  Key(kEnter);
  PressKey(platform::VK_DELETE);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Prompt()->State(), kStateSpecial);
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(Read().font.bold, 0);
}

TEST_F(FormatCommandsTest, AShadingFromTheMenuPresetsThePromptAndTabChangesIt) {
  Insert("abc");
  Move(kMoveDocumentStart);
  // A kind command inside the shading family, so the prompt opens preset to it, and its text names
  // that kind before the step.
  Command(33043);
  COptionPromptMode* prompt = Prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptFull).GetString()),
            Hex(Sjis("網掛け やや濃い 文字 どこから")));
  // Tab moves the option up by one command id, 33043 to 33044, and speaks only the new kind and
  // the step.
  Key(kTab);
  EXPECT_EQ(prompt->GetValue(kPromptOption), 33044);
  EXPECT_EQ(LastSpoken(), Hex(Sjis("濃い どこから")));
  Key(kTab);
  EXPECT_EQ(prompt->GetValue(kPromptOption), 33045);
  Key(kEnter);
  Key(kEnter);
  Key(kEnter);
  // 33045 is the "falling hatching" command in the attribute table, so the accepted value matches
  // that case's expected value.
  EXPECT_EQ(Read().decoration.shading, 0x0002);
}

TEST_F(FormatCommandsTest, ThePromptsListTheKindsByShortNameAndCommand) {
  Insert("abc");
  struct Case {
    platform::UINT command;
    const char* title;
    std::vector<const char*> names;
  };
  // Each family command opens its prompt with the option set to that command, and each Tab adds
  // one. Row r holds command + r: 33024 + 2 = 33026, the double underline command, and 33040 + 5 =
  // 33045, the falling hatching command.
  for (const Case& c : std::vector<Case>{
           {33008, "文字サイズ変更", {"標準", "縦倍", "横倍", "２倍", "４倍", "上付", "下付"}},
           {33024, "アンダーライン", {"細線", "太線", "二重線", "点線", "波線"}},
           {33040,
            "網掛け",
            {"薄い", "やや薄い", "標準", "やや濃い", "濃い", "右下がり", "左下がり"}},
           {33072, "取消線", {"細線", "太線", "二重線"}},
           {33136, "文字色変更", {"黒（標準）", "青", "赤", "ピンク"}},
           {33168, "飾り色変更", {"黒（標準）", "青", "赤", "ピンク"}},
       }) {
    SCOPED_TRACE(c.command);
    Move(kMoveDocumentStart);
    Command(c.command);
    COptionPromptMode* prompt = Prompt();
    ASSERT_NE(prompt, nullptr);
    for (size_t row = 0; row < c.names.size(); ++row) {
      EXPECT_EQ(prompt->GetValue(kPromptOption), static_cast<int>(c.command + row));
      EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptTitle | kPromptOption).GetString()),
                Hex(Sjis(c.title) + " " + Sjis(c.names[row])));
      Key(kTab);
    }
    // Escape before the next case, so each family starts from a closed prompt.
    Key(27);
  }
}

TEST_F(FormatCommandsTest, TheToolbarsListsOnlyBeepWhileAPromptRuns) {
  Insert("abc");
  Move(kMoveDocumentStart);
  Command(app_ids::ID_FORMAT_BOLD);
  ASSERT_NE(Prompt(), nullptr);
  CFormatToolBar& bar = MainFrame()->FormatBar();
  // The lists are changed first so the test can see that the commands set them back.
  bar.FontSizeCombo().Select(480);
  bar.CharSizeCombo().Select(4);
  const std::string face = bar.FontNameCombo().GetFaceText();
  const int beeps = Beeps();
  for (const platform::UINT id :
       {app_ids::ID_FORMAT_CHAR_SIZE_COMBO, app_ids::ID_FORMAT_FONT_NAME_COMBO,
        app_ids::ID_FORMAT_FONT_SIZE_COMBO})
    Command(id);
  // One beep per list command, three in all, and none of them applies anything.
  EXPECT_EQ(Beeps(), beeps + 3);
  // The lists show the caret's format again; the prompt goes on.
  EXPECT_EQ(bar.FontSizeCombo().GetSize(), Read().font.size);
  // The size list goes back to its first row.
  EXPECT_EQ(bar.CharSizeCombo().GetCurSel(), 0);
  EXPECT_EQ(bar.FontNameCombo().GetFaceText(), face);
  EXPECT_NE(Prompt(), nullptr);
  // The bold prompt is still the running one after the three refused commands.
  EXPECT_EQ(Prompt()->CommandId(), app_ids::ID_FORMAT_BOLD);
  Key(27);
}

TEST_F(FormatCommandsTest, TheToolbarsListsSetTheSelectionsFontAndRememberIt) {
  Insert("abc");
  CFormatToolBar& bar = MainFrame()->FormatBar();
  SelectAll();
  bar.FontSizeCombo().Select(140);
  Command(app_ids::ID_FORMAT_FONT_SIZE_COMBO);
  // A size chosen from the toolbar is stored in the settings as well as applied to the selection.
  EXPECT_EQ(app_->GetSettings().fontDialogValue, 140);
  EXPECT_EQ(LastSpoken(), Hex(ActiveDocument()->GetPositionText(kPositionRange).GetString() +
                              Sjis(" フォントサイズ変更")));
  EXPECT_EQ(Read().font.size, 140);
  SelectAll();
  bar.CharSizeCombo().Select(3);
  Command(app_ids::ID_FORMAT_CHAR_SIZE_COMBO);
  // Row 3 of the character size list gives a width scale of 150.
  EXPECT_EQ(Read().font.widthScale, 150);
  const std::vector<std::string>& faces = bar.FontNameCombo().Faces();
  ASSERT_FALSE(faces.empty());
  SelectAll();
  // The last face in the list is the one that gets applied and stored.
  bar.FontNameCombo().Select(faces.back().c_str());
  Command(app_ids::ID_FORMAT_FONT_NAME_COMBO);
  EXPECT_EQ(std::string(app_->GetSettings().fontDialogText.GetString()), faces.back());
  EXPECT_EQ(std::string(Read().font.face), faces.back());
  // Changing the face keeps the size of 140 set earlier.
  EXPECT_EQ(Read().font.size, 140);
}

TEST_F(FormatCommandsTest, TheInputSizeIsSetFromTheMenuAndF3StepsAndWraps) {
  // The menu's size commands start at kInputCharSizeFirstCommand, so + 3 stores index 3 and speaks
  // and shows that size's name.
  Command(kInputCharSizeFirstCommand + 3);
  EXPECT_EQ(app_->GetSettings().inputCharSizeIndex, 3);
  EXPECT_EQ(LastSpoken(), Hex(Sjis("２倍角")));
  EXPECT_EQ(
      std::string(MainFrame()->StatusBar().GetPaneText(CLxrStatusBar::kCharSizePane).GetString()),
      Sjis("２倍"));
  Command(app_ids::ID_FORMAT_NEXT_INPUT_SIZE);
  // The step command adds one: index 3 becomes 4.
  EXPECT_EQ(app_->GetSettings().inputCharSizeIndex, 4);
  Command(kInputCharSizeFirstCommand + 6);
  // From index 6 the step wraps to 0, and the status pane shows the standard size again.
  Command(app_ids::ID_FORMAT_NEXT_INPUT_SIZE);
  EXPECT_EQ(app_->GetSettings().inputCharSizeIndex, 0);
  EXPECT_EQ(
      std::string(MainFrame()->StatusBar().GetPaneText(CLxrStatusBar::kCharSizePane).GetString()),
      Sjis("標準"));
  Insert("a");
  CharFormat typed;
  Move(kMoveDocumentStart);
  Edit(WPC_MOVE_EXTEND, kMoveNextChar, 1);
  Edit(WPC_GET_CHAR_FONT_RECORD, 0, reinterpret_cast<intptr_t>(&typed));
  // A character typed after the wrap has the standard height scale of 100.
  EXPECT_EQ(typed.heightScale, 100);
}

TEST_F(FormatCommandsTest, ParagraphAlignmentIndentStepsAndClearing) {
  Insert("abc");
  struct Case {
    platform::UINT command;
    int16_t alignment;
    const char* spoken;
  };
  // Commands 33104, 33105 and 33106 give alignments 1, 2 and 3, and each is spoken.
  for (const Case& c : std::vector<Case>{
           {33105, 2, "センター"}, {33106, 3, "みぎヨセ"}, {33104, 1, "ひだりヨセ"}}) {
    Command(c.command);
    EXPECT_EQ(Paragraph().alignment, c.alignment) << c.command;
    EXPECT_EQ(LastSpoken(), Hex(Sjis(c.spoken)));
  }
  // Each step in adds one to both the first-line and the left indent: two steps give 2 and 2. One
  // step back then takes the left indent to 1.
  Command(app_ids::ID_FORMAT_INDENT_STEP_IN);
  Command(app_ids::ID_FORMAT_INDENT_STEP_IN);
  const ParagraphLayoutRecord stepped = Paragraph();
  EXPECT_EQ(stepped.firstIndent, 2);
  EXPECT_EQ(stepped.leftIndent, 2);
  Command(app_ids::ID_FORMAT_INDENT_STEP_BACK);
  EXPECT_EQ(Paragraph().leftIndent, 1);

  ParagraphLayoutRecord changed;
  changed.mask = kMaskParaFormatAll;
  changed.alignment = 3;
  changed.lineGap = 99;
  changed.paragraphGap = 77;
  changed.firstIndent = 4;
  changed.leftIndent = 3;
  changed.rightIndent = 2;
  // Every field is set to a value other than its cleared one, so the clear can be seen on each of
  // them.
  Edit(WPC_SET_PARAGRAPH, 1, reinterpret_cast<intptr_t>(&changed));
  PageSetupBlocks setup;
  // The page setup's layout block supplies the gaps that clearing should restore.
  ASSERT_EQ(ActiveDocument()->GetPageSetup(setup.record), 0);
  Command(app_ids::ID_FORMAT_CLEAR_PARAGRAPH);
  const ParagraphLayoutRecord cleared = Paragraph();
  EXPECT_EQ(cleared.alignment, 1);
  EXPECT_EQ(cleared.lineGap, setup.layout.lineGap);
  // Both gaps go back to the page setup's line gap, the paragraph gap included.
  EXPECT_EQ(cleared.paragraphGap, setup.layout.lineGap);
  EXPECT_EQ(cleared.firstIndent, 0);
  EXPECT_EQ(cleared.leftIndent, 0);
  EXPECT_EQ(cleared.rightIndent, 0);
  EXPECT_EQ(LastSpoken(), Hex(Sjis("変更")));
}

// Home on an indented line, then センター or 右寄せ: the blanks the caret
// stood on go, and the document saves, takes typing and reads whole.
TEST_F(FormatCommandsTest, AligningAnIndentedLineFromItsStartKeepsTheDocumentWhole) {
  // The first line starts with two ASCII spaces and the second with two full-width ones; the bare
  // \r comes back as \r\n.
  Insert("  abc\r　　def");
  Move(kMoveDocumentStart);
  Command(app_ids::ID_FORMAT_ALIGN_CENTER);
  Move(kMoveLineDown);
  Move(kMoveLineStart);
  Command(app_ids::ID_FORMAT_ALIGN_RIGHT);
  EXPECT_EQ(Text(), "abc\r\ndef");

  EXPECT_TRUE(ActiveDocument()->DoSave("C:\\aligned.txt", true));
  EXPECT_EQ(ReadFile(Home() / "aligned.txt"), "abc\r\ndef");

  // Typing at both line starts after the save shows the caret positions still map onto the
  // shortened lines.
  Move(kMoveLineStart);
  Insert("y");
  Move(kMoveDocumentStart);
  Insert("x");
  EXPECT_EQ(Text(), "xabc\r\nydef");
  Command(app_ids::ID_EDIT_SELECT_ALL);
  // Zeroed and sized to the buffer, so the ten characters come back terminated.
  char selected[64] = {};
  Edit(WPC_GET_RANGE_TEXT, sizeof selected, reinterpret_cast<intptr_t>(selected));
  EXPECT_STREQ(selected, "xabc\r\nydef");
}

TEST_F(FormatCommandsTest, LineSpacingAndIndentsComeFromTheirDialogs) {
  Insert("abc");
  std::string shown;
  // The callback runs when the dialog opens. It records the value shown, which must match the
  // formatted current gap, then enters 2.5 and accepts.
  driver_.AnswerDialog(kLineSpacingTemplateId, [&shown](platform::HWND dialog) {
    char text[32] = {};
    platform::GetDlgItemText(dialog, kSpacingEditId, text, sizeof(text));
    shown = text;
    platform::SetDlgItemText(dialog, kSpacingEditId, "2.5");
    Ok(dialog);
  });
  const int before = Paragraph().lineGap;
  Command(app_ids::ID_FORMAT_LINE_SPACING);
  EXPECT_EQ(shown, CLineSpacingDlg::FormatSpacing(before));
  // One value sets both gaps, ten per unit: 2.5 gives 25.
  EXPECT_EQ(Paragraph().lineGap, 25);
  EXPECT_EQ(Paragraph().paragraphGap, 25);
  EXPECT_EQ(LastSpoken(), Hex(Sjis("変更")));

  // The line must hold more than six characters, the sum of the three indents entered below (3 + 2
  // + 1).
  const int bound = Edit(WPC_GET_CARET_BLOCK_CHARS) - 1;
  ASSERT_GT(bound, 6);
  driver_.AnswerDialog(kIndentTemplateId, [](platform::HWND dialog) {
    platform::SetDlgItemText(dialog, kFirstIndentEditId, "3");
    platform::SetDlgItemText(dialog, kFollowingIndentEditId, "2");
    platform::SetDlgItemText(dialog, kLineEndIndentEditId, "1");
    Ok(dialog);
  });
  Command(app_ids::ID_FORMAT_INDENT);
  EXPECT_EQ(Paragraph().firstIndent, 3);
  EXPECT_EQ(Paragraph().leftIndent, 2);
  EXPECT_EQ(Paragraph().rightIndent, 1);

  // Cancelled, nothing changes and the pass is spoken.
  for (const platform::UINT command :
       {app_ids::ID_FORMAT_LINE_SPACING, app_ids::ID_FORMAT_INDENT}) {
    driver_.AnswerDialog(
        command == app_ids::ID_FORMAT_INDENT ? kIndentTemplateId : kLineSpacingTemplateId,
        [](platform::HWND dialog) {
          platform::PostMessage(dialog, platform::WM_COMMAND,
                                platform::MakeWParam(platform::IDCANCEL, 0), 0);
        });
    Command(command);
    // The guide template is filled the same way the program fills it, so the spoken pass text
    // matches whatever its fields hold.
    EXPECT_EQ(LastSpoken(), Hex(FillGuideTemplate(Sjis("パス %dd% %cp%").c_str()).GetString()));
  }
  // Both values set before the cancelled dialogs are still in place.
  EXPECT_EQ(Paragraph().lineGap, 25);
  EXPECT_EQ(Paragraph().firstIndent, 3);
}

TEST_F(FormatCommandsTest, TheChoiceDialogsRunTheKindOfTheChosenCode) {
  Insert("abcdef");
  // Each dialog's list item, and what the text then has.
  struct Case {
    const char* name;
    platform::UINT command;
    platform::UINT dialog;
    int item;
    std::function<int32_t(const Formats&)> field;
    int32_t expected;
  };
  // Returns a dialog answer that selects row `item` of the choice list and accepts at once.
  const auto chooseItem = [](int item) {
    return [item](platform::HWND dialog) {
      platform::SendMessage(platform::GetDlgItem(dialog, kFormatChoiceListId),
                            platform::LB_SETCURSEL, static_cast<platform::WPARAM>(item), 0);
      platform::SendMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
    };
  };
  // The rows match the prompt's Tab rows: shading row 5 is the same falling hatching as 33040 + 5,
  // and colour row 2 the same red as 33136 + 2.
  for (const Case& c : std::vector<Case>{
           {"dotted underline", app_ids::ID_FORMAT_UNDERLINE_DIALOG, kLineTypeTemplateId, 3,
            [](const Formats& f) { return f.decoration.underline; }, 0x30},
           {"falling hatching", app_ids::ID_FORMAT_SHADING_DIALOG, kShadingTemplateId, 5,
            [](const Formats& f) { return f.decoration.shading; }, 0x0002},
           {"red text", app_ids::ID_FORMAT_TEXT_COLOR_DIALOG, kColorChoiceTemplateId, 2,
            [](const Formats& f) { return static_cast<int32_t>(f.font.color); }, 0x0000FF},
       }) {
    SCOPED_TRACE(c.name);
    SelectAll();
    driver_.AnswerDialog(static_cast<int32_t>(c.dialog), chooseItem(c.item));
    Command(c.command);
    EXPECT_EQ(c.field(Read()), c.expected);
  }
  SelectAll();
  driver_.AnswerDialog(kCharSizeDialog, [](platform::HWND dialog) {
    // The third size radio gives a width scale of 150 and leaves the height at 100.
    platform::CheckRadioButton(dialog, kFirstSizeRadio, kLastSizeRadio, kFirstSizeRadio + 2);
    platform::SendMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
  });
  Command(app_ids::ID_FORMAT_CHAR_SIZE_DIALOG);
  EXPECT_EQ(Read().font.widthScale, 150);
  EXPECT_EQ(Read().font.heightScale, 100);

  // Cancelled, nothing changes and the pass is spoken.
  SelectAll();
  driver_.AnswerDialog(static_cast<int32_t>(kLineTypeTemplateId), [](platform::HWND dialog) {
    platform::SendMessage(dialog, platform::WM_COMMAND, platform::IDCANCEL, 0);
  });
  // Only texts spoken after this count are searched, so earlier passes cannot match.
  size_t from = Spoken().size();
  Command(app_ids::ID_FORMAT_UNDERLINE_DIALOG);
  EXPECT_TRUE(
      SpokenSince(from, Hex(FillGuideTemplate(Sjis("パス %dd% %cp%").c_str()).GetString())));
  // The dotted underline from the first case survives the cancelled dialog.
  EXPECT_EQ(Read().decoration.underline, 0x30);

  // Without a selection the chosen kind goes to the prompt.
  Move(kMoveDocumentStart);
  // With no selection, shading row 6 becomes the prompt's preset option, 33040 + 6, and the prompt
  // reports the dialog's command as its id.
  driver_.AnswerDialog(static_cast<int32_t>(kShadingTemplateId), chooseItem(6));
  Command(app_ids::ID_FORMAT_SHADING_DIALOG);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Prompt()->CommandId(), app_ids::ID_FORMAT_SHADING_DIALOG);
  EXPECT_EQ(Prompt()->GetValue(kPromptOption), 33046);
  Key(27);
}

TEST_F(FormatCommandsTest, TheFontDialogsChoiceIsRememberedAndApplied) {
  Insert("abcdef");
  SelectAll();
  driver_.AnswerDialog(static_cast<int32_t>(kFontChoiceTemplateId), [](platform::HWND dialog) {
    const platform::HWND faces = platform::GetDlgItem(dialog, kFontNameListId);
    const platform::HWND sizes = platform::GetDlgItem(dialog, kFontSizeListId);
    // The index of a list's last row, its count less one.
    const auto last = [](platform::HWND list) {
      return static_cast<platform::WPARAM>(
          platform::SendMessage(list, platform::LB_GETCOUNT, 0, 0) - 1);
    };
    platform::SendMessage(faces, platform::LB_SETCURSEL, last(faces), 0);
    platform::SendMessage(sizes, platform::LB_SETCURSEL, last(sizes), 0);
    platform::SendMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
  });
  size_t from = Spoken().size();
  Command(app_ids::ID_FORMAT_FONT);
  const std::string range = ActiveDocument()->GetPositionText(kPositionRange).GetString();
  EXPECT_TRUE(SpokenSince(from, Hex(range + Sjis(" フォント変更"))));
  // A reference, so the later checks see the settings as they stand at the time.
  const CLxrSettings& settings = app_->GetSettings();
  ASSERT_FALSE(settings.fontDialogText.IsEmpty());
  ASSERT_GT(settings.fontDialogValue, 0);
  const Formats formats = Read();
  // The face and size stored in the settings are the ones applied to the text.
  EXPECT_EQ(std::string(formats.font.face), std::string(settings.fontDialogText.GetString()));
  EXPECT_EQ(formats.font.size, settings.fontDialogValue);

  // Without a selection: the prompt titled by the face, applied on accept.
  Edit(WPC_CLEAR_SELECTION);
  Insert("g");
  // Accepted unchanged, so the prompt takes its title from the face remembered above.
  driver_.AnswerDialog(static_cast<int32_t>(kFontChoiceTemplateId), [](platform::HWND dialog) {
    platform::SendMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
  });
  // The caret stands before the typed "g" with no selection, so the prompt opens instead of
  // applying.
  Move(kMoveDocumentEnd);
  Move(kMovePrevChar);
  Command(app_ids::ID_FORMAT_FONT);
  ASSERT_NE(Prompt(), nullptr);
  EXPECT_EQ(Prompt()->CommandId(), app_ids::ID_FORMAT_FONT);
  EXPECT_EQ(Hex(Prompt()->BuildPromptText(kPromptTitle).GetString()),
            Hex(settings.fontDialogText.GetString()));
  Key(27);

  driver_.AnswerDialog(static_cast<int32_t>(kFontChoiceTemplateId), [](platform::HWND dialog) {
    platform::SendMessage(dialog, platform::WM_COMMAND, platform::IDCANCEL, 0);
  });
  from = Spoken().size();
  Command(app_ids::ID_FORMAT_FONT);
  // Cancelling the dialog opens no prompt and speaks the pass.
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_TRUE(
      SpokenSince(from, Hex(FillGuideTemplate(Sjis("パス %dd% %cp%").c_str()).GetString())));
}

TEST_F(FormatCommandsTest, APageBreakGoesInAtTheCaret) {
  Insert("ab");
  Move(kMovePrevChar);
  Command(app_ids::ID_FORMAT_PAGE_BREAK);
  // The break goes in between the two characters as a line break.
  EXPECT_EQ(Text(), "a\r\nb");
  LocationRecord location;
  Edit(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&location));
  // The caret, now after the break, is on page 2.
  EXPECT_EQ(location.caret.page, 2);
}

// ---- Dates and times

TEST(DateTextsTest, TheEraTurnsOnItsFirstDayAndItsFirstYearIsGanNen) {
  struct Case {
    platform::SYSTEMTIME date;
    const char* era;
    const char* western;
  };
  // The initialisers follow year, month, weekday, day, hour, minute, second and millisecond, as
  // the case strings show. Each pair is an era's last day and the next era's first, which is
  // written 元年 and not 1年.
  for (const Case& c : std::vector<Case>{
           {{1988, 12, 6, 31, 0, 0, 0, 0}, "昭和63年12月31日", "1988年12月31日"},
           {{1989, 1, 6, 7, 0, 0, 0, 0}, "昭和64年1月7日", "1989年1月7日"},
           {{1989, 1, 0, 8, 0, 0, 0, 0}, "平成元年1月8日", "1989年1月8日"},
           {{1990, 1, 1, 1, 0, 0, 0, 0}, "平成2年1月1日", "1990年1月1日"},
           {{2019, 4, 2, 30, 0, 0, 0, 0}, "平成31年4月30日", "2019年4月30日"},
           {{2019, 5, 3, 1, 0, 0, 0, 0}, "令和元年5月1日", "2019年5月1日"},
           {{2026, 12, 4, 10, 0, 0, 0, 0}, "令和8年12月10日", "2026年12月10日"},
       }) {
    SCOPED_TRACE(c.western);
    EXPECT_EQ(Hex(EraDateText(c.date)), Hex(Sjis(c.era)));
    EXPECT_EQ(Hex(WesternDateText(c.date)), Hex(Sjis(c.western)));
  }
}

TEST(DateTextsTest, TwelveHourTimeCountsTheAfternoonFromNoughtAtNoon) {
  struct Case {
    platform::WORD hour, minute, second;
    const char* twelve;
    const char* twentyFour;
  };
  // Hour 0 is 午前0時 and hour 12 is 午後0時, while the 24-hour text keeps the hour as it is.
  for (const Case& c : std::vector<Case>{
           {0, 0, 0, "午前0時0分0秒", "0時0分0秒"},
           {11, 59, 59, "午前11時59分59秒", "11時59分59秒"},
           {12, 5, 0, "午後0時5分0秒", "12時5分0秒"},
           {23, 1, 2, "午後11時1分2秒", "23時1分2秒"},
       }) {
    // Only the time fields vary; the date is fixed.
    const platform::SYSTEMTIME time{2026, 12, 4, 10, c.hour, c.minute, c.second, 0};
    EXPECT_EQ(Hex(Time12Text(time)), Hex(Sjis(c.twelve)));
    EXPECT_EQ(Hex(Time24Text(time)), Hex(Sjis(c.twentyFour)));
  }
}

TEST_F(FormatCommandsTest, DatesAndTimesAreTypedInAndSpokenOnFixedDaysOfEachEra) {
  struct Case {
    platform::SYSTEMTIME now;
    platform::UINT command;
    const char* typed;
  };
  for (const Case& c : std::vector<Case>{
           {{1988, 12, 6, 31, 9, 8, 7, 0}, app_ids::ID_INSERT_ERA_DATE, "昭和63年12月31日"},
           {{1989, 1, 0, 8, 9, 8, 7, 0}, app_ids::ID_INSERT_ERA_DATE, "平成元年1月8日"},
           {{2019, 4, 2, 30, 9, 8, 7, 0}, app_ids::ID_INSERT_ERA_DATE, "平成31年4月30日"},
           {{2019, 5, 3, 1, 9, 8, 7, 0}, app_ids::ID_INSERT_ERA_DATE, "令和元年5月1日"},
           {{2026, 12, 4, 10, 9, 8, 7, 0}, app_ids::ID_INSERT_ERA_DATE, "令和8年12月10日"},
           {{2026, 12, 4, 10, 9, 8, 7, 0}, app_ids::ID_INSERT_DATE, "2026年12月10日"},
           {{2026, 12, 4, 10, 14, 8, 7, 0}, app_ids::ID_INSERT_TIME, "14時8分7秒"},
           {{2026, 12, 4, 10, 12, 5, 0, 0}, app_ids::ID_INSERT_TIME_12, "午後0時5分0秒"},
           {{2026, 12, 4, 10, 9, 8, 7, 0}, app_ids::ID_INSERT_TIME_12, "午前9時8分7秒"},
       }) {
    SCOPED_TRACE(c.typed);
    // The local time is fixed only for this case's scope, so each command reads its own clock.
    const platform::ScopedLocalTime fixed(c.now);
    const std::string before = Text();
    Command(c.command);
    // The text typed in is whatever follows the text's old length, since each case appends at the
    // end.
    EXPECT_EQ(Hex(Text().substr(before.size())), Hex(Sjis(c.typed)));
    // The spoken text is the typed text followed by " 挿入".
    EXPECT_EQ(LastSpoken(), Hex(Sjis(c.typed) + Sjis(" 挿入")));
  }
}

// Ctrl+Shift+W says the year as the calendar counts it, whatever era the
// typed date names.
TEST_F(FormatCommandsTest, TheDateReadingSaysTheYearMonthDayAndWeekdayThenTheTime) {
  struct Case {
    platform::SYSTEMTIME now;
    const char* said;
  };
  // The reading says 午前 12時 at midnight, where Time12Text says 午前0時, and gives 21:00 as 午後 9時.
  for (const Case& c : std::vector<Case>{
           {{1989, 1, 0, 8, 9, 8, 7, 0}, "1989年1月8日 日曜日 午前 9時8分7秒"},
           {{2019, 5, 3, 1, 21, 8, 7, 0}, "2019年5月1日 水曜日 午後 9時8分7秒"},
           {{2026, 12, 4, 31, 0, 0, 0, 0}, "2026年12月31日 木曜日 午前 12時0分0秒"},
       }) {
    SCOPED_TRACE(c.said);
    const platform::ScopedLocalTime fixed(c.now);
    Command(app_ids::ID_READ_DATE_TIME);
    EXPECT_EQ(LastSpoken(), Hex(Sjis(c.said)));
  }
}

}  // namespace
}  // namespace apptest
