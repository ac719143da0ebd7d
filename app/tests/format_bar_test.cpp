// The format toolbar's three lists and the status bar's panes in the
// running program: what the lists hold, a pick sent once and a cancelled
// drop-down restored once, the font list's head, sizes the table lacks,
// and the panes of the normal and the large font with the kept message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/format_tool_bar.h"
#include "app/lxr_status_bar.h"
#include "framework/cmd_ui.h"
#include "framework/control_bar.h"
#include "model/text_navigator.h"
#include "platform/combo_box.h"
#include "platform/font_service.h"
#include "platform/host_fonts.h"
#include "view_fixture.h"

namespace apptest {
namespace {

using speech_test::Hex;

// The host's faces and three the font list must leave out.
class ExtraFacesService : public platform::FontService {
 public:
  // Starts from the host's own face list and appends three faces the font list has to leave out:
  // one that is not TrueType, one in the symbol character set, and one whose name begins with '@'.
  // Open still goes to the host service, so only the listing differs.
  ExtraFacesService() : faces_(platform::HostFontService().Faces()) {
    faces_.push_back({"Bitmap Face", platform::ANSI_CHARSET, platform::FIXED_PITCH, false});
    faces_.push_back({"Symbol Face", platform::SYMBOL_CHARSET, platform::VARIABLE_PITCH, true});
    faces_.push_back({"@Vertical Face", platform::SHIFTJIS_CHARSET, platform::FIXED_PITCH, true});
  }
  // While scopedFonts_ is installed, the toolbar reads its faces through this, so it sees the
  // host's faces plus the three extras.
  const std::vector<platform::FaceDescription>& Faces() const override { return faces_; }
  std::shared_ptr<const platform::FontFace> Open(std::string_view name) const override {
    return platform::HostFontService().Open(name);
  }

 private:
  // Filled once in the constructor and never changed afterwards, so the reference Faces returns
  // stays valid for the fixture's whole life.
  std::vector<platform::FaceDescription> faces_;
};

// Fixture for the running program's format toolbar and status bar. fonts_ is declared before
// scopedFonts_, so the service exists before it is installed and is destroyed after it, because
// members are destroyed in reverse order. Both are in place from construction, before any SetUp
// runs.
class FormatBarTest : public ViewTest {
 protected:
  CFormatToolBar& Bar() { return MainFrame()->FormatBar(); }
  CLxrStatusBar& Status() { return MainFrame()->StatusBar(); }
  // What the combo box tells its parent, as the toolbar gets it.
  void Tell(framework::CComboBox& combo, platform::UINT code) {
    // Packs the control id and the notification code into wParam and puts the combo's window
    // handle in lParam, the same WM_COMMAND shape the combo itself would send. This lets a test
    // replay a notification the toolbar has already had.
    Bar().SendMessage(platform::WM_COMMAND,
                      platform::MakeWParam(static_cast<platform::UINT>(combo.GetDlgCtrlID()), code),
                      static_cast<platform::LPARAM>(combo.m_hWnd));
  }
  void DropDown(framework::CComboBox& combo) { combo.SendMessage(platform::CB_SHOWDROPDOWN, 1, 0); }
  void KeyIn(framework::CComboBox& combo, platform::UINT key) {
    combo.SendMessage(platform::WM_KEYDOWN, key, 0);
  }
  // Linear search by displayed text, giving -1 when no item matches.
  static int ItemOf(framework::CComboBox& combo, const char* text) {
    for (int32_t item = 0; item < combo.GetCount(); ++item)
      if (combo.GetLBText(item) == text) return item;
    return -1;
  }
  // Extends the selection from document start to document end, then runs until idle so the lists
  // update from the new selection before the test reads them.
  void SelectAll() {
    Move(kMoveDocumentStart);
    Edit(WPC_MOVE_EXTEND, kMoveDocumentEnd, 1);
    driver_.RunUntilIdle();
  }
  // The hex text is taken to have one delimiter character at each end, and these are dropped
  // before matching. For example, a value of six characters keeps its middle four. The count is of
  // spoken entries that contain it, not of occurrences.
  int TimesSpoken(const std::string& hex) {
    int times = 0;
    for (const std::string& text : Spoken())
      if (text.find(hex.substr(1, hex.size() - 2)) != std::string::npos) ++times;
    return times;
  }
  std::string DocumentFace() { return ActiveDocumentFace(); }

