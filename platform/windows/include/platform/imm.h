// Input contexts: what the input method keeps for the windows it types
// into. Every thread has a default context, made when first asked for,
// that all its windows share unless another context is associated with
// them: the input method opened for the main window is open in the
// dialog the user types into next. A window associated with no context
// takes no input method. A context is open while the input method
// converts the keys typed into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/windef.h"
#include "platform/window_message.h"

namespace platform {

using HIMC = uint32_t;
inline constexpr HIMC kNoInputContext = 0;

inline constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;
inline constexpr UINT WM_IME_SETCONTEXT = 0x0281;
inline constexpr UINT WM_IME_NOTIFY = 0x0282;
inline constexpr UINT WM_IME_REQUEST = 0x0288;

// The key of a key message that the input method took.
inline constexpr uint8_t VK_PROCESSKEY = 0xE5;

// WM_IME_NOTIFY codes; a candidate code's lParam has bit N for list N.
inline constexpr WPARAM IMN_CLOSESTATUSWINDOW = 0x0001;
inline constexpr WPARAM IMN_CHANGECANDIDATE = 0x0003;
inline constexpr WPARAM IMN_CLOSECANDIDATE = 0x0004;
inline constexpr WPARAM IMN_OPENCANDIDATE = 0x0005;
inline constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
inline constexpr WPARAM IMN_SETCOMPOSITIONWINDOW = 0x000B;

// WM_IME_SETCONTEXT (wParam 1 for the window gaining the focus, 0 for the
// one losing it, while an input method is installed): the input method
// draws its own composition window while the window leaves this bit set.
inline constexpr LPARAM ISC_SHOWUICOMPOSITIONWINDOW = LPARAM{1} << 31;
// What a window gaining or losing the focus is offered: every window the
// input method may draw.
inline constexpr LPARAM ISC_SHOWUIALL = 0xC000000F;
// WM_IME_REQUEST: the input method asks the window for the text to
// reconvert, first with lParam 0 for the size of the block, then with the
// block to fill; the window answers with a RECONVERTSTRING whose text is
// UTF-16 (lengths in units, offsets in bytes), or 0 when it offers none.
inline constexpr WPARAM IMR_RECONVERTSTRING = 0x0004;

// The parts of a composition (ImmGetCompositionStringA, the lParam of
// WM_IME_COMPOSITION).
inline constexpr DWORD GCS_COMPREADSTR = 0x0001;
inline constexpr DWORD GCS_COMPREADATTR = 0x0002;
inline constexpr DWORD GCS_COMPREADCLAUSE = 0x0004;
inline constexpr DWORD GCS_COMPSTR = 0x0008;
inline constexpr DWORD GCS_COMPATTR = 0x0010;
inline constexpr DWORD GCS_COMPCLAUSE = 0x0020;
inline constexpr DWORD GCS_CURSORPOS = 0x0080;
inline constexpr DWORD GCS_DELTASTART = 0x0100;
inline constexpr DWORD GCS_RESULTREADSTR = 0x0200;
inline constexpr DWORD GCS_RESULTSTR = 0x0800;

// One attribute byte per byte of the composition string.
inline constexpr uint8_t ATTR_INPUT = 0;
inline constexpr uint8_t ATTR_TARGET_CONVERTED = 1;
inline constexpr uint8_t ATTR_CONVERTED = 2;
inline constexpr uint8_t ATTR_TARGET_NOTCONVERTED = 3;

inline constexpr int32_t IMM_ERROR_NODATA = -1;
inline constexpr int32_t IMM_ERROR_GENERAL = -2;

// ImmNotifyIME.
inline constexpr DWORD NI_OPENCANDIDATE = 0x0010;
inline constexpr DWORD NI_CLOSECANDIDATE = 0x0011;
inline constexpr DWORD NI_SELECTCANDIDATESTR = 0x0012;
inline constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
inline constexpr DWORD CPS_COMPLETE = 0x0001;
inline constexpr DWORD CPS_CONVERT = 0x0002;
inline constexpr DWORD CPS_REVERT = 0x0003;
inline constexpr DWORD CPS_CANCEL = 0x0004;

// ImmSetCompositionStringA.
inline constexpr DWORD SCS_SETSTR = GCS_COMPREADSTR | GCS_COMPSTR;
inline constexpr DWORD SCS_CHANGEATTR = GCS_COMPREADATTR | GCS_COMPATTR;
// With a RECONVERTSTRING block: whether the input method would reconvert
// its text, and reconverting it.
inline constexpr DWORD SCS_SETRECONVERTSTRING = 0x00010000;
inline constexpr DWORD SCS_QUERYRECONVERTSTRING = 0x00020000;

// The text to reconvert, in CP932, `dwStrLen` bytes at `dwStrOffset` from
// the block's start; the part to convert is `dwCompStrLen` bytes at
// `dwCompStrOffset` from the text's start.
struct RECONVERTSTRING {
  DWORD dwSize = 0;
  DWORD dwVersion = 0;
  DWORD dwStrLen = 0;
  DWORD dwStrOffset = 0;
  DWORD dwCompStrLen = 0;
  DWORD dwCompStrOffset = 0;
  DWORD dwTargetStrLen = 0;
  DWORD dwTargetStrOffset = 0;
};

// ImmGetProperty.
inline constexpr DWORD IGP_PROPERTY = 0x0004;
inline constexpr DWORD IGP_SETCOMPSTR = 0x0018;
inline constexpr DWORD SCS_CAP_COMPSTR = 0x0001;
inline constexpr DWORD SCS_CAP_SETRECONVERTSTRING = 0x0004;

// Composition and candidate window forms.
inline constexpr DWORD CFS_DEFAULT = 0x0000;
inline constexpr DWORD CFS_POINT = 0x0002;
inline constexpr DWORD CFS_FORCE_POSITION = 0x0020;
inline constexpr DWORD CFS_CANDIDATEPOS = 0x0040;
inline constexpr DWORD kCandidateLists = 4;

struct COMPOSITIONFORM {
  DWORD dwStyle = CFS_DEFAULT;
  POINT ptCurrentPos;
  RECT rcArea;
};

struct CANDIDATEFORM {
  DWORD dwIndex = 0;
  DWORD dwStyle = CFS_DEFAULT;
  POINT ptCurrentPos;
  RECT rcArea;
};

// The header of ImmGetCandidateListA's answer: dwCount offsets of the
// NUL-terminated entries (from the list's start) follow it.
struct CANDIDATELIST {
  DWORD dwSize = 0;
  DWORD dwStyle = 0;
  DWORD dwCount = 0;
  DWORD dwSelection = 0;
  DWORD dwPageStart = 0;
  DWORD dwPageSize = 0;
  DWORD dwOffset[1] = {};
};
inline constexpr DWORD kCandidateListHeaderBytes = 24;
inline constexpr DWORD IME_CAND_READ = 0x0001;

// A context that no window uses until it is associated with one.
HIMC ImmCreateContext();
// False for a context that does not exist or is a thread's default;
// windows associated with it are left with none.
bool ImmDestroyContext(HIMC context);

// The context of the window: the one associated with it, else its
// thread's default; 0 for no window or one associated with no context. Each one asked for is
// handed back with ImmReleaseContext.
HIMC ImmGetContext(HWND window);
bool ImmReleaseContext(HWND window, HIMC context);
// Gives the window the context (0: none) and answers the one it had;
// 0 and no change for no window or a context that does not exist.
HIMC ImmAssociateContext(HWND window, HIMC context);

bool ImmGetOpenStatus(HIMC context);
// A change tells the window the context was last asked for by
// (WM_IME_NOTIFY, IMN_SETOPENSTATUS). False for no context.
bool ImmSetOpenStatus(HIMC context, bool open);

// ---- The composition ------------------------------------------------------

// The part asked for (GCS_*) copied into `buffer` when `bytes` is not 0:
// the bytes copied, or for bytes 0 the bytes the part holds. Clauses are
// DWORD byte offsets, the first 0 and the last the string's length.
// GCS_CURSORPOS and GCS_DELTASTART answer their value. IMM_ERROR_NODATA
// for no context, IMM_ERROR_GENERAL for a part it does not know.
int32_t ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD bytes);
// SCS_SETSTR (composition, then reading) or SCS_CHANGEATTR (attributes,
// then reading attributes) handed to the input method. For
// SCS_QUERYRECONVERTSTRING and SCS_SETRECONVERTSTRING the composition is
// a RECONVERTSTRING block of `compositionBytes`; the input method is
// handed the part it names to convert, and a block whose parts lie
// outside it is refused.
bool ImmSetCompositionStringA(HIMC context, DWORD index, const void* composition,
                              DWORD compositionBytes, const void* reading, DWORD readingBytes);
// NI_COMPOSITIONSTR with a CPS_* value, NI_OPENCANDIDATE and
// NI_CLOSECANDIDATE (list `index`), NI_SELECTCANDIDATESTR (list `index`,
// entry `value`), handed to the input method.
bool ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
// The list as a CANDIDATELIST block, or for bytes 0 its size; 0 while it
// is not open.
DWORD ImmGetCandidateListA(HIMC context, DWORD index, CANDIDATELIST* list, DWORD bytes);
bool ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);
bool ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM* form);
bool ImmSetCompositionFontA(HIMC context, const LOGFONTA* font);
bool ImmGetCompositionFontA(HIMC context, LOGFONTA* font);
bool ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);
bool ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form);
// The key the input method took for the window's last VK_PROCESSKEY.
UINT ImmGetVirtualKey(HWND window);

// Forgets the associations of a window that goes; the last window of a
// thread to go takes the thread's default context with it.
void ReleaseInputContextsOf(HWND window);

}  // namespace platform
