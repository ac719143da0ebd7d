#include "app/lxr_doc.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "app/foreign_formats.h"
#include "app/guide_messages.h"
#include "app/lxr_doc_texts.h"
#include "engine/doc_records.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "model/attribute_records.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/win_error.h"
#include "platform/write_steps.h"
#include "speech/speech_guide.h"
#include "views/printer_info.h"
#include "views/wp_view.h"

namespace {

using framework::CString;
using platform::CArchive;
using platform::CArchiveException;

// Read-only, system and compressed: a file the program does not write.
constexpr platform::DWORD kWriteProtectedAttributes = 0x805;
constexpr mode_t kNewFileMode = 0644;
// Beside the backup while a save is under way; named so that it is not
// taken for a file of the user's.
constexpr char kPendingBackupSuffix[] = ".lexora-new";

// The guide's fixed mode and flag for the application's phrases.
constexpr int kGuideMode = 4;
constexpr int kGuideFlag = 1;
constexpr int kInterrupt = 1;
constexpr int kQueue = 0;

constexpr int kLoadOwnFlags = kLoadRestoreCaret | kLoadHeader;
constexpr int kLoadTextFlags =
    kLoadRestoreCaret | static_cast<int>(DocRootRecords::kStreamPlainText);
constexpr int kSaveOwnFlags = kLoadHeader;
constexpr int kSaveTextFlags = static_cast<int>(DocRootRecords::kStreamPlainText);

// The size kind and both expansions of newly typed text.
constexpr int32_t kInputCharSizeMask = kMaskHeightScale | kMaskWidthScale | kMaskPlacement;

// The file version whose documents are laid out anew on loading.
constexpr std::array<int32_t, 4> kRelayoutVersion = {1, 0, 0, 1};

// The page setup's failure that the fallback answers.
constexpr int kPageSetupFailed = -1;
// How long the document stays before it is discarded.
constexpr uint32_t kDiscardDelayMs = 500;

struct PageSetupMessage {
  int result;
  const char* text;
  platform::UINT icon;
};
constexpr PageSetupMessage kPageSetupMessages[] = {
    {1, kFontWiderThanPageMessage, platform::MB_ICONERROR},
    {2, kTextWiderThanPageMessage, platform::MB_ICONWARNING},
    {256, kTableWiderThanPageMessage, platform::MB_ICONWARNING},
    {512, kFontWiderThanCellMessage, platform::MB_ICONWARNING},
    {1024, kTextWiderThanCellMessage, platform::MB_ICONWARNING},
};

// The wait cursor while the object lives.
class WaitCursor {
 public:
  WaitCursor()
      : previous_(platform::SetCursor(platform::LoadCursor(nullptr, platform::IDC_WAIT))) {}
  ~WaitCursor() { platform::SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  platform::HCURSOR previous_;
};

// A document without a program around it: settings of its own, no other
// windows, no dialogs.
class StandaloneHost : public LxrDocHost {
 public:
  CLxrSettings& Settings() override { return settings_; }
  framework::CDocument* FindOpenDocument(const char*) override { return nullptr; }
  int AskSaveName(const SaveNameRequest&, CString&) override { return platform::IDCANCEL; }
  int RunPageSetupDialog(PageSetupRecord&) override { return platform::IDCANCEL; }
  void SetStatusText(const char*) override {}
  void CloseDocumentWindow(CLxrDoc&) override {}

