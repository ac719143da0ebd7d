// The font dialog: which faces it offers and in what order, the marks,
// the preselection and its fallbacks, the sample, and what OK answers or
// refuses.
#include "dialogs/font_choice_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/host_fonts.h"
#include "platform/list_box.h"
#include "platform/texts.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace {

using namespace platform;
using dialog_test::Key;
using dialog_test::Sjis;

// Faces as a test lists them, each drawn with a synthetic face.
class ListedFonts final : public FontService {
 public:
  // Every listed name opens as the same synthetic fixed face, so drawing works whatever names a
  // test uses.
  explicit ListedFonts(std::vector<FaceDescription> faces) : faces_(std::move(faces)) {}
  const std::vector<FaceDescription>& Faces() const override { return faces_; }
  std::shared_ptr<const FontFace> Open(std::string_view name) const override {
    // A name that is not in the list opens as null, as a missing font would.
    return FindFace(*this, name) != nullptr ? drawn_.Open(kSyntheticFixedFace) : nullptr;
  }

 private:
  std::vector<FaceDescription> faces_;
  SyntheticFontService drawn_;
};

// Builds a face record from a name, a character set and a pitch, the inputs these sort tests vary.
ENUMLOGFONTEXA Face(const char* name, uint8_t charSet, uint8_t pitch) {
  ENUMLOGFONTEXA face;
  std::strncpy(face.elfLogFont.lfFaceName, name, sizeof face.elfLogFont.lfFaceName - 1);
  face.elfLogFont.lfCharSet = charSet;
  face.elfLogFont.lfPitchAndFamily = pitch;
  return face;
}

std::vector<std::string> Sorted(const std::vector<ENUMLOGFONTEXA>& faces) {
  std::vector<std::string> names;
  // SortChoiceFaces returns indices into faces, and this maps each one back to its name.
  for (const int index : SortChoiceFaces(faces))
    names.emplace_back(faces[static_cast<size_t>(index)].elfLogFont.lfFaceName);
  return names;
}

TEST(ChoiceFaceOrderTest, JapaneseThenFixedThenByName) {
  const std::vector<ENUMLOGFONTEXA> faces = {Face("Latin B", ANSI_CHARSET, VARIABLE_PITCH),
                                             Face("P Mincho", SHIFTJIS_CHARSET, VARIABLE_PITCH),
                                             Face("Gothic", SHIFTJIS_CHARSET, FIXED_PITCH),
                                             Face("Courier", ANSI_CHARSET, FIXED_PITCH),
                                             Face("Arial", ANSI_CHARSET, VARIABLE_PITCH),
                                             Face("Mincho", SHIFTJIS_CHARSET, FIXED_PITCH)};
  // Shift-JIS faces come first, fixed pitch before variable within a character set, then by name.
  // That gives Gothic, Mincho, P Mincho, then Courier, Arial, Latin B.
  EXPECT_EQ(Sorted(faces), (std::vector<std::string>{"Gothic", "Mincho", "P Mincho", "Courier",
                                                     "Arial", "Latin B"}));
  // An empty input gives an empty order.
  EXPECT_TRUE(Sorted({}).empty());
}

// A face of the default pitch and a variable-pitch one compare equal, so
// which goes first is the selection sort's to say: a face moves forward
// only past one that compares strictly greater.
TEST(ChoiceFaceOrderTest, FacesThatCompareEqualKeepTheSelectionSortsOrder) {
  const std::vector<ENUMLOGFONTEXA> faces = {Face("Zeta", ANSI_CHARSET, VARIABLE_PITCH),
                                             Face("Alpha", ANSI_CHARSET, DEFAULT_PITCH),
                                             Face("Beta", ANSI_CHARSET, VARIABLE_PITCH)};
  EXPECT_EQ(CompareChoiceFaces(faces[0].elfLogFont, faces[1].elfLogFont), 0);
  // The first pass keeps Zeta as smallest until it reaches Beta, which is strictly smaller, and
  // swaps the two: Beta, Alpha, Zeta. The second pass finds nothing strictly smaller than Alpha.
  EXPECT_EQ(Sorted(faces), (std::vector<std::string>{"Beta", "Alpha", "Zeta"}));
}

