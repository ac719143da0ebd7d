/*
 * Builds modal list dialogs in which the user picks a colour, a line type or a shading, each item
 * shown as a small picture beside its name. CFormatListDlg holds the shared flow. Run copies the
 * caller's value in, shows the dialog and writes the chosen code back only on OK. OnInitDialog
 * attaches control support, calls the subclass's FillList, then selects the item whose CodeOfItem
 * matches the current value. The colour and shading dialogs map list indices to table rows through
 * m_itemRows, while line types keep their index in the shared LineTypes table. While the dialog is
 * open it switches the reader status for list choice, speaks item names on focus, on selection
 * change and at the list ends, and restores the saved status on OK or Cancel.
 */
#include "dialogs/format_choice_dlg.h"

#include <array>
#include <string_view>

#include "dialogs/dlg_control_support.h"
#include "dialogs/format_pictures.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/paint.h"
#include "platform/sjis.h"
#include "platform/static_control.h"
#include "speech/reader_bridge.h"

namespace {

using platform::COLORREF;
using platform::DWORD;
using platform::RGB;

// What the lists ask of the reader while they speak their own items.
constexpr int kOwnListReading = 0x20040;
// The most of an item's name that is spoken, in bytes, with room for the NUL.
constexpr int kSpokenNameSize = 16;

// 上端, 下端
constexpr char kTopEnd[] = "\x8F\xE3\x92\x5B";
constexpr char kBottomEnd[] = "\x89\xBA\x92\x5B";
// Placed between the spoken prefix and the item name in SpeakItem.
constexpr char kSeparator[] = " ";

// The code is what the caller gets back on OK, the colour paints the item's picture, and the name
// is the item text.
struct ColorEntry {
  int code;
  COLORREF colour;
  const char* name;
};

// 黒（標準）, 青, 赤, ピンク, 黄緑, 水色, 黄, 白, 紺, 青緑, 緑, 紫, 茶色,
// 黄土色, 灰色, 銀色
constexpr std::array<ColorEntry, 16> kColors = {{
    {1, RGB(0x00, 0x00, 0x00), "\x8D\x95\x81\x69\x95\x57\x8F\x80\x81\x6A"},
    {2, RGB(0x00, 0x00, 0xFF), "\x90\xC2"},
    {3, RGB(0xFF, 0x00, 0x00), "\x90\xD4"},
    {4, RGB(0xFF, 0x80, 0xFF), "\x83\x73\x83\x93\x83\x4E"},
    {5, RGB(0x00, 0xFF, 0x00), "\x89\xA9\x97\xCE"},
    {6, RGB(0x00, 0xFF, 0xFF), "\x90\x85\x90\x46"},
    {7, RGB(0xFF, 0xFF, 0x00), "\x89\xA9"},
    {8, RGB(0xFF, 0xFF, 0xFF), "\x94\x92"},
    {9, RGB(0x00, 0x00, 0x80), "\x8D\xAE"},
    {10, RGB(0x00, 0x80, 0x80), "\x90\xC2\x97\xCE"},
    {11, RGB(0x00, 0x80, 0x00), "\x97\xCE"},
    {12, RGB(0x80, 0x00, 0x80), "\x8E\x87"},
    {13, RGB(0x80, 0x00, 0x00), "\x92\x83\x90\x46"},
    {14, RGB(0xCC, 0x99, 0x00), "\x89\xA9\x93\x79\x90\x46"},
    {15, RGB(0x80, 0x80, 0x80), "\x8A\x44\x90\x46"},
    {16, RGB(0xC0, 0xC0, 0xC0), "\x8B\xE2\x90\x46"},
}};

// A line type and the list index its item got when a dialog last filled
// its list (-1: no item). Shared by every line-type dialog of the program.
struct LineTypeEntry {
  int code;
  const char* name;
  int index;
};

// 細線, 太線, 二重線, 点線, 波線
std::array<LineTypeEntry, 5>& LineTypes() {
  // This is a function-local static, so every CLineTypeDlg reads and writes the same index fields,
  // and FillList resets them before each fill.
  static std::array<LineTypeEntry, 5> table = {{
      {kThinLineType, "\x8D\xD7\x90\xFC", -1},
      {kThickLineType, "\x91\xBE\x90\xFC", -1},
      {kDoubleLineType, "\x93\xF1\x8F\x64\x90\xFC", -1},
      {kDottedLineType, "\x93\x5F\x90\xFC", -1},
      {kWavyLineType, "\x94\x67\x90\xFC", -1},
  }};
  return table;
}

// No hatching: a solid shade.
constexpr int kSolidShade = -1;

// The hatch is kSolidShade for a plain brush of the colour, and otherwise a hatch style drawn in
// that colour. Table order, not code order, gives the list order, so code 2 comes first.
struct ShadingEntry {
  int code;
  COLORREF colour;
  int hatch;
  const char* name;
};

// 薄い, やや薄い, 標準, やや濃い, 濃い, 右下がり, 左下がり
constexpr std::array<ShadingEntry, 7> kShadings = {{
    {2, RGB(0xDF, 0xDF, 0xDF), kSolidShade, "\x94\x96\x82\xA2"},
    {1, RGB(0xBF, 0xBF, 0xBF), kSolidShade, "\x82\xE2\x82\xE2\x94\x96\x82\xA2"},
    {0, RGB(0x9F, 0x9F, 0x9F), kSolidShade, "\x95\x57\x8F\x80"},
    {3, RGB(0x7F, 0x7F, 0x7F), kSolidShade, "\x82\xE2\x82\xE2\x94\x5A\x82\xA2"},
    {4, RGB(0x5F, 0x5F, 0x5F), kSolidShade, "\x94\x5A\x82\xA2"},
    {5, RGB(0, 0, 0), platform::HS_FDIAGONAL, "\x89\x45\x89\xBA\x82\xAA\x82\xE8"},
    {6, RGB(0, 0, 0), platform::HS_BDIAGONAL, "\x8D\xB6\x89\xBA\x82\xAA\x82\xE8"},
}};

// WS_GROUP with WS_TABSTOP, used by the list and the OK button.
constexpr DWORD kTab = platform::WS_GROUP | platform::WS_TABSTOP;
// LBS_NOTIFY makes the list send the LBN codes routed in the message map, and
// LBS_WANTKEYBOARDINPUT makes it send WM_VKEYTOITEM to OnVKeyToItem.
constexpr DWORD kListStyle = platform::LBS_NOTIFY | platform::LBS_OWNERDRAWVARIABLE |
                             platform::LBS_WANTKEYBOARDINPUT | platform::WS_BORDER | kTab;

// A list dialog's template: the label above the list (none without a
// label text), the list, OK and Cancel.
platform::DialogTemplate ListTemplate(platform::UINT id, const char* caption, int labelId,
                                      const char* label) {
  using namespace platform;
  // The dialog is 150 by 130 dialog units and starts with an empty control list.
  DialogTemplate dialog{
      static_cast<int32_t>(id), caption, 150, 130, "", DialogTemplate::kDefaultDialogPoints, {}};
  // The shading template passes no label, so its list has no static text above it, though the list
  // keeps the same position.
  if (label != nullptr)
    dialog.controls.push_back({labelId, kStaticClass, SS_LEFT, label, 8, 6, 80, 10});
  // All three templates use the same list id, so CFormatListDlg can reach the list of any of them
  // with one id.
  dialog.controls.push_back({kFormatChoiceListId, kListBoxClass, kListStyle, "", 8, 18, 80, 104});
  dialog.controls.push_back({IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "OK", 96, 18, 46, 14});
  dialog.controls.push_back(
      {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 96, 36, 46, 14});
  return dialog;
}

// Enter in the list chooses, as OK does, while the dialog is there.
int ChooseOnEnter(framework::CWnd*, intptr_t dialog) {
  // The intptr_t is the dialog's window handle, given when the handler was installed.
  const auto window = static_cast<platform::HWND>(dialog);
  // Once the dialog window no longer exists, this returns 0 and posts nothing. It returns 1 after
  // posting.
  if (!platform::IsWindow(window)) return 0;
  // The message is posted rather than sent, so OnOK runs after the list has finished with the key.
  platform::PostMessage(window, platform::WM_COMMAND, platform::IDOK, 0);
  return 1;
}

// A null text gives an empty string. Otherwise the result is the longest prefix of at most `limit`
// bytes that ends on a whole character. For example, a limit of 3 on a text of two two-byte
// characters keeps 2 bytes.
framework::CString CutTo(const char* text, int limit) {
  if (text == nullptr) return {};
  const std::string_view whole(text);
  return framework::CString(
      whole.substr(0, platform::WholeCharacterPrefix(whole, static_cast<size_t>(limit))));
}

}  // namespace

