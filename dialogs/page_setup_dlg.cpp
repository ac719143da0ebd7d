/*
 * Runs the page-setup dialog for paper size, paper source, orientation, characters per line and
 * lines per page, with the counts bounded by what the page can fit. Run checks that the printer
 * can be reached and otherwise works with no printer, copies the caller's record into m_working,
 * shows the dialog modally and copies the result back only on OK. OnInitDialog reads paper and bin
 * lists from the driver, or uses a built-in list when it cannot, fills the combos, measures the
 * page to set the spin ranges, and shows orientation pictures matching the writing direction.
 * Choosing a paper or orientation measures again and pulls the spins back into range. OK and the
 * advanced button both pass through Validate, and after the advanced settings the paper is matched
 * again.
 */
#include "dialogs/page_setup_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "dialogs/advanced_page_setup_dlg.h"
#include "dialogs/dlg_control_support.h"
#include "dialogs/up_down_range.h"
#include "framework/main_window.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/paint.h"
#include "platform/print_dc.h"
#include "platform/static_control.h"
#include "platform/status_control.h"
#include "platform/up_down.h"
#include "platform/window.h"
#include "views/printer_info.h"

namespace {

using platform::HWND;
using platform::LPARAM;
using platform::POINT;
using platform::WPARAM;

constexpr uint16_t kPaper15x11 = 46;
constexpr uint16_t kPaper10x11 = 45;
// Each count edit takes at most three characters, so at most 999 can be typed.
constexpr int kEditLimit = 3;
// Room for a message with its numbers filled in.
constexpr size_t kMessageBytes = 160;

// (%d～%d)
constexpr char kRangeFormat[] = "(%d\x81`%d)";
// (%d文字固定)
constexpr char kCharsFixedFormat[] = "(%d\x95\xB6\x8E\x9A\x8C\xC5\x92\xE8)";
// (%d行固定)
constexpr char kLinesFixedFormat[] = "(%d\x8Ds\x8C\xC5\x92\xE8)";
// 横文字数を指定してください
constexpr char kNoCharsMessage[] =
    "\x89\xA1\x95\xB6\x8E\x9A\x90\x94\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82"
    "\xB3\x82\xA2";
// 横文字数は %dから %dの範囲で指定します
constexpr char kCharsRangeMessage[] =
    "\x89\xA1\x95\xB6\x8E\x9A\x90\x94\x82\xCD %d\x82\xA9\x82\xE7 %d\x82\xCC\x94\xCD\x88\xCD\x82"
    "\xC5\x8Ew\x92\xE8\x82\xB5\x82\xDC\x82\xB7";
// １ページ行数を指定してください
constexpr char kNoLinesMessage[] =
    "\x82P\x83y\x81[\x83W\x8Ds\x90\x94\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82"
    "\xB3\x82\xA2";
// １ページ行数は %dから %dの範囲で指定します
constexpr char kLinesRangeMessage[] =
    "\x82P\x83y\x81[\x83W\x8Ds\x90\x94\x82\xCD %d\x82\xA9\x82\xE7 %d\x82\xCC\x94\xCD\x88\xCD\x82"
    "\xC5\x8Ew\x92\xE8\x82\xB5\x82\xDC\x82\xB7";
// 用紙を選択してください。
constexpr char kNoPaperMessage[] =
    "\x97p\x8E\x86\x82\xF0\x91I\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// 給紙方法を選択してください。
constexpr char kNoSourceMessage[] =
    "\x8B\x8B\x8E\x86\x95\xFB\x96@\x82\xF0\x91I\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
    "\x82\xA2\x81\x42";
// プリンタ：%s
constexpr char kPrinterStatusFormat[] = "\x83v\x83\x8A\x83\x93\x83^\x81\x46%s";
// プリンタ指定無し：プリンタをインストールしてください
constexpr char kNoPrinterStatus[] =
    "\x83v\x83\x8A\x83\x93\x83^\x8Ew\x92\xE8\x96\xB3\x82\xB5\x81\x46\x83v\x83\x8A\x83\x93\x83^"
    "\x82\xF0\x83\x43\x83\x93\x83X\x83g\x81[\x83\x8B\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2";
// 自動選択
constexpr char kAutoSelectBinName[] = "\x8E\xA9\x93\xAE\x91I\x91\xF0";

// Width and height are in tenths of a millimetre, as the A4 row's 2100 by 2970 shows.
struct BuiltInPaper {
  uint16_t id;
  const char* name;
  int32_t width;
  int32_t height;
};

// A3サイズ（幅 297ミリ 長さ 420ミリ） and the rest, portrait.
constexpr BuiltInPaper kBuiltInPapers[] = {
    {platform::DMPAPER_A3,
     "A3\x83T\x83\x43\x83Y\x81i\x95\x9D 297\x83~\x83\x8A \x92\xB7\x82\xB3 420\x83~\x83\x8A\x81j",
     2970, 4200},
    {platform::DMPAPER_B4,
     "B4\x83T\x83\x43\x83Y\x81i\x95\x9D 250\x83~\x83\x8A \x92\xB7\x82\xB3 354\x83~\x83\x8A\x81j",
     2500, 3540},
    {platform::DMPAPER_A4,
     "A4\x83T\x83\x43\x83Y\x81i\x95\x9D 210\x83~\x83\x8A \x92\xB7\x82\xB3 297\x83~\x83\x8A\x81j",
     2100, 2970},
    {platform::DMPAPER_B5,
     "B5\x83T\x83\x43\x83Y\x81i\x95\x9D 182\x83~\x83\x8A \x92\xB7\x82\xB3 257\x83~\x83\x8A\x81j",
     1820, 2570},
    {platform::DMPAPER_JAPANESE_POSTCARD,
     "\x82\xCD\x82\xAA\x82\xAB\x81i\x95\x9D 100\x83~\x83\x8A \x92\xB7\x82\xB3 148\x83~\x83\x8A\x81"
     "j",
     1000, 1480},
    {kPaper15x11, "15\x83\x43\x83\x93\x83`\x98\x41\x91\xB1\x8E\x86", 3810, 2794},
    {kPaper10x11, "10\x83\x43\x83\x93\x83`\x98\x41\x91\xB1\x8E\x86", 2540, 2794},
};

// Rounds tenths to the nearest millimetre, with halves rounding up: 2974 becomes 297 and 2975
// becomes 298.
int32_t WholeMillimetres(int32_t tenths) { return (tenths + 5) / 10; }

platform::LRESULT Send(HWND window, platform::UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return platform::SendMessage(window, message, wParam, lParam);
}

// A format with a single %d ignores b; output longer than kMessageBytes - 1 is cut at the buffer's
// end.
std::string Formatted(const char* format, int32_t a, int32_t b = 0) {
  char text[kMessageBytes] = {};
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// A name field of a capability list: its bytes up to the first NUL.
std::vector<std::string> SplitNames(const std::vector<char>& fields, int32_t count,
                                    int32_t fieldBytes) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) {
    const char* field = fields.data() + static_cast<size_t>(i) * fieldBytes;
    // strnlen stops at fieldBytes, so a field that fills its whole width without a NUL still gives
    // a bounded name.
    names.emplace_back(field, strnlen(field, static_cast<size_t>(fieldBytes)));
  }
  return names;
}

