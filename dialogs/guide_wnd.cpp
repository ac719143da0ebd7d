/*
 * Shows a small yellow guide window just under a dialog control, holding a message of one or two
 * lines in red text inside a black frame. Create splits the message at its first line feed,
 * registers the window class when needed and creates a zero-size disabled child at the control's
 * lower-left corner. OnCreate then measures the text in the dialog's font and sizes the window,
 * and OnPaint draws the frame and the lines. DialogFont reads m_pParent, so Create sets it before
 * creating the window.
 */
#include "dialogs/guide_wnd.h"

#include "framework/dc.h"
#include "platform/gdi.h"

namespace {

using platform::RGB;

constexpr platform::COLORREF kGuideBackground = RGB(255, 255, 0);
constexpr platform::COLORREF kGuideFrame = RGB(0, 0, 0);
constexpr platform::COLORREF kGuideText = RGB(255, 0, 0);
// Where the text stands in the window, and what the window adds round it.
constexpr int32_t kTextLeft = 10;
constexpr int32_t kTextTop = 5;
constexpr int32_t kBelowControl = 2;
constexpr int32_t kWidthMargin = 20;
constexpr int32_t kOneLineMargin = 10;
// With a line height of 12, two lines give a height of 2*12+14 = 38, with the second line drawn
// from y = 21 to 33; one line gives 12+10 = 22.
constexpr int32_t kTwoLineMargin = 14;
constexpr int32_t kSecondLineGap = 9;

// The class is registered again after the window system was reset (tests).
bool RegisterGuideClass() {
  platform::WNDCLASS windowClass;
  // When the class is already registered, nothing more is done, so repeated Create calls register
  // it only once.
  if (platform::GetClassInfo(kGuideClassName, &windowClass)) return true;
  // The brush is static so that it lasts as long as the class registration that refers to it.
  static const platform::UniqueBrush background = platform::CreateSolidBrush(kGuideBackground);
  windowClass.style = platform::CS_HREDRAW | platform::CS_VREDRAW;
  windowClass.lpfnWndProc = &framework::FrameworkWndProc;
  windowClass.hbrBackground = background.get();
  windowClass.lpszClassName = kGuideClassName;
  return platform::RegisterClass(windowClass) != 0;
}

}  // namespace

bool CGuideWnd::Create(framework::CWnd* dialog, framework::CWnd* control, const char* message) {
  // Fails with no dialog, with no control, or when the class cannot be registered.
  if (dialog == nullptr || control == nullptr || !RegisterGuideClass()) return false;
  const framework::CString text(message);
  const int lineFeed = text.Find('\n');
  // Only the first line feed splits the text; everything after it, including any further line
  // feeds, goes into the second line.
  m_strLine1 = lineFeed < 0 ? text : text.Left(lineFeed);
  m_strLine2 = lineFeed < 0 ? framework::CString() : text.Mid(lineFeed + 1);
  m_pParent = dialog;
  platform::RECT place;
  platform::GetWindowRect(control->GetSafeHwnd(), &place);
  platform::POINT corner{place.left, place.bottom + kBelowControl};
  // The control's screen rectangle is turned into the dialog's client coordinates, which a child
  // window's position uses.
  platform::ScreenToClient(dialog->GetSafeHwnd(), &corner);
  // Zero size at creation; OnCreate sets the real size. WS_DISABLED keeps the window from taking
  // mouse and keyboard input.
  return CreateEx(0, kGuideClassName, kGuideWindowTitle,
                  platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_DISABLED,
                  platform::RECT{corner.x, corner.y, corner.x, corner.y}, dialog, 0);
}

platform::HFONT CGuideWnd::DialogFont() const {
  return reinterpret_cast<platform::HFONT>(
      platform::SendMessage(m_pParent->GetSafeHwnd(), platform::WM_GETFONT, 0, 0));
}

// The width follows the line with more bytes, which need not be the wider one.
int CGuideWnd::OnCreate(const platform::CREATESTRUCT*) {
  framework::CClientDC dc(this);
  dc.SelectObject(DialogFont());
  platform::TEXTMETRICA metrics;
  dc.GetTextMetrics(&metrics);
  const int32_t lineHeight = metrics.tmHeight;
  int32_t width = 0;
  int32_t height = 0;
  if (!m_strLine2.IsEmpty()) {
    const framework::CString& longer =
        m_strLine2.GetLength() > m_strLine1.GetLength() ? m_strLine2 : m_strLine1;
    width = dc.GetTextExtent(longer).cx + kWidthMargin;
    height = 2 * lineHeight + kTwoLineMargin;
    // m_nLine2Y is set only for two lines, and OnPaint reads it only then.
    m_nLine2Y = lineHeight + kSecondLineGap;
  } else {
    width = dc.GetTextExtent(m_strLine1).cx + kWidthMargin;
    height = lineHeight + kOneLineMargin;
  }
  // SWP_NOMOVE keeps the position Create chose and changes only the size.
  platform::SetWindowPos(m_hWnd, platform::kNoWindow, 0, 0, width, height,
                         platform::SWP_NOMOVE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE |
                             platform::SWP_SHOWWINDOW);
  return 0;
}

void CGuideWnd::OnPaint() {
  framework::CPaintDC dc(this);
  platform::RECT client;
  GetClientRect(&client);
  const platform::UniqueBrush frame = platform::CreateSolidBrush(kGuideFrame);
  // A one-pixel frame round the whole client area, drawn before the text.
  dc.FrameRect(client, frame.get());
  dc.SelectObject(DialogFont());
  dc.SetBkMode(platform::TRANSPARENT);
  dc.SetTextColor(kGuideText);
  dc.TextOut(kTextLeft, kTextTop, m_strLine1);
  if (!m_strLine2.IsEmpty()) dc.TextOut(kTextLeft, m_nLine2Y, m_strLine2);
}

// clang-format off
BEGIN_MESSAGE_MAP(CGuideWnd, framework::CWnd)
  framework::OnMessage<platform::WM_CREATE>(&CGuideWnd::OnCreate),
  framework::OnMessage<platform::WM_PAINT>(&CGuideWnd::OnPaint),
END_MESSAGE_MAP()
    // clang-format on
