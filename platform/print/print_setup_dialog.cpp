/*
 * Runs the print-setup dialog. Run takes the spooler's printers and the profile's default name,
 * then runs the modal dialog with itself as its parameter. Proc stores that pointer on
 * WM_INITDIALOG and forwards every later message to Handle. Every mode shown passes through
 * DocumentPropertiesA (Taken), so the controls offer only what the current printer takes. mode_
 * keeps that taken mode, which supplies the selections and a user size's width and length.
 * Changing printer reads the controls (Chosen) before switching. OK stores the printer, whether it
 * is the profile's default, and the mode the final printer takes.
 */
#include "platform/print_setup_dialog.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/control_notify.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/sjis.h"
#include "platform/static_control.h"
#include "platform/window.h"

namespace platform {

namespace {

// WS_GROUP marks the first control of a group that the arrow keys move within; WS_TABSTOP lets Tab
// stop on it.
constexpr DWORD kTab = WS_TABSTOP;
constexpr DWORD kGroupTab = WS_GROUP | WS_TABSTOP;
// What the profile answers when it names no default printer.
constexpr char kNoDevice[] = ",,,";
// A longer profile string is cut to 255 bytes plus the NUL.
constexpr DWORD kDeviceBytes = 256;

// The desktop's template store starts without the dialog's; the first
// dialog shown on it puts it there.
void RegisterTemplate() {
  // Checked first so that every later run finds the template already registered and adds it only
  // once.
  if (FindDialogTemplate(kPrintSetupTemplate) == nullptr)
    RegisterDialogTemplate(PrintSetupTemplate());
}

// A string that cannot be converted becomes empty rather than failing.
std::string Cp932(const char* utf8) { return Utf8ToSjis(utf8).value_or(std::string()); }

// The name the profile gives the default printer, before its first ','.
std::string DefaultPrinterName() {
  std::array<char, kDeviceBytes> device{};
  GetProfileStringA("windows", "device", kNoDevice, device.data(), kDeviceBytes);
  const std::string text = device.data();
  // With no comma, find answers npos and substr keeps the whole text.
  return text.substr(0, text.find(','));
}

// What the user calls a paper source.
std::string BinName(WORD id) {
  if (id == DMBIN_AUTO) return Cp932("自動選択");
  return Cp932("トレイ ") + std::to_string(id);
}

// The fields a choice in the dialog sets.
DEVMODEA ChoiceMode(int16_t paper, int16_t source, int16_t orientation) {
  DEVMODEA mode;
  mode.dmFields = DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_ORIENTATION;
  mode.dmPaperSize = paper;
  mode.dmDefaultSource = source;
  mode.dmOrientation = orientation;
  return mode;
}

// One run of the dialog.
class PrintSetup {
 public:
  // The dialog holds a reference to the request, so it must not outlive it; RunPrintSetup keeps it
  // to one call.
  explicit PrintSetup(const PrintSetupRequest& request) : request_(request) {}

  PrintSetupResult Run();

 private:
  static intptr_t Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  intptr_t Handle(UINT message, WPARAM wParam);
  void OnInit();
  void OnOk();
  void OnPrinterChosen();
  // Shows the printer's papers, sources and orientation for `wanted`, as
  // far as the printer takes it.
  void Show(const DEVMODEA& wanted);
  void FillPapers();
  void FillSources();
  // The paper, source and orientation as the controls show them, the
  // user size's own width and length kept.
  DEVMODEA Chosen() const;
  // The wanted mode as the current printer takes it.
  DEVMODEA Taken(const DEVMODEA& wanted) const;
  static void AddItem(HWND combo, const std::string& text, LPARAM data, bool selected);
  static LPARAM SelectedData(HWND combo);
  HWND Item(int32_t id) const { return GetDlgItem(dialog_, id); }
  // Valid because Run returns before the dialog whenever the printer list is empty.
  const PrinterModel& Printer() const { return printers_[printer_]; }