// Reads one printer capability list in two driver calls: first with a null buffer to learn the
// count, then with a buffer of that many entries. It holds mode by reference, so the DEVMODEA must
// outlive the reader.
class CapabilityReader {
 public:
  CapabilityReader(const char* device, const char* port, const platform::DEVMODEA& mode)
      : device_(device), port_(port), mode_(mode) {}

  // The list's entries; none when the device or port is empty or the
  // driver lists none.
  template <class T>
  std::vector<T> Read(platform::WORD capability) const {
    const int32_t count = Count(capability);
    // A negative count from the driver becomes an empty vector, and the second call is skipped.
    std::vector<T> items(static_cast<size_t>(std::max(count, 0)));
    if (count > 0)
      platform::DeviceCapabilitiesA(device_, port_, capability,
                                    reinterpret_cast<char*>(items.data()), &mode_);
    return items;
  }
  std::vector<std::string> ReadNames(platform::WORD capability, int32_t fieldBytes) const {
    const int32_t count = Count(capability);
    if (count <= 0) return {};
    // Names arrive as fixed-width fields back to back, count times fieldBytes bytes in all;
    // zero-filling keeps a short field NUL-ended.
    std::vector<char> fields(static_cast<size_t>(count) * fieldBytes, '\0');
    platform::DeviceCapabilitiesA(device_, port_, capability, fields.data(), &mode_);
    return SplitNames(fields, count, fieldBytes);
  }

 private:
  int32_t Count(platform::WORD capability) const {
    // When either string is empty, the driver is not called and every list comes back empty; with
    // no bins, FillPaperChoices then reports the choices unavailable.
    if (*device_ == '\0' || *port_ == '\0') return 0;
    return platform::DeviceCapabilitiesA(device_, port_, capability, nullptr, &mode_);
  }

  const char* device_;
  const char* port_;
  const platform::DEVMODEA& mode_;
};

