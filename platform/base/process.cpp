#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/input_idle.h"
#include "platform/kernel_handles.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/system_folders.h"
#include "platform/win_error.h"

extern char** environ;

namespace platform {
namespace {

constexpr uint32_t kSignalExitBase = 128;
constexpr int kFirstUninheritedDescriptor = 3;
// Without a process descriptor to wait on, a timed wait looks this often.
constexpr uint32_t kPollStepMilliseconds = 10;
constexpr char kOpener[] = "xdg-open";
// Where a started program finds the pipe on which it says that its message
// loop first waits for input (WaitForInputIdle).
constexpr char kInputIdleVariable[] = "LEXORA_INPUT_IDLE_FD";
constexpr int kInputIdleDescriptor = 3;
constexpr char kInputIdleByte = 'I';
constexpr std::string_view kProgramSuffix = ".exe";
constexpr size_t kOutputChunk = 65536;

uint32_t ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
  return kSignalExitBase + static_cast<uint32_t>(WTERMSIG(status));
}

// Children whose handles were closed while they ran: collected later, so
// that they do not stay behind as zombies. Those ended by the time the
// desktop goes are collected with it.
class Orphans {
 public:
  Orphans() = default;
  Orphans(const Orphans&) = delete;
  Orphans& operator=(const Orphans&) = delete;
  ~Orphans() { Collect(); }

  void Add(pid_t pid) {
    std::lock_guard lock(lock_);
    pids_.push_back(pid);
  }
  void Collect() {
    std::lock_guard lock(lock_);
    std::erase_if(pids_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  }

 private:
  std::mutex lock_;
  std::vector<pid_t> pids_;
};

// What the desktop knows of the programs it started, and whether it told
// the program that started it that it waits for input.
struct Processes {
  static constexpr DesktopSlot kSlot = DesktopSlot::kProcesses;
  Orphans orphans;
  std::once_flag inputIdleReported;
};

Processes& TheProcesses() { return Desktop::Current().Get<Processes>(); }

Orphans& TheOrphans() { return TheProcesses().orphans; }

class Process : public KernelObject {
 public:
  // `idle`: the read end of the program's input-idle pipe, or -1.
  Process(pid_t pid, int idle)
      : pid_(pid), descriptor_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))), idle_(idle) {}
  ~Process() override {
    if (descriptor_ >= 0) close(descriptor_);
    if (idle_ >= 0) close(idle_);
    if (!Ended()) TheOrphans().Add(pid_);
  }
  pid_t pid() const { return pid_; }

  // Whether the program said that it waits for input, or can no longer
  // say so (it ended, or closed the pipe without a word: a program not
  // built on this platform), within `milliseconds` of the process clock.
  bool WaitForIdle(uint32_t milliseconds) {
    std::lock_guard lock(idleLock_);
    if (idle_ < 0) return true;
    bool ready = false;
    ProcessClock().WaitForEvents(milliseconds, [this, &ready](int timeout) {
      pollfd said{idle_, POLLIN, 0};
      ready = poll(&said, 1, timeout) > 0;
    });
    if (!ready) return false;
    close(idle_);
    idle_ = -1;
    return true;
  }

  bool Ended() { return Reap(WNOHANG); }
  void WaitForEnd() { Reap(0); }
  std::optional<uint32_t> exitCode() {
    std::lock_guard lock(lock_);
    return exitCode_;
  }
  // Waits up to `milliseconds` for the end, through the process clock.
  void WaitAWhile(uint32_t milliseconds) {
    ProcessClock().WaitForEvents(milliseconds, [this](int timeout) {
      if (descriptor_ >= 0) {
        pollfd ended{descriptor_, POLLIN, 0};
        poll(&ended, 1, timeout);
      } else {
        poll(nullptr, 0, std::min(timeout, static_cast<int>(kPollStepMilliseconds)));
      }
    });
  }

 private:
  bool Reap(int options) {
    std::lock_guard lock(lock_);
    if (exitCode_) return true;
    int status = 0;
    if (waitpid(pid_, &status, options) != pid_) return false;
    exitCode_ = ExitCodeOf(status);
    return true;
  }

  pid_t pid_;
  int descriptor_;
  std::mutex lock_;
  std::optional<uint32_t> exitCode_;
  std::mutex idleLock_;
  int idle_;
};