  ExtraFacesService fonts_;
  platform::ScopedFontService scopedFonts_{fonts_};
};

TEST_F(FormatBarTest, TheListsHoldTheSizesTheFontSizesAndTheTrueTypeFacesOnly) {
  CCharSizeCombo& sizes = Bar().CharSizeCombo();
  std::vector<std::string> names;
  for (int32_t item = 0; item < sizes.GetCount(); ++item) names.push_back(sizes.GetLBText(item));
  // The character-size list holds the seven named sizes in this order, with 標準 as item 0.
  EXPECT_EQ(names, (std::vector<std::string>{Sjis("標準"), Sjis("縦倍"), Sjis("横倍"), Sjis("２倍"),
                                             Sjis("４倍"), Sjis("上付"), Sjis("下付")}));

  CFontSizeCombo& fontSizes = Bar().FontSizeCombo();
  std::vector<std::string> texts;
  std::vector<uintptr_t> values;
  for (int32_t item = 0; item < fontSizes.GetCount(); ++item) {
    texts.push_back(fontSizes.GetLBText(item));
    values.push_back(fontSizes.GetItemData(item));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"8", "9", "10", "10.5", "11", "12", "14", "16", "18",
                                             "20", "22", "24", "26", "28", "36", "48", "72"}));
  // Item 3 is "10.5". Item data holds tenths of a point, so 10.5 stores 105 and 72 stores 720.
  EXPECT_EQ(values[3], 105u);
  EXPECT_EQ(values.back(), 720u);

  // The expected list is built with the filter the font list has to apply, in the service's order:
  // TrueType, no leading '@', and the ANSI or Shift-JIS character set.
  const std::vector<std::string>& faces = Bar().FontNameCombo().Faces();
  std::vector<std::string> expected;
  for (const platform::FaceDescription& face : fonts_.Faces()) {
    if (face.trueType && face.name[0] != '@' &&
        (face.charSet == platform::ANSI_CHARSET || face.charSet == platform::SHIFTJIS_CHARSET))
      expected.push_back(face.name);
  }
  EXPECT_EQ(faces, expected);
  for (const char* left : {"Bitmap Face", "Symbol Face", "@Vertical Face"})
    EXPECT_EQ(std::find(faces.begin(), faces.end(), left), faces.end()) << left;
  EXPECT_NE(std::find(faces.begin(), faces.end(), Sjis("ＭＳ 明朝")), faces.end());
}

TEST_F(FormatBarTest, APickIsSentOnceAndAppliedToTheSelection) {
  Insert("abc");
  SelectAll();
  CFontSizeCombo& combo = Bar().FontSizeCombo();
  DropDown(combo);
  // Dropping the list down puts the combo in its dropping state. Enter then moves it to sent.
  EXPECT_EQ(combo.State(), kComboDropping);
  combo.SetCurSel(ItemOf(combo, "14"));
  KeyIn(combo, platform::VK_RETURN);
  EXPECT_EQ(combo.State(), kComboSent);
  // Told again before the posted command runs: nothing more is sent, and
  // a cancel after the pick restores nothing.
  Tell(combo, platform::CBN_SELENDOK);
  Tell(combo, platform::CBN_SELENDCANCEL);
  EXPECT_EQ(combo.State(), kComboSent);
  EXPECT_EQ(combo.GetSize(), 140);
  // The pick is posted as a command. Running until idle carries it out once, so the change is
  // spoken exactly once and reaches the selection and the settings.
  driver_.RunUntilIdle();
  EXPECT_EQ(TimesSpoken(Hex(Sjis(" フォントサイズ変更"))), 1);
  CharFormat format;
  Edit(WPC_GET_CHAR_FONT_RECORD, 0, reinterpret_cast<intptr_t>(&format));
  EXPECT_EQ(format.size, 140);
  EXPECT_EQ(app_->GetSettings().fontDialogValue, 140);
}

// A window opened beside the document shows its own format in the lists
// once it is the active one, not the format of the window before it.
TEST_F(FormatBarTest, TheListsFollowTheDocumentWindowThatBecomesActive) {
  CFontSizeCombo& combo = Bar().FontSizeCombo();
  // Read before any change, so this is the size a new document shows.
  const int32_t newDocumentSize = combo.GetSize();
  Insert("abc");
  SelectAll();
  DropDown(combo);
  combo.SetCurSel(ItemOf(combo, "48"));
  KeyIn(combo, platform::VK_RETURN);
  driver_.RunUntilIdle();
  ASSERT_EQ(combo.GetSize(), 480);
  Command(app_ids::ID_WINDOW_NEW_KEEP);
  // The new window becomes the active one, and the list shows its size, not the 480 of the window
  // before it.
  EXPECT_EQ(combo.GetSize(), newDocumentSize);
}

