// The colour, line-type and shading choice dialogs worked by keys: which
// item they start on, the code OK answers, what the screen reader hears
// and the pictures their items show.
#include "dialogs/format_choice_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/key_controls.h"
#include "platform/control_notify.h"
#include "platform/list_box.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace {

using namespace platform;
using dialog_test::Key;
using dialog_test::Sjis;

// The owner-drawn items are as high as their pictures.
constexpr int32_t kItemHeight = 16;
// A point inside an item picture's coloured area.
constexpr POINT kInsidePicture{5, 5};

// The sixteen colour names in list order. A colour's code is its index plus one: code 3 (赤) starts
// the list on item 2 and code 16 (銀色) on item 15, as the first test traces.
const std::vector<std::string> kColorNames = {
    "黒（標準）", "青",   "赤", "ピンク", "黄緑", "水色",   "黄",   "白",
    "紺",         "青緑", "緑", "紫",     "茶色", "黄土色", "灰色", "銀色"};
// The seven shading names in list order. The tests expect item 2 (標準) to answer code 0, while
// items 3, 5 and 6 answer their own indexes: Down from 標準 gives 3, a double click on item 5 gives
// 5, and End gives 6.
const std::vector<std::string> kShadingNames = {"薄い", "やや薄い", "標準",    "やや濃い",
                                                "濃い", "右下がり", "左下がり"};
// The five line-type names in list order. The tests treat each type's code as one bit that also
// marks it in the allowed mask: 細線 answers 1, 太線 2, 二重線 4 and 点線 8, and a mask of 7 lists only the
// first three.
const std::vector<std::string> kLineTypeNames = {"細線", "太線", "二重線", "点線", "波線"};

// Every format-choice dialog holds its items in the one list with id kFormatChoiceListId.
HWND List(HWND dialog) { return GetDlgItem(dialog, kFormatChoiceListId); }

// Answers the list's selected item index, or LB_ERR (-1) when nothing is selected.
int Selected(HWND dialog) {
  return static_cast<int>(SendMessage(List(dialog), LB_GETCURSEL, 0, 0));
}

int Count(HWND dialog) { return static_cast<int>(SendMessage(List(dialog), LB_GETCOUNT, 0, 0)); }

// This fixture loads the reader modules and turns speech and keyboard support on before each test.
// A test that needs silence turns speech off itself.
class FormatChoiceTest : public dialog_test::DialogTest {
 protected:
  FormatChoiceTest() {
    // The speech checks below need every reader module loaded.
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetSpeech(true);
    SetSupport(true);
  }

  void SetSpeech(bool on) {
    // Writes 1 or 0 to the reader's speech switch. With 0 the dialogs speak nothing, as
    // NothingIsSpokenWhileTheReaderReadsNoDialogs checks.
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, on ? 1 : 0);
  }

  // What the dialogs spoke, each text in UTF-8.
  std::vector<std::string> Spoken() const {
    // Keeps only the recorded calls that begin with "VXTRPRead"; rfind from position 0 is a prefix
    // test.
    std::vector<std::string> spoken;
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRPRead", 0) == 0) spoken.push_back(line);
    return spoken;
  }
  static std::string Said(const std::string& utf8) {
    // Builds the line the recorder writes when the dialog speaks `utf8`: the text converted by
    // Sjis and hex-encoded, followed by " 4 1".
    return "VXTRPRead " + speech_test::Hex(Sjis(utf8.c_str())) + " 4 1";
  }
  std::vector<std::string> ListStatusCalls() const {
    // Keeps only VXTRSetStatus calls for kListChoiceStatus, so other status changes during the run
    // stay out of the set-and-restore check.
    std::vector<std::string> calls;
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRSetStatus " + std::to_string(kListChoiceStatus) + " ", 0) == 0)
        calls.push_back(line);
    return calls;
  }

  // Runs the dialog from `value`: `look` sees it when it first settles,
  // then the keys are typed; answers the run's result.
  intptr_t RunWith(CFormatListDlg& dialog, platform::UINT templateId, int* value,
                   const std::vector<Key>& keys, std::function<void(HWND)> look = nullptr) {
    // The answer runs once the dialog has settled. `keys` is captured by reference, which holds
    // because dialog.Run returns before RunWith does.
    driver_.AnswerDialog(static_cast<int32_t>(templateId), [&, look](HWND window) {
      if (look) look(window);
      for (const Key& key : keys) dialog_test::Type(key);
    });
    // Blocks until the dialog closes. The tests expect `value` to change on IDOK and stay as it
    // was on IDCANCEL.
    const intptr_t result = dialog.Run(value);
    // A non-empty mismatch text from the driver fails the test and is printed with it.
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    return result;
  }

  speech_test::RecordingReader reader_;
};

