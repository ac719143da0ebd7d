#include "platform/cups_printers.h"

#include <cups/cups.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/desktop.h"
#include "platform/host_library.h"
#include "platform/sjis.h"

namespace platform {

namespace {

// How long the server may take to accept a connection.
constexpr int kConnectTimeoutMs = 1000;
// How long a server that took the connection may go without answering a
// question or taking a job's data before the call gives up: a server
// that stops (a stopped or hung cupsd, a print host gone from the
// network) fails the call instead of holding the window thread.
constexpr double kAnswerTimeoutSeconds = 5.0;
// A cancel is on its way once it is written; its answer matters little.
constexpr double kCancelAnswerTimeoutSeconds = 1.0;
// CUPS measures media in hundredths of a millimetre.
constexpr int kHundredthsPerTenth = 10;
// A media size counts as a known paper within half a millimetre.
constexpr int32_t kPaperTolerance = 5;
// Papers that are none of the known ones are numbered above the user size.
constexpr WORD kFirstCustomPaper = DMPAPER_USER + 1;
constexpr char kPort[] = "CUPS:";
// Where libcups looks for its server when the environment names none.
constexpr char kUserClientConf[] = "/.cups/client.conf";
constexpr char kClientConf[] = "/etc/cups/client.conf";
constexpr char kDomainSocket[] = "/run/cups/cups.sock";
constexpr char kOldDomainSocket[] = "/var/run/cups/cups.sock";
constexpr char kIppPort[] = "631";

bool Exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

bool IsSocket(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Whether something on this host takes a connection on the port; one that
// neither takes nor refuses it in time may be a server that is slow.
bool LocalPortTakes(const char* port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo("localhost", port, &hints, &found) != 0) return true;
  bool takes = false;
  for (const addrinfo* at = found; at != nullptr && !takes; at = at->ai_next) {
    const int probe = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) continue;
    if (::connect(probe, at->ai_addr, at->ai_addrlen) == 0) {
      takes = true;
    } else if (errno == EINPROGRESS) {
      pollfd waiting{probe, POLLOUT, 0};
      int error = 0;
      socklen_t size = sizeof(error);
      takes = ::poll(&waiting, 1, kConnectTimeoutMs) <= 0 ||
              (::getsockopt(probe, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0);
    }
    ::close(probe);
  }
  ::freeaddrinfo(found);
  return takes;
}

// Whether a print server may answer where libcups would look for one
// (client.conf(5)): the server CUPS_SERVER names, else the one a client
// configuration names, else the local domain socket, else port 631 on
// this host. A server named by host or by a configuration may always
// answer; a socket that is not there and a port that refuses never do.
bool PrintServerMayAnswer() {
  if (const char* named = std::getenv("CUPS_SERVER"); named != nullptr && *named != '\0') {
    return named[0] != '/' || IsSocket(named);
  }
  if (std::getenv("CUPS_SERVERROOT") != nullptr) return true;
  if (const char* home = std::getenv("HOME");
      home != nullptr && Exists(std::string(home) + kUserClientConf))
    return true;
  if (Exists(kClientConf)) return true;
  if (IsSocket(kDomainSocket) || IsSocket(kOldDomainSocket)) return true;
  return LocalPortTakes(kIppPort);
}

// libcups, loaded the first time a print server may answer: a program
// with none never maps it and the libraries it brings (TLS, Kerberos,
// Avahi, D-Bus).
// clang-format off
#define LEXORA_CUPS_CALLS(call) \
  call(httpConnect2) \
  call(cupsServer) \
  call(ippPort) \
  call(cupsEncryption) \
  call(httpSetTimeout) \
  call(httpClose) \
  call(httpError) \
  call(cupsGetDests2) \
  call(cupsFreeDests) \
  call(cupsGetNamedDest) \
  call(cupsCopyDestInfo) \
  call(cupsFreeDestInfo) \
  call(cupsGetDestMediaCount) \
  call(cupsGetDestMediaByIndex) \
  call(cupsGetDestMediaDefault) \
  call(cupsCreateDestJob) \
  call(cupsStartDestDocument) \
  call(cupsWriteRequestData) \
  call(cupsFinishDestDocument) \
  call(cupsGetJobs2) \
  call(cupsFreeJobs) \
  call(cupsCancelJob2)
// clang-format on

class CupsLibrary : public HostLibrary {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kPrintServerLibrary;
  static constexpr bool kInherited = true;

  LEXORA_CUPS_CALLS(LEXORA_HOST_CALL_POINTER)