TEST_F(FormatBarTest, ACancelledDropDownShowsTheCaretsFormatAgainOnce) {
  Insert("abc");
  CFontSizeCombo& combo = Bar().FontSizeCombo();
  CCharSizeCombo& sizes = Bar().CharSizeCombo();
  const int32_t caretSize = combo.GetSize();
  ASSERT_GT(caretSize, 0);
  DropDown(combo);
  combo.SetCurSel(ItemOf(combo, "48"));
  // The character-size list is changed too, so the test can check that Escape restores it to item
  // 0 along with the font size.
  sizes.Select(4);
  KeyIn(combo, platform::VK_ESCAPE);
  EXPECT_EQ(combo.State(), kComboCancelled);
  EXPECT_EQ(combo.GetSize(), caretSize);
  EXPECT_EQ(sizes.GetCurSel(), 0);
  // A second cancel is not a second restore.
  combo.SetCurSel(ItemOf(combo, "48"));
  Tell(combo, platform::CBN_SELENDCANCEL);
  EXPECT_EQ(combo.GetSize(), 480);
  driver_.RunUntilIdle();
  EXPECT_EQ(TimesSpoken(Hex(Sjis(" フォントサイズ変更"))), 0);
}

TEST_F(FormatBarTest, TheFontListsHeadIsTheShownTheLastChosenAndTheDocumentsFace) {
  CFontNameCombo& combo = Bar().FontNameCombo();
  const std::string documentFace = DocumentFace();
  ASSERT_FALSE(documentFace.empty());
  EXPECT_EQ(combo.GetFaceText(), documentFace);
  app_->GetSettings().fontDialogText = Sjis("ＭＳ ゴシック").c_str();
  combo.Select(Sjis("ＭＳ Ｐ明朝").c_str());
  DropDown(combo);
  // The head lists the shown face, then the last chosen face from settings, then the document's
  // face. The full face list follows from index 3, and only the document's entry carries the 標準
  // suffix.
  EXPECT_EQ(combo.HeadList(),
            (std::vector<std::string>{Sjis("ＭＳ Ｐ明朝"), Sjis("ＭＳ ゴシック"), documentFace}));
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.GetCount(), static_cast<int32_t>(3 + combo.Faces().size()));
  EXPECT_EQ(combo.ItemText(3), combo.Faces().front());
  EXPECT_EQ(combo.DisplayText(2), documentFace + Sjis("（標準）"));
  EXPECT_EQ(combo.DisplayText(1), Sjis("ＭＳ ゴシック"));
  KeyIn(combo, platform::VK_ESCAPE);

  // Each face once: the shown face is the document's and the last chosen.
  app_->GetSettings().fontDialogText = documentFace.c_str();
  combo.Select(documentFace.c_str());
  DropDown(combo);
  // When all three are the same face, the head holds one entry.
  EXPECT_EQ(combo.HeadList(), std::vector<std::string>{documentFace});
  KeyIn(combo, platform::VK_ESCAPE);

  // A face the lists lack goes to the head and is shown.
  combo.Select("Nowhere Face");
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.GetFaceText(), "Nowhere Face");
}

TEST_F(FormatBarTest, ASizeTheTableLacksIsAddedWhenShownAndStays) {
  Insert("abcdef");
  CFontSizeCombo& combo = Bar().FontSizeCombo();
  const int32_t count = combo.GetCount();
  const auto selectFirst = [this](int characters) {
    Move(kMoveDocumentStart);
    for (int i = 0; i < characters; ++i) Edit(WPC_MOVE_EXTEND, kMoveNextChar, 1);
    driver_.RunUntilIdle();
  };
  selectFirst(3);
  CharFormat thirteen;
  thirteen.mask = kMaskSize;
  thirteen.size = 130;
  // Gives the first three characters size 130, that is 13 points, which the table lacks.
  ASSERT_EQ(ActiveDocument()->SetFontAttributes(thirteen), 1);
  selectFirst(2);
  EXPECT_EQ(combo.GetSize(), 130);
  // Showing 13 adds one item.
  EXPECT_EQ(combo.GetCount(), count + 1);
  EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), "13");
  // Shown with the selection of other text, then again: one item.
  Move(kMoveDocumentEnd);
  Edit(WPC_MOVE_EXTEND, kMovePrevChar, 1);
  driver_.RunUntilIdle();
  // The last character has 105, that is 10.5 points, a table size, so the 13 item is kept while
  // another size is shown.
  EXPECT_EQ(combo.GetSize(), 105);
  selectFirst(1);
  EXPECT_EQ(combo.GetCount(), count + 1);
  // 13 was appended at the end, at index count, and showing it again does not add a second item.
  EXPECT_EQ(ItemOf(combo, "13"), count);
}

