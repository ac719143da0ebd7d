/*
 * Keeps, per desktop, a table from each printer DC to its printer, where it stands in its
 * document, and the output that document goes to. Create makes the DC from SetupFor and enters it
 * in the table. StartDocA opens the output, which is either the printer's factory or a PDF file,
 * and starts a PDF document whose pieces are written to it. StartPage and EndPage step through the
 * pages. EndDoc finishes the PDF and then the output. Any failure moves the DC to kFailed; from
 * there only EndDoc or AbortDoc act, and both hand the output Abort instead of Finish.
 */
#include "platform/print_dc.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/desktop.h"
#include "platform/gdi.h"

namespace platform {

namespace {

// Where a printer DC stands in its document.
enum class JobState { kNoDocument, kDocument, kPage, kFailed };

// The entry owns its DC. `page` counts the pages started in the current document from 1. `output`
// exists only while a document is open, and `where` is set by EndDoc.
struct PrinterDc {
  UniqueDC dc;
  PrinterModel printer;
  bool informationOnly = false;
  JobState state = JobState::kNoDocument;
  int32_t page = 0;
  std::unique_ptr<JobOutput> output;
  std::string where;
};

// The printer DCs made on the desktop, and its job numbers.
struct PrinterDcs {
  static constexpr DesktopSlot kSlot = DesktopSlot::kPrinterDcs;
  std::mutex mutex;
  std::map<HDC, std::unique_ptr<PrinterDc>> dcs;
  // Job numbers are shared by every DC on the desktop and are never reused; a StartDocA that fails
  // takes none.
  int nextJob = 1;
};

PrinterDcs& Table() { return Desktop::Current().Get<PrinterDcs>(); }

// The pointer is used after the lock is released, so it stays valid only while no DeleteDC runs on
// the same DC.
PrinterDc* Find(HDC dc) {
  PrinterDcs& table = Table();
  const std::lock_guard lock(table.mutex);
  const auto found = table.dcs.find(dc);
  return found != table.dcs.end() ? found->second.get() : nullptr;
}

// The wanted name is all upper case, so only `a` needs folding. "winspool" matches, while
// "WINSPOOL2" fails on its length.
bool IsSpoolerDriver(const char* driver) {
  if (driver == nullptr) return false;
  const std::string_view name(driver);
  const std::string_view wanted(kSpoolerDriver);
  return name.size() == wanted.size() &&
         std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         });
}

// The entry is complete before it enters the table. An unknown printer or a DC that cannot be made
// therefore leaves the table untouched.
HDC Create(const char* driver, const char* device, const DEVMODEA* devmode, bool informationOnly) {
  if (!IsSpoolerDriver(driver) || device == nullptr) return nullptr;
  std::optional<PrinterModel> printer = FindPrinter(device);
  if (!printer) return nullptr;
  auto entry = std::make_unique<PrinterDc>();
  entry->dc = CreatePrinterIC(SetupFor(*printer, devmode));
  if (entry->dc == nullptr) return nullptr;
  entry->printer = std::move(*printer);
  entry->informationOnly = informationOnly;
  const HDC dc = entry->dc.get();
  PrinterDcs& table = Table();
  const std::lock_guard lock(table.mutex);
  table.dcs.emplace(dc, std::move(entry));
  return dc;
}

// Gives the document up: nothing of it reaches its output.
void GiveUp(PrinterDc& job) {
  if (job.state == JobState::kNoDocument) return;
  FinishPdfDocument(job.dc.get());
  if (job.output != nullptr) job.output->Abort();
  job.output.reset();
  job.state = JobState::kNoDocument;
}

// Once failed, StartPage and EndPage refuse, because they need kDocument or kPage.
int Fail(PrinterDc& job) {
  job.state = JobState::kFailed;
  return SP_ERROR;
}

}  // namespace

HDC CreateDCA(const char* driver, const char* device, const char*, const DEVMODEA* devmode) {
  return Create(driver, device, devmode, false);
}

HDC CreateICA(const char* driver, const char* device, const char*, const DEVMODEA* devmode) {
  return Create(driver, device, devmode, true);
}

