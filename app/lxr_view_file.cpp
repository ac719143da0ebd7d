// The view's file commands: inserting a file at the caret, saving to the
// removable disk, page setup, printing (the print dialog, then the print
// progress window), handing the text to the mail program, and looking a
// word up in the dictionary program.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/app_ids.h"
#include "app/companion_programs.h"
#include "app/guide_messages.h"
#include "app/lxr_doc.h"
#include "app/lxr_view.h"
#include "app/lxr_view_edit_texts.h"
#include "app/mail_program.h"
#include "app/open_filters.h"
#include "app/option_prompt_mode.h"
#include "app/print_progress_dlg.h"
#include "dialogs/file_open_save_dlg.h"
#include "dialogs/print_options_dlg.h"
#include "engine/wp_commands.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/paint.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/sjis.h"
#include "speech/speech_guide.h"

namespace {

using framework::CString;
using platform::UINT;
namespace texts = lxr_edit_texts;

constexpr int kDictionaryTextLimit = 254;
constexpr int kCutAtLineEnd = 1;
constexpr size_t kArchiveBuffer = 4096;
constexpr int kFolderBytes = 260;

// The load command's flags for text inserted at the caret, undoable.
constexpr int kInsertOwnFormat = kLoadInsert | kLoadUndo | kLoadHeader;
constexpr int kInsertPlainText =
    kLoadInsert | kLoadUndo | static_cast<int>(DocRootRecords::kStreamPlainText);
constexpr char kOwnExtension[] = ".lxc";

constexpr int kQueued = 0;
// The parts of a path SplitPathPart gives.
constexpr int kPartDriveAndFolder = 3;
constexpr int kPartExtension = 6;
constexpr int kCaretLocation = 0;
// The short unit at the caret that the dictionary looks up.
constexpr int kUnitTextBytes = 512;

// The extension with its dot, lower-cased; empty when there is none.
std::string LowerExtension(std::string_view path) {
  const std::string extension =
      SplitPathPart(std::string(path).c_str(), kPartExtension).GetString();
  std::string lower = extension;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Whether `extension` is a whole entry of the "|"-separated list.
bool IsRefusedForInsert(const std::string& extension) {
  if (extension.empty()) return false;
  for (const std::string& entry : platform::SplitDbcs(texts::kRefusedInsertExtensions, '|'))
    if (!entry.empty() && entry == extension) return true;
  return false;
}

// Shows the refusal; true when the file may be inserted.
bool MayInsert(const char* path) {
  const std::string extension = LowerExtension(path != nullptr ? path : "");
  if (!IsRefusedForInsert(extension)) return true;
  char text[128] = {};
  std::snprintf(text, sizeof(text), texts::kRefusedInsertMessage, extension.c_str());
  ShowMessageText(text, nullptr, platform::MB_ICONEXCLAMATION);
  return false;
}

// The file dialog's check: a refused type keeps the dialog open.
int CheckInsertedFile(const char* path, uint32_t) { return MayInsert(path) ? 1 : 0; }

std::string MailFileFolder(LxrViewHost& host) {
  char folder[kFolderBytes] = {};
  const platform::DWORD length = platform::GetTempPath(sizeof(folder), folder);
  if (length > 0 && length < sizeof(folder)) return folder;
  return host.GetUserDataFolder().GetString();
}

}  // namespace

CString CLxrView::SelectedSearchText() {
  CLxrDoc* document = GetLxrDoc();
  return document != nullptr ? document->GetTextForDictionary(kDictionaryTextLimit, kCutAtLineEnd)
                             : CString();
}

// ---- Insert a file

void CLxrView::OnInsertFile() {
  CLxrDoc* document = GetLxrDoc();
  if (document == nullptr || Engine() == nullptr) return;
  const ProgramValues& values = Settings().values;
  CString folder = SplitPathPart(document->GetPathName(), kPartDriveAndFolder);
  if (folder.IsEmpty()) folder = values.i_DocumentDir;
  const std::string filter = DefaultOpenFilter(values.s_ExLoadFilter);
  const CString title = Host().GetMenuItemText(app_ids::ID_FILE_INSERT, 0);
  std::string path;
  {
    CFileOpenSaveDlg dialog(1, nullptr, nullptr, folder, filter.c_str(), platform::kNoWindow);
    if (!title.IsEmpty()) dialog.SetWindowText(title, kFileTextTitle);
    const bool checked = dialog.SetCheckCallback(&CheckInsertedFile) != 0;
    // Without the dialog's own check a refused type is asked for again.
    for (;;) {
      if (dialog.DoModal() != platform::IDOK) break;
      path = dialog.GetPathName(0);
      if (checked || MayInsert(path.c_str())) break;
      path.clear();
    }
  }
  if (path.empty()) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  if (const platform::HWND main = Host().MainWindowHandle(); main != platform::kNoWindow)
    platform::UpdateWindow(main);
  const std::optional<std::string> hostPath = platform::HostPath(path);
  try {
    platform::CFile file;
    if (!hostPath || !file.Open(*hostPath, platform::CFile::kModeRead))
      throw platform::CFileException(platform::CFileException::kFileNotFound, path);
    SpeakGuide(texts::kLoadStartGuide, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
    const int flags = LowerExtension(path) == kOwnExtension ? kInsertOwnFormat : kInsertPlainText;
    int result = kWpcFormatRefused;
    if (flags == kInsertOwnFormat || !TextGoesOnPastAZeroByte(file)) {
      platform::CArchive archive(&file, platform::CArchive::kLoad, kArchiveBuffer);
      result = Engine()->DocumentCommand(WPC_LOAD_DOCUMENT, flags, &archive);
    }
    file.Close();
    if (result != kWpcOk) {
      CString text;
      text.FormatMessage(texts::kReadErrorMessage, {int64_t{result}});
      ShowMessageText(text, nullptr, platform::MB_ICONEXCLAMATION);
    }
    SpeakTemplate(texts::kLoadEndGuide, kQueued, kShellGuideMode, kShellGuideFlag);
  } catch (const platform::CFileException& failure) {
    CString text = texts::kReadErrorHead;
    text += texts::kDetailsLabel;
    text += failure.what();
    ShowMessageText(text, nullptr, platform::MB_ICONEXCLAMATION);
    SpeakTemplate(GuideTemplate::kCompleted);
  }
}

// ---- Save to the removable disk, page setup

void CLxrView::OnSaveToFloppy() {
  CLxrDoc* document = GetLxrDoc();
  if (document == nullptr) return;
  const CString root =
      Host().GetFloppyPath(Host().GetMenuItemText(app_ids::ID_FILE_SAVE_FLOPPY, 0));
  if (root.IsEmpty()) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  document->DoSave(root, true);
}

void CLxrView::OnPageSetup() {
  if (CLxrDoc* document = GetLxrDoc()) document->PageSetup(nullptr, 1);
}

// ---- Print

void CLxrView::PrintPages(int first, int count) {
  CLxrDoc* document = GetLxrDoc();
  if (document == nullptr) return;
  CPrintProgressDlg progress;
  const int result = progress.RunPrintLoop(*document, printCopies, first, count);
  if (CVedWpCtrl* engine = Engine()) engine->DisplayCommand(WPC_REPAINT_ALL, 0, nullptr);
  if (result != kPrintLoopRan)
    SpeakGuide(texts::kPassWord, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
}

void CLxrView::OnFilePrint() {
  CLxrDoc* document = GetLxrDoc();
  if (document == nullptr) return;
  const bool selected = document->HasSelection() != 0;
  const int pages = Edit(WPC_GET_PAGE_COUNT);
  PrintOptionsRecord record;
  record.rangeKind = selected ? kPrintRangeSelection | kPrintRangeFixed : kPrintRangeAll;
  record.highestPage = pages;
  CPrintOptionsDlg dialog;
  if (dialog.Run(record) != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  printCopies = record.copies;
  if (selected) {
    PrintPages(0, 0);
    return;
  }
  switch (record.rangeKind & ~kPrintRangeFixed) {
    // Every page the job has: fitting the page setup to the printer may
    // lay the document out on more pages than it had here.
    case kPrintRangeAll:
      PrintPages(kEveryPage, 0);
      break;
    case kPrintRangeCurrentPage: {
      LocationRecord location;
      Edit(WPC_GET_LOCATION, kCaretLocation, reinterpret_cast<intptr_t>(&location));
      PrintPages(location.caret.page, 1);
      break;
    }
    case kPrintRangePages:
      PrintPages(record.fromPage, record.toPage - record.fromPage + 1);
      break;
    case kPrintRangeSelection: {
      const CString steps = CChoiceList::Format(
          texts::kPrintRangeSteps, {kStepRangeStart, kStepRangeEnd, printCopies, kStepConfirm});
      const CString units =
          CChoiceList::Format(texts::kUnitsList, {kUnitCharacter, kUnitLine, kUnitPage});
      StartRangePrompt(app_ids::ID_FILE_PRINT, texts::kPrintTitle, steps, units, nullptr);
      break;
    }
    default:
      break;
  }
}

// ---- Mail

void CLxrView::OnSendByMail() {
  CLxrDoc* document = GetLxrDoc();
  const std::string programFolder = ReadMailProgramFolder().value_or(std::string());
  if (document == nullptr || programFolder.empty()) return;
  const std::string program = programFolder + texts::kMailProgramName;
  // The export is the document's own save, silent, as plain text; the
  // document stays as modified as it was, whatever happens to the file.
  const bool wasModified = document->IsModified();
  platform::CFile out;
  const std::optional<std::string> file = CreateMailMessageFile(MailFileFolder(Host()), out);
  bool written = false;
  if (file) {
    try {
      document->SetSilent(true);
      platform::CArchive archive(&out, platform::CArchive::kStore, kArchiveBuffer);
      document->Serialize(archive);
      archive.Flush();
      archive.Close();
      out.Close();
      written = true;
    } catch (const platform::CFileException&) {
    } catch (const platform::CArchiveException&) {
    }
  }
  document->SetSilent(false);
  document->SetModifiedFlag(wasModified);
  if (!written) {
    // Nothing half-written stays behind.
    out.Close();
    if (file) RemoveMailMessageFile(*file);
    ShowMessageText(texts::kMailFileFailed, nullptr, platform::MB_ICONSTOP);
    return;
  }
  char commandLine[3 * kFolderBytes] = {};
  std::snprintf(commandLine, sizeof(commandLine), texts::kMailCommandLine, program.c_str(),
                file->c_str(), static_cast<unsigned>(Host().MainWindowHandle()));
  platform::STARTUPINFO startup;
  platform::GetStartupInfo(&startup);
  platform::PROCESS_INFORMATION process;
  if (!platform::CreateProcess(nullptr, commandLine, nullptr, nullptr, false, 0, nullptr, nullptr,
                               &startup, &process)) {
    // No mail program will ever take the file.
    RemoveMailMessageFile(*file);
    ShowMessageText(texts::kStartFailed, nullptr, platform::MB_ICONSTOP);
    return;
  }
  platform::CloseHandle(process.hThread);
  platform::CloseHandle(process.hProcess);
}

// ---- The dictionary program

void CLxrView::OnDictionarySearchFromCursor() {
  const char* path = Settings().dictionaryPath;
  if (GetImeCompositionState() != 0) {
    // The word being composed is looked up; it comes back when the
    // dictionary could not take it.
    compositionCaptured = SuspendImeComposition();
    CString text;
    GetImeCompositionText(text);
    if (!RequestDictionarySearch(path, kDictionaryLookUpWord, text)) ResumeImeComposition();
    return;
  }
  char word[kUnitTextBytes] = {};
  if (Edit(WPC_GET_UNIT_TEXT_2, sizeof(word), reinterpret_cast<intptr_t>(word)) == 0)
    RequestDictionarySearch(path, kDictionaryLookUpWord, word);
}

void CLxrView::OnDictionarySearchRange() {
  CLxrDoc* document = GetLxrDoc();
  if (document != nullptr && document->HasSelection() != 0) {
    SearchDictionaryRange();
    return;
  }
  const CString steps = CChoiceList::Format(texts::kFromToConfirmSteps,
                                            {kStepRangeStart, kStepRangeEnd, kStepConfirm});
  const CString units = CChoiceList::Format(texts::kCharacterUnitList, {kUnitCharacter});
  StartRangePrompt(app_ids::ID_DICTIONARY_SEARCH_RANGE, texts::kDictionaryTitle, steps, units,
                   nullptr);
}

void CLxrView::SearchDictionaryRange() {
  RequestDictionarySearch(Settings().dictionaryPath, kDictionaryLookUp, SelectedSearchText());
}
