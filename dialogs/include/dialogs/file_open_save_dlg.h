// The one object through which the program asks for a file to open, to
// save under a new name or to insert. It shows the dialog one of two
// ways, chosen once when it is made: the maker's file-dialog module
// ("ZEREVAD.DLL", found through the maker-wide `ZerevadDir`, its entry
// points bound by name at every call), or the common file dialog when the
// maker-wide `WinFileDlg` asks for it (per-user value first; only when it
// is missing the machine-wide one). Only one object may exist at a time:
// the state the common dialog's hook and the module's check function see
// is process-wide, cleared by every constructor and destructor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/common_dialog.h"
#include "platform/file_dialog_module.h"
#include "platform/module.h"
#include "platform/window_message.h"

// Option bits (SetOptions). In the module mode the whole word goes to the
// module; in the common-dialog mode they mean:
inline constexpr uint32_t kFileOptionMultiSelect = 0x1;
inline constexpr uint32_t kFileOptionCreatePrompt = 0x2;
inline constexpr uint32_t kFileOptionMustExist = 0x4;
inline constexpr uint32_t kFileOptionOverwritePrompt = 0x8;
// Refuses a file that exists; 0x2, 0x4 and 0x8 are then ignored.
inline constexpr uint32_t kFileOptionRefuseExisting = 0x10;
// Speaks "パス" when the user cancels.
inline constexpr uint32_t kFileOptionSpeakCancel = 0x200;

// Items of SetWindowText.
inline constexpr int kFileTextTitle = -1;
inline constexpr int kFileTextFolderLabel = 1;
inline constexpr int kFileTextNameLabel = 3;
inline constexpr int kFileTextTypeLabel = 4;
inline constexpr int kFileTextOk = 5;

// DoModal's answers besides IDOK and IDCANCEL.
inline constexpr int kFileDialogFailed = -1;
inline constexpr int kFileDialogOtherError = 3;

class CFileOpenSaveDlg {
 public:
  // Each string may be null; `filter` is "description|patterns|...||".
  CFileOpenSaveDlg(int open, const char* defaultExtension, const char* fileName, const char* folder,
                   const char* filter, platform::HWND owner);
  virtual ~CFileOpenSaveDlg();
  CFileOpenSaveDlg(const CFileOpenSaveDlg&) = delete;
  CFileOpenSaveDlg& operator=(const CFileOpenSaveDlg&) = delete;

  // Each answers the previous value.
  uint32_t SetOptions(uint32_t options);
  // 0 in the common-dialog mode.
  uint32_t SetLibraryStyle(uint32_t value);
  // 1 when the module took it; 0 in the common-dialog mode or without it.
  int SetCheckCallback(platform::file_dialog_module::FileCheckFn check);
  // Nonzero when taken.
  int SetWindowText(const char* text, int item);
  // A list such as ".bak||"; nonzero when taken.
  int SetRejectedExtensions(const char* list);
  // IDOK, IDCANCEL, kFileDialogFailed, kFileDialogOtherError (common
  // dialog), or the module's own answer.
  int DoModal();
  // The index-th chosen full path; empty when out of range.
  std::string GetPathName(int index) const;
  int GetSelectedCount() const;

  bool UsesCommonDialog() const { return commonDialog_; }

 private:
  int DoModalWithModule();
  int DoModalWithCommonDialog();
  void TakeCommonResult();
  void WaitForSilence() const;
  std::optional<uint32_t> GetModuleStyle(uint32_t item,
                                         platform::file_dialog_module::StyleRecord* style) const;
  int SetModuleStyle(const platform::file_dialog_module::StyleRecord& style) const;
  template <typename Fn>
  Fn Bind(const char* entryPoint) const {
    return dialog_ != nullptr ? module_.Bind<Fn>(entryPoint) : nullptr;
  }

  const bool commonDialog_;
  platform::Module module_;
  platform::file_dialog_module::DialogHandle dialog_ = nullptr;
  bool open_ = true;
  std::string defaultExtension_;
  std::string fileName_;
  std::string folder_;
  platform::HWND owner_ = platform::kNoWindow;
  std::optional<std::string> filter_;
  platform::OPENFILENAME ofn_;
  std::string title_;
  std::string resultFolder_;
  std::vector<std::string> names_;
  bool speakOnCancel_ = false;
};