// The printer's device settings as its driver hands them out; none when
// it cannot be opened or answers no properties.
std::optional<platform::DEVMODEA> ReadDeviceSettings(const char* device) {
  platform::HANDLE printer = 0;
  if (!platform::OpenPrinterA(device, &printer, nullptr)) return std::nullopt;
  framework::CWnd* main = framework::AfxGetMainWnd();
  // The owner window passed to the driver, or kNoWindow when there is no main window.
  const HWND owner = main != nullptr ? main->m_hWnd : platform::kNoWindow;
  std::optional<platform::DEVMODEA> mode;
  // With no buffers and mode 0, the call answers the full size the driver needs, including its own
  // data after the public fields.
  const int32_t size = platform::DocumentPropertiesA(owner, printer, device, nullptr, nullptr, 0);
  platform::DEVMODEA read;
  // The full read is made only when that size fits in a plain DEVMODEA; a larger one leaves mode
  // empty, and the dialog falls back to the built-in papers.
  if (size > 0 && static_cast<size_t>(size) <= sizeof read &&
      platform::DocumentPropertiesA(owner, printer, device, &read, nullptr,
                                    platform::DM_OUT_BUFFER) == platform::IDOK)
    mode = read;
  platform::ClosePrinter(printer);
  return mode;
}

// The writing direction whose page pictures were set last, program-wide
// as the pictures are: -1 before any.
int16_t g_shownDirection = -1;

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPageSetupDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CPageSetupDlg::OnDestroy),
  framework::OnCommandId(kAdvancedButtonId, &CPageSetupDlg::OnAdvanced),
  framework::OnControlCode(platform::CBN_SELENDOK, kPaperComboId,
                           &CPageSetupDlg::OnPaperOrOrientationChosen),
  framework::OnCommandId(kPortraitRadioId, &CPageSetupDlg::OnPaperOrOrientationChosen),
  framework::OnCommandId(kLandscapeRadioId, &CPageSetupDlg::OnPaperOrOrientationChosen),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& PageSetupTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kPageSetupTemplateId),
      "ページ設定",
      260,
      176,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kPaperLabelId, kStaticClass, SS_LEFT, "用紙サイズ", 8, 10, 56, 10},
          {kPaperComboId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 66, 8, 186, 120},
          {kPaperSourceLabelId, kStaticClass, SS_LEFT, "給紙方法", 8, 28, 56, 10},
          {kPaperSourceComboId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 66, 26, 186, 80},
          {kOrientationLabelId, kButtonClass, BS_GROUPBOX | WS_GROUP, "印刷の向き", 8, 44, 244, 40},
          {kPortraitPictureId, kStaticClass, SS_ICON, "", 16, 56, 20, 20},
          {kLandscapePictureId, kStaticClass, SS_ICON, "", 130, 56, 20, 20},
          {kPortraitRadioId, kButtonClass, BS_AUTORADIOBUTTON | kTab, "縦方向", 40, 62, 80, 10},
          {kLandscapeRadioId, kButtonClass, BS_AUTORADIOBUTTON, "横方向", 154, 62, 80, 10},
          {IDC_STATIC, kStaticClass, SS_LEFT | WS_GROUP, "横文字数", 8, 94, 56, 10},
          {kCharsEditId, kEditClass, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | kTab, "", 66, 92, 40,
           14},
          {kCharsSpinId, kUpDownClass, kSpin, "", 106, 92, 10, 14},
          {kCharsRangeId, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 112, 94, 100, 10},
          {IDC_STATIC, kStaticClass, SS_LEFT, "１ページ行数", 8, 112, 56, 10},
          {kLinesEditId, kEditClass, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | kTab, "", 66, 110, 40,
           14},
          {kLinesSpinId, kUpDownClass, kSpin, "", 106, 110, 10, 14},
          {kLinesRangeId, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 112, 112, 100, 10},
          {kAdvancedButtonId, kButtonClass, BS_PUSHBUTTON | kTab, "高度な設定", 8, 134, 64, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "設定", 134, 134, 56, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 196, 134, 56, 14},
      }};
  return dialog;
}

// The lists used when no printer settings can be read: every built-in paper and a single automatic
// bin, so a paper and a source can still be chosen.
PaperChoices BuiltInPaperChoices() {
  PaperChoices choices;
  for (const BuiltInPaper& paper : kBuiltInPapers) {
    choices.paperIds.push_back(paper.id);
    choices.paperSizes.push_back(POINT{paper.width, paper.height});
    choices.paperNames.emplace_back(paper.name);
  }
  choices.binIds.push_back(platform::DMBIN_AUTO);
  choices.binNames.emplace_back(kAutoSelectBinName);
  return choices;
}