  const PrintSetupRequest& request_;
  HWND dialog_ = kNoWindow;
  std::vector<PrinterModel> printers_;
  // Index into printers_, and also the item data of each entry in the printer list.
  size_t printer_ = 0;
  std::string defaultName_;
  DEVMODEA mode_;
  PrintSetupResult result_;
};

// With no printers the answer is -1 and no dialog is made.
PrintSetupResult PrintSetup::Run() {
  printers_ = CurrentPrinters();
  if (printers_.empty()) {
    result_.answer = -1;
    return result_;
  }
  RegisterTemplate();
  defaultName_ = DefaultPrinterName();
  const intptr_t answer = DialogBoxParam(kPrintSetupTemplate, request_.owner, &PrintSetup::Proc,
                                         reinterpret_cast<LPARAM>(this));
  // IDOK stays IDOK, a negative answer (the dialog could not be made) becomes -1, and anything
  // else counts as a cancel.
  result_.answer = answer == IDOK ? IDOK : answer < 0 ? -1 : IDCANCEL;
  return result_;
}

// dialog_ is set before Handle runs, so OnInit can reach the controls. Messages that arrive before
// WM_INITDIALOG find no pointer and answer 0.
intptr_t PrintSetup::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
    reinterpret_cast<PrintSetup*>(lParam)->dialog_ = dialog;
  }
  auto* setup = reinterpret_cast<PrintSetup*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
  return setup != nullptr ? setup->Handle(message, wParam) : 0;
}

intptr_t PrintSetup::Handle(UINT message, WPARAM wParam) {
  if (message == WM_INITDIALOG) {
    OnInit();
    return 1;
  }
  // Every command is answered as handled, but only a click on OK or Cancel, or a new printer
  // selection, acts.
  if (message != WM_COMMAND) return 0;
  const UINT code = NotifyCodeOf(wParam);
  switch (CommandIdOf(wParam)) {
    case IDOK:
      if (code == BN_CLICKED) OnOk();
      return 1;
    case IDCANCEL:
      if (code == BN_CLICKED) EndDialog(dialog_, IDCANCEL);
      return 1;
    case kPrintSetupPrinter:
      if (code == CBN_SELCHANGE) OnPrinterChosen();
      return 1;
    default:
      return 1;
  }
}

// The request's printer is used if listed, else the profile's default, else the first printer.
void PrintSetup::OnInit() {
  const auto named = [this](const std::string& name) {
    return std::find_if(printers_.begin(), printers_.end(),
                        [&name](const PrinterModel& p) { return p.name == name; });
  };
  auto chosen = named(request_.printer);
  if (chosen == printers_.end()) chosen = named(defaultName_);
  printer_ = chosen != printers_.end() ? static_cast<size_t>(chosen - printers_.begin()) : 0;
  const HWND printers = Item(kPrintSetupPrinter);
  for (size_t i = 0; i < printers_.size(); ++i)
    AddItem(printers, printers_[i].name, static_cast<LPARAM>(i), i == printer_);
  // The list is still filled so it shows the one printer, but it cannot be changed.
  if (request_.onlyThisPrinter) EnableWindow(printers, false);
  DEVMODEA wanted;
  if (request_.mode) {
    wanted = *request_.mode;
  } else {
    DocumentPropertiesA(dialog_, 0, Printer().name.c_str(), &wanted, nullptr, DM_OUT_BUFFER);
  }
  Show(wanted);
}

// The controls are read before printer_ changes. At that point they still show the old printer's
// choices, and mode_ still holds any user size's width and length. A missing selection (CB_ERR)
// changes nothing.
void PrintSetup::OnPrinterChosen() {
  const DEVMODEA wanted = Chosen();
  const LPARAM index = SelectedData(Item(kPrintSetupPrinter));
  if (index < 0 || static_cast<size_t>(index) >= printers_.size()) return;
  printer_ = static_cast<size_t>(index);
  Show(wanted);
}

