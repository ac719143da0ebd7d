/*
 * Holds a document's path, title, modified flag and views, and carries out opening, saving and
 * closing by serializing through a CArchive. Loading reads straight from the file, while saving
 * serializes into memory first and then writes the bytes in one atomic step, so a failed save
 * leaves the old file as it was. Failures on either side are reported in a message built from the
 * path. Closing destroys each view's frame, and a document with m_bAutoDelete deletes itself once
 * its last view is gone.
 */
#include "framework/document.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "framework/framework_ids.h"
#include "framework/message_box.h"
#include "framework/view.h"
#include "framework/win_app.h"
#include "platform/atomic_file.h"
#include "platform/file.h"
#include "platform/sjis.h"

namespace framework {
namespace {

using platform::CArchiveException;
using platform::CFile;
using platform::CFileException;

// A new document file; one that was there keeps its own permissions.
constexpr mode_t kNewFileMode = 0644;

// "への変更を保存しますか？" after the document's title.
constexpr char kAskToSave[] =
    " \x82\xD6\x82\xCC\x95\xCF\x8D\x58\x82\xF0\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9"
    "\x81\x48";
// "を開けませんでした。" after the path.
constexpr char kCannotOpen[] =
    " \x82\xF0\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42";
// "を保存できませんでした。" after the path.
constexpr char kCannotSave[] =
    " \x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD"
    "\x81\x42";

// The part of a path after its last folder separator.
CString FileNameOf(const CString& path) {
  const std::string bytes = path.GetString();
  // start ends one past the last separator; for a path with none it stays 0 and the whole path is
  // the name, e.g. "dir/a.txt" gives "a.txt".
  size_t start = 0;
  // A trail byte may be '\\'; walk by characters.
  for (size_t at = 0; at < bytes.size(); at += platform::CharLengthAt(bytes, at))
    if (bytes[at] == '\\' || bytes[at] == '/') start = at + 1;
  return CString(bytes.substr(start).c_str());
}

// A file without any write permission stands for a read-only file, which
// a save must not replace.
bool IsReadOnlyFile(const std::filesystem::file_status& status) {
  constexpr auto kWrite = std::filesystem::perms::owner_write |
                          std::filesystem::perms::group_write |
                          std::filesystem::perms::others_write;
  // Only a regular file counts, so a path that does not exist yet reads as writable and a new file
  // can be saved there.
  return std::filesystem::is_regular_file(status) &&
         (status.permissions() & kWrite) == std::filesystem::perms::none;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
OnCommandId(ID_FILE_CLOSE, &CDocument::OnFileClose),
    OnCommandId(ID_FILE_SAVE, &CDocument::OnFileSave),
    OnCommandId(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
    END_MESSAGE_MAP()

        CDocument::~CDocument() {
  // Takes itself off its template's document list as it goes.
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title) {
  m_strTitle = title;
  UpdateFrameTitles();
}

void CDocument::SetPathName(const char* path, bool addToRecentList) {
  m_strPathName = path;
  SetTitle(FileNameOf(m_strPathName));
  if (CWinApp* app = AfxGetApp(); addToRecentList && app != nullptr)
    app->AddToRecentFileList(m_strPathName);
}

bool CDocument::IsModified() { return m_bModified; }

void CDocument::SetModifiedFlag(bool modified) { m_bModified = modified; }

void CDocument::AddView(CView* view) {
  // A view belongs to one document at a time; a view already attached to a document is left as it
  // is.
  if (view->m_pDocument != nullptr) return;
  m_viewList.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  if (view->m_pDocument != this) return;
  m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), view), m_viewList.end());
  view->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // Losing the last view closes an auto-deleting document, which may delete this object, so
  // nothing may touch it afterwards.
  if (m_viewList.empty() && m_bAutoDelete) {
    OnCloseDocument();
    return;
  }
  UpdateFrameTitles();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  for (CView* view : m_viewList)
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

void CDocument::UpdateFrameTitles() {
  for (CView* view : m_viewList)
    if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(true);
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const char* path) {
  CFile file;
  if (!file.Open(path, CFile::kModeRead)) {
    // Nothing has been discarded yet, so the open document keeps its contents.
    ReportSaveLoadFailure(path, false);
    return false;
  }
  DeleteContents();
  // A load that fails half-way leaves a document that is not the file.
  SetModifiedFlag(true);
  try {
    CArchive archive(&file, CArchive::kLoad);
    Serialize(archive);
    archive.Close();
  } catch (const CArchiveException&) {
    // Half-read contents are thrown away, while the modified flag stays set.
    DeleteContents();
    ReportSaveLoadFailure(path, false);
    return false;
  } catch (const CFileException&) {
    DeleteContents();
    ReportSaveLoadFailure(path, false);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnSaveDocument(const char* path) {
  std::error_code error;
  if (IsReadOnlyFile(std::filesystem::status(path, error))) {
    ReportSaveLoadFailure(path, true);
    return false;
  }
  // The whole document is made before the file is touched; it then takes
  // the old file's place, whole, with the old file's permissions.
  platform::CMemFile memory;
  // Stays false if serializing threw, so the partial bytes in memory are never written.
  bool complete = false;
  try {
    CArchive archive(&memory, CArchive::kStore);
    Serialize(archive);
    archive.Close();
    complete = true;
  } catch (const CArchiveException&) {
  } catch (const CFileException&) {
  }
  const std::string_view bytes(reinterpret_cast<const char*>(memory.Data()),
                               static_cast<size_t>(memory.GetLength()));
  if (!complete || !platform::WriteFileAtomically(path, bytes, kNewFileMode)) {
    ReportSaveLoadFailure(path, true);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

void CDocument::OnCloseDocument() {
  // The views leave as their frames go; keep the document until the end.
  const bool autoDelete = m_bAutoDelete;
  m_bAutoDelete = false;
  while (!m_viewList.empty()) {
    CView* view = m_viewList.front();
    CFrameWnd* frame = view->GetParentFrame();
    if (frame != nullptr)
      frame->DestroyWindow();
    else
      view->DestroyWindow();
    // A view whose window would not go leaves all the same.
    if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);
  }
  // Restored so that the last step deletes the document only when it was set to.
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

bool CDocument::SaveModified() {
  if (!IsModified()) return true;
  CString question = m_strTitle;
  question += kAskToSave;
  // Yes saves and reports whether that worked, No discards the changes, and Cancel or any other
  // answer keeps the document open.
  switch (ShowPrompt(question, platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION)) {
    case platform::IDYES:
      return DoFileSave();
    case platform::IDNO:
      return true;
    default:
      return false;
  }
}

bool CDocument::CanCloseFrame(CFrameWnd* frame) {
  // Another frame still showing the document keeps it open.
  for (CView* view : m_viewList)
    if (view->GetParentFrame() != frame) return true;
  return SaveModified();
}

bool CDocument::DoSave(const char* path, bool replace) {
  CString name = path != nullptr ? CString(path) : CString();
  // No path given means Save As: the prompt starts from the current path, or from the title for a
  // document never saved.
  if (name.IsEmpty()) {
    name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (!PromptForFileName(name)) return false;
  }
  if (!OnSaveDocument(name)) return false;
  // Only a replacing save takes the new path as the document's own and retitles it.
  if (replace) SetPathName(name);
  return true;
}

bool CDocument::DoFileSave() {
  // A document without a path is saved as with Save As, asking for a name.
  return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString());
}

int CDocument::ShowPrompt(const char* text, UINT type) { return AfxMessageBox(text, type); }

// The base class never offers a name, so a save that needs one fails here.
bool CDocument::PromptForFileName(CString&) { return false; }

void CDocument::OnFileClose() {
  // The document closes only when the user's answer allows it.
  if (SaveModified()) OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::ReportSaveLoadFailure(const char* path, bool saving) {
  CString message = path;
  message += saving ? kCannotSave : kCannotOpen;
  ShowPrompt(message, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace framework