const platform::DialogTemplate& ColorChoiceTemplate() {
  // Built once, on the first call, and returned by reference on every later call.
  static const platform::DialogTemplate dialog =
      ListTemplate(kColorChoiceTemplateId, "色の選択", kColorLabelId, "色");
  return dialog;
}

const platform::DialogTemplate& LineTypeTemplate() {
  static const platform::DialogTemplate dialog =
      ListTemplate(kLineTypeTemplateId, "線種の選択", kLineTypeLabelId, "線種");
  return dialog;
}

const platform::DialogTemplate& ShadingTemplate() {
  // Passing IDC_STATIC with no label text means ListTemplate adds no label control.
  static const platform::DialogTemplate dialog =
      ListTemplate(kShadingTemplateId, "網掛けの選択", platform::IDC_STATIC, nullptr);
  return dialog;
}

// ---- CFormatListDlg ---------------------------------------------------------------

// clang-format off
BEGIN_MESSAGE_MAP(CFormatListDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CFormatListDlg::OnDestroy),
  framework::OnMessage<platform::WM_VKEYTOITEM>(&CFormatListDlg::OnVKeyToItem),
  framework::OnControlCode(platform::LBN_SETFOCUS, kFormatChoiceListId,
                           &CFormatListDlg::OnListFocus),
  framework::OnControlCode(platform::LBN_SELCHANGE, kFormatChoiceListId,
                           &CFormatListDlg::OnListSelChange),
  framework::OnControlCode(platform::LBN_DBLCLK, kFormatChoiceListId,
                           &CFormatListDlg::OnListDoubleClick),