TEST(ChoiceFaceListTest, OnlyHorizontalTrueTypeFacesForJapaneseOrWesternText) {
  // The @ vertical form, the symbol set and the face whose last field is false are all dropped.
  ListedFonts fonts({{"Mincho", SHIFTJIS_CHARSET, FIXED_PITCH, true},
                     {"@Mincho", SHIFTJIS_CHARSET, FIXED_PITCH, true},
                     {"Symbols", SYMBOL_CHARSET, VARIABLE_PITCH, true},
                     {"Bitmap", ANSI_CHARSET, FIXED_PITCH, false},
                     {"Latin", ANSI_CHARSET, VARIABLE_PITCH, true}});
  ScopedFontService scope(fonts);
  std::vector<std::string> names;
  for (const ENUMLOGFONTEXA& face : ListChoiceFaces(GetDesktopDC()))
    names.emplace_back(face.elfLogFont.lfFaceName);
  EXPECT_EQ(names, (std::vector<std::string>{"Mincho", "Latin"}));
}

TEST(ChoiceFaceListTest, HoldsAtMostTheLimit) {
  std::vector<FaceDescription> many;
  // Five more than the limit are listed; the extra ones are dropped.
  for (size_t i = 0; i < kFontFaceLimit + 5; ++i)
    many.push_back({"Face " + std::to_string(i), ANSI_CHARSET, VARIABLE_PITCH, true});
  ListedFonts fonts(many);
  ScopedFontService scope(fonts);
  EXPECT_EQ(ListChoiceFaces(GetDesktopDC()).size(), kFontFaceLimit);
}

// Over the host's fonts: each face once, the Windows names there, the
// vertical faces left out.
TEST(ChoiceFaceListTest, TheHostsFacesAppearOnceEachWithoutTheirVerticalForms) {
  ScopedFontService scope(HostFontService());
  const std::vector<ENUMLOGFONTEXA> faces = ListChoiceFaces(GetDesktopDC());
  std::set<std::string> names;
  for (const ENUMLOGFONTEXA& face : faces) {
    // A face starting with '@' is a vertical form. insert fails on a name that is already present.
    EXPECT_NE(face.elfLogFont.lfFaceName[0], '@') << face.elfLogFont.lfFaceName;
    EXPECT_TRUE(names.insert(face.elfLogFont.lfFaceName).second) << face.elfLogFont.lfFaceName;
  }
  for (const char* windowsName : {kFaceMsMincho, kFaceMsGothic, kFaceMsPGothic})
    EXPECT_TRUE(names.contains(windowsName)) << windowsName;
  const std::vector<int> order = SortChoiceFaces(faces);
  ASSERT_FALSE(order.empty());
  // The first face in sorted order must be a Japanese one, as in JapaneseThenFixedThenByName.
  EXPECT_EQ(faces[static_cast<size_t>(order.front())].elfLogFont.lfCharSet, SHIFTJIS_CHARSET);
}

class FontChoiceDialogTest : public dialog_test::DialogTest {
 protected:
  FontChoiceDialogTest() {
    // The reader modules must load, and speech is switched on, so refusals reach the recording
    // reader.
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    SetSupport(true);
  }

  // The state of the dialog that Look reads: every face listed, the selected face and size, the
  // sample text and the info line.
  struct Shown {
    std::vector<std::string> faces;
    std::string face;
    std::string size;
    std::string sample;
    std::string info;
  };

  // List text is Shift-JIS; it is converted so the tests can compare against UTF-8 literals.
  static std::string ListText(HWND list, int index) {
    char text[128] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return SjisToUtf8(text).value();
  }

  static Shown Look(HWND window) {
    Shown shown;
    const HWND faces = GetDlgItem(window, kFontNameListId);
    const auto count = SendMessage(faces, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) shown.faces.push_back(ListText(faces, i));
    const auto face = static_cast<int>(SendMessage(faces, LB_GETCURSEL, 0, 0));
    // With no face selected, LB_GETCURSEL gives -1 and face stays empty.
    if (face >= 0) shown.face = ListText(faces, face);
    const HWND sizes = GetDlgItem(window, kFontSizeListId);
    shown.size = ListText(sizes, static_cast<int>(SendMessage(sizes, LB_GETCURSEL, 0, 0)));
    shown.sample = SjisToUtf8(GetWindowText(GetDlgItem(window, kFontSampleId))).value();
    shown.info = SjisToUtf8(GetWindowText(GetDlgItem(window, kFontInfoId))).value();
    return shown;
  }