// Sizes match when each side rounds to the same millimetre, so 2101 and 2100 both count as 210 mm.
bool SamePaperSize(int32_t w1, int32_t h1, int32_t w2, int32_t h2) {
  return WholeMillimetres(w1) == WholeMillimetres(w2) &&
         WholeMillimetres(h1) == WholeMillimetres(h2);
}

// The scalar fields are always copied; each linked structure is copied only when both records
// point at one, and a null on either side leaves that part as it was.
void CopyPageSetup(const PageSetupRecord& from, PageSetupRecord& to) {
  to.paperId = from.paperId;
  to.paperSource = from.paperSource;
  to.orientation = from.orientation;
  if (from.paper != nullptr && to.paper != nullptr) *to.paper = *from.paper;
  if (from.font != nullptr && to.font != nullptr) *to.font = *from.font;
  if (from.layout != nullptr && to.layout != nullptr) *to.layout = *from.layout;
  if (from.pageNumber != nullptr && to.pageNumber != nullptr) *to.pageNumber = *from.pageNumber;
}

CPageSetupDlg::CPageSetupDlg(framework::CWnd* parent) : CDialog(kPageSetupTemplateId, parent) {}

CPageSetupDlg::~CPageSetupDlg() = default;

int CPageSetupDlg::Run(PageSetupRecord& record, const char* device, const char* port,
                       PageFormatCallback callback) {
  m_strDevice = device != nullptr ? device : "";
  m_strPort = port != nullptr ? port : "";
  // A printer that cannot give an information context is treated as none. Both names are emptied,
  // so later steps use the built-in papers, the window's own DC and the no-printer status.
  if (platform::HDC ic =
          platform::CreateICA(platform::kSpoolerDriver, m_strDevice, m_strPort, nullptr)) {
    platform::DeleteDC(ic);
  } else {
    m_strDevice.Empty();
    m_strPort.Empty();
  }
  m_callback = std::move(callback);
  CopyPageSetup(record, m_working.record);
  // A failure here returns 0, and since only OK copies back, record is left unchanged.
  if (!platform::RegisterDialogTemplate(PageSetupTemplate()) || !RegisterPagePictures()) return 0;
  const auto result = static_cast<int>(DoModalWithMainIme(*this, 0));
  if (result == platform::IDOK) CopyPageSetup(m_working.record, record);
  return result;
}

bool CPageSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ReadPaperChoices();
  const bool available = FillPaperChoices();
  int32_t maxChars = 0;
  int32_t maxLines = 0;
  // Runs after the combo is filled, because SelectWorkingPaper may have changed m_working.paper,
  // which the measurement uses.
  Measure(maxChars, maxLines);
  SetCharsRange(maxChars);
  // Each position is set after its range, so the spin holds it against the new bounds.
  SetUpDownPos(Item(kCharsSpinId), m_working.layout.Chars);
  SetLinesRange(1, maxLines);
  SetUpDownPos(Item(kLinesSpinId), m_working.layout.Lines);
  Send(Item(kCharsEditId), platform::EM_LIMITTEXT, kEditLimit);
  Send(Item(kLinesEditId), platform::EM_LIMITTEXT, kEditLimit);
  platform::CheckRadioButton(
      m_hWnd, kPortraitRadioId, kLandscapeRadioId,
      m_working.record.orientation == kOrientationLandscape ? kLandscapeRadioId : kPortraitRadioId);
  // Forcing clears the program-wide direction, so a newly created dialog's picture controls always
  // receive their icons.
  ShowPagePictures(true);
  if (!available) DisableUnavailableChoices();
  CreatePrinterStatus();
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  // Returning false when the choices are unavailable keeps the focus already moved to the chars
  // edit.
  return available;
}

void CPageSetupDlg::OnDestroy() {
  m_pSupport.reset();
  m_pStatusBar.reset();
  m_choices = PaperChoices();
}

void CPageSetupDlg::ReadPaperChoices() {
  const std::optional<platform::DEVMODEA> mode =
      m_strDevice.IsEmpty() ? std::nullopt : ReadDeviceSettings(m_strDevice);
  if (!mode) {
    m_choices = BuiltInPaperChoices();
    return;
  }
  const CapabilityReader reader(m_strDevice, m_strPort, *mode);
  // Five separate lists are read; FillPaperChoices checks that their lengths agree before using
  // one index across them.
  m_choices.paperNames = reader.ReadNames(platform::DC_PAPERNAMES, platform::kPaperNameBytes);
  m_choices.paperIds = reader.Read<uint16_t>(platform::DC_PAPERS);
  m_choices.paperSizes = reader.Read<POINT>(platform::DC_PAPERSIZE);
  m_choices.binNames = reader.ReadNames(platform::DC_BINNAMES, platform::kBinNameBytes);
  m_choices.binIds = reader.Read<uint16_t>(platform::DC_BINS);
}

