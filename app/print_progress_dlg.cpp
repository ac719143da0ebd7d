#include "app/print_progress_dlg.h"

#include <cstdio>
#include <string_view>

#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/lxr_doc.h"
#include "app/main_frame.h"
#include "platform/button.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/static_control.h"
#include "platform/window.h"
#include "speech/speech_guide.h"
#include "views/page_setup.h"

namespace {

using framework::CString;
using platform::HWND;

constexpr int kBeepKind = 2;
constexpr int kBeepLength = 20;
// The pause before each page, in which the reader's beep is heard. A beep
// the reader did not sound (no speech server, no sound device) gets none:
// it would only hold the printing back.
constexpr uint32_t kPagePauseMs = 80;

// 印刷 開始
constexpr char kStartGuide[] = "\x88\xF3\x8D\xFC \x8A\x4A\x8E\x6E";
// 印刷 終わり %dd% %cp%
constexpr char kEndTemplate[] = "\x88\xF3\x8D\xFC \x8F\x49\x82\xED\x82\xE8 %dd% %cp%";
// 印刷 中止 %dd% %cp%
constexpr char kAbortTemplate[] = "\x88\xF3\x8D\xFC \x92\x86\x8E\x7E %dd% %cp%";
// [%d ページを印刷中　残り %d 部  ]
constexpr char kProgressForm[] =
    "%d \x83\x79\x81\x5B\x83\x57\x82\xF0\x88\xF3\x8D\xFC\x92\x86\x81\x40\x8E\x63\x82\xE8 %d "
    "\x95\x94  ";
// プリンタは選択されていません。
constexpr char kNoPrinter[] =
    "\x83\x76\x83\x8A\x83\x93\x83\x5E\x82\xCD\x91\x49\x91\xF0\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82"
    "\xDC\x82\xB9\x82\xF1\x81\x42";
// 接続されていません。
constexpr char kNoPort[] =
    "\x90\xDA\x91\xB1\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// 現在のプリンタ （ %1!s! ） では、 \n%2!s!\nに設定されている文書スタイルを印刷できません。
// \n\nページ設定でスタイルを変更するか、または \nプリンタの設定で使用プリンタを変更してください。
constexpr char kStyleNotPrintable[] =
    "\x8C\xBB\x8D\xDD\x82\xCC\x83\x76\x83\x8A\x83\x93\x83\x5E \x81\x69 %1!s! \x81\x6A "
    "\x82\xC5\x82\xCD\x81\x41 \n%2!s!\n\x82\xC9\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82"
    "\xE9\x95\xB6\x8F\x91\x83\x58\x83\x5E\x83\x43\x83\x8B\x82\xF0\x88\xF3\x8D\xFC\x82\xC5\x82\xAB"
    "\x82\xDC\x82\xB9\x82\xF1\x81\x42 \n\n\x83\x79\x81\x5B\x83\x57\x90\xDD\x92\xE8\x82\xC5\x83\x58"
    "\x83\x5E\x83\x43\x83\x8B\x82\xF0\x95\xCF\x8D\x58\x82\xB7\x82\xE9\x82\xA9\x81\x41\x82\xDC\x82"
    "\xBD\x82\xCD \n\x83\x76\x83\x8A\x83\x93\x83\x5E\x82\xCC\x90\xDD\x92\xE8\x82\xC5\x8E\x67\x97"
    "\x70\x83\x76\x83\x8A\x83\x93\x83\x5E\x82\xF0\x95\xCF\x8D\x58\x82\xB5\x82\xC4\x82\xAD\x82\xBE"
    "\x82\xB3\x82\xA2\x81\x42";
// 印刷エラー ( %1!d! ) \n以下のプリンタ情報が正しいか確認してください。 \n\nレクソラで使用する
// プリンタとして設定されている機種 \n%2!s! \n\nそのプリンタの接続ポート \n%3!s!
constexpr char kPrinterError[] =
    "\x88\xF3\x8D\xFC\x83\x47\x83\x89\x81\x5B ( %1!d! ) \n\x88\xC8\x89\xBA\x82\xCC\x83\x76\x83\x8A"
    "\x83\x93\x83\x5E\x8F\xEE\x95\xF1\x82\xAA\x90\xB3\x82\xB5\x82\xA2\x82\xA9\x8A\x6D\x94\x46\x82"
    "\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42 \n\n\x83\x8C\x83\x4E\x83\x5C\x83\x89\x82"
    "\xC5\x8E\x67\x97\x70\x82\xB7\x82\xE9\x83\x76\x83\x8A\x83\x93\x83\x5E\x82\xC6\x82\xB5\x82\xC4"
    "\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x8B\x40\x8E\xED \n%2!s! "
    "\n\n\x82\xBB\x82\xCC\x83\x76\x83\x8A\x83\x93\x83\x5E\x82\xCC\x90\xDA\x91\xB1\x83\x7C\x81\x5B"
    "\x83\x67 \n%3!s!";

CMainFrame* MainFrame() {
  CLxrApp* app = GetLxrApp();
  return app != nullptr ? app->GetMainFrame() : nullptr;
}

const char* OrDefault(const CString& text, const char* fallback) {
  return text.IsEmpty() ? fallback : text.GetString();
}

void SpeakInterrupting(const char* text) {
  SpeakTemplate(text, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
}

// The document stays open while its loop runs: the messages the loop
// takes may ask for it to close.
class PrintLoopOf {
 public:
  explicit PrintLoopOf(CLxrDoc& document) : document_(document) { document_.EnterPrintLoop(); }
  ~PrintLoopOf() { document_.LeavePrintLoop(); }
  PrintLoopOf(const PrintLoopOf&) = delete;
  PrintLoopOf& operator=(const PrintLoopOf&) = delete;

 private:
  CLxrDoc& document_;
};

}  // namespace

const platform::DialogTemplate& PrintProgressTemplate() {
  using platform::BS_DEFPUSHBUTTON, platform::IDCANCEL, platform::kButtonClass,
      platform::kStaticClass, platform::SS_LEFT, platform::WS_TABSTOP;
  // Named as the print command is, so that the reader says what the
  // window is as it appears.
  static const platform::DialogTemplate dialog{
      static_cast<int32_t>(kPrintProgressTemplateId),
      "印刷",
      180,
      64,
      "ＭＳ Ｐゴシック",
      platform::DialogTemplate::kDefaultDialogPoints,
      {
          {kPrintTitleId, kStaticClass, SS_LEFT, "", 10, 8, 160, 10},
          {kPrintProgressId, kStaticClass, SS_LEFT, "", 10, 24, 160, 10},
          {IDCANCEL, kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, "キャンセル", 65, 42, 50, 14},
      }};
  return dialog;
}

CPrintProgressDlg::CPrintProgressDlg() : CDialog(kPrintProgressTemplateId, nullptr) {}

void CPrintProgressDlg::OnCancel() { running_ = 0; }

// The document's title is there before the focus comes in, so that the
// window is read with it.
bool CPrintProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  platform::SetDlgItemText(m_hWnd, kPrintTitleId, title_.c_str());
  return true;
}

