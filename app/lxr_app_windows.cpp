// The document-window operations of the application object: new, open
// (through the file dialog, or a path given), open from the history,
// finding a document already open, the removable drive, and the menu texts
// that double as dialog titles.
#include <string>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/main_frame.h"
#include "app/open_filters.h"
#include "app/reg_string_list.h"
#include "app/texts.h"
#include "dialogs/doc_list_dlg.h"
#include "dialogs/file_open_save_dlg.h"
#include "dialogs/page_setup_dlg.h"
#include "framework/doc_template.h"
#include "framework/message_box.h"
#include "framework/resource_strings.h"
#include "framework/view.h"
#include "platform/menu.h"
#include "platform/menu_window.h"
#include "platform/message_box.h"
#include "platform/paint.h"
#include "platform/paths.h"
#include "views/wp_doc.h"

namespace {

using framework::CString;
using platform::UINT;

// Ids of message resources shown through ShowMessageId; kMsgHistoryRemove is instead read as raw
// text so that its placeholder can be filled in.
constexpr UINT kMsgEmptyHistory = 1024;
constexpr UINT kMsgNoFloppy = 1025;
constexpr UINT kMsgInsertDisk = 1026;
constexpr UINT kMsgOpenElsewhere = 1028;
constexpr UINT kMsgOpenHere = 1029;
constexpr UINT kMsgHistoryRemove = 291;
// Each root such as "A:\" takes 4 bytes with its null, so 26 drives need 104 bytes plus the list's
// final null, 105 in all, which fits in 108.
constexpr int kFloppyDriveBuffer = 108;
constexpr int kDriveRootBytes = 4;
// The first-argument insert of a FormatMessage-style string, which is replaced here by plain text
// substitution.
constexpr char kMessagePlaceholder[] = "%1!s!";
// 読込ファイル名
constexpr char kOpenNameLabel[] = "\x93\xC7\x8D\x9E\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC";
// 読込 実行
constexpr char kHistoryOkText[] = "\x93\xC7\x8D\x9E \x8E\xC0\x8D\x73";
// A backup is never opened by mistake for the document it was taken from.
constexpr char kRefusedOpenExtensions[] = ".bak||";

// An id that has no string resource gives an empty string rather than a null.
std::string StringOf(UINT id) {
  const std::string* text = framework::FindString(id);
  return text != nullptr ? *text : std::string();
}

// ASCII letters compared without case, double-byte characters byte for
// byte, as the file system compares names.
bool SameNameNoCase(std::string_view a, std::string_view b) {
  // Byte lengths must match first; b's characters are then stepped through with the lengths
  // measured in a.
  if (a.size() != b.size()) return false;
  for (size_t at = 0; at < a.size();) {
    // Walking by whole characters keeps a trail byte that happens to equal an ASCII letter from
    // being folded, so "ABC.TXT" matches "abc.txt" while two double-byte names must match exactly.
    const size_t length = platform::CharLengthAt(a, at);
    if (length == 1) {
      if (std::tolower(static_cast<unsigned char>(a[at])) !=
          std::tolower(static_cast<unsigned char>(b[at])))
        return false;
    } else if (a.substr(at, length) != b.substr(at, length)) {
      return false;
    }
    at += length;
  }
  return true;
}

CString DocumentName(framework::CDocument& document) {
  // An unsaved document is matched by its title, since it has no path yet.
  return document.GetPathName().IsEmpty() ? document.GetTitle() : document.GetPathName();
}

// The folder part of a path, its separator kept ("/" or "\").
std::string FolderOf(std::string_view path) {
  // FileNameStart is the index just past the last separator, so for "C:\doc\a.txt" the result is
  // "C:\doc\".
  return std::string(path.substr(0, platform::FileNameStart(path)));
}

}  // namespace

CString CLxrApp::GetMenuItemText(UINT commandId, int whole) {
  // An empty text is returned when there is no main window or the command has no menu item.
  if (m_pMainWnd == nullptr) return CString();
  const platform::HMENU menu = platform::GetMenu(m_pMainWnd->m_hWnd);
  // The first call, made with no buffer, measures the item; the second fills a buffer of twice
  // that length plus two, which is then cut at the first null.
  const int length = platform::GetMenuString(menu, commandId, nullptr, 0, platform::MF_BYCOMMAND);
  if (length <= 0) return CString();
  std::string text(static_cast<size_t>(length) * 2 + 2, '\0');
  platform::GetMenuString(menu, commandId, text.data(), static_cast<int>(text.size()),
                          platform::MF_BYCOMMAND);
  text.resize(std::char_traits<char>::length(text.c_str()));
  if (whole == 0) {
    // A double-byte-aware search keeps a trail byte equal to "(" from being taken for the bracket,
    // so with whole 0 a text like "Open Recent(R)" becomes "Open Recent".
    const size_t bracket = platform::FindDbcs(text, "(");
    if (bracket != std::string::npos) text.resize(bracket);
  }
  return CString(text);
}

