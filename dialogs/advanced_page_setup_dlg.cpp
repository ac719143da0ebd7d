/*
 * A modal dialog that edits a page-setup record: text direction, face and size, tab width, the
 * four margins, page numbering and the line-start and line-end rules. Run copies the caller's
 * record into m_working, and copies it back only on OK. OnInitDialog and the Show and Fill methods
 * put m_working into the controls. ValidateInto reads the controls back and stops at the first bad
 * value, measuring the result against the chosen printer or the screen through CPrinterInfo.
 * Styles can be loaded from or stored through the page style store dialog, or stored as the
 * default through m_callback.
 */
#include "dialogs/advanced_page_setup_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "dialogs/dlg_control_support.h"
#include "dialogs/input_dlg.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/page_style_store_dlg.h"
#include "dialogs/up_down_range.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/font_service.h"
#include "platform/message_box.h"
#include "platform/paint.h"
#include "platform/print_dc.h"
#include "platform/static_control.h"
#include "platform/window.h"
#include "views/printer_info.h"

namespace {

using platform::HWND;
using platform::LPARAM;
using platform::WPARAM;

// Most characters each edit takes: four digits of millimetres per margin, six for the first page
// number, three for the tab width.
constexpr int kMarginLimit = 4;
constexpr int kFirstPageLimit = 6;
constexpr int kTabWidthLimit = 3;
// Paper sizes and margins are kept in tenths of a millimetre and shown in millimetres; font sizes
// are in tenths of a point, so 105 is the 10.5 entry.
constexpr int32_t kTenthsPerMillimetre = 10;
constexpr int32_t kDefaultFontSize = 105;
// The buffer Formatted writes into; a longer message is cut to 255 bytes.
constexpr size_t kMessageBytes = 256;
// The value a line-start or line-end rule takes when on; off is 0.
constexpr int16_t kRuleOn = -1;

// %sを指定してください。
constexpr char kMissingFormat[] =
    "%s\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// 指定された%sは 大きすぎます。
constexpr char kTooLargeFormat[] =
    "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD%s\x82\xCD \x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82"
    "\xB7\x81\x42";
// %sが用紙の幅を超えています。
constexpr char kWiderThanPaperFormat[] =
    "%s\x82\xAA\x97p\x8E\x86\x82\xCC\x95\x9D\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82"
    "\xB7\x81\x42";
// %sが用紙の長さを越えています。
constexpr char kLongerThanPaperFormat[] =
    "%s\x82\xAA\x97p\x8E\x86\x82\xCC\x92\xB7\x82\xB3\x82\xF0\x89z\x82\xA6\x82\xC4\x82\xA2\x82\xDC"
    "\x82\xB7\x81\x42";
// 左余白
constexpr char kLeftMarginName[] = "\x8D\xB6\x97]\x94\x92";
// 右余白
constexpr char kRightMarginName[] = "\x89\x45\x97]\x94\x92";
// 上 余白
constexpr char kTopMarginName[] = "\x8F\xE3 \x97]\x94\x92";
// 下余白
constexpr char kBottomMarginName[] = "\x89\xBA\x97]\x94\x92";
// 左右の余白
constexpr char kSideMarginsName[] = "\x8D\xB6\x89\x45\x82\xCC\x97]\x94\x92";
// 上下の余白
constexpr char kEndMarginsName[] = "\x8F\xE3\x89\xBA\x82\xCC\x97]\x94\x92";
// 1 以上のタブ幅を指定してください。
constexpr char kNoTabMessage[] =
    "1 \x88\xC8\x8F\xE3\x82\xCC\x83^\x83u\x95\x9D\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD"
    "\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// %sが大きいため設定できません。\n余白 または フォントサイズを調整してください。
constexpr char kTooFewFormat[] =
    "%s\x82\xAA\x91\xE5\x82\xAB\x82\xA2\x82\xBD\x82\xDF\x90\xDD\x92\xE8\x82\xC5\x82\xAB\x82\xDC"
    "\x82\xB9\x82\xF1\x81\x42\n\x97]\x94\x92 \x82\xDC\x82\xBD\x82\xCD \x83t\x83H\x83\x93\x83g\x83"
    "T\x83\x43\x83Y\x82\xF0\x92\xB2\x90\xAE\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "\x42";
// 大きすぎるタブ幅が指定されています。
constexpr char kTabTooWideMessage[] =
    "\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xE9\x83^\x83u\x95\x9D\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82"
    "\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42";
// ページ初期値を指定してください。
constexpr char kNoStartMessage[] =
    "\x83y\x81[\x83W\x8F\x89\x8A\xFA\x92l\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE"
    "\x82\xB3\x82\xA2\x81\x42";
// 指定された余白は設定できません
constexpr char kMarginsUnprintableMessage[] =
    "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x97]\x94\x92\x82\xCD\x90\xDD\x92\xE8\x82\xC5\x82\xAB"
    "\x82\xDC\x82\xB9\x82\xF1";
// 現在のページ設定をシステムへ登録します。\n登録された設定は
// 新規文書やテキスト文書で使用します。よろしいですか？
constexpr char kStoreDefaultQuestion[] =
    "\x8C\xBB\x8D\xDD\x82\xCC\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xF0\x83V\x83X\x83\x65\x83\x80"
    "\x82\xD6\x93o\x98^\x82\xB5\x82\xDC\x82\xB7\x81\x42\n\x93o\x98^\x82\xB3\x82\xEA\x82\xBD\x90"
    "\xDD\x92\xE8\x82\xCD \x90V\x8BK\x95\xB6\x8F\x91\x82\xE2\x83\x65\x83L\x83X\x83g\x95\xB6\x8F"
    "\x91\x82\xC5\x8Eg\x97p\x82\xB5\x82\xDC\x82\xB7\x81\x42\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82"
    "\xC5\x82\xB7\x82\xA9\x81H";
// ページ設定の登録
constexpr char kStoreDefaultCaption[] = "\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xCC\x93o\x98^";
// 指定されたページ設定は使用できません。
constexpr char kUnusableMessage[] =
    "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xCD\x8Eg\x97p\x82"
    "\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// ページ設定
constexpr char kPageSetupCaption[] = "\x83y\x81[\x83W\x90\xDD\x92\xE8";
// 読み込み 完了
constexpr char kLoadedText[] = "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD \x8A\xAE\x97\xB9";
// 書き込み 完了
constexpr char kStoredText[] = "\x8F\x91\x82\xAB\x8D\x9E\x82\xDD \x8A\xAE\x97\xB9";
// 現在のページ設定を登録します。設定の名前を入力してください。
constexpr char kNamePrompt[] =
    "\x8C\xBB\x8D\xDD\x82\xCC\x83y\x81[\x83W\x90\xDD\x92\xE8\x82\xF0\x93o\x98^\x82\xB5\x82\xDC"
    "\x82\xB7\x81\x42\x90\xDD\x92\xE8\x82\xCC\x96\xBC\x91O\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82"
    "\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// 新しい設定の登録
constexpr char kNewStyleCaption[] = "\x90V\x82\xB5\x82\xA2\x90\xDD\x92\xE8\x82\xCC\x93o\x98^";
// ページ設定１
constexpr char kInitialStyleName[] = "\x83y\x81[\x83W\x90\xDD\x92\xE8\x82P";
// 指定された名前では登録できません。
constexpr char kRefusedNameMessage[] =
    "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x96\xBC\x91O\x82\xC5\x82\xCD\x93o\x98^\x82\xC5\x82\xAB"
    "\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// The names the store dialog's two fixed items use: 出荷時の設定, 新しい設定を作成する.
constexpr const char* kReservedStyleNames[] = {
    "\x8Fo\x89\xD7\x8E\x9E\x82\xCC\x90\xDD\x92\xE8",
    "\x90V\x82\xB5\x82\xA2\x90\xDD\x92\xE8\x82\xF0\x8D\xEC\x90\xAC\x82\xB7\x82\xE9"};
// ＭＳ 明朝
constexpr char kDefaultFaceName[] = "\x82l\x82r \x96\xBE\x92\xA9";

// A size's label and its value in tenths of a point; the value becomes the combo item's data, so a
// choice is read back as a number rather than parsed from the label.
struct FontSize {
  const char* text;
  int32_t tenths;
};
constexpr FontSize kFontSizes[] = {
    {"8", 80},   {"9", 90},   {"10", 100}, {"10.5", 105}, {"11", 110}, {"12", 120},
    {"14", 140}, {"16", 160}, {"18", 180}, {"20", 200},   {"22", 220}, {"24", 240},
    {"26", 260}, {"28", 280}, {"36", 360}, {"48", 480},   {"72", 720},
};

struct PageNumberForm {
  const char* text;
  int16_t outForm;
};
// Combo position i stands for outForm i + 1; ShowPageNumbers maps back from the value.
constexpr PageNumberForm kPageNumberForms[] = {
    // ページ番号のみ
    {"\x83y\x81[\x83W\x94\xD4\x8D\x86\x82\xCC\x82\xDD", 1},
    // - ページ番号 -
    {"- \x83y\x81[\x83W\x94\xD4\x8D\x86 -", 2},
    // ページ番号/総ページ数
    {"\x83y\x81[\x83W\x94\xD4\x8D\x86/\x91\x8D\x83y\x81[\x83W\x90\x94", 3},
};

// Enabled and disabled together as the page number radio buttons change.
constexpr int kPageNumberControls[] = {
    kFirstPageLabelId,   kFirstPageEditId,   kAlignLabelId,          kAlignLeftRadioId,
    kAlignCentreRadioId, kAlignRightRadioId, kPageNumberFormLabelId, kPageNumberFormComboId};

struct MarginControls {
  int editId;
  int spinId;
};
// In the order left, right, top, bottom, which the arrays in ShowMargins follow.
constexpr MarginControls kMargins[] = {{kLeftMarginEditId, kLeftMarginSpinId},
                                       {kRightMarginEditId, kRightMarginSpinId},
                                       {kTopMarginEditId, kTopMarginSpinId},
                                       {kBottomMarginEditId, kBottomMarginSpinId}};

platform::LRESULT Send(HWND window, platform::UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return platform::SendMessage(window, message, wParam, lParam);
}

std::string Formatted(const char* format, const char* name) {
  char text[kMessageBytes] = {};
  // snprintf cuts the result to fit and ends it with a zero byte.
  std::snprintf(text, sizeof text, format, name);
  return text;
}

// The low two bits of the pitch-and-family byte hold the pitch.
bool FixedPitch(uint8_t pitchAndFamily) { return (pitchAndFamily & 0x3) == platform::FIXED_PITCH; }

// The item whose data is `data`; -1 for none.
int FindItemData(HWND combo, intptr_t data) {
  // Each item's data is fetched and compared in turn; the first match wins.
  const auto count = Send(combo, platform::CB_GETCOUNT);
  for (platform::LRESULT i = 0; i < count; ++i)
    if (Send(combo, platform::CB_GETITEMDATA, static_cast<WPARAM>(i)) == data)
      return static_cast<int>(i);
  return -1;
}

// The name without the blanks round it.
std::string TrimmedName(const char* name) {
  const std::string_view text(name);
  // Spaces and tabs are trimmed at both ends: "  a b\t" gives "a b", and a name of blanks only
  // gives an empty string.
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

bool Checked(HWND dialog, int id) {
  return platform::IsDlgButtonChecked(dialog, id) == platform::BST_CHECKED;
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CAdvancedPageSetupDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CAdvancedPageSetupDlg::OnDestroy),
  framework::OnCommandId(kAlwaysUseButtonId, &CAdvancedPageSetupDlg::OnAlwaysUse),
  framework::OnCommandId(kStoreStylesButtonId, &CAdvancedPageSetupDlg::OnStoreStyles),
  framework::OnCommandId(kPageNumbersOnRadioId, &CAdvancedPageSetupDlg::OnPageNumbersOn),
  framework::OnCommandId(kPageNumbersOffRadioId, &CAdvancedPageSetupDlg::OnPageNumbersOff),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& AdvancedPageSetupTemplate() {
  using namespace platform;
  // kTab starts a new group and a tab stop; each spin control attaches to the edit before it and
  // writes its number there.
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  constexpr DWORD kNumber = ES_AUTOHSCROLL | WS_BORDER | kTab;
  // Built once on the first call and kept; sizes and positions are in dialog units, and the IDs
  // are the ones the methods below look up.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kAdvancedPageSetupTemplateId),
      "高度なページ設定",
      300,
      236,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "文字の方向", 8, 4, 284, 26},
          {kHorizontalRadioId, kButtonClass, BS_AUTORADIOBUTTON | kTab, "横書き", 16, 15, 60, 10},
          {kVerticalRadioId, kButtonClass, BS_AUTORADIOBUTTON, "縦書き", 90, 15, 60, 10},
          {IDC_STATIC, kStaticClass, SS_LEFT | WS_GROUP, "フォント名", 8, 38, 50, 10},
          {kFaceComboId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 60, 36, 130, 120},
          {IDC_STATIC, kStaticClass, SS_LEFT, "フォントサイズ", 196, 38, 50, 10},
          {kFontSizeComboId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 248, 36, 44, 120},
          {IDC_STATIC, kStaticClass, SS_LEFT, "タブ幅", 8, 56, 50, 10},
          {kTabWidthEditId, kEditClass, ES_NUMBER | kNumber, "", 60, 54, 30, 14},
          {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "余白(ミリ)", 8, 72, 284, 44},
          {IDC_STATIC, kStaticClass, SS_LEFT, "左 余白", 16, 86, 36, 10},
          {kLeftMarginEditId, kEditClass, ES_NUMBER | kNumber, "", 54, 84, 40, 14},
          {kLeftMarginSpinId, kUpDownClass, kSpin, "", 94, 84, 10, 14},
          {IDC_STATIC, kStaticClass, SS_LEFT, "右 余白", 150, 86, 36, 10},
          {kRightMarginEditId, kEditClass, ES_NUMBER | kNumber, "", 188, 84, 40, 14},
          {kRightMarginSpinId, kUpDownClass, kSpin, "", 228, 84, 10, 14},
          {IDC_STATIC, kStaticClass, SS_LEFT, "上 余白", 16, 100, 36, 10},
          {kTopMarginEditId, kEditClass, ES_NUMBER | kNumber, "", 54, 98, 40, 14},
          {kTopMarginSpinId, kUpDownClass, kSpin, "", 94, 98, 10, 14},
          {IDC_STATIC, kStaticClass, SS_LEFT, "下 余白", 150, 100, 36, 10},
          {kBottomMarginEditId, kEditClass, ES_NUMBER | kNumber, "", 188, 98, 40, 14},
          {kBottomMarginSpinId, kUpDownClass, kSpin, "", 228, 98, 10, 14},
          {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "ページ番号", 8, 120, 284, 62},
          {kPageNumbersOnRadioId, kButtonClass, BS_AUTORADIOBUTTON | kTab, "付ける", 16, 132, 50,
           10},
          {kPageNumbersOffRadioId, kButtonClass, BS_AUTORADIOBUTTON, "付けない", 70, 132, 50, 10},
          {kFirstPageLabelId, kStaticClass, SS_LEFT | WS_GROUP, "ページ初期値", 150, 132, 50, 10},
          {kFirstPageEditId, kEditClass, kNumber, "", 204, 130, 40, 14},
          {kAlignLabelId, kStaticClass, SS_LEFT, "配置", 16, 148, 30, 10},
          {kAlignLeftRadioId, kButtonClass, BS_AUTORADIOBUTTON | kTab, "左揃え", 50, 148, 44, 10},
          {kAlignCentreRadioId, kButtonClass, BS_AUTORADIOBUTTON, "中央", 98, 148, 44, 10},
          {kAlignRightRadioId, kButtonClass, BS_AUTORADIOBUTTON, "右揃え", 146, 148, 44, 10},
          {kPageNumberFormLabelId, kStaticClass, SS_LEFT | WS_GROUP, "出力形式", 16, 164, 40, 10},
          {kPageNumberFormComboId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 60, 162, 130, 80},
          {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "禁則処理", 8, 186, 284, 26},
          {kLineStartRuleCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "行頭禁則処理をする", 16,
           197, 120, 10},
          {kLineEndRuleCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "行末禁則処理をする", 150,
           197, 120, 10},
          {kStoreStylesButtonId, kButtonClass, BS_PUSHBUTTON | kTab, "設定の記憶と読込", 8, 216, 70,
           14},
          {kAlwaysUseButtonId, kButtonClass, BS_PUSHBUTTON | kTab, "常にこの設定を使用", 82, 216,
           80, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "設定", 180, 216, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 238, 216, 54, 14},
      }};
  return dialog;
}