  CupsLibrary() : HostLibrary("libcups.so.2") { LEXORA_CUPS_CALLS(LEXORA_HOST_CALL_FIND) }
};

#undef LEXORA_CUPS_CALLS

const CupsLibrary& Cups() { return Desktop::Current().Get<CupsLibrary>(); }

// A connection of our own to the server, every wait on it bounded.
class Connection {
 public:
  explicit Connection(double answerTimeoutSeconds = kAnswerTimeoutSeconds) : http_(Open()) {
    if (http_ != nullptr) Cups().httpSetTimeout(http_, answerTimeoutSeconds, GiveUp, nullptr);
  }
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Valid() const { return http_ != nullptr; }
  http_t* get() const { return http_; }
  // Drops the connection without a word more to the server: what it was
  // sent of an unfinished request is never a whole one.
  void Close() {
    if (http_ != nullptr) Cups().httpClose(http_);
    http_ = nullptr;
  }

 private:
  // None where no server can answer, and then libcups is not loaded for
  // the question; none without the library.
  static http_t* Open() {
    if (!PrintServerMayAnswer()) return nullptr;
    const CupsLibrary& cups = Cups();
    if (!cups.Loaded()) return nullptr;
    return cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                             cups.cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
  }

  // Without a callback that says so, CUPS would go on waiting for a
  // blocked write.
  static int GiveUp(http_t*, void*) { return 0; }

  http_t* http_;
};

struct DestList {
  int count = 0;
  cups_dest_t* dests = nullptr;
  ~DestList() { Cups().cupsFreeDests(count, dests); }
};

// The dest and its server-side description, for one question or one job.
class Destination {
 public:
  Destination(const Connection& connection, const std::string& name)
      : dest_(connection.Valid() ? Cups().cupsGetNamedDest(connection.get(), name.c_str(), nullptr)
                                 : nullptr),
        info_(dest_ != nullptr ? Cups().cupsCopyDestInfo(connection.get(), dest_) : nullptr) {}
  ~Destination() {
    if (info_ != nullptr) Cups().cupsFreeDestInfo(info_);
    if (dest_ != nullptr) Cups().cupsFreeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  bool Valid() const { return info_ != nullptr; }
  cups_dest_t* dest() const { return dest_; }
  cups_dinfo_t* info() const { return info_; }

 private:
  cups_dest_t* dest_;
  cups_dinfo_t* info_;
};

std::string FromHost(const char* utf8) { return Utf8ToSjis(utf8).value_or(std::string(utf8)); }

std::string ToHost(const std::string& cp932) { return SjisToUtf8(cp932).value_or(cp932); }

// The known paper of about that size (portrait, 0.1 mm), or nullptr.
const PaperForm* KnownPaper(const std::vector<PaperForm>& known, SIZE size) {
  for (const PaperForm& paper : known) {
    if (paper.id != DMPAPER_USER && std::abs(paper.size.cx - size.cx) <= kPaperTolerance &&
        std::abs(paper.size.cy - size.cy) <= kPaperTolerance) {
      return &paper;
    }
  }
  return nullptr;
}

PaperForm PaperOf(const cups_size_t& media, const std::vector<PaperForm>& known, WORD* nextCustom) {
  PaperForm paper;
  paper.size = SIZE{media.width / kHundredthsPerTenth, media.length / kHundredthsPerTenth};
  paper.margins = RECT{media.left / kHundredthsPerTenth, media.top / kHundredthsPerTenth,
                       media.right / kHundredthsPerTenth, media.bottom / kHundredthsPerTenth};
  if (const PaperForm* match = KnownPaper(known, paper.size)) {
    // The server's points rounded to hundredths of a millimetre are the
    // known paper itself.
    paper.id = match->id;
    paper.name = match->name;
    paper.size = match->size;
  } else {
    paper.id = (*nextCustom)++;
    paper.name = FromHost(media.media);
  }
  return paper;
}

void ReadMedia(http_t* http, const Destination& destination, PrinterModel* printer) {
  const std::vector<PaperForm> known = MakePdfPrinter().papers;
  WORD nextCustom = kFirstCustomPaper;
  const int count = Cups().cupsGetDestMediaCount(http, destination.dest(), destination.info(),
                                                 CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t media;
    if (!Cups().cupsGetDestMediaByIndex(http, destination.dest(), destination.info(), i,
                                        CUPS_MEDIA_FLAGS_DEFAULT, &media)) {
      continue;
    }
    PaperForm paper = PaperOf(media, known, &nextCustom);
    // The same paper may come again with other margins (borderless): the
    // first one stands.
    if (printer->FindPaper(paper.id) == nullptr) printer->papers.push_back(std::move(paper));
  }
  cups_size_t media;
  if (Cups().cupsGetDestMediaDefault(http, destination.dest(), destination.info(),
                                     CUPS_MEDIA_FLAGS_DEFAULT, &media)) {
    WORD unused = kFirstCustomPaper;
    const PaperForm paper = PaperOf(media, known, &unused);
    if (printer->FindPaper(paper.id) != nullptr) printer->defaultPaper = paper.id;
  }
  if (printer->FindPaper(printer->defaultPaper) == nullptr && !printer->papers.empty()) {
    printer->defaultPaper = printer->papers.front().id;
  }
}

// A job on a queue, its document written as it comes over a connection
// of its own.
class CupsJob final : public JobOutput {
 public:
  static std::unique_ptr<JobOutput> Start(const std::string& queue, const std::string& docName) {
    auto job = std::unique_ptr<CupsJob>(new CupsJob(queue));
    if (!job->destination_.Valid()) return nullptr;
    http_t* http = job->connection_.get();
    const std::string title = ToHost(docName);
    if (Cups().cupsCreateDestJob(http, job->destination_.dest(), job->destination_.info(),
                                 &job->id_, title.c_str(), 0,
                                 nullptr) > IPP_STATUS_OK_CONFLICTING ||
        job->id_ <= 0) {
      return nullptr;
    }
    if (Cups().cupsStartDestDocument(http, job->destination_.dest(), job->destination_.info(),
                                     job->id_, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                                     1) != HTTP_STATUS_CONTINUE) {
      job->Cancel();
      return nullptr;
    }
    job->open_ = true;
    return job;
  }

