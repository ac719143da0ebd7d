/*
 * A modal font picker that lists TrueType faces and a fixed table of point sizes, with a sample
 * line shown in the current choice. Run records a marked face and size, which the lists show with
 * a suffix, and a preselection, then registers the template and runs the dialog. OnInitDialog
 * enumerates faces into m_faces, lists them in sorted order with each item's data holding its
 * index into m_faces, fills the size list and builds the sample font. Selection changes rebuild
 * the sample. OnOK stores the face name and the size in tenths of a point, or refuses and keeps
 * the dialog open. m_faces stays filled until OnDestroy.
 */
#include "dialogs/font_choice_dlg.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "dialogs/dlg_control_support.h"
#include "framework/dc.h"
#include "platform/button.h"
#include "platform/control_notify.h"
#include "platform/dialog.h"
#include "platform/list_box.h"
#include "platform/paint.h"
#include "platform/static_control.h"

namespace {

using platform::HWND;
using platform::LOGFONTA;

// （標準）
constexpr char kMark[] = "\x81\x69\x95\x57\x8F\x80\x81\x6A";
// ＭＳ 明朝
constexpr char kDefaultFace[] = "\x82\x6C\x82\x72 \x96\xBE\x92\xA9";
// Lexora文書, Lexora
constexpr char kJapaneseSample[] = "Lexora\x95\xB6\x8F\x91";
constexpr char kWesternSample[] = "Lexora";
// フォントを選択してください。
constexpr char kNoFaceMessage[] =
    "\x83\x74\x83\x48\x83\x93\x83\x67\x82\xF0\x91\x49\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82"
    "\xB3\x82\xA2\x81\x42";
// フォントサイズを選択してください。
constexpr char kNoSizeMessage[] =
    "\x83\x74\x83\x48\x83\x93\x83\x67\x83\x54\x83\x43\x83\x59\x82\xF0\x91\x49\x91\xF0\x82\xB5\x82"
    "\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";

// Each text is converted with TenthsOf, so "10.5" gives 105, the same value as kSampleDefaultSize.
constexpr std::array<const char*, 17> kSizeTexts = {"8",  "9",  "10", "10.5", "11", "12",
                                                    "14", "16", "18", "20",   "22", "24",
                                                    "26", "28", "36", "48",   "72"};
constexpr double kTenthsPerPoint = 10;
// The sample's size when no size is chosen.
constexpr int kSampleDefaultSize = 105;
// The low two bits of lfPitchAndFamily hold the pitch.
constexpr uint8_t kPitchBits = 0x03;

// A size text in tenths of a point, truncated.
int TenthsOf(const char* text) {
  // Text that is not numeric yields 0. The product is truncated, so "10.5" gives 105 and "12"
  // gives 120.
  return static_cast<int>(std::strtod(text, nullptr) * kTenthsPerPoint);
}

// A negative length means an invalid index, which yields an empty string. The buffer has room for
// the terminator and is trimmed to the reported length afterwards.
std::string ListText(HWND list, int index) {
  const auto length =
      platform::SendMessage(list, platform::LB_GETTEXTLEN, static_cast<platform::WPARAM>(index), 0);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  platform::SendMessage(list, platform::LB_GETTEXT, static_cast<platform::WPARAM>(index),
                        reinterpret_cast<platform::LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Item data is set only when the add succeeded. The new index is returned, or the list box's
// negative error value.
int AddListItem(HWND list, const std::string& text, platform::LPARAM data) {
  const auto index = platform::SendMessage(list, platform::LB_ADDSTRING, 0,
                                           reinterpret_cast<platform::LPARAM>(text.c_str()));
  if (index >= 0)
    platform::SendMessage(list, platform::LB_SETITEMDATA, static_cast<platform::WPARAM>(index),
                          data);
  return static_cast<int>(index);
}

// Negative when no item is selected.
int Selection(HWND list) {
  return static_cast<int>(platform::SendMessage(list, platform::LB_GETCURSEL, 0, 0));
}

// Enter in the size list chooses, while the dialog is there.
int ChooseOnEnter(framework::CWnd*, intptr_t dialog) {
  // The dialog's handle arrives as the handler data and is checked with IsWindow, so a handle that
  // is no longer valid posts nothing. The posted IDOK goes through OnOK and its checks.
  const auto window = static_cast<HWND>(dialog);
  if (!platform::IsWindow(window)) return 0;
  platform::PostMessage(window, platform::WM_COMMAND, platform::IDOK, 0);
  return 1;
}

}  // namespace

// Both lists use LBS_NOTIFY so that their selection changes reach the message map. The sample and
// info fields use SS_NOPREFIX, so an ampersand in a face name is shown as written.
const platform::DialogTemplate& FontChoiceTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  constexpr DWORD kList = LBS_NOTIFY | WS_BORDER | kTab;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kFontChoiceTemplateId),
      "フォントの変更",
      250,
      170,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "フォント名", 8, 6, 120, 10},
          {kFontNameListId, kListBoxClass, kList, "", 8, 18, 150, 90},
          {IDC_STATIC, kStaticClass, SS_LEFT, "サイズ", 166, 6, 40, 10},
          {kFontSizeListId, kListBoxClass, kList, "", 166, 18, 76, 90},
          {kFontSampleId, kStaticClass, SS_CENTER | SS_NOPREFIX, "", 8, 114, 234, 30},
          {kFontInfoId, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 8, 150, 120, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "設定", 136, 150, 50, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 192, 150, 50, 14},
      }};
  return dialog;
}