// Lists Shift-JIS TrueType faces for the face combo, leaving out names that begin with the
// vertical prefix, with fixed-pitch faces first and each group in name order.
std::vector<std::string> ListPageFaces(platform::HDC dc) {
  struct Face {
    std::string name;
    bool fixed;
  };
  std::vector<Face> faces;
  platform::LOGFONTA filter;
  filter.lfCharSet = platform::SHIFTJIS_CHARSET;
  platform::EnumFontFamiliesExA(
      dc, filter,
      [&faces](const platform::LOGFONTA& font, const platform::TEXTMETRICA&, uint32_t type) {
        if ((type & platform::TRUETYPE_FONTTYPE) != 0 &&
            font.lfFaceName[0] != platform::kVerticalFacePrefix)
          faces.push_back({font.lfFaceName, FixedPitch(font.lfPitchAndFamily)});
        // Returning 0 ends the enumeration, so no more than kMaxFaces faces are gathered.
        return faces.size() < kMaxFaces ? 1 : 0;
      });
  // A stable sort keeps faces of equal pitch and name in the order they were reported.
  std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
    if (a.fixed != b.fixed) return a.fixed;
    return a.name < b.name;
  });
  std::vector<std::string> names;
  for (Face& face : faces) names.push_back(std::move(face.name));
  return names;
}

