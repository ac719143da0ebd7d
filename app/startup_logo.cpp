/*
 * Shows one borderless popup holding a bitmap of the product name, centred on the screen. current_
 * points at the logo on screen, so ShowLogo makes at most one and PreTranslateAppMessage knows
 * whether to act. A timer message, or a key or mouse-button press seen by PreTranslateAppMessage,
 * calls HideLogo to destroy the window. PostNcDestroy then deletes the object, whose destructor
 * clears current_ and frees the bitmap.
 */
#include "app/startup_logo.h"

#include "framework/message_decoders.h"
#include "framework/win_app.h"
#include "framework/wnd_class.h"
#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/ui_font.h"

using framework::CWnd;

namespace {

using platform::UINT;

// Mouse presses on the frame or client area and key presses; any of these hides the logo.
constexpr UINT kHidingMessages[] = {
    0x00A1,  // WM_NCLBUTTONDOWN
    0x00A4,  // WM_NCRBUTTONDOWN
    0x00A7,  // WM_NCMBUTTONDOWN
    platform::WM_KEYDOWN,
    platform::WM_SYSKEYDOWN,
    platform::WM_LBUTTONDOWN,
    platform::WM_RBUTTONDOWN,
    0x0207,  // WM_MBUTTONDOWN
};

// WS_POPUP | WS_VISIBLE
constexpr platform::DWORD kLogoStyle = 0x90000000;
constexpr platform::COLORREF kLogoPaper = 0xFFFFFF;
constexpr platform::COLORREF kLogoInk = 0x7F3F00;
constexpr int32_t kLogoPoints = 28;
constexpr char kLogoText[] = "Lexora\x87\x56";  // LexoraⅢ

// The logo as a bitmap of its own: the product name on white paper.
platform::HBITMAP DrawLogoBitmap() {
  // A screen-compatible memory context receives the drawing, and each Unique wrapper frees its
  // object on every return.
  platform::UniqueDC memory = platform::CreateCompatibleDC(nullptr);
  if (memory == nullptr) return nullptr;
  platform::UniqueBitmap bitmap = platform::CreateCompatibleBitmap(
      memory.get(), CStartupLogoWnd::kLogoWidth, CStartupLogoWnd::kLogoHeight);
  if (bitmap == nullptr) return nullptr;
  // The previous objects are selected back before returning, so the bitmap is free of the context;
  // release hands it to the caller.
  const platform::HBITMAP previous = platform::SelectObject(memory.get(), bitmap.get());
  const platform::RECT whole{0, 0, CStartupLogoWnd::kLogoWidth, CStartupLogoWnd::kLogoHeight};
  platform::UniqueBrush paper = platform::CreateSolidBrush(kLogoPaper);
  platform::FillRect(memory.get(), whole, paper.get());
  platform::UniqueFont font = platform::CreateUiFont(kLogoPoints);
  const platform::HFONT oldFont = platform::SelectObject(memory.get(), font.get());
  platform::SetBkMode(memory.get(), platform::TRANSPARENT);
  platform::SetTextColor(memory.get(), kLogoInk);
  platform::RECT line = whole;
  // The text starts a third of the way down and is centred across the width.
  line.top = CStartupLogoWnd::kLogoHeight / 3;
  platform::DrawTextA(memory.get(), kLogoText, -1, &line, platform::DT_CENTER);
  platform::SelectObject(memory.get(), oldFont);
  platform::SelectObject(memory.get(), previous);
  return bitmap.release();
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CStartupLogoWnd, CWnd)
  framework::OnMessage<platform::WM_CREATE>(&CStartupLogoWnd::OnCreate),
  framework::OnMessage<platform::WM_PAINT>(&CStartupLogoWnd::OnPaint),
  framework::OnMessage<platform::WM_TIMER>(&CStartupLogoWnd::OnTimer),
END_MESSAGE_MAP()
    // clang-format on