// Returns the first child frame whose active document matches the path, or null when there is no
// main frame, no path or no match.
framework::CMDIChildWnd* CLxrApp::FindOpenDocumentFrame(const char* path) {
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr || path == nullptr) return nullptr;
  for (framework::CMDIChildWnd* child : frame->ChildFrames()) {
    framework::CDocument* document = child->GetActiveDocument();
    if (document != nullptr && SameNameNoCase(DocumentName(*document).View(), path)) return child;
  }
  return nullptr;
}

framework::CDocument* CLxrApp::FindOpenDocument(const char* path) {
  framework::CMDIChildWnd* frame = FindOpenDocumentFrame(path);
  return frame != nullptr ? frame->GetActiveDocument() : nullptr;
}

int CLxrApp::AskSaveName(const SaveNameRequest& request, CString& chosen) {
  // On cancel, or when the dialog returns an empty path, IDCANCEL comes back and chosen is left as
  // it was.
  CFileOpenSaveDlg dialog(0, request.defaultExtension, request.fileName, request.folder,
                          request.filter, platform::kNoWindow);
  if (request.fileNameLabel != nullptr)
    dialog.SetWindowText(request.fileNameLabel, kFileTextNameLabel);
  if (request.refusedExtensions != nullptr) dialog.SetRejectedExtensions(request.refusedExtensions);
  if (dialog.DoModal() != platform::IDOK) return platform::IDCANCEL;
  const std::string path = dialog.GetPathName(0);
  if (path.empty()) return platform::IDCANCEL;
  // The frame repaints where the dialog was before the save that follows begins.
  if (m_pMainWnd != nullptr) m_pMainWnd->UpdateWindow();
  chosen = path;
  return platform::IDOK;
}

std::string CLxrApp::AskOpenName(const std::string& folder, const char* title, const char* filter,
                                 int libraryStyle, int options) {
  CString extension;
  // The default extension comes from the first document template's filter extension and stays
  // empty when there are no templates.
  if (!GetDocTemplates().empty())
    GetDocTemplates().front()->GetDocString(extension, framework::CDocTemplate::filterExt);
  const std::string filters =
      filter != nullptr ? std::string(filter) : DefaultOpenFilter(settings_.values.s_ExLoadFilter);
  CFileOpenSaveDlg dialog(1, extension, nullptr, folder.c_str(), filters.c_str(),
                          platform::kNoWindow);
  dialog.SetWindowText(kOpenNameLabel, kFileTextNameLabel);
  if (title != nullptr && *title != '\0') dialog.SetWindowText(title, kFileTextTitle);
  // Zero for the style or the options leaves the dialog's own defaults.
  if (libraryStyle != 0) dialog.SetLibraryStyle(static_cast<uint32_t>(libraryStyle));
  if (options != 0) dialog.SetOptions(static_cast<uint32_t>(options));
  dialog.SetRejectedExtensions(kRefusedOpenExtensions);
  // Cancelling gives an empty string, which callers take to mean nothing was chosen.
  if (dialog.DoModal() != platform::IDOK) return std::string();
  return dialog.GetPathName(0);
}

// The dialog measures on the printer the settings name; its default page
// format is the settings' own.
int CLxrApp::RunPageSetupDialog(PageSetupRecord& record) {
  CPageSetupDlg dialog;
  // The callback hands each page-default request from the dialog on to the settings.
  return dialog.Run(
      record, settings_.printerName, settings_.printerPort,
      [this](PageSetupRecord* page, int mode) { settings_.PageDefaultsCallback(*page, mode); });
}

void CLxrApp::SetStatusText(const char* text) {
  if (CMainFrame* frame = GetMainFrame()) frame->SetStatusText(text);
}

void CLxrApp::CloseDocumentWindow(CLxrDoc& document) {
  if (document.GetViews().empty()) return;
  // The close is posted, so the window closes only after this call has returned; a document with
  // no views is left alone.
  if (framework::CFrameWnd* frame = document.GetViews().front()->GetParentFrame())
    frame->PostMessage(platform::WM_CLOSE);
}