CAdvancedPageSetupDlg::CAdvancedPageSetupDlg(framework::CWnd* parent)
    : CDialog(kAdvancedPageSetupTemplateId, parent) {}

CAdvancedPageSetupDlg::~CAdvancedPageSetupDlg() = default;

// minChars and minLines are the fewest characters per line and lines per page CheckMetrics
// accepts. The caller's record changes only when the dialog ends with OK; if the template cannot
// be registered nothing is shown and 0 is returned.
int CAdvancedPageSetupDlg::Run(PageSetupRecord& record, int minChars, int minLines) {
  CopyPageSetup(record, m_working.record);
  m_nMinChars = minChars;
  m_nMinLines = minLines;
  if (!platform::RegisterDialogTemplate(AdvancedPageSetupTemplate())) return 0;
  const auto result = static_cast<int>(DoModal());
  if (result == platform::IDOK) CopyPageSetup(m_working.record, record);
  return result;
}

bool CAdvancedPageSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A default face is put in before FillFaces so it can be selected; a zero size likewise gets
  // 10.5 points before FillSizes.
  if (m_working.font.FontName[0] == '\0')
    std::strncpy(m_working.font.FontName, kDefaultFaceName, sizeof m_working.font.FontName - 1);
  FillFaces();
  if (m_working.font.FontSize == 0) m_working.font.FontSize = kDefaultFontSize;
  FillSizes();
  ShowDirection();
  for (const MarginControls& margin : kMargins)
    Send(Item(margin.editId), platform::EM_LIMITTEXT, kMarginLimit);
  ShowMargins();
  Send(Item(kFirstPageEditId), platform::EM_LIMITTEXT, kFirstPageLimit);
  FillForms();
  ShowPageNumbers();
  ShowRules();
  Send(Item(kTabWidthEditId), platform::EM_LIMITTEXT, kTabWidthLimit);
  platform::SetDlgItemInt(m_hWnd, kTabWidthEditId, static_cast<uint16_t>(m_working.layout.TabSpace),
                          false);
  // Without a callback the always-use button has nowhere to store the style, so it is disabled.
  if (!m_callback) platform::EnableWindow(Item(kAlwaysUseButtonId), false);
  // Created last: ShowErrorAt hands it to ShowDialogError, and OnDestroy releases it.
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  return true;
}

