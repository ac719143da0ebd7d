// The common dialogs: GetOpenFileName and GetSaveFileName run the
// keyboard file chooser (file_chooser.h) from an OPENFILENAME, PrintDlg
// with PD_PRINTSETUP the print-setup dialog (print_setup_dialog.h) from a
// PRINTDLG.
//
// The result buffer holds the chosen path, or, for several files chosen
// with OFN_ALLOWMULTISELECT, the folder, a NUL, each name with its NUL
// and one more NUL; nFileOffset is where the (first) name starts. With
// OFN_ENABLEHOOK the hook is called with the chooser's own window: first
// WM_INITDIALOG (lParam the OPENFILENAME), then WM_NOTIFY with an
// OFNOTIFY for CDN_INITDONE, and for CDN_FILEOK once the result is in the
// buffer, where a nonzero answer keeps the chooser open. The hook may
// send the chooser CDM_SETCONTROLTEXT with a control's id.
#pragma once

#include <cstdint>

#include "platform/control_notify.h"
#include "platform/global_memory.h"
#include "platform/window_message.h"

namespace platform {

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

using LPOFNHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// lStructSize is one of the two sizes the system's callers pass: the
// structure without its last three fields, or all of it.
inline constexpr DWORD kOpenFileNameSizeShort = 76;
inline constexpr DWORD kOpenFileNameSizeFull = 88;

struct OPENFILENAME {
  DWORD lStructSize = 0;
  HWND hwndOwner = kNoWindow;
  // Pairs of description and patterns, each with its NUL, then one NUL.
  const char* lpstrFilter = nullptr;
  DWORD nFilterIndex = 0;
  // In: the first file name; out: the result. nMaxFile bytes.
  char* lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
  uint16_t nFileOffset = 0;
  uint16_t nFileExtension = 0;
  const char* lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  LPOFNHOOKPROC lpfnHook = nullptr;
  // The full structure's own fields.
  void* pvReserved = nullptr;
  DWORD dwReserved = 0;
  DWORD FlagsEx = 0;
};

struct OFNOTIFY {
  NMHDR hdr;
  OPENFILENAME* lpOFN = nullptr;
  char* pszFile = nullptr;
};

inline constexpr UINT CDN_FIRST = 0u - 601u;
inline constexpr UINT CDN_INITDONE = CDN_FIRST;
inline constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
// wParam a control's id, lParam its new CP932 text.
inline constexpr UINT CDM_SETCONTROLTEXT = WM_USER + 104;

// The print-setup dialog. hDevMode and hDevNames name the printer and
// the paper, source and orientation chosen first (kNullGlobal for the
// default printer's own); after OK they hold the choice: a DEVMODEA, and
// a DEVNAMES followed by the NUL-ended driver, device and port names its
// offsets point at. A block the caller gave is resized and reused, so its
// handle stays valid; one that does not hold what it should is not read.
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
// The size the system's callers pass.
inline constexpr DWORD kPrintDlgSize = 66;

struct PRINTDLG {
  DWORD lStructSize = 0;
  HWND hwndOwner = kNoWindow;
  HGLOBAL hDevMode = kNullGlobal;
  HGLOBAL hDevNames = kNullGlobal;
  DWORD Flags = 0;
};

// Offsets in characters from the start of the block.
struct DEVNAMES {
  uint16_t wDriverOffset = 0;
  uint16_t wDeviceOffset = 0;
  uint16_t wOutputOffset = 0;
  uint16_t wDefault = 0;
};
// wDefault: the chosen printer is the default one.
inline constexpr uint16_t DN_DEFAULTPRN = 0x0001;

// What CommDlgExtendedError answers after a dialog that failed; 0 after
// one the user cancelled.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
// A request for a dialog that is not built: PrintDlg without PD_PRINTSETUP.
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
inline constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
// There is no printer to choose.
inline constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
// The result did not fit: the buffer's first two bytes hold the size needed.
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

bool GetOpenFileName(OPENFILENAME* ofn);
bool GetSaveFileName(OPENFILENAME* ofn);
bool PrintDlg(PRINTDLG* pd);
// Why the last common dialog of the process failed.
DWORD CommDlgExtendedError();

}  // namespace platform