// The entry is taken out under the lock but given up outside it, so the output's Abort runs
// without the table's lock held. The DC itself is destroyed with `entry` at return.
bool DeleteDC(HDC dc) {
  std::unique_ptr<PrinterDc> entry;
  {
    PrinterDcs& table = Table();
    const std::lock_guard lock(table.mutex);
    const auto found = table.dcs.find(dc);
    if (found == table.dcs.end()) return false;
    entry = std::move(found->second);
    table.dcs.erase(found);
  }
  GiveUp(*entry);
  return true;
}

// Refused for an information context, for a DC that already has a document (even a failed one),
// and for a test printer's refusal.
int StartDocA(HDC dc, const DOCINFOA* info) {
  PrinterDc* job = Find(dc);
  if (job == nullptr || info == nullptr || job->informationOnly ||
      job->state != JobState::kNoDocument || job->printer.faults.refuseStartDoc) {
    return SP_ERROR;
  }
  // Cleared so that GetPrintOutput answers empty until this document ends.
  job->where.clear();
  const std::string docName = info->lpszDocName != nullptr ? info->lpszDocName : "";
  const std::string outputPath = info->lpszOutput != nullptr ? info->lpszOutput : "";
  job->output = job->printer.output ? job->printer.output(docName, outputPath)
                                    : PdfFileOutput(docName, outputPath);
  if (job->output == nullptr) return SP_ERROR;
  JobOutput* output = job->output.get();
  // If the PDF cannot start, the output is given up and the state stays kNoDocument, so StartDocA
  // may be tried again.
  if (!StartPdfDocument(
          dc,
          [output](const unsigned char* data, unsigned int size) {
            return output->Write(data, size);
          },
          docName)) {
    job->output->Abort();
    job->output.reset();
    return SP_ERROR;
  }
  job->state = JobState::kDocument;
  job->page = 0;
  PrinterDcs& table = Table();
  const std::lock_guard lock(table.mutex);
  return table.nextJob++;
}

int StartPage(HDC dc) {
  PrinterDc* job = Find(dc);
  if (job == nullptr || job->state != JobState::kDocument) return SP_ERROR;
  // The page count rises before the fault check. failStartPage = 2 fails the second StartPage, and
  // 0 never matches.
  ++job->page;
  if (job->page == job->printer.faults.failStartPage) return Fail(*job);
  job->state = JobState::kPage;
  return 1;
}

int EndPage(HDC dc) {
  PrinterDc* job = Find(dc);
  if (job == nullptr || job->state != JobState::kPage) return SP_ERROR;
  if (job->page == job->printer.faults.failEndPage || !NextPdfPage(dc)) return Fail(*job);
  job->state = JobState::kDocument;
  return 1;
}

// A page still open is ended first. Then any failure (of that page, of the PDF's finish, or a test
// fault) gives the whole document up.
int EndDoc(HDC dc) {
  PrinterDc* job = Find(dc);
  if (job == nullptr || job->state == JobState::kNoDocument) return SP_ERROR;
  if (job->state == JobState::kPage && EndPage(dc) == SP_ERROR) job->state = JobState::kFailed;
  if (job->state == JobState::kFailed || !FinishPdfDocument(dc) || job->printer.faults.failEndDoc) {
    job->state = JobState::kFailed;
    GiveUp(*job);
    return SP_ERROR;
  }
  // The DC leaves its document before delivery, so even an undelivered document lets a new
  // StartDocA follow.
  job->state = JobState::kNoDocument;
  const bool delivered = job->output->Finish();
  job->where = delivered ? job->output->Where() : std::string();
  job->output.reset();
  return delivered ? 1 : SP_ERROR;
}

// This also works on a failed document, which is how a caller leaves kFailed without EndDoc.
int AbortDoc(HDC dc) {
  PrinterDc* job = Find(dc);
  if (job == nullptr || job->state == JobState::kNoDocument) return SP_ERROR;
  GiveUp(*job);
  return 1;
}

// Empty for an unknown DC as well as before any EndDoc has delivered.
std::string GetPrintOutput(HDC dc) {
  const PrinterDc* job = Find(dc);
  return job != nullptr ? job->where : std::string();
}

}  // namespace platform