void CAdvancedPageSetupDlg::OnDestroy() { m_pSupport.reset(); }

void CAdvancedPageSetupDlg::FillFaces() {
  const platform::HDC dc = platform::GetDC(m_hWnd);
  m_faces = ListPageFaces(dc);
  platform::ReleaseDC(m_hWnd, dc);
  const HWND combo = Item(kFaceComboId);
  Send(combo, platform::CB_RESETCONTENT);
  int selected = 0;
  // The combo has no sort style, so item i stays m_faces[i], which ValidateInto relies on. A face
  // not in the list selects the first item.
  for (size_t i = 0; i < m_faces.size(); ++i) {
    Send(combo, platform::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_faces[i].c_str()));
    if (m_faces[i] == m_working.font.FontName) selected = static_cast<int>(i);
  }
  Send(combo, platform::CB_SETCURSEL, static_cast<WPARAM>(selected));
}

void CAdvancedPageSetupDlg::FillSizes() {
  const HWND combo = Item(kFontSizeComboId);
  for (const FontSize& size : kFontSizes) {
    const auto index = Send(combo, platform::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size.text));
    Send(combo, platform::CB_SETITEMDATA, static_cast<WPARAM>(index), size.tenths);
  }
  // A size not in the table makes FindItemData return -1, and max turns that into the first item.
  Send(combo, platform::CB_SETCURSEL,
       static_cast<WPARAM>(std::max(FindItemData(combo, m_working.font.FontSize), 0)));
}