// Keeps TrueType faces whose name does not start with the vertical prefix and whose charset is
// ANSI or Shift-JIS. A face can be reported once per charset, so the same name may appear twice.
// The callback returns 0, which stops the enumeration, once kFontFaceLimit faces are kept.
std::vector<platform::ENUMLOGFONTEXA> ListChoiceFaces(platform::HDC dc) {
  std::vector<platform::ENUMLOGFONTEXA> faces;
  LOGFONTA filter;
  filter.lfCharSet = platform::DEFAULT_CHARSET;
  platform::EnumFontFamiliesExA(
      dc, filter, [&faces](const LOGFONTA& font, const platform::TEXTMETRICA&, uint32_t type) {
        const bool usable = (type & platform::TRUETYPE_FONTTYPE) != 0 &&
                            font.lfFaceName[0] != platform::kVerticalFacePrefix &&
                            (font.lfCharSet == platform::ANSI_CHARSET ||
                             font.lfCharSet == platform::SHIFTJIS_CHARSET);
        // The font is read as an ENUMLOGFONTEXA so that OnFaceChange can show its elfStyle and
        // elfScript.
        if (usable) faces.push_back(reinterpret_cast<const platform::ENUMLOGFONTEXA&>(font));
        return faces.size() < kFontFaceLimit ? 1 : 0;
      });
  return faces;
}

// Shift-JIS faces sort first. Within one charset, faces of equal pitch sort by name and fixed
// pitch comes before any other pitch. Two different pitches that are both non-fixed compare as 0.
int CompareChoiceFaces(const LOGFONTA& a, const LOGFONTA& b) {
  const bool aJapanese = a.lfCharSet == platform::SHIFTJIS_CHARSET;
  const bool bJapanese = b.lfCharSet == platform::SHIFTJIS_CHARSET;
  if (aJapanese != bJapanese) return aJapanese ? -1 : 1;
  const int aPitch = a.lfPitchAndFamily & kPitchBits;
  const int bPitch = b.lfPitchAndFamily & kPitchBits;
  if (aPitch == bPitch) return std::strcmp(a.lfFaceName, b.lfFaceName);
  if (aPitch == platform::FIXED_PITCH) return -1;
  if (bPitch == platform::FIXED_PITCH) return 1;
  return 0;
}

// Selection sort over indices, leaving the face vector in its enumeration order. The indices are
// what FillFaces stores as item data.
std::vector<int> SortChoiceFaces(const std::vector<platform::ENUMLOGFONTEXA>& faces) {
  std::vector<int> order(faces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  const auto font = [&](size_t at) -> const LOGFONTA& {
    return faces[static_cast<size_t>(order[at])].elfLogFont;
  };
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    size_t least = i;
    for (size_t j = i + 1; j < order.size(); ++j)
      if (CompareChoiceFaces(font(j), font(least)) < 0) least = j;
    if (least != i) std::swap(order[i], order[least]);
  }
  return order;
}

// clang-format off
BEGIN_MESSAGE_MAP(CFontChoiceDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CFontChoiceDlg::OnDestroy),
  framework::OnControlCode(platform::LBN_SELCHANGE, kFontNameListId, &CFontChoiceDlg::OnFaceChange),
  framework::OnControlCode(platform::LBN_SELCHANGE, kFontSizeListId, &CFontChoiceDlg::OnSizeChange),