  ~CupsJob() override {
    if (open_) Abort();
  }
  CupsJob(const CupsJob&) = delete;
  CupsJob& operator=(const CupsJob&) = delete;

  bool Write(const unsigned char* data, unsigned int size) override {
    return open_ &&
           Cups().cupsWriteRequestData(connection_.get(), reinterpret_cast<const char*>(data),
                                       size) == HTTP_STATUS_CONTINUE;
  }
  bool Finish() override {
    if (!open_) return false;
    // The document's end goes only to a server that still answers: one
    // that has stopped would take a whole document and print it once it
    // runs again, after the job was reported failed. Given up without
    // its end, the document is never a whole one.
    if (!JobWaitsOnServer()) {
      Abort();
      return false;
    }
    open_ = false;
    const ipp_status_t status =
        Cups().cupsFinishDestDocument(connection_.get(), destination_.dest(), destination_.info());
    // An answer that never came leaves CUPS's last status as the one of
    // the request before: the connection tells whether it failed.
    if (status <= IPP_STATUS_OK_CONFLICTING && Cups().httpError(connection_.get()) == 0)
      return true;
    Cancel();
    return false;
  }
  void Abort() override {
    if (!open_) return;
    open_ = false;
    Cancel();
  }
  std::string Where() const override { return queue_ + "-" + std::to_string(id_); }

 private:
  explicit CupsJob(std::string queue)
      : queue_(std::move(queue)), destination_(connection_, queue_) {}

  // Whether the server answers, over a connection of its own, that the
  // job is still among its active ones.
  bool JobWaitsOnServer() const {
    const Connection question;
    if (!question.Valid()) return false;
    cups_job_t* jobs = nullptr;
    const int count =
        Cups().cupsGetJobs2(question.get(), &jobs, queue_.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    const bool waits = count > 0 && std::any_of(jobs, jobs + count, [this](const cups_job_t& job) {
                         return job.id == id_;
                       });
    if (count > 0) Cups().cupsFreeJobs(count, jobs);
    return waits;
  }

  // The job's own connection may be stuck in the middle of its document:
  // it goes, so the document is never a whole one, and the job is
  // cancelled over a new connection, by its queue and number alone (the
  // destination's description would be one more question to a server
  // that may not answer). The cancel is on its way once written: its
  // answer is waited for only briefly.
  void Cancel() {
    connection_.Close();
    const Connection cancel(kCancelAnswerTimeoutSeconds);
    if (cancel.Valid()) Cups().cupsCancelJob2(cancel.get(), queue_.c_str(), id_, 0);
  }

  std::string queue_;
  Connection connection_;
  Destination destination_;
  int id_ = 0;
  bool open_ = false;
};

PrinterModel PrinterOf(const cups_dest_t& dest) {
  PrinterModel printer;
  printer.name = FromHost(dest.name);
  printer.driver = "winspool";
  printer.port = kPort;
  if (dest.is_default) printer.attributes |= PRINTER_ATTRIBUTE_DEFAULT;
  printer.bins = {{DMBIN_AUTO}};
  const std::string queue = dest.name;
  printer.output = [queue](const std::string& docName, const std::string&) {
    return CupsJob::Start(queue, docName);
  };
  return printer;
}

}  // namespace

std::vector<PrinterModel> CupsPrinters() {
  std::vector<PrinterModel> printers;
  const Connection connection;
  if (!connection.Valid()) return printers;
  DestList list;
  list.count = Cups().cupsGetDests2(connection.get(), &list.dests);
  for (int i = 0; i < list.count; ++i) {
    const cups_dest_t& dest = list.dests[i];
    if (dest.instance != nullptr) continue;
    PrinterModel printer = PrinterOf(dest);
    const Destination destination(connection, dest.name);
    if (!destination.Valid()) continue;
    ReadMedia(connection.get(), destination, &printer);
    if (!printer.papers.empty()) printers.push_back(std::move(printer));
  }
  return printers;
}

}  // namespace platform