void CAdvancedPageSetupDlg::FillForms() {
  const HWND combo = Item(kPageNumberFormComboId);
  for (const PageNumberForm& form : kPageNumberForms)
    Send(combo, platform::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(form.text));
}

void CAdvancedPageSetupDlg::ShowDirection() {
  // Direction 0 is horizontal; any other value shows as vertical.
  platform::CheckRadioButton(m_hWnd, kHorizontalRadioId, kVerticalRadioId,
                             m_working.font.Direction == 0 ? kHorizontalRadioId : kVerticalRadioId);
}

void CAdvancedPageSetupDlg::ShowTabWidth() {
  platform::SetDlgItemInt(m_hWnd, kTabWidthEditId, static_cast<uint16_t>(m_working.layout.TabSpace),
                          false);
}

void CAdvancedPageSetupDlg::ShowMargins() {
  const PageSetupPaper& paper = m_working.paper;
  const int32_t margins[] = {paper.MarginLeft, paper.MarginRight, paper.MarginTop,
                             paper.MarginBottom};
  const int32_t lengths[] = {paper.PaperWidth, paper.PaperWidth, paper.PaperHeight,
                             paper.PaperHeight};
  for (size_t i = 0; i < std::size(kMargins); ++i) {
    const HWND spin = Item(kMargins[i].spinId);
    // The spin runs from 0 to the paper length in millimetres; whole millimetres are shown, so a
    // margin of 254 tenths shows as 25.
    SetUpDownRange(spin, 0, lengths[i] / kTenthsPerMillimetre);
    SetUpDownPos(spin, margins[i] / kTenthsPerMillimetre);
  }
}

void CAdvancedPageSetupDlg::ShowPageNumbers() {
  const PageSetupPageNumber& number = m_working.pageNumber;
  const bool on = number.PrintOut != 0;
  platform::CheckRadioButton(m_hWnd, kPageNumbersOnRadioId, kPageNumbersOffRadioId,
                             on ? kPageNumbersOnRadioId : kPageNumbersOffRadioId);
  EnablePageNumberControls(on);
  // Shown signed: ValidateInto accepts negative first page numbers.
  platform::SetDlgItemInt(m_hWnd, kFirstPageEditId, static_cast<uint32_t>(number.Start), true);
  // ParaArrange 1 is left and 3 right; any other value shows as centred, and any OutForm other
  // than 2 or 3 shows as the first form.
  const int align = number.ParaArrange == 1   ? kAlignLeftRadioId
                    : number.ParaArrange == 3 ? kAlignRightRadioId
                                              : kAlignCentreRadioId;
  platform::CheckRadioButton(m_hWnd, kAlignLeftRadioId, kAlignRightRadioId, align);
  const int form = number.OutForm == 2 ? 1 : number.OutForm == 3 ? 2 : 0;
  Send(Item(kPageNumberFormComboId), platform::CB_SETCURSEL, static_cast<WPARAM>(form));
}