// When the printer rejects the mode outright, its default mode is shown instead.
DEVMODEA PrintSetup::Taken(const DEVMODEA& wanted) const {
  DEVMODEA taken;
  if (DocumentPropertiesA(dialog_, 0, Printer().name.c_str(), &taken, &wanted,
                          DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK) {
    DocumentPropertiesA(dialog_, 0, Printer().name.c_str(), &taken, nullptr, DM_OUT_BUFFER);
  }
  return taken;
}

void PrintSetup::Show(const DEVMODEA& wanted) {
  // mode_ is set first because FillPapers and FillSources select the items it names.
  mode_ = Taken(wanted);
  SetDlgItemText(dialog_, kPrintSetupWhere, Printer().port.c_str());
  FillPapers();
  FillSources();
  const bool landscape = mode_.dmOrientation == DMORIENT_LANDSCAPE;
  CheckRadioButton(dialog_, kPrintSetupPortrait, kPrintSetupLandscape,
                   landscape ? kPrintSetupLandscape : kPrintSetupPortrait);
  EnableWindow(Item(kPrintSetupLandscape), Printer().turnsPaper);
}

void PrintSetup::FillPapers() {
  const HWND papers = Item(kPrintSetupPaper);
  SendMessage(papers, CB_RESETCONTENT, 0, 0);
  for (const PaperForm& paper : Printer().papers) {
    const bool selected = paper.id == static_cast<WORD>(mode_.dmPaperSize);
    // A size of the user's own is offered only where it was chosen
    // before, since only then is its width and length known.
    if (paper.id == DMPAPER_USER && !selected) continue;
    AddItem(papers, paper.name, paper.id, selected);
  }
}

void PrintSetup::FillSources() {
  const HWND sources = Item(kPrintSetupSource);
  SendMessage(sources, CB_RESETCONTENT, 0, 0);
  // If no bin matches the mode's source, nothing is selected, and Chosen then falls back to mode_.
  for (const PaperBin& bin : Printer().bins)
    AddItem(sources, BinName(bin.id), bin.id, bin.id == static_cast<WORD>(mode_.dmDefaultSource));
}

void PrintSetup::AddItem(HWND combo, const std::string& text, LPARAM data, bool selected) {
  const LRESULT index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // A failed add (a negative index) is skipped, so no data or selection lands on a wrong item.
  if (index < 0) return;
  SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
  if (selected) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Answers CB_ERR (negative) when nothing is selected, and callers test for values below 0.
LPARAM PrintSetup::SelectedData(HWND combo) {
  const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return CB_ERR;
  return SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

DEVMODEA PrintSetup::Chosen() const {
  const LPARAM paper = SelectedData(Item(kPrintSetupPaper));
  const LPARAM source = SelectedData(Item(kPrintSetupSource));
  // An empty paper or source list falls back to mode_. For example, a user size of 1000 by 1500
  // taken earlier keeps those dimensions below.
  DEVMODEA chosen = ChoiceMode(paper >= 0 ? static_cast<int16_t>(paper) : mode_.dmPaperSize,
                               source >= 0 ? static_cast<int16_t>(source) : mode_.dmDefaultSource,
                               IsDlgButtonChecked(dialog_, kPrintSetupLandscape) == BST_CHECKED
                                   ? DMORIENT_LANDSCAPE
                                   : DMORIENT_PORTRAIT);
  if (chosen.dmPaperSize == static_cast<int16_t>(DMPAPER_USER)) {
    chosen.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    chosen.dmPaperWidth = mode_.dmPaperWidth;
    chosen.dmPaperLength = mode_.dmPaperLength;
  }
  return chosen;
}

void PrintSetup::OnOk() {
  // The mode is passed through Taken once more, against the printer finally chosen.
  result_.printer = Printer();
  result_.isDefault = Printer().name == defaultName_;
  result_.mode = Taken(Chosen());
  EndDialog(dialog_, IDOK);
}

}  // namespace

// Ampersands in the labels mark access keys, and SS_NOPREFIX shows the port exactly as written.
// The two radio buttons share the group the portrait button starts.
DialogTemplate PrintSetupTemplate() {
  return DialogTemplate{
      kPrintSetupTemplate,
      "印刷の設定",
      260,
      130,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {{IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "プリンタ", 7, 4, 246, 44},
       {IDC_STATIC, kStaticClass, SS_LEFT, "プリンタ名(&N):", 14, 18, 60, 10},
       {kPrintSetupPrinter, kComboBoxClass, CBS_DROPDOWNLIST | kGroupTab, "", 78, 16, 168, 80},
       {IDC_STATIC, kStaticClass, SS_LEFT, "場所:", 14, 32, 60, 10},
       {kPrintSetupWhere, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 78, 32, 168, 10},
       {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "用紙", 7, 52, 160, 48},
       {IDC_STATIC, kStaticClass, SS_LEFT, "サイズ(&Z):", 14, 66, 50, 10},
       {kPrintSetupPaper, kComboBoxClass, CBS_DROPDOWNLIST | kGroupTab, "", 66, 64, 94, 80},
       {IDC_STATIC, kStaticClass, SS_LEFT, "給紙方法(&S):", 14, 82, 50, 10},
       {kPrintSetupSource, kComboBoxClass, CBS_DROPDOWNLIST | kGroupTab, "", 66, 80, 94, 80},
       {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "印刷の向き", 173, 52, 80, 48},
       {kPrintSetupPortrait, kButtonClass, BS_AUTORADIOBUTTON | kGroupTab, "縦(&O)", 180, 66, 66,
        10},
       {kPrintSetupLandscape, kButtonClass, BS_AUTORADIOBUTTON, "横(&A)", 180, 82, 66, 10},
       {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "OK", 142, 108, 52, 14},
       {IDCANCEL, kButtonClass, BS_PUSHBUTTON | kTab, "キャンセル", 200, 108, 52, 14}}};
}

PrintSetupResult RunPrintSetup(const PrintSetupRequest& request) {
  return PrintSetup(request).Run();
}

}  // namespace platform
