#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/win_error.h"

namespace platform {
namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-process-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs a command line to its end and answers its exit code.
  uint32_t Run(std::string commandLine, const char* environment = nullptr,
               const char* directory = nullptr) {
    STARTUPINFO startup;
    GetStartupInfo(&startup);
    PROCESS_INFORMATION info;
    if (!CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, 0, 0, environment, directory,
                       &startup, &info)) {
      return ~0u;
    }
    EXPECT_EQ(WaitForInputIdle(info.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    uint32_t code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string WriteScript(const std::string& name, const std::string& body) const {
    std::string path = folder_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
  }

  std::string folder_;
};

TEST(CommandLineTest, WordsAreSplitAsWindowsProgramsSplitThem) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {R"("C:\Program Files\editor.exe" /NM "a b")",
       {R"(C:\Program Files\editor.exe)", "/NM", "a b"}},
      {R"(prog a\\\"b c\d "e\\" f)", {"prog", R"(a\"b)", R"(c\d)", R"(e\)", "f"}},
      {R"(prog "say ""hi""" x)", {"prog", R"(say "hi")", "x"}},
      {"  prog\t \t ", {"prog"}},
      {R"(C:\dir\app.exe "unclosed arg)", {R"(C:\dir\app.exe)", "unclosed arg"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST_F(ProcessTest, AProgramRunsWithItsArgumentsEnvironmentAndFolder) {
  std::string script = WriteScript(
      "show.sh", "printf '%s|' \"$@\" > args.txt; printf '%s' \"$GREETING\" > env.txt; exit 3\n");
  // A CP932 argument ("表" is 95 5C) reaches the program in UTF-8.
  std::string line = "\"" + script + "\" one \"two words\" \x95\x5C";
  const char environment[] = "GREETING=\x82\xB1\x82\xF1\0OTHER=1\0";  // こん
  EXPECT_EQ(Run(line, environment, folder_.c_str()), 3u);
  EXPECT_EQ(Read("args.txt"), "one|two words|表|");
  EXPECT_EQ(Read("env.txt"), "こん");
}

TEST_F(ProcessTest, AMissingProgramFailsAndAnExeNameFindsTheHostProgram) {
  EXPECT_EQ(Run(folder_ + "/missing.exe"), ~0u);
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  WriteScript("postara", "exit 7\n");
  EXPECT_EQ(Run(folder_ + "/postara.exe /APP /MINIMIZE"), 7u);
}

TEST_F(ProcessTest, ATimedWaitEndsOnTheClockAndTheCodeSaysStillActive) {
  FakeClock clock;
  ScopedClock scoped(clock);
  // The program waits on a pipe nobody writes to, until it is stopped.
  std::string pipe = folder_ + "/never";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string script = WriteScript("wait.sh", "exec cat \"" + pipe + "\"\n");
  STARTUPINFO startup;
  PROCESS_INFORMATION info;
  std::string line = script;
  // This process ignores the signal that will end the program.
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ignore, &saved);
  const BOOL started = CreateProcess(nullptr, line.data(), nullptr, nullptr, 0, 0, nullptr, nullptr,
                                     &startup, &info);
  sigaction(SIGTERM, &saved, nullptr);
  ASSERT_TRUE(started);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 500), WAIT_TIMEOUT);
  EXPECT_GE(clock.TickCount(), 500u);
  uint32_t code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  kill(static_cast<pid_t>(info.dwProcessId), SIGTERM);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 128u + SIGTERM) << "a signal this process ignores still ends the program";
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_FAILED);
}

// The fake clock, except that waits for events really wait for them.
class EventWaitingClock : public FakeClock {
 public:
  void WaitForEvents(uint32_t milliseconds, const std::function<void(int)>& wait) override {
    wait(static_cast<int>(milliseconds));
    Advance(milliseconds);
  }
};

TEST_F(ProcessTest, AProgramIsIdleWhenItSaysSoOnItsPipeOrCanNoLongerSaySo) {
  FakeClock clock;
  ScopedClock scoped(clock);
  // Each program waits on a pipe of its own until the test writes to it.
  struct Case {
    const char* name;
    const char* beforeWaiting;  // what the program does with its idle pipe first
    uint32_t whileWaiting;      // WaitForInputIdle's answer while it waits
  } cases[] = {
      {"says it is idle", "printf I >&\"$LEXORA_INPUT_IDLE_FD\"; ", WAIT_OBJECT_0},
      {"closes the pipe without a word", "exec 3>&-; ", WAIT_OBJECT_0},
      {"keeps the pipe", "", WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gate = folder_ + "/gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    std::string line = WriteScript(
        "idle.sh", std::string(c.beforeWaiting) + "exec cat \"" + gate + "\" > /dev/null\n");
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, 0, 0, nullptr, nullptr,
                              &startup, &info));
    if (c.whileWaiting == WAIT_OBJECT_0) {
      // The program answers in its own time: the wait is for the event.
      EventWaitingClock events;
      ScopedClock waiting(events);
      EXPECT_EQ(WaitForInputIdle(info.hProcess, INFINITE), WAIT_OBJECT_0);
    } else {
      EXPECT_EQ(WaitForInputIdle(info.hProcess, 1000), WAIT_TIMEOUT);
      EXPECT_GE(clock.TickCount(), 1000u);
    }
    uint32_t code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    { std::ofstream open(gate); }
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    // Once it has ended it counts as idle.
    EXPECT_EQ(WaitForInputIdle(info.hProcess, 0), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    std::filesystem::remove(gate);
  }
}

TEST_F(ProcessTest, OnlyTheProgramGivenAnIdlePipeIsToldWhereItIs) {
  // As in a program that was itself started with one.
  setenv("LEXORA_INPUT_IDLE_FD", "3", 1);
  const std::string script = WriteScript("where.sh", "printf '%s' \"$LEXORA_INPUT_IDLE_FD\"\n");
  std::string output;
  uint32_t code = 0;
  EXPECT_TRUE(CreateProcessWithOutput(script.c_str(), &output, &code));
  unsetenv("LEXORA_INPUT_IDLE_FD");
  EXPECT_EQ(output, "");
}

TEST_F(ProcessTest, ShellExecuteRunsAProgramOrOpensADocumentWithTheOpener) {
  // The desktop's opener is found along PATH: a stand-in records what it
  // was asked to open.
  std::string bin = folder_ + "/bin";
  std::filesystem::create_directory(bin);
  // Each writes into a pipe of its own, which the test reads to the end:
  // the started programs are not waited for.
  std::string opened = folder_ + "/opened";
  std::string viewed = folder_ + "/viewed";
  ASSERT_EQ(mkfifo(opened.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(viewed.c_str(), 0600), 0);
  WriteScript("bin/xdg-open", "printf '%s' \"$1\" > \"" + opened + "\"\n");
  std::string program = WriteScript("viewer", "printf '%s|' \"$@\" > \"" + viewed + "\"\n");
  std::string manual = folder_ + "/manual.html";
  std::ofstream(manual) << "<p>manual</p>";
  std::string oldPath = std::getenv("PATH");
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

  std::string quoted = "\"" + manual + "\"";
  EXPECT_GT(ShellExecute(0, nullptr, quoted.c_str(), nullptr, nullptr, 1), 32);
  std::string parameters = "/endesc /ro \"" + manual + "\"";
  EXPECT_GT(ShellExecute(0, "open", program.c_str(), parameters.c_str(), nullptr, 1), 32);
  EXPECT_EQ(ShellExecute(0, nullptr, (folder_ + "/none.html").c_str(), nullptr, nullptr, 1),
            SE_ERR_FNF);
  EXPECT_EQ(ShellExecute(0, "print", manual.c_str(), nullptr, nullptr, 1), SE_ERR_NOASSOC);
  setenv("PATH", oldPath.c_str(), 1);

  EXPECT_EQ(Read("opened"), manual);
  EXPECT_EQ(Read("viewed"), "/endesc|/ro|" + manual + "|");
}

// The whole output arrives, more than a pipe holds at once, with the exit
// status; the arguments keep their quoting and their CP932 text.
TEST_F(ProcessTest, WithOutputGathersStandardOutputAndStatus) {
  const std::string script = WriteScript(
      "talk.sh", "printf '%s|' \"$@\"\nhead -c 200000 /dev/zero | tr '\\0' x\nexit 3\n");
  std::string output;
  uint32_t code = 0;
  ASSERT_TRUE(
      CreateProcessWithOutput((script + " \"two words\" \x95\x5C").c_str(), &output, &code));
  EXPECT_EQ(code, 3u);
  const std::string arguments = "two words|\xE8\xA1\xA8|";  // 表 in UTF-8
  ASSERT_EQ(output.size(), arguments.size() + 200000);
  EXPECT_EQ(output.substr(0, arguments.size()), arguments);
  EXPECT_EQ(output.find_first_not_of('x', arguments.size()), std::string::npos);
}

TEST_F(ProcessTest, WithOutputFailsForAMissingProgram) {
  std::string output;
  uint32_t code = 0;
  EXPECT_FALSE(CreateProcessWithOutput((folder_ + "/missing.exe").c_str(), &output, &code));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace platform