END_MESSAGE_MAP()
    // clang-format on

    CFormatListDlg::CFormatListDlg(platform::UINT templateId,
                                   const platform::DialogTemplate& dialogTemplate, int labelId,
                                   framework::CWnd* parent)
    : CDialog(templateId, parent), m_template(dialogTemplate), m_nLabelId(labelId) {}

CFormatListDlg::~CFormatListDlg() = default;

// Returns -1 without showing anything when the template cannot be registered, and otherwise the
// modal result. *value is read as the starting selection and overwritten only on IDOK, so Cancel
// leaves the caller's value unchanged.
intptr_t CFormatListDlg::Run(int* value) {
  m_nValue = *value;
  if (!platform::RegisterDialogTemplate(m_template)) return -1;
  const intptr_t result = DoModalWithMainIme(*this, 0);
  if (result == platform::IDOK) *value = m_nValue;
  return result;
}

bool CFormatListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The caption and label given to the constructor replace the template's text only when they are
  // non-empty.
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  if (!m_strLabel.IsEmpty()) platform::SetDlgItemText(m_hWnd, m_nLabelId, m_strLabel);
  m_pSupport = std::make_unique<CDlgControlSupport>();
  // The Enter handler is installed only when Attach returns nonzero.
  if (m_pSupport->Attach(this) != 0)
    m_pSupport->SetListBoxEnterHandler(kFormatChoiceListId, ChooseOnEnter,
                                       static_cast<intptr_t>(m_hWnd));
  // FillList must run before SelectCurrentValue, which asks CodeOfItem about the items FillList
  // has just added.
  FillList();
  SelectCurrentValue();
  // The previous status is kept so that RestoreReaderStatus can put it back on OK or Cancel.
  m_nSavedReaderStatus = SetReaderStatus(kListChoiceStatus, kOwnListReading, 0);
  return true;
}