 private:
  CLxrSettings settings_;
};

LxrDocHost* g_host = nullptr;

CString PathPart(const char* path, int part) { return SplitPathPart(path, part); }

// The extension with its dot, lower-cased ASCII; empty when there is none.
CString LowerExtension(const char* path) {
  CString extension = PathPart(path, 6);
  extension.MakeLower();
  return extension;
}

// Whether `extension` is one of the "|"-separated list, whole.
bool IsListed(const CString& extension, std::string_view list) {
  if (extension.IsEmpty()) return false;
  for (const std::string& entry : platform::SplitDbcs(list, '|'))
    if (!entry.empty() && entry == extension.GetString()) return true;
  return false;
}

bool HasAttributes(const char* path, platform::DWORD attributes) {
  const platform::DWORD found = platform::GetFileAttributes(path);
  return found != platform::INVALID_FILE_ATTRIBUTES && (found & attributes) != 0;
}

bool Exists(const char* path) {
  return platform::GetFileAttributes(path) != platform::INVALID_FILE_ATTRIBUTES;
}

// The code a write error tells its cause by: the system's error for it,
// a file that cannot be made because its folder is not there telling the
// folder.
int WriteErrorCode(int error) {
  if (error == ENOENT) return platform::ERROR_PATH_NOT_FOUND;
  return static_cast<int>(platform::ErrorFromErrno(error));
}

// The backup of a document's file: folder + stem + ".bak".
std::string BackupPathOf(const std::string& hostPath) {
  return std::filesystem::path(hostPath).replace_extension(kBackupExtension).string();
}

// Whether the backup's name is the document's own file (a document named
// "x.bak", or a folder that does not tell case apart): the old file kept
// there would take the place of the new one just written.
bool IsTheFileItself(const std::string& backup, const std::string& file) {
  std::error_code error;
  return backup == file || std::filesystem::equivalent(backup, file, error);
}

// What a save of the file that was killed part-way left beside it: the
// new file being written and the old one being made the backup. A new
// file still there never took the document's place, and the old one
// goes with it; without one the document is the new file, and the old
// one becomes the backup the save was about to make of it.
void SettleSaveLeftovers(const std::string& hostPath) {
  const bool replaced = !platform::RemoveAbandonedTemporaries(hostPath);
  const std::string backup = BackupPathOf(hostPath);
  const std::string pending = backup + kPendingBackupSuffix;
  if (replaced && platform::IsOwnPlainFile(pending) &&
      platform::RenameFile(pending.c_str(), backup.c_str()) == 0)
    return;
  platform::RemoveOwnPlainFile(pending);
}

// The old file kept as the backup by a save that replaces it. It is
// taken under a name of its own just before the new file takes the old
// one's place (a link keeps the old file under it), and becomes the
// backup only once the new file is in place: a save that fails leaves
// the backup there was.
class PendingBackup {
 public:
  explicit PendingBackup(const std::string& hostPath)
      : backup_(BackupPathOf(hostPath)), pending_(backup_ + kPendingBackupSuffix) {}
  ~PendingBackup() {
    if (taken_) platform::RemoveOwnPlainFile(pending_);
  }
  PendingBackup(const PendingBackup&) = delete;
  PendingBackup& operator=(const PendingBackup&) = delete;

  void Take(const std::string& hostPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    platform::RemoveOwnPlainFile(pending_);
    fs::create_hard_link(hostPath, pending_, error);
    if (error) {
      error.clear();
      fs::copy_file(hostPath, pending_, error);
    }
    taken_ = !error;
  }
  // Once the new file is in place.
  void Keep() {
    if (taken_ && platform::RenameFile(pending_.c_str(), backup_.c_str()) == 0) taken_ = false;
  }