    void CStartupLogoWnd::EnableLogo(bool enable) {
  enabled_ = enable;
}

void CStartupLogoWnd::ShowLogo(framework::CWnd* mainFrame) {
  // A logo already on screen, or a disabled one, makes this a no-op.
  if (!enabled_ || current_ != nullptr) return;
  auto* logo = new CStartupLogoWnd;
  if (!logo->Create(mainFrame)) {
    delete logo;
    return;
  }
  logo->UpdateWindow();
}

bool CStartupLogoWnd::Create(framework::CWnd* owner) {
  bitmap_ = DrawLogoBitmap();
  if (bitmap_ == nullptr) return false;
  platform::BITMAP size;
  // The bitmap's size becomes the window's size.
  platform::GetObject(bitmap_, sizeof(size), &size);
  const char* className =
      framework::AfxRegisterWndClass(0, platform::LoadCursor(nullptr, platform::IDC_ARROW));
  // current_ is set before CreateEx and cleared again if creation fails.
  current_ = this;
  if (!CreateEx(0, className, "", kLogoStyle, {0, 0, size.bmWidth, size.bmHeight}, owner, 0)) {
    current_ = nullptr;
    return false;
  }
  return true;
}

CStartupLogoWnd::~CStartupLogoWnd() {
  // current_ is cleared only when it still points at this object.
  if (current_ == this) current_ = nullptr;
  if (bitmap_ != nullptr) platform::BitmapDeleter{}(bitmap_);
}

int CStartupLogoWnd::OnCreate(const platform::CREATESTRUCT* cs) {
  // Default handling runs first, and -1 aborts creation. The window is then centred: on a 1920 by
  // 1080 screen, a 400 by 200 logo goes to 760, 440.
  if (DefWindowProc(platform::WM_CREATE, 0, reinterpret_cast<platform::LPARAM>(cs)) == -1)
    return -1;
  // Centred on the desktop.
  const int32_t screenWidth = platform::GetSystemMetrics(platform::SM_CXSCREEN);
  const int32_t screenHeight = platform::GetSystemMetrics(platform::SM_CYSCREEN);
  platform::MoveWindow(m_hWnd, (screenWidth - cs->cx) / 2, (screenHeight - cs->cy) / 2, cs->cx,
                       cs->cy, false);
  return 0;
}

void CStartupLogoWnd::OnPaint() {
  platform::PAINTSTRUCT paint;
  const platform::HDC dc = platform::BeginPaint(m_hWnd, &paint);
  platform::UniqueDC memory = platform::CreateCompatibleDC(dc);
  // The bitmap is copied whole to the window's origin from a memory context and then deselected.
  const platform::HBITMAP previous = platform::SelectObject(memory.get(), bitmap_);
  platform::BITMAP size;
  platform::GetObject(bitmap_, sizeof(size), &size);
  platform::BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, memory.get(), 0, 0, platform::SRCCOPY);
  platform::SelectObject(memory.get(), previous);
  platform::EndPaint(m_hWnd, &paint);
}

void CStartupLogoWnd::OnTimer(platform::UINT_PTR) { HideLogo(); }

// The object owns itself and is deleted once its window is gone.
void CStartupLogoWnd::PostNcDestroy() { delete this; }

// Returns true only when a logo is up and the message is one of the hiding ones.
bool CStartupLogoWnd::PreTranslateAppMessage(const platform::MSG* msg) {
  if (current_ == nullptr) return false;
  for (const UINT hiding : kHidingMessages) {
    if (msg->message == hiding) {
      HideLogo();
      return true;
    }
  }
  return false;
}

void CStartupLogoWnd::HideLogo() {
  if (current_ == nullptr) return;
  // DestroyWindow ends with PostNcDestroy deleting the object, whose destructor clears current_;
  // the main window is then repainted at once where the logo was.
  current_->DestroyWindow();
  if (framework::CWinApp* app = framework::AfxGetApp();
      app != nullptr && app->m_pMainWnd != nullptr)
    app->m_pMainWnd->UpdateWindow();
}
