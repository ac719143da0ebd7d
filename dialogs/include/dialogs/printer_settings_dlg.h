// "プリンタの設定": the user chooses the printer the program prints to,
// hears where it is connected and whether it is the default printer or
// offline, and opens the printer's own properties; properties changed
// there are stored in that printer when the user confirms, and never in
// another one.
//
// CPrinterList lists the printers and reads one printer's information
// from the spooler.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/cstring.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"
#include "platform/spooler.h"

class CDlgControlSupport;

inline constexpr platform::UINT kPrinterSettingsTemplateId = 213;
inline constexpr int kPrinterComboId = 2082;
inline constexpr int kPrinterStatusId = 2083;
inline constexpr int kPrinterLocationId = 2084;
inline constexpr int kPrinterPropertiesButtonId = 2085;

const platform::DialogTemplate& PrinterSettingsTemplate();

class CPrinterList {
 public:
  // Appends the printers' names: their number, 0 for none, -1 on a
  // system that is neither Windows 9x nor NT. Windows 9x lists the local
  // printers but the hidden ones and "98FAX"; NT every local and
  // connected one.
  static int EnumPrinterNames(std::vector<framework::CString>& names);
  // The printer's information of that level as the spooler lays it out;
  // empty when the printer or level cannot be read.
  static std::vector<platform::BYTE> GetPrinterInfo(const char* name, platform::DWORD level);
  // Empty when unknown.
  static framework::CString GetPortName(const char* name);
  // The default printer the profile names, empty for none.
  static framework::CString GetDefaultPrinterName();
};

class CPrinterSettingsDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CPrinterSettingsDlg(framework::CWnd* parent = nullptr);
  ~CPrinterSettingsDlg() override;

  // Preselects the named printer (CP932; null: the default one). -1
  // without any printer, and no dialog; otherwise DoModal's answer.
  int Run(const char* name);
  // After IDOK.
  const framework::CString& GetPrinterName() const { return m_strName; }
  const framework::CString& GetPortName() const { return m_strPort; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();
  void OnPrinterChosen();
  void OnProperties();

  framework::CString SelectedName() const;
  void ShowStatus();
  // Drops the properties held unless they are the named printer's.
  void DropHeldUnlessFor(const framework::CString& name);

  std::vector<framework::CString> m_names;
  framework::CString m_strName;
  framework::CString m_strPort;
  // The edited properties: the printer's information (its DEVMODE inside)
  // and the printer they belong to.
  std::vector<platform::BYTE> m_heldInfo;
  framework::CString m_strHeldFor;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