void CAdvancedPageSetupDlg::EnablePageNumberControls(bool enable) {
  for (const int id : kPageNumberControls) platform::EnableWindow(Item(id), enable);
}

// A rule's box shows its flag either way, so a style that has a rule off
// is never saved with it on.
void CAdvancedPageSetupDlg::ShowRules() {
  platform::CheckDlgButton(
      m_hWnd, kLineStartRuleCheckId,
      m_working.layout.KinsokuTop != 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  platform::CheckDlgButton(
      m_hWnd, kLineEndRuleCheckId,
      m_working.layout.KinsokuEnd != 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

void CAdvancedPageSetupDlg::OnPageNumbersOn() { EnablePageNumberControls(true); }

void CAdvancedPageSetupDlg::OnPageNumbersOff() { EnablePageNumberControls(false); }

void CAdvancedPageSetupDlg::ShowErrorAt(int id, const char* message) {
  // Focus goes to the bad control before the message is shown.
  GotoDlgCtrl(GetDlgItem(id));
  ShowDialogError(m_pSupport.get(), this, id, message, message);
}

bool CAdvancedPageSetupDlg::ReadMargin(int editId, const char* name, int32_t paperLength,
                                       int32_t& margin) {
  bool read = false;
  // Read unsigned: a minus sign or an empty or non-numeric text leaves read false and gives the
  // missing-value message.
  const uint32_t value = platform::GetDlgItemInt(m_hWnd, editId, &read, false);
  if (!read) {
    ShowErrorAt(editId, Formatted(kMissingFormat, name).c_str());
    return false;
  }
  // The limit is the paper length in whole millimetres. On paper 2100 tenths wide, 210 passes here
  // and 211 is too large; 210 is stored as 2100 tenths, which the sum check then refuses.
  if (value > static_cast<uint32_t>(paperLength / kTenthsPerMillimetre)) {
    ShowErrorAt(editId, Formatted(kTooLargeFormat, name).c_str());
    return false;
  }
  margin = static_cast<int32_t>(value) * kTenthsPerMillimetre;
  return true;
}

// Reads the controls into m_working in this order, stopping at the first bad value with a message
// at its control: side margins and their sum, end margins and their sum, then face, size and
// direction. Then come the tab width, the measured fit, the page numbers and the rules, and last
// the printable margins. Fields before a refused one are already written to m_working, but the
// caller's record changes only on OK.
bool CAdvancedPageSetupDlg::ValidateInto() {
  PageSetupPaper& paper = m_working.paper;
  if (!ReadMargin(kLeftMarginEditId, kLeftMarginName, paper.PaperWidth, paper.MarginLeft) ||
      !ReadMargin(kRightMarginEditId, kRightMarginName, paper.PaperWidth, paper.MarginRight))
    return false;
  // Side margins must leave some width: 1000 and 1100 tenths on paper 2100 wide are refused, as
  // their sum equals the width.
  if (paper.MarginLeft + paper.MarginRight >= paper.PaperWidth) {
    ShowErrorAt(kLeftMarginEditId, Formatted(kWiderThanPaperFormat, kSideMarginsName).c_str());
    return false;
  }
  if (!ReadMargin(kTopMarginEditId, kTopMarginName, paper.PaperHeight, paper.MarginTop) ||
      !ReadMargin(kBottomMarginEditId, kBottomMarginName, paper.PaperHeight, paper.MarginBottom))
    return false;
  if (paper.MarginTop + paper.MarginBottom >= paper.PaperHeight) {
    ShowErrorAt(kTopMarginEditId, Formatted(kLongerThanPaperFormat, kEndMarginsName).c_str());
    return false;
  }
  PageSetupFont& font = m_working.font;
  const auto face = Send(Item(kFaceComboId), platform::CB_GETCURSEL);
  // No selection (-1) or an index past m_faces leaves the face as it was.
  if (face >= 0 && static_cast<size_t>(face) < m_faces.size()) {
    std::memset(font.FontName, 0, sizeof font.FontName);
    std::strncpy(font.FontName, m_faces[static_cast<size_t>(face)].c_str(),
                 sizeof font.FontName - 1);
  }
  const HWND sizes = Item(kFontSizeComboId);
  const auto size = Send(sizes, platform::CB_GETCURSEL);
  // With no size chosen the earlier size stays.
  if (size >= 0)
    font.FontSize =
        static_cast<int32_t>(Send(sizes, platform::CB_GETITEMDATA, static_cast<WPARAM>(size)));
  font.Direction = Checked(m_hWnd, kHorizontalRadioId) ? 0 : 1;

  bool read = false;
  const uint32_t tab = platform::GetDlgItemInt(m_hWnd, kTabWidthEditId, &read, false);
  // A tab width of 0 is refused like an unreadable one.
  if (!read || tab == 0) {
    ShowErrorAt(kTabWidthEditId, kNoTabMessage);
    return false;
  }
  m_working.layout.TabSpace = static_cast<int16_t>(tab);
  // Measured only now, after face, size, margins and tab width are all in m_working, since
  // CPrinterInfo works from them.
  if (!CheckMetrics()) return false;

  PageSetupPageNumber& number = m_working.pageNumber;
  number.PrintOut = Checked(m_hWnd, kPageNumbersOffRadioId) ? 0 : 1;
  // A first page number outside what the record holds would come back
  // as another number: it is refused like an unreadable one.
  const auto start =
      static_cast<int32_t>(platform::GetDlgItemInt(m_hWnd, kFirstPageEditId, &read, true));
  // int16_t holds -32768 to 32767, so 40000 is refused here.
  if (!read || start < std::numeric_limits<int16_t>::min() ||
      start > std::numeric_limits<int16_t>::max()) {
    ShowErrorAt(kFirstPageEditId, kNoStartMessage);
    return false;
  }
  number.Start = static_cast<int16_t>(start);
  number.ParaArrange = Checked(m_hWnd, kAlignLeftRadioId)    ? 1
                       : Checked(m_hWnd, kAlignRightRadioId) ? 3
                                                             : 2;
  const auto form = Send(Item(kPageNumberFormComboId), platform::CB_GETCURSEL);
  if (form >= 0 && static_cast<size_t>(form) < std::size(kPageNumberForms))
    number.OutForm = kPageNumberForms[static_cast<size_t>(form)].outForm;
  m_working.layout.KinsokuTop = Checked(m_hWnd, kLineStartRuleCheckId) ? kRuleOn : 0;
  m_working.layout.KinsokuEnd = Checked(m_hWnd, kLineEndRuleCheckId) ? kRuleOn : 0;
  // Printable margins are checked last; with no device this passes.
  return CheckPrintableMargins();
}

bool CAdvancedPageSetupDlg::CheckMetrics() {
  const bool screen = m_strDevice.IsEmpty();
  // An empty device name means the screen's DC; otherwise a DC is made for the named printer.
  const platform::HDC dc =
      screen ? platform::GetDC(m_hWnd)
             : platform::CreateDCA(platform::kSpoolerDriver, m_strDevice, nullptr, nullptr);
  // With no DC the check cannot be made and is passed.
  if (dc == nullptr) return true;
  CPrinterInfo info;
  info.SetDC(dc);
  info.SetPaper(m_working.paper);
  info.SetFont(m_working.font);
  const int32_t chars = info.GetCharsPerLine();
  const int32_t lines = info.GetLinesPerPage();
  // The DC is given back before any message is shown.
  if (screen) {
    platform::ReleaseDC(m_hWnd, dc);
  } else {
    platform::DeleteDC(dc);
  }
  if (chars < m_nMinChars) {
    ShowErrorAt(kLeftMarginEditId, Formatted(kTooFewFormat, kSideMarginsName).c_str());
    return false;
  }
  if (lines < m_nMinLines) {
    ShowErrorAt(kTopMarginEditId, Formatted(kTooFewFormat, kEndMarginsName).c_str());
    return false;
  }
  // A tab wider than a line is refused: a tab width of 8 with 6 characters per line fails here.
  if (chars < m_working.layout.TabSpace) {
    ShowErrorAt(kTabWidthEditId, kTabTooWideMessage);
    return false;
  }
  return true;
}

bool CAdvancedPageSetupDlg::CheckPrintableMargins() {
  if (m_strDevice.IsEmpty()) return true;
  // Fitting works on a copy, so m_working keeps what was typed and each margin can be compared
  // with its printable value.
  PageSetupBlocks fitted;
  CopyPageSetup(m_working.record, fitted.record);
  CPrinterInfo info;
  if (info.Open(m_strDevice) != kPrinterOk) return true;
  const int result = info.FitPageSetup(fitted.record);
  info.Close();
  // A result of 0 or below, or one without the kChangedMargins bit, is accepted as it is.
  if (result <= 0 || (result & kChangedMargins) == 0) return true;
  const PageSetupPaper& paper = m_working.paper;
  const struct {
    int32_t typed;
    int32_t printable;
    int editId;
  } margins[] = {{paper.MarginLeft, fitted.paper.MarginLeft, kLeftMarginEditId},
                 {paper.MarginRight, fitted.paper.MarginRight, kRightMarginEditId},
                 {paper.MarginTop, fitted.paper.MarginTop, kTopMarginEditId},
                 {paper.MarginBottom, fitted.paper.MarginBottom, kBottomMarginEditId}};
  // The first margin the printer would change is the one reported.
  for (const auto& margin : margins) {
    if (margin.typed != margin.printable) {
      ShowErrorAt(margin.editId, kMarginsUnprintableMessage);
      return false;
    }
  }
  return true;
}

void CAdvancedPageSetupDlg::OnOK() {
  // The dialog stays open while any value is refused.
  if (ValidateInto()) CDialog::OnOK();
}

void CAdvancedPageSetupDlg::OnAlwaysUse() {
  // Stored only after the values pass and the user answers yes; the dialog stays open, with focus
  // moved to OK.
  if (!ValidateInto()) return;
  if (ShowMessageBox(kStoreDefaultQuestion, kStoreDefaultCaption,
                     platform::MB_YESNO | platform::MB_ICONQUESTION, 0) != platform::IDYES ||
      !m_callback)
    return;
  m_callback(&m_working.record, kPageFormatStoreAsDefault);
  GotoDlgCtrl(GetDlgItem(platform::IDOK));
}

// A loaded face is found by its beginning and a size by its value; the
// lists show nothing chosen when neither is there.
void CAdvancedPageSetupDlg::RefreshFromRecord() {
  // Faces match on their beginning: a record face that is a prefix of a listed name selects the
  // first such name. An unmatched face or size selects -1, which leaves the list showing nothing,
  // unlike FillSizes' fallback to the first item.
  const std::string_view wanted = m_working.font.FontName;
  int face = -1;
  for (size_t i = 0; i < m_faces.size() && face < 0; ++i)
    if (m_faces[i].compare(0, wanted.size(), wanted) == 0) face = static_cast<int>(i);
  Send(Item(kFaceComboId), platform::CB_SETCURSEL, static_cast<WPARAM>(face));
  Send(Item(kFontSizeComboId), platform::CB_SETCURSEL,
       static_cast<WPARAM>(FindItemData(Item(kFontSizeComboId), m_working.font.FontSize)));
  ShowDirection();
  ShowMargins();
  ShowPageNumbers();
  ShowRules();
  ShowTabWidth();
}

void CAdvancedPageSetupDlg::OnStoreStyles() {
  CPageStyleStoreDlg store(this);
  int code = 0;
  // Only a result of 1 goes on; the code packs the kind of action and the item chosen, taken apart
  // with the two masks.
  if (store.Run(code) != 1) return;
  const int kind = code & kStoreKindMask;
  const int which = code & kStoreWhichMask;
  // The styles are written, and a failure said, once: as the store goes.
  if (kind == kStoreLoad)
    LoadStyle(store, which);
  else
    RegisterStyle(store, which);
}

void CAdvancedPageSetupDlg::LoadStyle(CPageStyleStoreDlg& store, int which) {
  // The special item loads the machine default through the callback, if one is set; other items
  // load the chosen stored style.
  if (which == kStoreSpecial) {
    if (m_callback) m_callback(&m_working.record, kPageFormatMachineDefault);
  } else {
    store.LoadChosen(m_working.record);
  }
  if (!m_strDevice.IsEmpty()) {
    CPrinterInfo info;
    if (info.Open(m_strDevice) == kPrinterOk) {
      // Fitted in place, unlike in CheckPrintableMargins, so the loaded style is shown already
      // fitted to the printer.
      const int fit = info.FitPageSetup(m_working.record);
      info.Close();
      // An unusable style ends the dialog with IDCANCEL, so the caller's record keeps its values.
      if (fit < 0) {
        ShowMessageBox(kUnusableMessage, kPageSetupCaption, platform::MB_ICONHAND, 0);
        EndDialog(platform::IDCANCEL);
        return;
      }
    }
  }
  // The controls are refreshed only after fitting, so they show the fitted values.
  RefreshFromRecord();
  GotoDlgCtrl(GetDlgItem(platform::IDOK));
  if (IsReaderSpeechOn() == 1) SpeakDialogText(kLoadedText, 1);
}

void CAdvancedPageSetupDlg::RegisterStyle(CPageStyleStoreDlg& store, int which) {
  // Validated first, so what is stored is the checked values from the controls.
  if (!ValidateInto()) return;
  int stored = 0;
  if (which == kStoreSpecial) {
    char name[kStyleNameSize] = {};
    if (ShowInputBox(kNamePrompt, kNewStyleCaption, kInitialStyleName, name, sizeof name, 1) ==
        platform::IDOK) {
      // The name is trimmed before the checks, so a name of blanks comes out empty and is refused.
      const std::string trimmed = TrimmedName(name);
      const bool refused =
          trimmed.empty() ||
          std::any_of(std::begin(kReservedStyleNames), std::end(kReservedStyleNames),
                      [&trimmed](const char* reserved) { return trimmed == reserved; });
      // A name a style has already is refused aloud like a reserved one,
      // so that nothing is left unstored without a word.
      if (!refused) stored = store.AddNew(trimmed.c_str(), m_working.record);
      // stored stays 0 for a refused name or a failed AddNew, and the same message covers both;
      // cancelling the input box shows nothing.
      if (stored == 0)
        ShowMessageBox(kRefusedNameMessage, kNewStyleCaption, platform::MB_ICONHAND, 0);
    }
  } else {
    stored = store.OverwriteChosen(m_working.record);
  }
  GotoDlgCtrl(GetDlgItem(platform::IDOK));
  // Spoken only when something was stored and speech is on.
  if (stored != 0 && IsReaderSpeechOn() == 1) SpeakDialogText(kStoredText, 1);
}