bool CPageSetupDlg::FillPaperChoices() {
  const size_t papers = m_choices.paperNames.size();
  // Names, IDs and sizes are indexed together, so mismatched counts make the paper data unusable
  // and the choices are disabled.
  if (m_choices.paperIds.size() != papers || m_choices.paperSizes.size() != papers) return false;
  PageSetupRecord& record = m_working.record;
  // An orientation outside the two known values is derived from the paper: 2100 wide by 2970 high
  // is portrait, while a square sheet counts as landscape.
  if (record.orientation != kOrientationPortrait && record.orientation != kOrientationLandscape)
    record.orientation = m_working.paper.PaperWidth < m_working.paper.PaperHeight
                             ? kOrientationPortrait
                             : kOrientationLandscape;
  const HWND paperCombo = Item(kPaperComboId);
  for (const std::string& name : m_choices.paperNames)
    if (Send(paperCombo, platform::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())) < 0)
      break;
  SelectWorkingPaper();

  const size_t bins = m_choices.binNames.size();
  // This check comes after the paper combo is filled and a paper is chosen, so an empty or uneven
  // bin list still leaves the paper set but disables the choices.
  if (bins == 0 || m_choices.binIds.size() != bins) return false;
  const HWND sourceCombo = Item(kPaperSourceComboId);
  // The first bin is selected when the record's source is not in the list.
  int selected = 0;
  for (size_t i = 0; i < bins; ++i) {
    Send(sourceCombo, platform::CB_ADDSTRING, 0,
         reinterpret_cast<LPARAM>(m_choices.binNames[i].c_str()));
    // paperSource is signed and the bin IDs are unsigned; the cast compares bit patterns, so -1
    // matches 65535.
    if (m_choices.binIds[i] == static_cast<uint16_t>(record.paperSource))
      selected = static_cast<int>(i);
  }
  Send(sourceCombo, platform::CB_SETCURSEL, static_cast<WPARAM>(selected));
  return true;
}

void CPageSetupDlg::SelectWorkingPaper() {
  if (m_choices.paperIds.empty()) return;
  PageSetupRecord& record = m_working.record;
  int index = -1;
  // paperId 0 means no known ID, so the paper is found by size, put into portrait order first
  // because TakePaper reads list sizes as portrait. For example, landscape at 2970 by 2100 is
  // looked up as 2100 by 2970.
  if (record.paperId == 0) {
    const bool portrait = record.orientation == kOrientationPortrait;
    const int32_t w = portrait ? m_working.paper.PaperWidth : m_working.paper.PaperHeight;
    const int32_t h = portrait ? m_working.paper.PaperHeight : m_working.paper.PaperWidth;
    index = FindPaper(w, h);
    if (index >= 0) TakePaper(index);
  } else {
    const auto found =
        std::find(m_choices.paperIds.begin(), m_choices.paperIds.end(), record.paperId);
    if (found != m_choices.paperIds.end())
      index = static_cast<int>(found - m_choices.paperIds.begin());
  }
  // When nothing matches, the first paper is taken, and its size replaces the working size.
  if (index < 0) {
    index = 0;
    TakePaper(index);
  }
  Send(Item(kPaperComboId), platform::CB_SETCURSEL, static_cast<WPARAM>(index));
}

int CPageSetupDlg::FindPaper(int32_t w, int32_t h) const {
  for (size_t i = 0; i < m_choices.paperSizes.size(); ++i) {
    const POINT& size = m_choices.paperSizes[i];
    if (SamePaperSize(size.x, size.y, w, h)) return static_cast<int>(i);
  }
  return -1;
}

// List sizes are portrait; landscape swaps them, so A4's {2100, 2970} becomes width 2970 and
// height 2100.
void CPageSetupDlg::TakePaper(int index) {
  const POINT& size = m_choices.paperSizes[static_cast<size_t>(index)];
  const bool landscape = m_working.record.orientation == kOrientationLandscape;
  m_working.record.paperId = m_choices.paperIds[static_cast<size_t>(index)];
  m_working.paper.PaperWidth = landscape ? size.y : size.x;
  m_working.paper.PaperHeight = landscape ? size.x : size.y;
}