END_MESSAGE_MAP()
    // clang-format on

    CFontChoiceDlg::CFontChoiceDlg(framework::CWnd* parent)
    : CDialog(kFontChoiceTemplateId, parent) {}

CFontChoiceDlg::~CFontChoiceDlg() = default;

// A null preselected face falls back to the marked face, and a preselected size of 0 falls back to
// the marked size. Returns -1 when the template cannot be registered.
intptr_t CFontChoiceDlg::Run(const char* markedFace, int markedSize, const char* preselectedFace,
                             int preselectedSize) {
  m_strMarkedFace = markedFace;
  m_nMarkedSize = markedSize;
  m_strChosenFace =
      preselectedFace != nullptr ? framework::CString(preselectedFace) : m_strMarkedFace;
  m_nChosenSize = preselectedSize != 0 ? preselectedSize : markedSize;
  if (!platform::RegisterDialogTemplate(FontChoiceTemplate())) return -1;
  return DoModalWithMainIme(*this, 0);
}

bool CFontChoiceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // An empty choice falls back to kDefaultFace before the list is filled, so that face is selected
  // when it exists.
  if (m_strChosenFace.IsEmpty()) m_strChosenFace = kDefaultFace;
  FillFaces();
  // Cleared once it has steered the initial selection, so the face result stays empty unless OnOK
  // sets it.
  m_strChosenFace = "";
  FillSizes();
  // Called directly because selecting with LB_SETCURSEL sends no LBN_SELCHANGE. It must run after
  // FillSizes, since the sample font reads the size selection.
  OnFaceChange();
  m_pSupport = std::make_unique<CDlgControlSupport>();
  if (m_pSupport->Attach(this) != 0)
    m_pSupport->SetListBoxEnterHandler(kFontSizeListId, ChooseOnEnter,
                                       static_cast<intptr_t>(m_hWnd));
  return true;
}

// The device context is held only while faces are enumerated. Filling stops at the first failed
// add. When a name occurs more than once, its first entry is the one marked or selected. Selection
// goes to the preselected face, else the marked one, else the top item.
void CFontChoiceDlg::FillFaces() {
  const HWND list = platform::GetDlgItem(m_hWnd, kFontNameListId);
  platform::SendMessage(list, platform::LB_RESETCONTENT, 0, 0);
  const platform::HDC dc = platform::GetDC(m_hWnd);
  m_faces = ListChoiceFaces(dc);
  platform::ReleaseDC(m_hWnd, dc);
  int preselected = -1;
  int marked = -1;
  for (const int face : SortChoiceFaces(m_faces)) {
    const std::string_view name = m_faces[static_cast<size_t>(face)].elfLogFont.lfFaceName;
    const bool isMarked = name == std::string_view(m_strMarkedFace);
    // The marked face gets the kMark suffix, but matching uses the bare name, so the suffix never
    // blocks a match.
    const int index = AddListItem(list, isMarked ? std::string(name) + kMark : std::string(name),
                                  static_cast<platform::LPARAM>(face));
    if (index < 0) break;
    if (isMarked && marked < 0) marked = index;
    if (name == std::string_view(m_strChosenFace) && preselected < 0) preselected = index;
  }
  const int selected = preselected >= 0 ? preselected : marked >= 0 ? marked : 0;
  platform::SendMessage(list, platform::LB_SETCURSEL, static_cast<platform::WPARAM>(selected), 0);
}

// Items carry no data, because the size is later parsed back from the item text. The suffix does
// not disturb this: strtod stops at its first byte, so "12" with the mark still reads as 120. A
// chosen size missing from the table leaves the first entry, "8", selected.
void CFontChoiceDlg::FillSizes() {
  const HWND list = platform::GetDlgItem(m_hWnd, kFontSizeListId);
  int selected = 0;
  for (const char* text : kSizeTexts) {
    const int tenths = TenthsOf(text);
    const int index = AddListItem(
        list, tenths == m_nMarkedSize ? std::string(text) + kMark : std::string(text), 0);
    if (index < 0) break;
    if (tenths == m_nChosenSize) selected = index;
  }
  platform::SendMessage(list, platform::LB_SETCURSEL, static_cast<platform::WPARAM>(selected), 0);
}