bool CLxrApp::FindFloppyDrive(CString& root) {
  char roots[kFloppyDriveBuffer] = {};
  const platform::DWORD length = platform::GetLogicalDriveStrings(sizeof(roots), roots);
  // A result of 0 means the call failed, and one at least the buffer's size means the list did not
  // fit; both give no drive.
  if (length == 0 || length >= sizeof(roots)) return false;
  // Roots are stepped 4 bytes at a time up to the closing null; for "A:\", "C:\" the length is 8,
  // so the roots at 0 and 4 are checked and the loop stops at 8.
  for (platform::DWORD at = 0; at + 1 < length && roots[at] != '\0'; at += kDriveRootBytes) {
    if (platform::GetDriveType(roots + at) == platform::DRIVE_REMOVABLE) {
      root = roots + at;
      return true;
    }
  }
  return false;
}

CString CLxrApp::GetFloppyPath(const char* title) {
  CString root;
  if (!FindFloppyDrive(root)) {
    ShowMessageId(kMsgNoFloppy, title, platform::MB_ICONEXCLAMATION);
    return CString();
  }
  // The root's attributes are unreadable while the drive holds no disk, so the user is asked again
  // until it does or until Cancel gives an empty path.
  while (platform::GetFileAttributes(root) == platform::INVALID_FILE_ATTRIBUTES) {
    if (ShowMessageId(kMsgInsertDisk, title,
                      platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) == platform::IDCANCEL)
      return CString();
  }
  return root;
}

void CLxrApp::NewDocumentWindow(int keep) {
  CMainFrame* frame = GetMainFrame();
  framework::CMDIChildWnd* old = frame != nullptr ? frame->MDIGetActive() : nullptr;
  framework::CDocument* document = old != nullptr ? old->GetActiveDocument() : nullptr;
  // With keep 0 the active document is replaced: a cancelled save question stops here, and
  // clearing the flag keeps the posted close from asking a second time.
  if (keep == 0 && document != nullptr) {
    if (!document->SaveModified()) return;
    document->SetModifiedFlag(false);
    old->PostMessage(platform::WM_CLOSE);
  }
  // Drawing is held back over the whole frame while the new window is made.
  platform::LockWindowUpdate(frame != nullptr ? frame->m_hWnd : platform::kNoWindow);
  framework::CWinApp::OnFileNew();
  platform::LockWindowUpdate(platform::kNoWindow);
}

framework::CDocument* CLxrApp::OpenDocumentDialog(const char* path, int keep, const char* title,
                                                  const char* filter, int libraryStyle,
                                                  int options) {
  return OpenInWindow(path, keep, title, filter, libraryStyle, options).document;
}

CLxrApp::OpenedDocument CLxrApp::OpenInWindow(const char* path, int keep, const char* title,
                                              const char* filter, int libraryStyle, int options) {
  CMainFrame* frame = GetMainFrame();
  framework::CMDIChildWnd* old = frame != nullptr ? frame->MDIGetActive() : nullptr;
  framework::CDocument* oldDocument = old != nullptr ? old->GetActiveDocument() : nullptr;
  // A cancelled save question gives an empty result, with nothing opened and the old window kept.
  if (keep == 0 && oldDocument != nullptr && !oldDocument->SaveModified()) return {};
  std::string chosen = path != nullptr ? path : "";
  // A path with no file name part, such as a drive root, is only a starting folder for the open
  // dialog.
  if (chosen.substr(platform::FileNameStart(chosen)).empty()) {
    // Start from the folder given, else the active document's, else the
    // documents folder.
    std::string folder = FolderOf(chosen);
    if (folder.empty() && oldDocument != nullptr)
      folder = FolderOf(oldDocument->GetPathName().View());
    if (folder.empty()) folder = settings_.values.i_DocumentDir;
    chosen = AskOpenName(folder, title, filter, libraryStyle, options);
    if (chosen.empty()) {
      SpeakTemplate(GuideTemplate::kCancelled);
      return {};
    }
    if (frame != nullptr) frame->UpdateWindow();
  }
  // An already open file is never opened twice: its own window gets a message, another window is
  // brought forward, and the old one stays even with keep 0.
  if (framework::CMDIChildWnd* open = FindOpenDocumentFrame(chosen.c_str())) {
    if (open == old) {
      ShowMessageId(kMsgOpenHere, nullptr, platform::MB_ICONEXCLAMATION);
      SpeakTemplate(GuideTemplate::kSameDocument);
    } else {
      ShowMessageId(kMsgOpenElsewhere, nullptr, platform::MB_ICONEXCLAMATION);
      // frame cannot be null here, because FindOpenDocumentFrame finds no window without a main
      // frame.
      platform::LockWindowUpdate(frame->m_hWnd);
      frame->MDIActivate(open);
      platform::LockWindowUpdate(platform::kNoWindow);
    }
    return {open->GetActiveDocument(), false};
  }
  framework::CDocument* document = OpenDocumentFile(chosen.c_str());
  // The old window closes only after the new document opened; if opening fails it stays.
  if (keep == 0 && document != nullptr && old != nullptr) {
    oldDocument->SetModifiedFlag(false);
    old->PostMessage(platform::WM_CLOSE);
    return {document, true};
  }
  return {document, false};
}