// With no printer, the dialog's own DC measures the page. With a printer, FitPageSetup first
// adjusts the working record, then a printer DC is made. Both results stay 0 when no DC can be
// had, and the range setters turn that into a fixed value.
void CPageSetupDlg::Measure(int32_t& maxChars, int32_t& maxLines) {
  maxChars = 0;
  maxLines = 0;
  CPrinterInfo info;
  platform::HDC dc = nullptr;
  if (m_strDevice.IsEmpty()) {
    dc = platform::GetDC(m_hWnd);
  } else {
    if (info.Open(m_strDevice) == kPrinterOk) {
      info.FitPageSetup(m_working.record);
      info.Close();
    }
    dc = platform::CreateDCA(platform::kSpoolerDriver, m_strDevice, nullptr, nullptr);
  }
  if (dc == nullptr) return;
  info.SetDC(dc);
  info.SetPaper(m_working.paper);
  info.SetFont(m_working.font);
  maxChars = info.GetCharsPerLine();
  maxLines = info.GetLinesPerPage();
  // Each DC is freed the way it was obtained: GetDC pairs with ReleaseDC, and CreateDCA pairs with
  // DeleteDC.
  if (m_strDevice.IsEmpty()) {
    platform::ReleaseDC(m_hWnd, dc);
  } else {
    platform::DeleteDC(dc);
  }
}

// A line must hold a tab stop and each first-line or following-line indent plus the end indent.
// With TabSpace 4, Indent1 2, Indent2 6 and IndentEnd 1, the result is max(4, 3, 7) = 7.
int32_t CPageSetupDlg::MinimumChars() const {
  const PageSetupLayout& layout = m_working.layout;
  return std::max({static_cast<int32_t>(layout.TabSpace), layout.Indent1 + layout.IndentEnd,
                   layout.Indent2 + layout.IndentEnd});
}

void CPageSetupDlg::SetCharsRange(int32_t maxChars) {
  const int32_t lower = MinimumChars();
  // A measured maximum below 1 pins the range to the lower bound, shown with the fixed format. A
  // measured maximum from 1 up to below lower gives an upper below lower: with lower 7 and 5
  // measured, the range is 7 to 5.
  const int32_t upper = maxChars < 1 ? lower : maxChars;
  SetUpDownRange(Item(kCharsSpinId), lower, upper);
  const std::string text =
      lower == upper ? Formatted(kCharsFixedFormat, lower) : Formatted(kRangeFormat, lower, upper);
  platform::SetDlgItemText(m_hWnd, kCharsRangeId, text.c_str());
}

void CPageSetupDlg::SetLinesRange(int32_t lower, int32_t maxLines) {
  // Lines never go below 1, and an upper of 1 is shown as fixed.
  const int32_t upper = std::max(maxLines, 1);
  SetUpDownRange(Item(kLinesSpinId), lower, upper);
  const std::string text =
      upper == 1 ? Formatted(kLinesFixedFormat, upper) : Formatted(kRangeFormat, lower, upper);
  platform::SetDlgItemText(m_hWnd, kLinesRangeId, text.c_str());
}

void CPageSetupDlg::RenewRanges() {
  int32_t maxChars = 0;
  int32_t maxLines = 0;
  Measure(maxChars, maxLines);
  SetCharsRange(maxChars);
  // Keeps the lines lower bound already in the spin rather than resetting it to 1.
  SetLinesRange(GetUpDownRange(Item(kLinesSpinId)).lower, maxLines);
  for (const int spinId : {kCharsSpinId, kLinesSpinId}) {
    const HWND control = Item(spinId);
    const UpDownRange range = GetUpDownRange(control);
    const std::optional<int32_t> pos = GetUpDownPos(control);
    // A position that cannot be read, or that falls outside the new range, moves to the new
    // maximum: 80 characters when only 60 now fit becomes 60.
    if (!pos || *pos < range.lower || *pos > range.upper) SetUpDownPos(control, range.upper);
  }
}

void CPageSetupDlg::OnPaperOrOrientationChosen() {
  const auto selected = Send(Item(kPaperComboId), platform::CB_GETCURSEL);
  // Radio clicks arrive here too, so the orientation is read from the radios, and only a valid
  // combo selection updates the paper; the ranges are renewed either way.
  if (selected >= 0 && static_cast<size_t>(selected) < m_choices.paperIds.size()) {
    m_working.record.orientation =
        platform::IsDlgButtonChecked(m_hWnd, kPortraitRadioId) == platform::BST_CHECKED
            ? kOrientationPortrait
            : kOrientationLandscape;
    TakePaper(static_cast<int>(selected));
  }
  RenewRanges();
}