  // Runs the dialog; `look` sees it when it settles, then the keys are typed.
  intptr_t RunWith(CFontChoiceDlg& dialog, const char* marked, int markedSize,
                   const char* preselected, int preselectedSize, const std::vector<Key>& keys,
                   std::function<void(HWND)> look = nullptr) {
    // keys is captured by reference, which works because Run blocks until the answer has run.
    driver_.AnswerDialog(static_cast<int32_t>(kFontChoiceTemplateId), [&, look](HWND window) {
      if (look) look(window);
      for (const Key& key : keys) dialog_test::Type(key);
    });
    const intptr_t result = dialog.Run(marked, markedSize, preselected, preselectedSize);
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    return result;
  }

  std::vector<std::string> Spoken() const {
    std::vector<std::string> spoken;
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRPRead", 0) == 0) spoken.push_back(line);
    return spoken;
  }

  speech_test::RecordingReader reader_;
};

// The dialog works in Shift-JIS, so the face name is converted once for the fixtures.
const std::string kMincho = Sjis("ＭＳ 明朝");

TEST_F(FontChoiceDialogTest, MarksTheCaretsFaceAndSizeAndStartsOnThePreselection) {
  ListedFonts fonts({{"Latin", ANSI_CHARSET, VARIABLE_PITCH, true},
                     {kMincho, SHIFTJIS_CHARSET, FIXED_PITCH, true},
                     {"@" + kMincho, SHIFTJIS_CHARSET, FIXED_PITCH, true},
                     {"Gothic", SHIFTJIS_CHARSET, FIXED_PITCH, true}});
  ScopedFontService scope(fonts);
  const struct {
    const char* marked;
    int markedSize;
    const char* preselected;
    int preselectedSize;
    std::vector<std::string> faces;
    std::string face;
    std::string size;
  } cases[] = {
      {"Latin",
       105,
       nullptr,
       0,
       {"Gothic", "ＭＳ 明朝", "Latin（標準）"},
       "Latin（標準）",
       "10.5（標準）"},
      {"Latin", 105, "Gothic", 120, {"Gothic", "ＭＳ 明朝", "Latin（標準）"}, "Gothic", "12"},
      {"Gothic",
       90,
       "Gone",
       0,
       {"Gothic（標準）", "ＭＳ 明朝", "Latin"},
       "Gothic（標準）",
       "9（標準）"},
      {"", 95, nullptr, 0, {"Gothic", "ＭＳ 明朝", "Latin"}, "ＭＳ 明朝", "8"},
      {"Gone", 100, "Gone too", 0, {"Gothic", "ＭＳ 明朝", "Latin"}, "Gothic", "10（標準）"},
  };
  for (const auto& c : cases) {
    CFontChoiceDlg dialog;
    Shown shown;
    EXPECT_EQ(RunWith(dialog, c.marked, c.markedSize, c.preselected, c.preselectedSize,
                      {{VK_ESCAPE}}, [&](HWND window) { shown = Look(window); }),
              IDCANCEL);
    EXPECT_EQ(shown.faces, c.faces) << c.marked;
    EXPECT_EQ(shown.face, c.face) << c.marked;
    EXPECT_EQ(shown.size, c.size) << c.marked;
  }
}