 private:
  const std::string backup_;
  const std::string pending_;
  bool taken_ = false;
};

// The default page format; the paper, its source and the orientation are
// left for the printer to choose.
void ReadDefaultPage(CLxrSettings& settings, PageSetupRecord& record) {
  settings.ReadPageDefaults(record, kBothSources);
  record.paperId = 0;
  record.paperSource = 0;
  record.orientation = 0;
}

}  // namespace

void SetLxrDocHost(LxrDocHost* host) { g_host = host; }

LxrDocHost& GetLxrDocHost() {
  if (g_host != nullptr) return *g_host;
  static StandaloneHost alone;
  return alone;
}

IMPLEMENT_DYNCREATE(CLxrDoc, CVedWpDoc)

CLxrDoc::CLxrDoc() : host_(&GetLxrDocHost()) {
  CLxrSettings& settings = Host().Settings();
  PageSetupBlocks blocks;
  ReadDefaultPage(settings, blocks.record);
  PageSetup(&blocks.record, 1);
  uint8_t tableOptions[2] = {settings.values.i_TBFreeCaret, settings.values.i_TBCellGuide};
  TableCommand(WPC_SET_TABLE_LINE_KIND, 1, reinterpret_cast<intptr_t>(tableOptions));
}

// ---- The framework document

void CLxrDoc::Serialize(CArchive& archive) {
  if (archive.IsLoading()) {
    LoadDocument(archive);
  } else if (SaveDocument(archive) != kWpcOk) {
    throw CArchiveException(CArchiveException::kGeneric, "the document was not written");
  }
}

void CLxrDoc::SetTitle(const char* title) {
  CString text = title != nullptr ? title : "";
  if (GetPathName().IsEmpty() && text == kFirstUntitledTitle) text = kUntitledTitle;
  if (!ownTitle_.IsEmpty()) text = ownTitle_;
  CVedWpDoc::SetTitle(text);
}

void CLxrDoc::SetPathName(const char* path, bool addToRecentList) {
  CVedWpDoc::SetPathName(path, addToRecentList);
}

bool CLxrDoc::IsModified() {
  if (GetEngine() == nullptr) return CVedWpDoc::IsModified();
  return EditCommand(WPC_IS_MODIFIED, 0, 0) != 0;
}

void CLxrDoc::SetModifiedFlag(bool modified) {
  if (GetEngine() == nullptr) {
    CVedWpDoc::SetModifiedFlag(modified);
    return;
  }
  EditCommand(WPC_SET_MODIFIED, modified ? 1 : 0, 0);
}

bool CLxrDoc::OnNewDocument() { return true; }

bool CLxrDoc::OnOpenDocument(const char* path) {
  filePath_ = path;
  const std::optional<std::string> hostPath = platform::HostPath(path);
  const bool opened = CVedWpDoc::OnOpenDocument(hostPath ? hostPath->c_str() : path);
  filePath_.Empty();
  const std::optional<std::string> file =
      hostPath ? platform::FollowLinks(*hostPath) : std::nullopt;
  if (opened && file) SettleSaveLeftovers(*file);
  return opened;
}

bool CLxrDoc::OnSaveDocument(const char* path) {
  const bool existed = Exists(path);
  if (existed && HasAttributes(path, kWriteProtectedAttributes)) {
    ShowPrompt(kWriteProtectedMessage, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
  }
  const std::optional<std::string> hostPath = platform::HostPath(path);
  if (!hostPath) {
    ShowWriteError(platform::ERROR_PATH_NOT_FOUND);
    return false;
  }
  // A name reached through symbolic links saves to the file they lead to;
  // the links stay as they are.
  const std::optional<std::string> file = platform::FollowLinks(*hostPath);
  if (!file) {
    ShowWriteError(WriteErrorCode(errno));
    return false;
  }
  SettleSaveLeftovers(*file);
  const bool backup = existed && Host().Settings().values.i_BackupFile != 0 &&
                      !IsTheFileItself(BackupPathOf(*file), *file);
  const bool wasModified = IsModified();
  if (!WriteDocumentFile(path, *file, backup)) {
    // The engine counts what went into the archive as saved.
    SetModifiedFlag(wasModified);
    return false;
  }
  if (!silent_) {
    SpeakGuideText(kSaveEndGuide, kQueue);
    ShowStatus(kSavedStatus);
  }
  return true;
}

int CLxrDoc::ShowPrompt(const char* text, platform::UINT type) {
  return ShowMessageText(text, nullptr, type);
}

void CLxrDoc::ShowPlainMessage(const char* text, platform::UINT type) {
  CVedWpDoc::ShowPrompt(text, type);
}

bool CLxrDoc::SaveModified() {
  CLxrSettings& settings = Host().Settings();
  if (printLoops_ > 0) {
    settings.openContinues = 0;
    return false;
  }
  settings.openContinues = 1;
  // A conversion still showing is typed text: it goes into the document
  // before the question, so that closing never drops it unasked.
  for (framework::CView* view : GetViews()) {
    if (auto* wpView = dynamic_cast<CVedWpView*>(view)) wpView->CompleteImeComposition();
  }
  if (!IsModified()) return true;
  CString question;
  question.FormatMessage(kAskSaveMessage, {std::string_view(GetTitle().GetString())});
  switch (ShowPrompt(question, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING)) {
    case platform::IDYES:
      if (DoFileSave()) return true;
      settings.openContinues = 0;
      return false;
    case platform::IDNO:
      return true;
    default:
      settings.openContinues = 0;
      SpeakTemplateText(kPassTemplate, kInterrupt);
      return false;
  }
}

bool CLxrDoc::DoSave(const char* path, bool) {
  CString name = path != nullptr ? path : "";
  // A folder given (a removable disk's root) is where the dialog starts.
  bool askName = name.IsEmpty() || PathPart(name, 5).IsEmpty();
  if (!askName && IsListed(LowerExtension(name), kRefusedSaveExtensions)) {
    CString text;
    text.FormatMessage(kRefusedExtensionMessage, {std::string_view(name.GetString())});
    ShowPrompt(text, platform::MB_OK | platform::MB_ICONINFORMATION);
    CString stem = PathPart(name, 3);
    stem += PathPart(name, 4).GetString();
    name = stem;
    askName = true;
  }
  if (askName && !AskForSaveName(name)) return false;
  const bool wasModified = IsModified();
  if (!OnSaveDocument(name)) {
    SetModifiedFlag(wasModified);
    SpeakTemplateText(kDoneTemplate, kInterrupt);
    return false;
  }
  SetPathName(name, true);
  docFlags_ = kDocFlagsNormal;
  SpeakTemplateText(kDoneTemplate, kQueue);
  return true;
}

bool CLxrDoc::DoFileSave() {
  const CString& path = GetPathName();
  const platform::DWORD attributes = platform::GetFileAttributes(path);
  if (path.IsEmpty() || attributes == platform::INVALID_FILE_ATTRIBUTES ||
      (attributes & platform::FILE_ATTRIBUTE_READONLY) != 0) {
    return DoSave(nullptr, true);
  }
  return DoSave(path, false);
}

// ---- Load and save

bool TextGoesOnPastAZeroByte(platform::CFile& file) {
  const uint64_t start = file.GetPosition();
  std::string bytes(static_cast<size_t>(file.GetLength() - start), '\0');
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  file.Seek(static_cast<int64_t>(start), platform::CFile::kBegin);
  const size_t zero = bytes.find('\0');
  return zero != std::string::npos && bytes.find_first_not_of('\0', zero) != std::string::npos;
}

void CLxrDoc::LoadDocument(CArchive& archive) {
  CLxrSettings& settings = Host().Settings();
  const CString path = filePath_;
  ownTitle_.Empty();
  CVedWpCtrl* engine = GetEngine();
  if (engine == nullptr) throw CArchiveException(CArchiveException::kGeneric, "no engine");
  const int type = GetFileTypeFromExtension(path);
  const int speech = engine->FeedbackCommand(WPC_SET_SPEECH, 0, nullptr);
  if (!silent_) {
    SpeakGuideText(kLoadStartGuide, kInterrupt);
    ShowStatus(kLoadingStatus);
  }
  int result = kWpcOk;
  if (type == kFileTypeText && TextGoesOnPastAZeroByte(*archive.GetFile())) {
    result = kWpcFormatRefused;
  } else if (type == kFileTypeOwn || type == kFileTypeText) {
    result = engine->DocumentCommand(
        WPC_LOAD_DOCUMENT, type == kFileTypeOwn ? kLoadOwnFlags : kLoadTextFlags, &archive);
  } else {
    result = LoadByFileType(path, settings.printerName, *this, ownTitle_);
  }
  engine->FeedbackCommand(WPC_SET_SPEECH, speech, nullptr);
  if (result != kWpcOk) {
    engine->DocumentCommand(WPC_CLEAR_DOCUMENT, 0, nullptr);
    if (result == kWpcBadVersion) {
      ShowPrompt(kVersionErrorMessage, platform::MB_OK | platform::MB_ICONWARNING);
      throw CArchiveException(CArchiveException::kBadIndex, "the file's version is newer");
    }
    CString text;
    text.FormatMessage(kReadErrorMessage, {int64_t{result}});
    ShowPrompt(text, platform::MB_OK | platform::MB_ICONWARNING);
    throw CArchiveException(CArchiveException::kGeneric, "the file could not be read");
  }
  PageSetupBlocks blocks;
  GetPageSetup(blocks.record);
  std::array<int32_t, 4> version{};
  const bool relayout =
      EditCommand(WPC_GET_FILE_VERSION, 0, reinterpret_cast<intptr_t>(version.data())) == 1 &&
      version == kRelayoutVersion;
  PageSetup(&blocks.record, relayout ? 1 : 0);
  if (!silent_) {
    SpeakGuideText(kLoadEndGuide, kQueue);
    ShowStatus(kLoadedStatus);
  }
  TakeDocFlags(path);
}

int CLxrDoc::SaveDocument(CArchive& archive) {
  const int type = GetFileTypeFromExtension(filePath_);
  if (!silent_) {
    SpeakGuideText(kSaveStartGuide, kInterrupt);
    ShowStatus(kSavingStatus);
  }
  CVedWpCtrl* engine = GetEngine();
  const int result =
      engine == nullptr
          ? kWpcStreamFailed
          : engine->DocumentCommand(
                WPC_SAVE_DOCUMENT, type == kFileTypeOwn ? kSaveOwnFlags : kSaveTextFlags, &archive);
  if (result != kWpcOk) ShowWriteError(result);
  return result;
}

bool CLxrDoc::WriteDocumentFile(const char* path, const std::string& hostPath, bool backup) {
  platform::CMemFile memory;
  filePath_ = path;
  bool written = false;
  try {
    CArchive archive(&memory, CArchive::kStore);
    Serialize(archive);
    archive.Close();
    written = true;
  } catch (const CArchiveException&) {
  } catch (const platform::CFileException&) {
  }
  filePath_.Empty();
  if (!written) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(memory.Data()),
                               static_cast<size_t>(memory.GetLength()));
  PendingBackup pending(hostPath);
  if (platform::WriteFileAtomically(hostPath, bytes, kNewFileMode, [&] {
        if (backup) pending.Take(hostPath);
      })) {
    pending.Keep();
    return true;
  }
  ShowWriteError(WriteErrorCode(errno));
  return false;
}

void CLxrDoc::ShowWriteError(int code) {
  CString text;
  text.FormatMessage(kWriteErrorMessage, {int64_t{code}});
  ShowPrompt(text, platform::MB_OK | platform::MB_ICONWARNING);
}

bool CLxrDoc::AskForSaveName(CString& name) {
  SaveNameRequest request;
  request.folder = PathPart(name, 3);
  if (request.folder.IsEmpty()) request.folder = PathPart(GetPathName(), 3);
  if (request.folder.IsEmpty()) request.folder = Host().Settings().values.i_DocumentDir;
  request.fileName = PathPart(name, 5);
  if (request.fileName.IsEmpty()) request.fileName = PathPart(GetPathName(), 5);
  if (request.fileName.IsEmpty()) request.fileName = GetTitle();
  request.defaultExtension = kOwnFormatExtension;
  request.filter = kSaveFilter;
  request.fileNameLabel = kSaveNameLabel;
  request.refusedExtensions = kRefusedSaveExtensions;
  CString chosen;
  if (Host().AskSaveName(request, chosen) != platform::IDOK) {
    SpeakTemplateText(kPassTemplate, kInterrupt);
    return false;
  }
  framework::CDocument* open = Host().FindOpenDocument(chosen);
  if (open != nullptr && open != this) {
    CString text;
    text.FormatMessage(kOpenElsewhereMessage, {std::string_view(chosen.GetString())});
    ShowPrompt(text, platform::MB_OK | platform::MB_ICONWARNING);
    SpeakTemplateText(kDoneTemplate, kInterrupt);
    return false;
  }
  name = chosen;
  return true;
}

void CLxrDoc::TakeDocFlags(const char* path) {
  docFlags_ = kDocFlagsNormal;
  if (HasAttributes(path, kWriteProtectedAttributes)) docFlags_ = kDocFlagsWriteProtected;
  if (LowerExtension(path) == kBookExtension) {
    docFlags_ = kDocFlagsBook;
    SetReadOnly(true);
  }
}

// ---- For the view and the application

int CLxrDoc::EditCommand(int code, intptr_t arg, intptr_t value) {
  CVedWpCtrl* engine = GetEngine();
  return engine != nullptr ? engine->EditCommand(code, arg, value) : 0;
}

intptr_t CLxrDoc::TableCommand(int code, int arg, intptr_t value) {
  CVedWpCtrl* engine = GetEngine();
  return engine != nullptr ? engine->TableCommand(code, arg, value) : 0;
}

void CLxrDoc::SetReadOnly(bool on) {
  uint8_t readOnly = on ? 1 : 0;
  EditCommand(WPC_SET_READONLY, 0, reinterpret_cast<intptr_t>(&readOnly));
}

void CLxrDoc::PageSetup(PageSetupRecord* block, int relayout) {
  CLxrSettings& settings = Host().Settings();
  PageSetupBlocks chosen;
  const bool dialogRan = block == nullptr;
  if (dialogRan) {
    GetPageSetup(chosen.record);
    QueryPrinterPageSetup(settings.printerName, chosen.record);
    if (Host().RunPageSetupDialog(chosen.record) != platform::IDOK) {
      SpeakTemplateText(kPassTemplate, kInterrupt);
      return;
    }
    block = &chosen.record;
  }
  if (settings.printerName.IsEmpty())
    CPrinterInfo::GetDefaultPrinter(settings.printerName, settings.printerPort);
  int result = kPageSetupFailed;
  {
    WaitCursor wait;
    result = FitAndApply(*block, relayout);
    if (result == kPageSetupFailed) {
      ReadDefaultPage(settings, *block);
      settings.printerName.Empty();
      result = FitAndApply(*block, relayout);
      if (result == kPageSetupFailed) {
        platform::Sleep(kDiscardDelayMs);
        ShowPlainMessage(kStyleFatalMessage, platform::MB_OK | platform::MB_ICONERROR);
        SetModifiedFlag(false);
        Host().CloseDocumentWindow(*this);
      }
    }
  }
  ReportPageSetupResult(result, dialogRan);
}

int CLxrDoc::FitAndApply(PageSetupRecord& block, int relayout) {
  try {
    QueryPrinterPageSetup(Host().Settings().printerName, block);
    return ApplyPageSetup(block, relayout);
  } catch (const platform::CException&) {
    return kPageSetupFailed;
  } catch (const std::bad_alloc&) {
    return kPageSetupFailed;
  }
}

void CLxrDoc::ReportPageSetupResult(int result, bool dialogRan) {
  if (result == 0) {
    ApplyInputCharSize();
    if (dialogRan) SpeakTemplateText(kPageSetupDoneTemplate, kQueue);
    return;
  }
  const char* text = kStyleDamagedMessage;
  platform::UINT icon = platform::MB_ICONWARNING;
  for (const PageSetupMessage& message : kPageSetupMessages) {
    if (message.result == result) {
      text = message.text;
      icon = message.icon;
    }
  }
  ShowPlainMessage(text, platform::MB_OK | icon);
  SpeakTemplateText(kDoneTemplate, kInterrupt);
}

void CLxrDoc::ApplyInputCharSize() {
  const int index = Host().Settings().inputCharSizeIndex;
  if (index < 0 || index >= kCharSizeRowCount) return;
  const CharSizeRow& row = kCharSizeTable[static_cast<size_t>(index)];
  CharFormat format;
  format.mask = kInputCharSizeMask;
  format.heightScale = row.vertical;
  format.widthScale = row.horizontal;
  format.placement = row.sizeKind;
  EditCommand(WPC_SET_DEFAULT_CHARFORMAT, 0, reinterpret_cast<intptr_t>(&format));
}

// ---- Spoken and shown

void CLxrDoc::SpeakGuideText(const char* text, int interrupt) {
  SpeakGuide(text, interrupt, kGuideMode, kGuideFlag);
}

void CLxrDoc::SpeakTemplateText(const char* text, int interrupt) {
  SpeakTemplate(text, interrupt, kGuideMode, kGuideFlag);
}

void CLxrDoc::ShowStatus(const char* text) { Host().SetStatusText(text); }