void CPageSetupDlg::ShowPagePictures(bool force) {
  const int16_t direction = m_working.font.Direction;
  if (force) g_shownDirection = -1;
  // The last direction is kept program-wide, so a call with the same direction sends nothing
  // unless forced; any non-zero Direction counts as vertical.
  if (direction == g_shownDirection) return;
  g_shownDirection = direction;
  const bool vertical = direction != 0;
  Send(Item(kPortraitPictureId), platform::STM_SETICON,
       vertical ? kPortraitVerticalIcon : kPortraitHorizontalIcon);
  Send(Item(kLandscapePictureId), platform::STM_SETICON,
       vertical ? kLandscapeVerticalIcon : kLandscapeHorizontalIcon);
}

void CPageSetupDlg::DisableUnavailableChoices() {
  for (const int id : {kPaperLabelId, kPaperComboId, kPaperSourceLabelId, kPaperSourceComboId,
                       kOrientationLabelId, kPortraitRadioId, kLandscapeRadioId})
    platform::EnableWindow(Item(id), false);
  platform::ShowWindow(Item(kPortraitPictureId), platform::SW_HIDE);
  platform::ShowWindow(Item(kLandscapePictureId), platform::SW_HIDE);
  // Focus goes to the chars edit, the first control that is still usable.
  GotoDlgCtrl(GetDlgItem(kCharsEditId));
}

void CPageSetupDlg::CreatePrinterStatus() {
  m_pStatusBar = std::make_unique<framework::CStatusBarCtrl>();
  // The bar is created with an empty rectangle; if creation fails, no text is set, and OnDestroy
  // still frees the object.
  if (!m_pStatusBar->Create(platform::WS_CHILD | platform::WS_VISIBLE, platform::RECT{}, this,
                            kPrinterStatusBarId))
    return;
  m_pStatusBar->SetSimple(true);
  framework::CString text(kNoPrinterStatus);
  if (!m_strDevice.IsEmpty())
    text.Format(kPrinterStatusFormat, static_cast<const char*>(m_strDevice));
  m_pStatusBar->SetText(text, static_cast<int>(platform::SB_SIMPLEID));
}

void CPageSetupDlg::ShowErrorAt(int id, const char* message) {
  // Focus moves to the control at fault before the message; the same text is passed as both
  // message arguments.
  GotoDlgCtrl(GetDlgItem(id));
  ShowDialogError(m_pSupport.get(), this, id, message, message);
}

bool CPageSetupDlg::ValidateSpin(int editId, int spinId, const char* missing, const char* range) {
  // A result of 0 is good, 1 or 2 means outside the spin range, and any other value is treated as
  // missing.
  const int result = m_pSupport->CheckNumberBySpin(editId, spinId);
  if (result == 0) return true;
  if (result == 1 || result == 2) {
    const UpDownRange bounds = GetUpDownRange(Item(spinId));
    // The bounds are ordered before formatting, because the chars range can have its upper below
    // its lower.
    ShowErrorAt(editId, Formatted(range, std::min(bounds.lower, bounds.upper),
                                  std::max(bounds.lower, bounds.upper))
                            .c_str());
  } else {
    ShowErrorAt(editId, missing);
  }
  return false;
}

bool CPageSetupDlg::ReadCount(int editId, uint16_t& count, const char* missing) {
  bool read = false;
  // Read as unsigned; text that is not a number, or a value of 0, is refused as missing.
  const uint32_t value = platform::GetDlgItemInt(m_hWnd, editId, &read, false);
  if (!read || value == 0) {
    ShowErrorAt(editId, missing);
    return false;
  }
  count = static_cast<uint16_t>(value);
  return true;
}