// Falls back to item 0 when no item carries m_nValue, for example a line type the mask left out.
void CFormatListDlg::SelectCurrentValue() {
  const int count = ItemCount();
  int selected = 0;
  for (int index = 0; index < count; ++index) {
    // A nullopt from CodeOfItem never equals the value, so such an item is never chosen here.
    if (CodeOfItem(index) == m_nValue) {
      selected = index;
      break;
    }
  }
  platform::SendMessage(platform::GetDlgItem(m_hWnd, kFormatChoiceListId), platform::LB_SETCURSEL,
                        static_cast<platform::WPARAM>(selected), 0);
}

int CFormatListDlg::ItemCount() const {
  return static_cast<int>(platform::SendMessage(platform::GetDlgItem(m_hWnd, kFormatChoiceListId),
                                                platform::LB_GETCOUNT, 0, 0));
}

// The bitmap is kept in m_pictures only when the list accepted the item, so the handle given to
// AddListBitmapItem stays alive until OnDestroy. After a failed add, `picture` frees the bitmap on
// return.
int CFormatListDlg::AddPictureItem(const char* name, platform::UniqueBitmap picture) {
  const int index = m_pSupport->AddListBitmapItem(kFormatChoiceListId, name, picture.get());
  if (index >= 0) m_pictures.push_back(std::move(picture));
  return index;
}

// Takes the blank item picture and flood-fills its inner area, which is kItemPictureFillColour,
// with the brush, starting at kItemPictureFillPoint. Any failure returns null, and the callers
// then skip that item.
platform::UniqueBitmap CFormatListDlg::FilledPicture(platform::HBRUSH brush) {
  platform::UniqueBitmap picture = MakeItemPicture();
  if (picture == nullptr || brush == nullptr) return nullptr;
  const platform::HDC screen = platform::GetDC(m_hWnd);
  const platform::UniqueDC memory = platform::CreateCompatibleDC(screen);
  // The screen DC is needed only to make a compatible memory DC, so it is released at once.
  platform::ReleaseDC(m_hWnd, screen);
  if (memory == nullptr) return nullptr;
  const platform::HBITMAP previous = platform::SelectObject(memory.get(), picture.get());
  // The previous bitmap is selected back before the function returns, so the picture does not stay
  // selected in the memory DC that is destroyed.
  if (previous == nullptr) return nullptr;
  platform::SelectObject(memory.get(), brush);
  const bool filled =
      platform::ExtFloodFill(memory.get(), kItemPictureFillPoint.x, kItemPictureFillPoint.y,
                             kItemPictureFillColour, platform::FLOODFILLSURFACE);
  platform::SelectObject(memory.get(), previous);
  // A failed fill discards the picture rather than showing an unfilled frame.
  return filled ? std::move(picture) : nullptr;
}

// This is spoken before the item when the list gets focus: the label when there is one, otherwise
// the window caption.
framework::CString CFormatListDlg::FocusLabel() const {
  return m_strLabel.IsEmpty() ? GetWindowText() : m_strLabel;
}

// Speaks the prefix, a space and the item's text. The text is read into a kSpokenNameSize buffer,
// and a nonzero answer from GetListItemText or an empty name means nothing is spoken.
void CFormatListDlg::SpeakItem(const char* prefix, int index) {
  // Nothing is spoken unless reader speech reports exactly 1, and nothing is spoken before
  // OnInitDialog creates m_pSupport or after OnDestroy resets it.
  if (IsReaderSpeechOn() != 1 || m_pSupport == nullptr) return;
  char name[kSpokenNameSize] = {};
  if (m_pSupport->GetListItemText(kFormatChoiceListId, index, name, sizeof name) != 0 ||
      name[0] == '\0')
    return;
  framework::CString text(prefix);
  text += kSeparator;
  text += name;
  SpeakDialogText(text, 1);
}

