/*
 * Keeps the document's text, modified state and streams in the engine control returned by
 * GetEngine. New and opened documents first get the default page setup, fitted to a printer. Open
 * and save store the program's path in streamPath_ and pass the host path to the base class.
 * Serialize runs inside those base calls and reads streamPath_ to choose plain text or the own
 * format, so streamPath_ must be set before the base call.
 */
#include "app/plain_doc.h"

#include <cctype>
#include <optional>
#include <string>

#include "app/file_name_prompt.h"
#include "app/lxr_app.h"
#include "app/settings.h"
#include "engine/doc_root.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "views/printer_info.h"

IMPLEMENT_DYNCREATE(CPlainLxrDoc, CVedWpDoc)

namespace {

// Loading restores the caret in both formats. Only the own format carries a header, and plain text
// is saved with the plain-text stream flag alone.
constexpr int kOwnFormatFlags = kLoadRestoreCaret | kLoadHeader;
constexpr int kPlainTextLoadFlags =
    kLoadRestoreCaret | static_cast<int>(CDocBunsObj::kStreamPlainText);
constexpr int kPlainTextSaveFlags = static_cast<int>(CDocBunsObj::kStreamPlainText);

constexpr char kOwnExtension[] = ".lxc";

// Only the part after the last separator counts, and its last extension is compared without regard
// to case: "notes.TXT" is plain text, while "a.txt.lxc" and "readme" are not.
bool IsPlainTextName(const std::string& path) {
  const std::string name = path.substr(platform::FileNameStart(path));
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".txt";
}

// A page setup record with blocks of its own.
struct OwnedPageSetup {
  // The record points at this object's own blocks. Copying is deleted because a copy's record
  // would still point into the original.
  OwnedPageSetup() {
    record.paper = &paper;
    record.font = &font;
    record.layout = &layout;
    record.pageNumber = &pageNumber;
  }
  OwnedPageSetup(const OwnedPageSetup&) = delete;
  OwnedPageSetup& operator=(const OwnedPageSetup&) = delete;

  PageSetupRecord record;
  PageSetupPaper paper;
  PageSetupFont font;
  PageSetupLayout layout;
  PageSetupPageNumber pageNumber;
};

}  // namespace

bool CPlainLxrDoc::ApplyDefaultPageSetup() {
  CLxrApp* app = GetLxrApp();
  if (app == nullptr) return false;
  // The default printer is written into the application's shared settings, so later calls find a
  // name there and skip the lookup.
  CLxrSettings& settings = app->GetSettings();
  // Without a printer of its own the document takes the default one, so
  // that what is laid out is what prints.
  if (settings.printerName.IsEmpty())
    CPrinterInfo::GetDefaultPrinter(settings.printerName, settings.printerPort);
  OwnedPageSetup setup;
  settings.ReadPageDefaults(setup.record, kBothSources);
  const char* printer = settings.printerName.IsEmpty() ? nullptr : settings.printerName.GetString();
  // If the query for the named printer fails, it is retried with no printer name. The setup is
  // applied only when one of the two queries answers without error.
  if (QueryPrinterPageSetup(printer, setup.record) < 0 &&
      QueryPrinterPageSetup(nullptr, setup.record) < 0)
    return false;
  return ApplyPageSetup(setup.record, 1) == 0;
}

bool CPlainLxrDoc::OnNewDocument() {
  return framework::CDocument::OnNewDocument() && ApplyDefaultPageSetup();
}

// The document keeps the program's own path; the file is opened on the
// host under the path the file layer maps it to.
bool CPlainLxrDoc::OnOpenDocument(const char* path) {
  // This is set before the host lookup, so Serialize sees the program's path even though the base
  // class opens the host one. A path with no host mapping fails the open before anything loads.
  streamPath_ = path;
  const std::optional<std::string> host = platform::HostPath(path);
  return host && ApplyDefaultPageSetup() && CVedWpDoc::OnOpenDocument(host->c_str());
}

bool CPlainLxrDoc::OnSaveDocument(const char* path) {
  streamPath_ = path;
  const std::optional<std::string> host = platform::HostPath(path);
  return host && CVedWpDoc::OnSaveDocument(host->c_str());
}

bool CPlainLxrDoc::IsModified() {
  CVedWpCtrl* engine = GetEngine();
  // With no engine the document counts as unchanged, and SetModifiedFlag below does nothing.
  return engine != nullptr && engine->EditCommand(WPC_IS_MODIFIED, 0, 0) != 0;
}

void CPlainLxrDoc::SetModifiedFlag(bool modified) {
  if (CVedWpCtrl* engine = GetEngine()) engine->EditCommand(WPC_SET_MODIFIED, modified ? 1 : 0, 0);
}

// For C:\docs\report.txt the offer is C:\docs\report.lxc. A bare "memo" gets the settings'
// documents folder, with a backslash added if it lacks one. Cancelling leaves fileName as it was.
bool CPlainLxrDoc::PromptForFileName(framework::CString& fileName) {
  std::string name(fileName.View());
  const size_t start = platform::FileNameStart(name);
  std::string folder = name.substr(0, start);
  if (folder.empty()) {
    if (CLxrApp* app = GetLxrApp()) folder = app->GetSettings().values.i_DocumentDir;
    if (!folder.empty() && !platform::EndsWithSeparator(folder)) folder += '\\';
  }
  std::string stem = name.substr(start);
  if (const size_t dot = stem.find_last_of('.'); dot != std::string::npos) stem.resize(dot);
  framework::CString offered((folder + stem + kOwnExtension).c_str());
  if (!PromptFileName(nullptr, offered)) return false;
  fileName = offered;
  return true;
}

void CPlainLxrDoc::Serialize(framework::CArchive& archive) {
  CVedWpCtrl* engine = GetEngine();
  if (engine == nullptr)
    throw platform::CArchiveException(platform::CArchiveException::kGeneric, "no engine");
  // A ".txt" name streams plain text both ways, so saving under such a name drops the own format's
  // header. Any engine result other than kWpcOk becomes an archive exception.
  const bool text = IsPlainTextName(streamPath_);
  int result = 0;
  if (archive.IsLoading()) {
    result = engine->DocumentCommand(WPC_LOAD_DOCUMENT,
                                     text ? kPlainTextLoadFlags : kOwnFormatFlags, &archive);
  } else {
    result = engine->DocumentCommand(WPC_SAVE_DOCUMENT,
                                     text ? kPlainTextSaveFlags : kOwnFormatFlags, &archive);
  }
  if (result != kWpcOk)
    throw platform::CArchiveException(platform::CArchiveException::kGeneric, "engine stream");
}