bool CPageSetupDlg::Validate() {
  // The spin checks need m_pSupport; without it, only the non-zero test below applies.
  if (m_pSupport != nullptr &&
      (!ValidateSpin(kCharsEditId, kCharsSpinId, kNoCharsMessage, kCharsRangeMessage) ||
       !ValidateSpin(kLinesEditId, kLinesSpinId, kNoLinesMessage, kLinesRangeMessage)))
    return false;
  // Only these reads store the typed counts into the working layout, so a refusal above leaves the
  // old counts in place.
  if (!ReadCount(kCharsEditId, m_working.layout.Chars, kNoCharsMessage) ||
      !ReadCount(kLinesEditId, m_working.layout.Lines, kNoLinesMessage))
    return false;
  PageSetupRecord& record = m_working.record;
  // Disabled choices keep the working record's values, so a dialog without usable printer data
  // never changes paper, source or orientation.
  if (platform::IsWindowEnabled(Item(kPortraitRadioId)))
    record.orientation =
        platform::IsDlgButtonChecked(m_hWnd, kPortraitRadioId) == platform::BST_CHECKED
            ? kOrientationPortrait
            : kOrientationLandscape;
  if (platform::IsWindowEnabled(Item(kPaperComboId))) {
    const auto paper = Send(Item(kPaperComboId), platform::CB_GETCURSEL);
    if (paper < 0 || static_cast<size_t>(paper) >= m_choices.paperIds.size()) {
      ShowErrorAt(kPaperComboId, kNoPaperMessage);
      return false;
    }
    TakePaper(static_cast<int>(paper));
  }
  const HWND sources = Item(kPaperSourceComboId);
  // The source is read only when its combo exists and is enabled; otherwise paperSource keeps its
  // value.
  if (sources != platform::kNoWindow && platform::IsWindowEnabled(sources)) {
    const auto source = Send(sources, platform::CB_GETCURSEL);
    if (source < 0 || static_cast<size_t>(source) >= m_choices.binIds.size()) {
      ShowErrorAt(kPaperSourceComboId, kNoSourceMessage);
      return false;
    }
    // The bin ID goes back into the signed field, the reverse of the comparison in
    // FillPaperChoices.
    record.paperSource = static_cast<int16_t>(m_choices.binIds[static_cast<size_t>(source)]);
  }
  return true;
}

void CPageSetupDlg::OnOK() {
  // The dialog ends only after Validate, so Run never copies back counts or choices that were
  // refused.
  if (Validate()) CDialog::OnOK();
}

void CPageSetupDlg::OnAdvanced() {
  // Validating first puts the typed counts and choices into m_working before the advanced dialog
  // reads it.
  if (!Validate()) return;
  const HWND lines = Item(kLinesSpinId);
  const int32_t minChars = GetUpDownRange(Item(kCharsSpinId)).lower;
  // Without a lines spin, the minimum falls back to 1.
  const int32_t minLines = lines != platform::kNoWindow ? GetUpDownRange(lines).lower : 1;
  CAdvancedPageSetupDlg advanced(this);
  advanced.SetCallback(m_callback);
  advanced.SetPrinterName(m_strDevice);
  // Only OK leads to a new match; cancel leaves the current paper choice as it was.
  if (advanced.Run(m_working.record, minChars, minLines) == platform::IDOK) RematchPaper();
}

// The advanced settings may have loaded another paper: it is found as it
// is, else turned, else the first paper in portrait is taken.
void CPageSetupDlg::RematchPaper() {
  PageSetupRecord& record = m_working.record;
  const bool landscape = record.orientation == kOrientationLandscape;
  // The working size is put into portrait order. For landscape at 2970 by 2100, the lookup is 2100
  // by 2970, then turned to 2970 by 2100 with the opposite orientation, and failing both, paper 0
  // in portrait is taken.
  const int32_t w = landscape ? m_working.paper.PaperHeight : m_working.paper.PaperWidth;
  const int32_t h = landscape ? m_working.paper.PaperWidth : m_working.paper.PaperHeight;
  int16_t orientation = landscape ? kOrientationLandscape : kOrientationPortrait;
  int index = FindPaper(w, h);
  if (index < 0) {
    index = FindPaper(h, w);
    orientation = landscape ? kOrientationPortrait : kOrientationLandscape;
  }
  if (index < 0) {
    index = 0;
    orientation = kOrientationPortrait;
  }
  const HWND paperCombo = Item(kPaperComboId);
  // The combo and radios are set before OnPaperOrOrientationChosen, which reads the paper back
  // from the combo and the orientation from the radios.
  if (Send(paperCombo, platform::CB_GETCURSEL) != index)
    Send(paperCombo, platform::CB_SETCURSEL, static_cast<WPARAM>(index));
  const int radio = orientation == kOrientationPortrait ? kPortraitRadioId : kLandscapeRadioId;
  if (platform::IsDlgButtonChecked(m_hWnd, radio) != platform::BST_CHECKED)
    platform::CheckRadioButton(m_hWnd, kPortraitRadioId, kLandscapeRadioId, radio);
  // With an absent or empty paper combo, nothing more happens, and the ranges and counts are not
  // refreshed.
  if (paperCombo == platform::kNoWindow || Send(paperCombo, platform::CB_GETCOUNT) <= 0) return;
  OnPaperOrOrientationChosen();
  // The counts are set after the ranges are renewed, because RenewRanges may have moved the spins
  // to their maximum.
  SetUpDownPos(Item(kCharsSpinId), m_working.layout.Chars);
  SetUpDownPos(Item(kLinesSpinId), m_working.layout.Lines);
  // Not forced, so the pictures change only when the advanced dialog changed the writing
  // direction.
  ShowPagePictures(false);
}