void CFormatListDlg::OnListFocus() {
  const auto selected = static_cast<int>(platform::SendMessage(
      platform::GetDlgItem(m_hWnd, kFormatChoiceListId), platform::LB_GETCURSEL, 0, 0));
  // When nothing is selected, LB_GETCURSEL is below 0 and nothing is spoken.
  if (selected >= 0) SpeakItem(FocusLabel(), selected);
}

// Speaks only the item name, without the prefix that focus and list-end speech add.
void CFormatListDlg::OnListSelChange() {
  if (IsReaderSpeechOn() != 1 || m_pSupport == nullptr) return;
  const auto selected = static_cast<int>(platform::SendMessage(
      platform::GetDlgItem(m_hWnd, kFormatChoiceListId), platform::LB_GETCURSEL, 0, 0));
  char name[kSpokenNameSize] = {};
  if (selected < 0 ||
      m_pSupport->GetListItemText(kFormatChoiceListId, selected, name, sizeof name) != 0)
    return;
  SpeakDialogText(name, 1);
}

void CFormatListDlg::OnListDoubleClick() {
  // A double-click acts as OK, posted only while the OK button exists.
  if (platform::GetDlgItem(m_hWnd, platform::IDOK) != platform::kNoWindow)
    PostMessage(platform::WM_COMMAND, platform::IDOK, 0);
}

// The caret is the list's current item. Left or Up on the first item, or Right or Down on the
// last, speaks that item after the kTopEnd or kBottomEnd prefix. For example, with 5 items, Down
// at index 4 uses the bottom prefix. In a one-item list both ends are index 0, and the key decides
// the prefix.
int CFormatListDlg::OnVKeyToItem(platform::UINT key, framework::CWnd*, platform::UINT caret) {
  const int index = static_cast<int>(caret);
  if ((key == platform::VK_LEFT || key == platform::VK_UP) && index == 0)
    SpeakItem(kTopEnd, index);
  else if ((key == platform::VK_RIGHT || key == platform::VK_DOWN) && index == ItemCount() - 1)
    SpeakItem(kBottomEnd, index);
  // kVKeyDefault is returned in every case, after any speech.
  return static_cast<int>(platform::kVKeyDefault);
}

void CFormatListDlg::OnOK() {
  const auto selected = static_cast<int>(platform::SendMessage(
      platform::GetDlgItem(m_hWnd, kFormatChoiceListId), platform::LB_GETCURSEL, 0, 0));
  // With no selection, or with an index that no code maps to, OK does nothing and the dialog stays
  // open.
  if (selected < 0) return;
  const std::optional<int> code = CodeOfItem(selected);
  if (!code) return;
  m_nValue = *code;
  // The reader status is put back before CDialog::OnOK ends the dialog.
  RestoreReaderStatus();
  CDialog::OnOK();
}

void CFormatListDlg::OnCancel() {
  RestoreReaderStatus();
  CDialog::OnCancel();
}

void CFormatListDlg::RestoreReaderStatus() {
  SetReaderStatus(kListChoiceStatus, m_nSavedReaderStatus, 0);
}

// The support object goes first, then the bitmaps it was given. OnInitDialog rebuilds both, and
// FillList clears its own bookkeeping, so the same object can be run again.
void CFormatListDlg::OnDestroy() {
  m_pSupport.reset();
  m_pictures.clear();
}

// ---- CColorChoiceDlg --------------------------------------------------------------

CColorChoiceDlg::CColorChoiceDlg(const char* caption, const char* label, framework::CWnd* parent)
    : CFormatListDlg(kColorChoiceTemplateId, ColorChoiceTemplate(), kColorLabelId, parent) {
  // The caption and label are cut to their limits on whole characters when the dialog is
  // constructed.
  m_strCaption = CutTo(caption, kColorCaptionLimit);
  m_strLabel = CutTo(label, kColorLabelLimit);
}