// Item data outside m_faces also yields -1, so callers can index m_faces whenever the result is
// not negative.
int CFontChoiceDlg::SelectedFace() const {
  const HWND list = platform::GetDlgItem(m_hWnd, kFontNameListId);
  const int index = Selection(list);
  if (index < 0) return -1;
  const auto face = static_cast<int>(platform::SendMessage(
      list, platform::LB_GETITEMDATA, static_cast<platform::WPARAM>(index), 0));
  return face >= 0 && face < static_cast<int>(m_faces.size()) ? face : -1;
}

// Returns 0 when no size is selected.
int CFontChoiceDlg::SelectedSize() const {
  const HWND list = platform::GetDlgItem(m_hWnd, kFontSizeListId);
  const int index = Selection(list);
  return index < 0 ? 0 : TenthsOf(ListText(list, index).c_str());
}

// The copied face keeps its own settings apart from width and height. The height is given in
// tenths of a point, as CreatePointFontIndirect expects, so no selected size draws the sample at
// 10.5 points. On failure the sample keeps its old font.
bool CFontChoiceDlg::MakeSampleFont(bool redraw) {
  const int face = SelectedFace();
  if (face < 0) return false;
  LOGFONTA font = m_faces[static_cast<size_t>(face)].elfLogFont;
  font.lfWidth = 0;
  const int size = SelectedSize();
  font.lfHeight = size > 0 ? size : kSampleDefaultSize;
  const HWND sample = platform::GetDlgItem(m_hWnd, kFontSampleId);
  framework::CDC dc(platform::GetDC(sample));
  auto made = std::make_unique<framework::CFont>();
  const bool created = made->CreatePointFontIndirect(font, &dc);
  platform::ReleaseDC(sample, dc.GetSafeHdc());
  if (!created) return false;
  // The sample takes the new font before the old one goes.
  platform::SendMessage(sample, platform::WM_SETFONT,
                        reinterpret_cast<platform::WPARAM>(made->GetSafeHandle()), redraw ? 1 : 0);
  m_pSampleFont = std::move(made);
  return true;
}

void CFontChoiceDlg::OnFaceChange() {
  // Redraw is skipped here because the text set just below repaints the sample.
  if (!MakeSampleFont(false)) return;
  // Indexing is safe because MakeSampleFont succeeded, so the current selection is valid.
  const platform::ENUMLOGFONTEXA& face = m_faces[static_cast<size_t>(SelectedFace())];
  const bool japanese = face.elfLogFont.lfCharSet == platform::SHIFTJIS_CHARSET;
  platform::SetDlgItemText(m_hWnd, kFontSampleId, japanese ? kJapaneseSample : kWesternSample);
  const std::string info = std::string(face.elfStyle) + " " + face.elfScript;
  platform::SetDlgItemText(m_hWnd, kFontInfoId, info.c_str());
}

void CFontChoiceDlg::OnSizeChange() { MakeSampleFont(true); }

// The face is stored before the size is checked. If the size is then refused, Refuse clears it
// again.
void CFontChoiceDlg::OnOK() {
  const int face = SelectedFace();
  if (face < 0) {
    Refuse(kFontNameListId, kNoFaceMessage);
    return;
  }
  m_strChosenFace = m_faces[static_cast<size_t>(face)].elfLogFont.lfFaceName;
  const HWND sizes = platform::GetDlgItem(m_hWnd, kFontSizeListId);
  if (Selection(sizes) < 0) {
    Refuse(kFontSizeListId, kNoSizeMessage);
    return;
  }
  m_nChosenSize = SelectedSize();
  EndDialog(platform::IDOK);
}

// Errors are shown at the face list, whichever list they are about.
void CFontChoiceDlg::Refuse(int focusId, const char* message) {
  // Both results are cleared so that a refused OK leaves nothing chosen, even the face stored just
  // before.
  m_strChosenFace = "";
  m_nChosenSize = 0;
  GotoDlgCtrl(GetDlgItem(focusId));
  ShowDialogError(m_pSupport.get(), this, kFontNameListId, message, message);
}

// Once m_faces is cleared, the list items' data no longer index anything, so no face lookups may
// follow.
void CFontChoiceDlg::OnDestroy() {
  m_pSupport.reset();
  m_faces.clear();
}
