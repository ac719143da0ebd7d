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
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/host_library.h"
#include "platform/sjis.h"

namespace platform {

namespace {

// How often a call waiting for the server looks at the time it has had:
// a server that stops (a stopped or hung cupsd, a print host gone from
// the network) fails the call instead of holding the window thread.
constexpr double kWaitCheckSeconds = 0.25;
// A cancel is on its way once it is written; its answer matters little.
constexpr uint32_t kCancelAnswerMs = 1000;
// Tick counts are whole milliseconds: a connection that failed this close
// to the end of its wait used it up.
constexpr uint32_t kTickSlackMs = 10;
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
bool LocalPortTakes(const char* port, uint32_t patienceMs) {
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
      takes = ::poll(&waiting, 1, static_cast<int>(patienceMs)) <= 0 ||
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
bool PrintServerMayAnswer(uint32_t connectMs) {
  if (const char* named = std::getenv("CUPS_SERVER"); named != nullptr && *named != '\0') {
    return named[0] != '/' || IsSocket(named);
  }
  if (std::getenv("CUPS_SERVERROOT") != nullptr) return true;
  if (const char* home = std::getenv("HOME");
      home != nullptr && Exists(std::string(home) + kUserClientConf))
    return true;
  if (Exists(kClientConf)) return true;
  if (IsSocket(kDomainSocket) || IsSocket(kOldDomainSocket)) return true;
  return LocalPortTakes(kIppPort, connectMs);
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
  call(ippNewRequest) \
  call(ippDelete) \
  call(cupsDoRequest) \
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

// What the program knows of its print server between questions.
struct PrintServerMemory {
  static constexpr DesktopSlot kSlot = DesktopSlot::kPrintServer;
  std::mutex mutex;
  PrintServerPatience patience;
  // When the server last failed to answer in time, on the process clock.
  std::optional<uint32_t> silentSince;
};

PrintServerMemory& Memory() { return Desktop::Current().Get<PrintServerMemory>(); }

PrintServerPatience Patience() {
  PrintServerMemory& memory = Memory();
  const std::lock_guard lock(memory.mutex);
  return memory.patience;
}

void RememberSilence() {
  PrintServerMemory& memory = Memory();
  const std::lock_guard lock(memory.mutex);
  memory.silentSince = ProcessClock().TickCount();
}

// Whom a connection is for: a question is not put to a server that is
// silent; a cancel is sent all the same, since a job the program gave up
// must not print once the server answers again.
enum class Purpose { kQuestion, kCancel };

// A connection of our own to the server. Each call on it waits for its
// answer for the answer patience at most; once a call has gone without
// one, the server is remembered as silent and the connection asks
// nothing more.
class Connection {
 public:
  explicit Connection(Purpose purpose = Purpose::kQuestion)
      : patienceMs_(purpose == Purpose::kCancel ? kCancelAnswerMs : Patience().answerMs),
        http_(Open(purpose)) {
    if (http_ != nullptr) Cups().httpSetTimeout(http_, kWaitCheckSeconds, KeepWaiting, this);
  }
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Open, and every call so far answered in time.
  bool Valid() const { return http_ != nullptr && !gaveUp_; }
  // The connection's last call failed (its answer never came, or told of
  // an error): CUPS's last status may still be the one of the call before.
  bool Failed() const { return !Valid() || Cups().httpError(http_) != 0; }

  // One call of libcups on the connection, its waits bounded; `fallback`
  // without asking when the connection is closed or has gone unanswered.
  template <class Call, class Result>
  Result Ask(const Call& call, Result fallback) {
    if (!Valid()) return fallback;
    callStart_ = MachineClock().TickCount();
    return call(http_);
  }

  // Whether the server answers one short question (its default). Asked
  // before a call that would put several questions: a server that does
  // not answer is then waited for once.
  bool Answers() {
    ipp_t* answer = Ask(
        [](http_t* http) {
          return Cups().cupsDoRequest(http, Cups().ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        },
        static_cast<ipp_t*>(nullptr));
    if (answer != nullptr) Cups().ippDelete(answer);
    return Valid();
  }

  // Drops the connection without a word more to the server: what it was
  // sent of an unfinished request is never a whole one.
  void Close() {
    if (http_ != nullptr) Cups().httpClose(http_);
    http_ = nullptr;
  }

 private:
  // None where no server can answer, and then libcups is not loaded for
  // the question; none without the library, and none for a question to a
  // server that is silent.
  static http_t* Open(Purpose purpose) {
    if (purpose == Purpose::kQuestion && PrintServerSilent()) return nullptr;
    const uint32_t connectMs = Patience().connectMs;
    if (!PrintServerMayAnswer(connectMs)) return nullptr;
    const CupsLibrary& cups = Cups();
    if (!cups.Loaded()) return nullptr;
    const uint32_t started = MachineClock().TickCount();
    http_t* http =
        cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                          cups.cupsEncryption(), 1, static_cast<int>(connectMs), nullptr);
    // A refused connection fails at once; a server that neither took nor
    // refused it had the whole wait.
    if (http == nullptr && MachineClock().TickCount() - started + kTickSlackMs >= connectMs)
      RememberSilence();
    return http;
  }

  // Asked by CUPS at each check while a call waits: without a callback
  // that says to stop, CUPS would go on waiting for a blocked write.
  static int KeepWaiting(http_t*, void* self) {
    auto* connection = static_cast<Connection*>(self);
    if (MachineClock().TickCount() - connection->callStart_ < connection->patienceMs_) return 1;
    connection->gaveUp_ = true;
    RememberSilence();
    return 0;
  }

  uint32_t patienceMs_;
  http_t* http_;
  uint32_t callStart_ = 0;
  bool gaveUp_ = false;
};

struct DestList {
  int count = 0;
  cups_dest_t* dests = nullptr;
  ~DestList() { Cups().cupsFreeDests(count, dests); }
};

// The dest and its server-side description, for one question or one job.
class Destination {
 public:
  Destination(Connection& connection, const std::string& name)
      : dest_(connection.Ask(
            [&name](http_t* http) { return Cups().cupsGetNamedDest(http, name.c_str(), nullptr); },
            static_cast<cups_dest_t*>(nullptr))),
        info_(dest_ != nullptr
                  ? connection.Ask(
                        [this](http_t* http) { return Cups().cupsCopyDestInfo(http, dest_); },
                        static_cast<cups_dinfo_t*>(nullptr))
                  : nullptr) {}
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

void ReadMedia(Connection& connection, const Destination& destination, PrinterModel* printer) {
  const std::vector<PaperForm> known = MakePdfPrinter().papers;
  WORD nextCustom = kFirstCustomPaper;
  const int count = connection.Ask(
      [&destination](http_t* http) {
        return Cups().cupsGetDestMediaCount(http, destination.dest(), destination.info(),
                                            CUPS_MEDIA_FLAGS_DEFAULT);
      },
      0);
  const auto mediaAt = [&](int index, cups_size_t* media) {
    return connection.Ask(
        [&](http_t* http) {
          return Cups().cupsGetDestMediaByIndex(http, destination.dest(), destination.info(), index,
                                                CUPS_MEDIA_FLAGS_DEFAULT, media);
        },
        0);
  };
  for (int i = 0; i < count; ++i) {
    cups_size_t media;
    if (!mediaAt(i, &media)) continue;
    PaperForm paper = PaperOf(media, known, &nextCustom);
    // The same paper may come again with other margins (borderless): the
    // first one stands.
    if (printer->FindPaper(paper.id) == nullptr) printer->papers.push_back(std::move(paper));
  }
  cups_size_t media;
  if (connection.Ask(
          [&](http_t* http) {
            return Cups().cupsGetDestMediaDefault(http, destination.dest(), destination.info(),
                                                  CUPS_MEDIA_FLAGS_DEFAULT, &media);
          },
          0)) {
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
    const std::string title = ToHost(docName);
    if (!job->Create(title)) return nullptr;
    if (job->connection_.Ask(
            [&](http_t* http) {
              return Cups().cupsStartDestDocument(http, job->destination_.dest(),
                                                  job->destination_.info(), job->id_, title.c_str(),
                                                  CUPS_FORMAT_PDF, 0, nullptr, 1);
            },
            HTTP_STATUS_ERROR) != HTTP_STATUS_CONTINUE) {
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
    return open_ && connection_.Ask(
                        [&](http_t* http) {
                          return Cups().cupsWriteRequestData(
                              http, reinterpret_cast<const char*>(data), size);
                        },
                        HTTP_STATUS_ERROR) == HTTP_STATUS_CONTINUE;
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
    const ipp_status_t status = connection_.Ask(
        [this](http_t* http) {
          return Cups().cupsFinishDestDocument(http, destination_.dest(), destination_.info());
        },
        IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    if (status <= IPP_STATUS_OK_CONFLICTING && !connection_.Failed()) return true;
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

  // The job on the server, numbered; false when the server did not make
  // it.
  bool Create(const std::string& title) {
    const ipp_status_t status = connection_.Ask(
        [&](http_t* http) {
          return Cups().cupsCreateDestJob(http, destination_.dest(), destination_.info(), &id_,
                                          title.c_str(), 0, nullptr);
        },
        IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    return status <= IPP_STATUS_OK_CONFLICTING && id_ > 0;
  }

  // Whether the server answers, over a connection of its own, that the
  // job is still among its active ones.
  bool JobWaitsOnServer() const {
    Connection question;
    cups_job_t* jobs = nullptr;
    const int count = question.Ask(
        [&](http_t* http) {
          return Cups().cupsGetJobs2(http, &jobs, queue_.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
        },
        0);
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
    Connection cancel(Purpose::kCancel);
    cancel.Ask([this](http_t* http) { return Cups().cupsCancelJob2(http, queue_.c_str(), id_, 0); },
               IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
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
  Connection connection;
  if (!connection.Answers()) return printers;
  DestList list;
  list.count =
      connection.Ask([&list](http_t* http) { return Cups().cupsGetDests2(http, &list.dests); }, 0);
  for (int i = 0; i < list.count; ++i) {
    const cups_dest_t& dest = list.dests[i];
    if (dest.instance != nullptr) continue;
    PrinterModel printer = PrinterOf(dest);
    const Destination destination(connection, dest.name);
    if (!destination.Valid()) continue;
    ReadMedia(connection, destination, &printer);
    if (!printer.papers.empty()) printers.push_back(std::move(printer));
  }
  // A server that stopped answering half-way named only some of its
  // queues, and maybe not its default.
  if (!connection.Valid()) printers.clear();
  return printers;
}

bool PrintServerSilent() {
  PrintServerMemory& memory = Memory();
  const std::lock_guard lock(memory.mutex);
  return memory.silentSince &&
         ProcessClock().TickCount() - *memory.silentSince < memory.patience.quietMs;
}

ScopedPrintServerPatience::ScopedPrintServerPatience(const PrintServerPatience& patience) {
  PrintServerMemory& memory = Memory();
  const std::lock_guard lock(memory.mutex);
  previous_ = memory.patience;
  memory.patience = patience;
}

ScopedPrintServerPatience::~ScopedPrintServerPatience() {
  PrintServerMemory& memory = Memory();
  const std::lock_guard lock(memory.mutex);
  memory.patience = previous_;
}

}  // namespace platform