// m_itemRows[i] is the kColors row of list item i. A row whose picture fails is skipped with no
// entry, so later items shift down: if row 2 fails, item 2 is row 3. A failed add stops the
// filling and keeps the rows added so far.
void CColorChoiceDlg::FillList() {
  m_itemRows.clear();
  for (size_t row = 0; row < kColors.size(); ++row) {
    // The brush is freed at the end of each pass, after the flood fill has painted the bitmap.
    const platform::UniqueBrush brush = platform::CreateSolidBrush(kColors[row].colour);
    platform::UniqueBitmap picture = FilledPicture(brush.get());
    if (picture == nullptr) continue;
    if (AddPictureItem(kColors[row].name, std::move(picture)) < 0) return;
    m_itemRows.push_back(static_cast<int>(row));
  }
}

std::optional<int> CColorChoiceDlg::CodeOfItem(int index) const {
  // An index outside the items gives nullopt; otherwise the result is the code of the row recorded
  // for that item.
  if (index < 0 || index >= static_cast<int>(m_itemRows.size())) return std::nullopt;
  return kColors[static_cast<size_t>(m_itemRows[static_cast<size_t>(index)])].code;
}

// ---- CLineTypeDlg -----------------------------------------------------------------

// 線種の選択
CLineTypeDlg::CLineTypeDlg(int allowedTypes, framework::CWnd* parent)
    : CFormatListDlg(kLineTypeTemplateId, LineTypeTemplate(), kLineTypeLabelId, parent),
      m_nAllowedTypes(allowedTypes) {
  // Only the caption is replaced; no label text is set, so the template's label stays.
  m_strCaption = "\x90\xFC\x8E\xED\x82\xCC\x91\x49\x91\xF0";
}

// Every entry forgets the item it had before: one the mask leaves out now
// must not answer for the item that took its old index.
void CLineTypeDlg::FillList() {
  for (LineTypeEntry& entry : LineTypes()) entry.index = -1;
  for (LineTypeEntry& entry : LineTypes()) {
    // A type whose code bit is not in m_nAllowedTypes gets no item and keeps index -1. For
    // example, a mask holding only kThinLineType and kWavyLineType gives items 0 and 1.
    if ((m_nAllowedTypes & entry.code) == 0) continue;
    platform::UniqueBitmap picture = MakeLineTypePicture(entry.code);
    if (picture == nullptr) continue;
    const int index = AddPictureItem(entry.name, std::move(picture));
    // A failed add stops the filling, and entries not reached keep -1.
    if (index < 0) return;
    entry.index = index;
  }
}

// A linear search for the entry holding this index; an index that no entry holds gives nullopt.
std::optional<int> CLineTypeDlg::CodeOfItem(int index) const {
  for (const LineTypeEntry& entry : LineTypes())
    if (entry.index == index) return entry.code;
  return std::nullopt;
}

// ---- CShadingDlg ------------------------------------------------------------------

CShadingDlg::CShadingDlg(framework::CWnd* parent)
    : CFormatListDlg(kShadingTemplateId, ShadingTemplate(), platform::IDC_STATIC, parent) {}

// Uses the same row bookkeeping as the colour dialog. Hatched entries get a hatch brush in their
// colour, and solid entries a solid brush.
void CShadingDlg::FillList() {
  m_itemRows.clear();
  for (size_t row = 0; row < kShadings.size(); ++row) {
    const ShadingEntry& entry = kShadings[row];
    const platform::UniqueBrush brush = entry.hatch == kSolidShade
                                            ? platform::CreateSolidBrush(entry.colour)
                                            : platform::CreateHatchBrush(entry.hatch, entry.colour);
    platform::UniqueBitmap picture = FilledPicture(brush.get());
    if (picture == nullptr) continue;
    if (AddPictureItem(entry.name, std::move(picture)) < 0) return;
    m_itemRows.push_back(static_cast<int>(row));
  }
}

std::optional<int> CShadingDlg::CodeOfItem(int index) const {
  if (index < 0 || index >= static_cast<int>(m_itemRows.size())) return std::nullopt;
  return kShadings[static_cast<size_t>(m_itemRows[static_cast<size_t>(index)])].code;
}

// The shading dialog has no label, so the caption is always spoken on focus.
framework::CString CShadingDlg::FocusLabel() const { return GetWindowText(); }