void CLxrApp::OpenFromHistory(int keep) {
  // A stale answer of an earlier save question must not skip the offer.
  settings_.openContinues = 1;
  CMainFrame* frame = GetMainFrame();
  framework::CDocument* document = nullptr;
  if (frame != nullptr && frame->MDIGetActive() != nullptr)
    document = frame->MDIGetActive()->GetActiveDocument();
  bool wasModified = false;
  if (keep == 0 && document != nullptr) {
    if (!document->SaveModified()) return;
    // The flag is read after the question, so a document the user chose not to save still counts
    // as modified.
    wasModified = document->IsModified();
    document->SetModifiedFlag(false);
  }
  // The document keeps its changes for the questions to come while its
  // window stays; one on its way out was asked about already.
  const auto restore = [&](bool closing) {
    if (keep == 0 && document != nullptr && !closing) document->SetModifiedFlag(wasModified);
  };
  CDocListDlg dialog(GetMenuItemText(app_ids::ID_FILE_OPEN_RECENT, 0), kHistoryOkText);
  if (RunHistoryDialog(dialog) != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    restore(false);
    return;
  }
  const CString chosen = dialog.GetChosenPath();
  const OpenedDocument opened = OpenInWindow(chosen, keep, nullptr, nullptr, 0, 0);
  // The removal is offered only when the open failed with every save question answered, and not
  // when the user stopped at one.
  if (opened.document == nullptr && settings_.openContinues == 1) {
    std::string text = StringOf(kMsgHistoryRemove);
    const std::string file(chosen.View().substr(platform::FileNameStart(chosen.View())));
    // Only the file name part goes into the message, and the replaced length of 5 is the
    // placeholder's size without its null.
    if (const size_t at = text.find(kMessagePlaceholder); at != std::string::npos)
      text.replace(at, sizeof(kMessagePlaceholder) - 1, file);
    if (ShowMessageText(text.c_str(), nullptr, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
        platform::IDYES)
      RemoveFromRecentList(chosen);
  }
  SpeakTemplate(GuideTemplate::kCompleted);
  // The restore is skipped when the old window was replaced, because that document was already
  // asked about.
  restore(opened.replacedOld);
}

int CLxrApp::RunHistoryDialog(CDocListDlg& dialog) {
  CRegStringList list(kRecentFileListValue, kSettingsKey, platform::HKEY_CURRENT_USER);
  list.Load();
  // An empty history shows a message titled with the menu text, and no dialog is opened.
  if (list.GetCount() == 0) {
    ShowMessageId(kMsgEmptyHistory, GetMenuItemText(app_ids::ID_FILE_OPEN_RECENT, 0),
                  platform::MB_ICONEXCLAMATION);
    return platform::IDCANCEL;
  }
  for (int at = 0; at < list.GetCount(); ++at) dialog.AddEntry(list.GetAt(at));
  const intptr_t result = dialog.Run();
  if (result == platform::IDOK) {
    // Only an accepted choice changes the stored list: the chosen path goes to AddUniqueHead and
    // the list is saved back.
    list.AddUniqueHead(dialog.GetChosenPath());
    list.Save();
  }
  return static_cast<int>(result);
}

void CLxrApp::RemoveFromRecentList(const char* path) {
  // A null or empty path leaves the stored list untouched.
  if (path == nullptr || *path == '\0') return;
  CRegStringList list(kRecentFileListValue, kSettingsKey, platform::HKEY_CURRENT_USER);
  list.Load();
  list.RemoveEntry(path);
  list.Save();
}