// The names the items show, in UTF-8.
std::vector<std::string> ItemNames(HWND dialog) {
  // Item data that COwnerDrawItem::IsItem rejects gives an empty name. Otherwise the item's text
  // is converted to UTF-8 so it can be compared with the name tables.
  std::vector<std::string> names;
  const int count = Count(dialog);
  for (int i = 0; i < count; ++i) {
    const auto data = static_cast<uintptr_t>(
        SendMessage(List(dialog), LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    names.push_back(COwnerDrawItem::IsItem(data)
                        ? SjisToUtf8(reinterpret_cast<const COwnerDrawItem*>(data)->text).value()
                        : "");
  }
  return names;
}

TEST_F(FormatChoiceTest, TheColourListStartsOnTheColourGivenOrOnBlack) {
  // Codes 1 to 16 start on item code minus one. Codes 0 and 17 are out of range and fall back to
  // item 0, 黒（標準）. Escape cancels each run.
  const struct {
    int value;
    int selected;
  } cases[] = {{1, 0}, {3, 2}, {16, 15}, {0, 0}, {17, 0}};
  for (const auto& c : cases) {
    CColorChoiceDlg dialog(nullptr, nullptr);
    int value = c.value;
    int selected = -1;
    std::vector<std::string> names;
    EXPECT_EQ(RunWith(dialog, kColorChoiceTemplateId, &value, {{VK_ESCAPE}},
                      [&](HWND window) {
                        selected = Selected(window);
                        names = ItemNames(window);
                      }),
              IDCANCEL);
    EXPECT_EQ(selected, c.selected) << c.value;
    EXPECT_EQ(names, kColorNames);
    EXPECT_EQ(value, c.value) << "cancel leaves the value alone";
  }
}

TEST_F(FormatChoiceTest, EnterAndDoubleClickChooseTheSelectedItem) {
  CColorChoiceDlg byEnter(nullptr, nullptr);
  // Code 3 starts on 赤 (item 2). Down moves to item 3, ピンク, and Enter answers its code, 4.
  int value = 3;
  EXPECT_EQ(RunWith(byEnter, kColorChoiceTemplateId, &value, {{VK_DOWN}, {VK_RETURN}}), IDOK);
  EXPECT_EQ(value, 4) << "ピンク";

  CShadingDlg byDoubleClick;
  value = 0;
  EXPECT_EQ(RunWith(byDoubleClick, kShadingTemplateId, &value, {},
                    [](HWND window) {
                      // Selects item 5, then sends the LBN_DBLCLK notice the list would send on a
                      // double click, through WM_COMMAND with the list's id and handle.
                      SendMessage(List(window), LB_SETCURSEL, 5, 0);
                      SendMessage(window, WM_COMMAND, MakeWParam(kFormatChoiceListId, LBN_DBLCLK),
                                  static_cast<LPARAM>(List(window)));
                    }),
            IDOK);
  EXPECT_EQ(value, 5) << "右下がり";
}

TEST_F(FormatChoiceTest, TheShadingListRunsFromLightToDarkThenTheHatchings) {
  CShadingDlg dialog;
  // Code 0 starts the list on 標準, which is item 2, not item 0.
  int value = 0;
  int selected = -1;
  std::vector<std::string> names;
  EXPECT_EQ(RunWith(dialog, kShadingTemplateId, &value, {{VK_DOWN}, {VK_RETURN}},
                    [&](HWND window) {
                      selected = Selected(window);
                      names = ItemNames(window);
                    }),
            IDOK);
  EXPECT_EQ(names, kShadingNames);
  EXPECT_EQ(selected, 2) << "標準 is code 0";
  EXPECT_EQ(value, 3) << "やや濃い";
}

TEST_F(FormatChoiceTest, TheLineTypeListOffersTheAllowedTypes) {
  // Each case gives the allowed mask, the starting code, the names listed and the item first
  // selected. Code 8 selects 点線, item 3. With mask 7, code 4 selects 二重線, item 2, and code 16,
  // which is not allowed, falls back to item 0.
  const struct {
    int allowed;
    int value;
    std::vector<std::string> names;
    int selected;
  } cases[] = {
      {kAllLineTypes, 8, kLineTypeNames, 3},
      {7, 4, {"細線", "太線", "二重線"}, 2},
      {7, 16, {"細線", "太線", "二重線"}, 0},
  };
  for (const auto& c : cases) {
    CLineTypeDlg dialog(c.allowed);
    int value = c.value;
    int selected = -1;
    std::vector<std::string> names;
    std::string caption;
    RunWith(dialog, kLineTypeTemplateId, &value, {{VK_ESCAPE}}, [&](HWND window) {
      selected = Selected(window);
      names = ItemNames(window);
      caption = GetWindowText(window);
    });
    EXPECT_EQ(names, c.names) << c.allowed;
    EXPECT_EQ(selected, c.selected) << c.value;
    EXPECT_EQ(caption, Sjis("線種の選択"));
  }
}

// Every line-type dialog shares one table of the items' indexes: a type an
// earlier dialog listed and this one leaves out must not answer for the
// item that now has its old index.
TEST_F(FormatChoiceTest, ATypeLeftOutNeverAnswersForAnotherItem) {
  // The first run lists all five types, so 細線 is item 0 and answers 1.
  CLineTypeDlg all(kAllLineTypes);
  int value = 1;
  ASSERT_EQ(RunWith(all, kLineTypeTemplateId, &value, {{VK_RETURN}}), IDOK);
  ASSERT_EQ(value, 1);

  // Without 細線, 太線 becomes item 0, the index 細線 held in the first run. Enter there must answer 2,
  // not 1.
  CLineTypeDlg withoutThin(kAllLineTypes & ~1);
  value = 2;
  EXPECT_EQ(RunWith(withoutThin, kLineTypeTemplateId, &value, {{VK_RETURN}}), IDOK);
  EXPECT_EQ(value, 2) << "the first item is 太線";
  value = 0;
  // Code 0 matches no type, so the list starts on item 0 (太線). Down moves to 二重線, and Enter
  // answers 4.
  CLineTypeDlg withoutThinAgain(kAllLineTypes & ~1);
  EXPECT_EQ(RunWith(withoutThinAgain, kLineTypeTemplateId, &value, {{VK_DOWN}, {VK_RETURN}}), IDOK);
  EXPECT_EQ(value, 4) << "the second item is 二重線";
}

TEST_F(FormatChoiceTest, TheListSpeaksItsLabelAndItemsAndItsEnds) {
  // The first line heard is the label if one is given, else the caption, else 色の選択, followed by
  // the selected item's name.
  const struct {
    const char* caption;
    const char* label;
    const char* heard;
  } cases[] = {
      {"文字色", nullptr, "文字色 黒（標準）"},
      {"文字色", "線の色", "線の色 黒（標準）"},
      {nullptr, nullptr, "色の選択 黒（標準）"},
  };
  for (const auto& c : cases) {
    // The converted strings stay in these locals so the pointers given to the dialog remain valid
    // through Run.
    const std::string caption = c.caption != nullptr ? Sjis(c.caption) : "";
    const std::string label = c.label != nullptr ? Sjis(c.label) : "";
    CColorChoiceDlg dialog(c.caption != nullptr ? caption.c_str() : nullptr,
                           c.label != nullptr ? label.c_str() : nullptr);
    const size_t before = Spoken().size();
    int value = 1;
    RunWith(dialog, kColorChoiceTemplateId, &value, {{VK_ESCAPE}});
    ASSERT_GT(Spoken().size(), before);
    EXPECT_EQ(Spoken()[before], Said(c.heard));
  }

  // At the top, Up and Left keep the selection and say so; a step down
  // speaks the new item; at the bottom, Down and Right say so.
  CColorChoiceDlg dialog(nullptr, nullptr);
  int value = 1;
  int afterUp = -1;
  // Three answers are queued for one run. The second reads the selection the first's Up and Left
  // left behind, which must still be item 0.
  driver_.AnswerDialog(kColorChoiceTemplateId, [](HWND) {
    dialog_test::Type({VK_UP});
    dialog_test::Type({VK_LEFT});
  });
  driver_.AnswerDialog(kColorChoiceTemplateId, [&](HWND window) {
    afterUp = Selected(window);
    dialog_test::Type({VK_DOWN});
  });
  driver_.AnswerDialog(kColorChoiceTemplateId, [](HWND window) {
    // Jumps to the last item, 銀色, without a key, so the jump itself speaks nothing. Down and Right
    // then each speak 下端.
    SendMessage(List(window), LB_SETCURSEL, 15, 0);
    dialog_test::Type({VK_DOWN});
    dialog_test::Type({VK_RIGHT});
    dialog_test::Type({VK_ESCAPE});
  });
  const size_t before = Spoken().size();
  dialog.Run(&value);
  EXPECT_EQ(afterUp, 0);
  const std::vector<std::string> all = Spoken();
  const std::vector<std::string> heard(all.begin() + static_cast<long>(before), all.end());
  // The expected order is the opening line, 上端 twice for Up and Left at the top, 青 for Down, then
  // 下端 銀色 twice for Down and Right at the bottom.
  EXPECT_EQ(heard, (std::vector<std::string>{Said("色の選択 黒（標準）"), Said("上端 黒（標準）"),
                                             Said("上端 黒（標準）"), Said("青"), Said("下端 銀色"),
                                             Said("下端 銀色")}));
}

TEST_F(FormatChoiceTest, NothingIsSpokenWhileTheReaderReadsNoDialogs) {
  SetSpeech(false);
  CShadingDlg dialog;
  int value = 2;
  // From code 2 the keys go Up, Down, then End to the last item. The final Down stays there, so
  // Enter answers 6 (左下がり), and nothing is spoken at all.
  RunWith(dialog, kShadingTemplateId, &value,
          {{VK_UP}, {VK_DOWN}, {VK_END}, {VK_DOWN}, {VK_RETURN}});
  EXPECT_EQ(value, 6);
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(FormatChoiceTest, TheShadingDialogSpeaksItsCaptionBeforeTheItem) {
  CShadingDlg dialog;
  int value = 5;
  RunWith(dialog, kShadingTemplateId, &value, {{VK_ESCAPE}});
  ASSERT_FALSE(Spoken().empty());
  // Code 5 starts on 右下がり, and the caption 網掛けの選択 is spoken ahead of it in the same line.
  EXPECT_EQ(Spoken().front(), Said("網掛けの選択 右下がり"));
}

TEST_F(FormatChoiceTest, TheReaderListSettingIsSetAsideAndPutBack) {
  // Each run, whether Enter or Escape closes it, sets kListChoiceStatus to 0x20040 once and then
  // writes 0 back, with no other call for that status.
  const std::string set =
      "VXTRSetStatus " + std::to_string(kListChoiceStatus) + " " + std::to_string(0x20040) + " 0";
  const std::string back = "VXTRSetStatus " + std::to_string(kListChoiceStatus) + " 0 0";
  for (const Key& end : {Key{VK_RETURN}, Key{VK_ESCAPE}}) {
    const size_t before = ListStatusCalls().size();
    CShadingDlg dialog;
    int value = 0;
    RunWith(dialog, kShadingTemplateId, &value, {end});
    const std::vector<std::string> all = ListStatusCalls();
    const std::vector<std::string> calls(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(calls, (std::vector<std::string>{set, back})) << end.vk;
  }
}

// Each item shows its colour in its picture, beside its name.
TEST_F(FormatChoiceTest, TheItemPicturesShowTheirColours) {
  CColorChoiceDlg colours(nullptr, nullptr);
  int value = 1;
  std::vector<COLORREF> seen;
  RunWith(colours, kColorChoiceTemplateId, &value, {{VK_ESCAPE}}, [&](HWND window) {
    UpdateWindow(window);
    const HDC dc = GetDC(List(window));
    // Items are kItemHeight (16) pixels high, so item n's picture point is at (5, n*16+5). Items 1
    // to 3 are 青, 赤 and ピンク.
    for (int item : {1, 2, 3})
      seen.push_back(GetPixel(dc, kInsidePicture.x, item * kItemHeight + kInsidePicture.y));
    ReleaseDC(List(window), dc);
  });
  EXPECT_EQ(seen, (std::vector<COLORREF>{RGB(0, 0, 255), RGB(255, 0, 0), RGB(255, 128, 255)}));

  // A hatching shows black lines on white.
  CShadingDlg shadings;
  value = 0;
  int black = 0;
  int white = 0;
  COLORREF solid = CLR_INVALID;
  RunWith(shadings, kShadingTemplateId, &value, {{VK_ESCAPE}}, [&](HWND window) {
    UpdateWindow(window);
    const HDC dc = GetDC(List(window));
    solid = GetPixel(dc, kInsidePicture.x, kInsidePicture.y);
    // Scans x 3 to 19 and y 3 to 12 of item 5 (右下がり), counting pure black and pure white pixels. A
    // hatching needs some black, with more white than black.
    for (int32_t x = 3; x < 20; ++x) {
      for (int32_t y = 3; y < 13; ++y) {
        const COLORREF pixel = GetPixel(dc, x, 5 * kItemHeight + y);
        black += pixel == RGB(0, 0, 0) ? 1 : 0;
        white += pixel == RGB(255, 255, 255) ? 1 : 0;
      }
    }
    ReleaseDC(List(window), dc);
  });
  // Item 0, 薄い, is a solid light grey rather than a hatching.
  EXPECT_EQ(solid, RGB(0xDF, 0xDF, 0xDF)) << "薄い";
  EXPECT_GT(black, 0);
  EXPECT_GT(white, black);
}

}  // namespace