std::string Utf8Or(std::string_view sjis) {
  std::optional<std::string> utf8 = SjisToUtf8(sjis);
  return utf8 ? *utf8 : std::string(sjis);
}

bool EndsWithProgramSuffix(const std::string& path) {
  if (path.size() < kProgramSuffix.size()) return false;
  return std::equal(
      kProgramSuffix.rbegin(), kProgramSuffix.rend(), path.rbegin(),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The host file of a program named by a system path; a bare name is
// searched along PATH by the spawn itself.
std::optional<std::string> ProgramHostPath(std::string_view program) {
  std::optional<std::string> host = HostPath(program);
  if (!host || host->empty()) return std::nullopt;
  if (host->find('/') == std::string::npos) return host;
  if (!Exists(*host) && EndsWithProgramSuffix(*host)) {
    std::string bare = host->substr(0, host->size() - kProgramSuffix.size());
    if (Exists(bare)) return bare;
  }
  return host;
}

std::vector<std::string> EnvironmentFrom(const char* block) {
  std::vector<std::string> entries;
  for (const char* entry = block; *entry != '\0'; entry += std::string_view(entry).size() + 1) {
    entries.push_back(Utf8Or(entry));
  }
  return entries;
}

// The environment a program is started with: the given block, or this
// process's, without this process's own input-idle pipe.
std::vector<std::string> ChildEnvironment(const char* block) {
  std::vector<std::string> entries;
  if (block != nullptr) {
    entries = EnvironmentFrom(block);
  } else {
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  }
  const std::string idleName = std::string(kInputIdleVariable) + "=";
  std::erase_if(entries, [&idleName](const std::string& entry) {
    return entry.compare(0, idleName.size(), idleName) == 0;
  });
  return entries;
}

// A pipe whose write end is not the descriptor the program gets it as,
// so that handing it over always makes a copy the program keeps.
bool MakeIdlePipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  if (ends[1] > kInputIdleDescriptor) return true;
  const int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, kInputIdleDescriptor + 1);
  close(ends[1]);
  if (moved < 0) {
    close(ends[0]);
    return false;
  }
  ends[1] = moved;
  return true;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct SpawnRequest {
  std::string program;  // host path, or a bare name searched along PATH
  std::vector<std::string> arguments;
  std::optional<std::vector<std::string>> environment;
  std::optional<std::string> folder;
  bool inheritHandles = false;
  int outputDescriptor = -1;  // the program's standard output, when not this one's
  int idleDescriptor = -1;    // the write end of its input-idle pipe, when it gets one
};

std::optional<pid_t> Spawn(SpawnRequest request) {
  TheOrphans().Collect();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (request.folder) posix_spawn_file_actions_addchdir_np(&actions, request.folder->c_str());
  if (request.outputDescriptor >= 0)
    posix_spawn_file_actions_adddup2(&actions, request.outputDescriptor, STDOUT_FILENO);
  if (request.idleDescriptor >= 0) {
    posix_spawn_file_actions_adddup2(&actions, request.idleDescriptor, kInputIdleDescriptor);
    posix_spawn_file_actions_addclosefrom_np(&actions, kInputIdleDescriptor + 1);
  } else if (!request.inheritHandles) {
    posix_spawn_file_actions_addclosefrom_np(&actions, kFirstUninheritedDescriptor);
  }
  std::vector<char*> argv = Pointers(request.arguments);
  // Only the program given an input-idle pipe sees where it is.
  if (!request.environment) request.environment = ChildEnvironment(nullptr);
  std::vector<char*> envp = Pointers(*request.environment);
  char** environment = envp.data();
  // A program starts as a Windows program would, with no signal blocked or
  // ignored whatever this process (or whoever started it) chose for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  bool searched = request.program.find('/') == std::string::npos;
  int failed = searched ? posix_spawnp(&pid, request.program.c_str(), &actions, &attributes,
                                       argv.data(), environment)
                        : posix_spawn(&pid, request.program.c_str(), &actions, &attributes,
                                      argv.data(), environment);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  return pid;
}

std::string_view Unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

size_t SkipBlanks(std::string_view text, size_t pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  return pos;
}

// The program word: quoted up to the next quote, else up to a blank.
size_t ReadProgramWord(std::string_view text, size_t pos, std::string& word) {
  if (pos < text.size() && text[pos] == '"') {
    size_t end = text.find('"', pos + 1);
    if (end == std::string_view::npos) end = text.size();
    word = std::string(text.substr(pos + 1, end - pos - 1));
    return std::min(end + 1, text.size());
  }
  size_t end = pos;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
  word = std::string(text.substr(pos, end - pos));
  return end;
}

size_t ReadArgumentWord(std::string_view text, size_t pos, std::string& word) {
  bool quoted = false;
  while (pos < text.size()) {
    char c = text[pos];
    if (!quoted && (c == ' ' || c == '\t')) break;
    if (c == '\\') {
      size_t run = 0;
      while (pos + run < text.size() && text[pos + run] == '\\') ++run;
      bool beforeQuote = pos + run < text.size() && text[pos + run] == '"';
      word.append(beforeQuote ? run / 2 : run, '\\');
      pos += run;
      if (beforeQuote && run % 2 == 1) {
        word += '"';
        ++pos;
      }
      continue;
    }
    if (c == '"') {
      // Inside quotes, a doubled quote is one quote character.
      if (quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
        word += '"';
        pos += 2;
        continue;
      }
      quoted = !quoted;
      ++pos;
      continue;
    }
    word += c;
    ++pos;
  }
  return pos;
}

// Appends the words of `text` from `pos`, each taken as an argument word.
void AppendArgumentWords(std::string_view text, size_t pos, std::vector<std::string>& words) {
  for (pos = SkipBlanks(text, pos); pos < text.size(); pos = SkipBlanks(text, pos)) {
    std::string word;
    pos = ReadArgumentWord(text, pos, word);
    words.push_back(std::move(word));
  }
}

void AppendUtf8(const std::vector<std::string>& words, size_t from, std::vector<std::string>& out) {
  for (size_t i = from; i < words.size(); ++i) out.push_back(Utf8Or(words[i]));
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  size_t pos = SkipBlanks(commandLine, 0);
  if (pos >= commandLine.size()) return words;
  std::string program;
  pos = ReadProgramWord(commandLine, pos, program);
  words.push_back(std::move(program));
  AppendArgumentWords(commandLine, pos, words);
  return words;
}

void GetStartupInfo(STARTUPINFO* info) { *info = STARTUPINFO{}; }

BOOL CreateProcess(const char* applicationName, char* commandLine, const void*, const void*,
                   BOOL inheritHandles, uint32_t, const void* environment,
                   const char* currentDirectory, const STARTUPINFO*,
                   PROCESS_INFORMATION* processInfo) {
  std::string_view line = commandLine != nullptr ? commandLine : "";
  std::vector<std::string> words = SplitCommandLine(line);
  std::string_view program = applicationName != nullptr
                                 ? std::string_view(applicationName)
                                 : (words.empty() ? std::string_view() : words.front());
  std::optional<std::string> host = ProgramHostPath(program);
  if (!host) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  SpawnRequest request;
  request.program = *host;
  request.arguments.push_back(words.empty() ? Utf8Or(program) : Utf8Or(words.front()));
  AppendUtf8(words, 1, request.arguments);
  request.environment = ChildEnvironment(static_cast<const char*>(environment));
  if (currentDirectory != nullptr) request.folder = HostPath(currentDirectory);
  request.inheritHandles = inheritHandles != 0;
  // A program that inherits this one's descriptors keeps them where they
  // are, so it gets no pipe to say that it is idle.
  int idle[2] = {-1, -1};
  if (!request.inheritHandles && MakeIdlePipe(idle)) {
    request.idleDescriptor = idle[1];
    request.environment->push_back(std::string(kInputIdleVariable) + "=" +
                                   std::to_string(kInputIdleDescriptor));
  }
  std::optional<pid_t> pid = Spawn(std::move(request));
  if (idle[1] >= 0) close(idle[1]);
  if (!pid) {
    if (idle[0] >= 0) close(idle[0]);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  auto process = std::make_shared<Process>(*pid, idle[0]);
  processInfo->hProcess = AddKernelHandle(process);
  processInfo->hThread = AddKernelHandle(process);
  processInfo->dwProcessId = static_cast<uint32_t>(*pid);
  processInfo->dwThreadId = static_cast<uint32_t>(*pid);
  SetLastError(ERROR_SUCCESS);
  return 1;
}

BOOL CreateProcessWithOutput(const char* commandLine, std::string* output, uint32_t* exitCode) {
  const std::vector<std::string> words =
      SplitCommandLine(commandLine != nullptr ? commandLine : "");
  std::optional<std::string> host;
  if (!words.empty()) host = ProgramHostPath(words.front());
  int pipeEnds[2] = {-1, -1};
  if (!host || pipe2(pipeEnds, O_CLOEXEC) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  SpawnRequest request;
  request.program = *host;
  AppendUtf8(words, 0, request.arguments);
  request.outputDescriptor = pipeEnds[1];
  const std::optional<pid_t> pid = Spawn(std::move(request));
  close(pipeEnds[1]);
  if (!pid) {
    close(pipeEnds[0]);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  output->clear();
  char chunk[kOutputChunk];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output->append(chunk, static_cast<size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
  }
  *exitCode = ExitCodeOf(status);
  SetLastError(ERROR_SUCCESS);
  return 1;
}

uint32_t WaitForSingleObject(HANDLE handle, uint32_t milliseconds) {
  std::shared_ptr<Process> process = FindKernelHandleAs<Process>(handle);
  if (process == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (milliseconds == INFINITE) {
    process->WaitForEnd();
    return WAIT_OBJECT_0;
  }
  uint32_t start = GetTickCount();
  while (!process->Ended()) {
    uint32_t waited = GetTickCount() - start;
    if (waited >= milliseconds) return WAIT_TIMEOUT;
    process->WaitAWhile(milliseconds - waited);
  }
  return WAIT_OBJECT_0;
}

uint32_t WaitForInputIdle(HANDLE handle, uint32_t milliseconds) {
  std::shared_ptr<Process> process = FindKernelHandleAs<Process>(handle);
  if (process == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return process->WaitForIdle(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

void ReportInputIdle() {
  std::call_once(TheProcesses().inputIdleReported, [] {
    const char* value = std::getenv(kInputIdleVariable);
    if (value == nullptr || std::string_view(value) != std::to_string(kInputIdleDescriptor)) return;
    // Only the pipe the starting program handed over is written to.
    struct stat info {};
    if (fstat(kInputIdleDescriptor, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
    [[maybe_unused]] const ssize_t said = write(kInputIdleDescriptor, &kInputIdleByte, 1);
    close(kInputIdleDescriptor);
  });
}

BOOL GetExitCodeProcess(HANDLE handle, uint32_t* exitCode) {
  std::shared_ptr<Process> process = FindKernelHandleAs<Process>(handle);
  if (process == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  *exitCode = process->Ended() ? *process->exitCode() : STILL_ACTIVE;
  return 1;
}

intptr_t ShellExecute(HWND, const char* verb, const char* file, const char* parameters,
                      const char* directory, int) {
  if (verb != nullptr && std::string_view(verb) != "open") return SE_ERR_NOASSOC;
  if (file == nullptr) return SE_ERR_FNF;
  std::optional<std::string> host = HostPath(Unquoted(file));
  if (!host || !Exists(*host)) return SE_ERR_FNF;
  SpawnRequest request;
  if (directory != nullptr && *directory != '\0') {
    request.folder = HostPath(directory);
    if (!request.folder || !Exists(*request.folder)) return SE_ERR_PNF;
  }
  struct stat info {};
  bool program =
      stat(host->c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(host->c_str(), X_OK) == 0;
  if (program) {
    request.program = *host;
    request.arguments.push_back(*host);
    std::vector<std::string> words;
    if (parameters != nullptr) AppendArgumentWords(parameters, 0, words);
    AppendUtf8(words, 0, request.arguments);
  } else {
    request.program = kOpener;
    request.arguments = {kOpener, *host};
  }
  std::optional<pid_t> pid = Spawn(std::move(request));
  if (!pid) return SE_ERR_NOASSOC;
  TheOrphans().Add(*pid);
  return kShellExecuteStarted;
}

}  // namespace platform