TEST_F(FontChoiceDialogTest, TheSampleFollowsTheFacesSet) {
  ListedFonts fonts({{kMincho, SHIFTJIS_CHARSET, FIXED_PITCH, true},
                     {"Latin", ANSI_CHARSET, VARIABLE_PITCH, true}});
  ScopedFontService scope(fonts);
  CFontChoiceDlg dialog;
  Shown first;
  Shown second;
  int32_t firstHeight = 0;
  int32_t largerHeight = 0;
  const auto sampleHeight = [](HWND window) {
    LOGFONTA font;
    GetObjectA(
        reinterpret_cast<HFONT>(SendMessage(GetDlgItem(window, kFontSampleId), WM_GETFONT, 0, 0)),
        &font);
    return font.lfHeight;
  };
  // Each answer runs when the dialog settles again. Here Down moves from the preselected Mincho
  // face to Latin, and the second answer moves the size down from 10 to 10.5.
  driver_.AnswerDialog(kFontChoiceTemplateId, [&](HWND window) {
    first = Look(window);
    firstHeight = sampleHeight(window);
    dialog_test::Type({VK_DOWN});
  });
  driver_.AnswerDialog(kFontChoiceTemplateId, [&](HWND window) {
    second = Look(window);
    SetFocus(GetDlgItem(window, kFontSizeListId));
    dialog_test::Type({VK_DOWN});
  });
  driver_.AnswerDialog(kFontChoiceTemplateId, [&](HWND window) {
    largerHeight = sampleHeight(window);
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run("Latin", 100, kMincho.c_str(), 0);
  EXPECT_EQ(first.face, "ＭＳ 明朝");
  EXPECT_EQ(first.sample, "Lexora文書");
  EXPECT_EQ(first.info, "Regular 日本語");
  EXPECT_EQ(second.face, "Latin（標準）");
  EXPECT_EQ(second.sample, "Lexora");
  EXPECT_EQ(second.info, "Regular 欧文");
  // Font heights are stored as negative values, so the larger size has the lower lfHeight.
  EXPECT_LT(largerHeight, firstHeight) << "10.5 points are a taller em than 10";
}

TEST_F(FontChoiceDialogTest, OkAnswersTheFaceWithoutItsMarkAndTheSizeInTenths) {
  ListedFonts fonts({{kMincho, SHIFTJIS_CHARSET, FIXED_PITCH, true}});
  ScopedFontService scope(fonts);
  CFontChoiceDlg dialog;
  // The size is returned in tenths of a point, and the face without its "（標準）" mark.
  EXPECT_EQ(RunWith(dialog, kMincho.c_str(), 105, nullptr, 0, {{VK_RETURN}, {VK_RETURN}}), IDOK);
  EXPECT_EQ(std::string(dialog.GetChosenFace()), kMincho);
  EXPECT_EQ(dialog.GetChosenSize(), 105);
}

TEST_F(FontChoiceDialogTest, OkWithoutAFaceOrASizeIsRefusedAndSpoken) {
  ListedFonts fonts({{kMincho, SHIFTJIS_CHARSET, FIXED_PITCH, true}});
  ScopedFontService scope(fonts);
  CFontChoiceDlg dialog;
  HWND focus = kNoWindow;
  HWND sizes = kNoWindow;
  // Removing the size selection and sending OK directly must bring a refusal. Focus then sits on
  // the size list when the next answer runs.
  driver_.AnswerDialog(kFontChoiceTemplateId, [](HWND window) {
    SendMessage(GetDlgItem(window, kFontSizeListId), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessage(window, WM_COMMAND, IDOK, 0);
  });
  driver_.AnswerDialog(kFontChoiceTemplateId, [&](HWND window) {
    focus = GetFocus();
    sizes = GetDlgItem(window, kFontSizeListId);
    // Next the face selection is removed, so the second OK is refused for the face.
    SendMessage(GetDlgItem(window, kFontNameListId), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessage(window, WM_COMMAND, IDOK, 0);
  });
  driver_.AnswerDialog(kFontChoiceTemplateId, [](HWND) { dialog_test::Type({VK_ESCAPE}); });
  // After two refusals and a cancel, nothing has been chosen.
  EXPECT_EQ(dialog.Run(kMincho.c_str(), 100, nullptr, 0), IDCANCEL);
  EXPECT_EQ(focus, sizes);
  EXPECT_TRUE(dialog.GetChosenFace().IsEmpty());
  EXPECT_EQ(dialog.GetChosenSize(), 0);
  const std::vector<std::string> spoken = Spoken();
  ASSERT_GE(spoken.size(), 2u);
  // The two refusals are spoken in order: size first, then face.
  EXPECT_EQ(spoken[spoken.size() - 2],
            "VXTRPRead " + speech_test::Hex(Sjis("フォントサイズを選択してください。")) + " 4 1");
  EXPECT_EQ(spoken.back(),
            "VXTRPRead " + speech_test::Hex(Sjis("フォントを選択してください。")) + " 4 1");
}

TEST_F(FontChoiceDialogTest, WithoutUsableFacesTheListIsEmptyAndOkIsRefused) {
  // The only face is a vertical form, which is dropped, so the list starts empty.
  ListedFonts fonts({{"@Vertical", SHIFTJIS_CHARSET, FIXED_PITCH, true}});
  ScopedFontService scope(fonts);
  CFontChoiceDlg dialog;
  Shown shown;
  driver_.AnswerDialog(kFontChoiceTemplateId, [&](HWND window) {
    shown = Look(window);
    SendMessage(window, WM_COMMAND, IDOK, 0);
  });
  driver_.AnswerDialog(kFontChoiceTemplateId, [](HWND) { dialog_test::Type({VK_ESCAPE}); });
  // An empty mark is passed because there is no face to mark.
  EXPECT_EQ(dialog.Run("", 100, nullptr, 0), IDCANCEL);
  EXPECT_TRUE(shown.faces.empty());
  ASSERT_FALSE(Spoken().empty());
  EXPECT_EQ(Spoken().back(),
            "VXTRPRead " + speech_test::Hex(Sjis("フォントを選択してください。")) + " 4 1");
}

}  // namespace