int CPrintProgressDlg::RunPrintLoop(CLxrDoc& document, int copies, int firstPage, int pageCount) {
  const PrintLoopOf loop(document);
  const bool registered = platform::RegisterDialogTemplate(PrintProgressTemplate());
  printedAll_ = false;
  CLxrSettings& settings = GetLxrDocHost().Settings();
  PageSetupBlocks setup;
  document.GetPageSetup(setup.record);
  // What the printer cannot take as it is (a page number placed for the
  // page before it was turned) is fitted and laid out before the job.
  const int changes = document.QueryPrinterPageSetup(settings.printerName, setup.record);
  if (changes > 0) document.ApplyPageSetup(setup.record, 1);
  // A printer that writes files puts the document's beside it, named
  // after it.
  const CString name =
      document.GetPathName().IsEmpty() ? document.GetTitle() : document.GetPathName();
  const int pages = changes < 0 ? changes
                                : document.StartPrintJob(document.HasSelection(),
                                                         settings.printerName, setup.record, name);
  if (pages < 0) {
    document.EndPrintJob();
    ReportPrinterError(pages, document.GetTitle());
    SpeakTemplate(GuideTemplate::kCompleted);
    return kPrintLoopNotStarted;
  }
  OpenWindow(registered ? document.GetTitle().GetString() : nullptr);
  running_ = 1;
  SpeakGuide(kStartGuide, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
  bool pageFailed = false;
  for (int copiesLeft = copies; running_ != 0 && copiesLeft > 0 && pages != 0 && !pageFailed;
       --copiesLeft) {
    int page = firstPage != 0 ? firstPage : 1;
    int left = firstPage != 0 ? pageCount : pages;
    while (left > 0 && running_ != 0) {
      ShowProgress(page, copiesLeft);
      platform::MSG waiting{};
      if (platform::PeekMessage(&waiting, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE)) {
        DispatchOne();
        continue;
      }
      if (GuideBeep(kBeepKind, kBeepLength) != 0) platform::Sleep(kPagePauseMs);
      // A page the printer did not take ends the job: what follows it
      // would not come out either, and the user is told so.
      if (document.PrintPage(page) != 0) {
        pageFailed = true;
        break;
      }
      DispatchOne();
      --left;
      ++page;
    }
  }
  // The job's end hands the document over: a printer gone by then has
  // printed nothing, whatever the pages answered.
  const bool delivered = document.EndPrintJob() == 0;
  if (pageFailed || !delivered) {
    running_ = 0;
    ReportPrinterError(kPrintFailed, document.GetTitle());
  }
  printedAll_ = running_ != 0;
  SpeakInterrupting(running_ != 0 ? kEndTemplate : kAbortTemplate);
  CloseWindow();
  running_ = 0;
  return kPrintLoopRan;
}

void CPrintProgressDlg::ReportPrinterError(int error, const char* title) {
  const CLxrSettings& settings = GetLxrDocHost().Settings();
  const char* printer = OrDefault(settings.printerName, kNoPrinter);
  CString text;
  if (error == kPrintSetupChanged) {
    text.FormatMessage(kStyleNotPrintable, {std::string_view(printer), std::string_view(title)});
  } else {
    text.FormatMessage(kPrinterError, {int64_t{error}, std::string_view(printer),
                                       std::string_view(OrDefault(settings.printerPort, kNoPort))});
  }
  ShowMessageText(text, nullptr, platform::MB_ICONERROR);
}

void CPrintProgressDlg::ShowProgress(int page, int copiesLeft) {
  if (m_hWnd == platform::kNoWindow) return;
  char text[64] = {};
  std::snprintf(text, sizeof(text), kProgressForm, page, copiesLeft);
  platform::SetDlgItemText(m_hWnd, kPrintProgressId, text);
}

void CPrintProgressDlg::DispatchOne() {
  platform::MSG msg{};
  if (!platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) return;
  if (m_hWnd != platform::kNoWindow && platform::IsDialogMessage(m_hWnd, &msg)) return;
  platform::TranslateMessage(&msg);
  platform::DispatchMessage(&msg);
}

void CPrintProgressDlg::OpenWindow(const char* title) {
  CMainFrame* frame = MainFrame();
  if (title == nullptr) return;
  title_ = title;
  if (!Create(kPrintProgressTemplateId, frame)) return;
  if (frame != nullptr) {
    platform::RECT outer{};
    platform::RECT own{};
    platform::GetWindowRect(frame->m_hWnd, &outer);
    platform::GetWindowRect(m_hWnd, &own);
    const int32_t width = own.right - own.left;
    const int32_t height = own.bottom - own.top;
    platform::MoveWindow(m_hWnd, outer.left + (outer.right - outer.left - width) / 2,
                         outer.top + (outer.bottom - outer.top - height) / 2, width, height, true);
    platform::EnableWindow(frame->m_hWnd, false);
  }
  platform::EnableWindow(m_hWnd, true);
}

void CPrintProgressDlg::CloseWindow() {
  if (CMainFrame* frame = MainFrame()) {
    platform::EnableWindow(frame->m_hWnd, true);
    platform::SetActiveWindow(frame->m_hWnd);
  }
  if (m_hWnd != platform::kNoWindow) DestroyWindow();
}