TEST_F(FormatBarTest, TheListsCommandsWorkWhileADocumentIsOpen) {
  const auto enabled = [this](platform::UINT id) {
    // Runs the main frame's update handler for the id and reports whether it enabled the command.
    framework::CCmdUI state(id);
    state.DoUpdate(MainFrame(), true);
    return state.m_bEnabled;
  };
  for (const platform::UINT id :
       {app_ids::ID_FORMAT_CHAR_SIZE_COMBO, app_ids::ID_FORMAT_FONT_NAME_COMBO,
        app_ids::ID_FORMAT_FONT_SIZE_COMBO})
    EXPECT_TRUE(enabled(id)) << id;
  // Once the last document window is closed, the three list commands must be disabled.
  Command(app_ids::ID_WINDOW_CLOSE);
  ASSERT_EQ(ChildCount(), 0);
  for (const platform::UINT id :
       {app_ids::ID_FORMAT_CHAR_SIZE_COMBO, app_ids::ID_FORMAT_FONT_NAME_COMBO,
        app_ids::ID_FORMAT_FONT_SIZE_COMBO})
    EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(FormatBarTest, TheNormalFontHasSevenPanesTheLargeOneFour) {
  ASSERT_EQ(Status().GetCount(), 7);
  EXPECT_EQ(Status().GetItemID(4), framework::ID_INDICATOR_KANA);
  EXPECT_EQ(Status().GetItemID(5), framework::ID_INDICATOR_CAPS);
  EXPECT_EQ(Status().GetItemID(6), framework::ID_INDICATOR_NUM);
  const auto width = [this](int pane) {
    platform::UINT id = 0;
    platform::UINT style = 0;
    int32_t width = 0;
    Status().GetPaneInfo(pane, &id, &style, &width);
    return width;
  };
  const int32_t normalSize = width(CLxrStatusBar::kCharSizePane);
  const int32_t normalPosition = width(CLxrStatusBar::kPositionPane);
  EXPECT_GT(normalSize, 0);
  EXPECT_GT(normalPosition, width(CLxrStatusBar::kModePane));
  EXPECT_GT(normalPosition, normalSize);

  // Zoom 1 switches to the large font. Relaying out drops the status bar from seven panes to four
  // and widens the panes that remain.
  app_->GetSettings().values.i_ScreenZoom = 1;
  MainFrame()->RefreshAll(kRefreshLayout);
  ASSERT_EQ(Status().GetCount(), 4);
  EXPECT_GT(width(CLxrStatusBar::kCharSizePane), normalSize);
  EXPECT_GT(width(CLxrStatusBar::kPositionPane), normalPosition);
  // The program's panes keep their texts through the change.
  EXPECT_EQ(std::string(Status().GetPaneText(CLxrStatusBar::kCharSizePane).GetString()),
            Sjis("標準"));

  // Back at zoom 0 there are seven panes again, and the size pane returns to exactly its normal
  // width.
  app_->GetSettings().values.i_ScreenZoom = 0;
  MainFrame()->RefreshAll(kRefreshLayout);
  EXPECT_EQ(Status().GetCount(), 7);
  EXPECT_EQ(width(CLxrStatusBar::kCharSizePane), normalSize);
}

TEST_F(FormatBarTest, AKeptMessageOutlastsOtherTextsUntilItIsCleared) {
  const std::string kept = Sjis("保存中");
  MainFrame()->SetIdleStatusText(kept.c_str());
  EXPECT_EQ(std::string(Status().GetPaneText(0).GetString()), kept);
  MainFrame()->SetStatusText("other");
  // The kept message is still shown after a normal status text and an idle update.
  framework::UpdateBarsWhenIdle(MainFrame());
  EXPECT_EQ(std::string(Status().GetPaneText(0).GetString()), kept);
  MainFrame()->SetIdleStatusText("");
  // Clearing the kept message leaves a single space in pane 0, and after that ordinary texts show
  // again.
  EXPECT_EQ(std::string(Status().GetPaneText(0).GetString()), " ");
  MainFrame()->SetStatusText("other");
  framework::UpdateBarsWhenIdle(MainFrame());
  EXPECT_EQ(std::string(Status().GetPaneText(0).GetString()), "other");
}

}  // namespace
}  // namespace apptest
