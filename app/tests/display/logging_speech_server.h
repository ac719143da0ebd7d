// A speech-dispatcher of a test's own, with a configuration of its own
// whose only voice writes down each text it is given, with the language
// it was asked for, one line a text: what a listener would hear, in
// order, without a sound made. It runs in the foreground as the test's
// child, so that it can be ended and started again at its address as a
// desktop restarts its speech.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

// A text the voice was given.
struct HeardText {
  std::string language;
  std::string text;  // UTF-8
};

class LoggingSpeechServer {
 public:
  // A missing server or voice module, or empty when both are there.
  static std::string MissingTool();

  // The server's configuration and files in `folder`; it listens at
  // `socket`.
  LoggingSpeechServer(std::filesystem::path folder, std::filesystem::path socket);
  ~LoggingSpeechServer();
  LoggingSpeechServer(const LoggingSpeechServer&) = delete;
  LoggingSpeechServer& operator=(const LoggingSpeechServer&) = delete;

  // Starts the server and waits until it takes connections; false when it
  // does not within the patience.
  bool Start();
  // Ends the server as a desktop ends its speech and waits until it is
  // gone.
  void Stop();

  // Every text the voice was given so far, in order, across restarts.
  std::vector<HeardText> Heard() const;
  // What the server said of itself, for a failure's message.
  std::string Output() const;

 private:
  void WriteConfiguration() const;
  bool WaitUntilListening() const;
  bool TakesConnections() const;
  std::filesystem::path Log() const { return folder_ / "heard.log"; }

  std::filesystem::path folder_;
  std::filesystem::path socket_;
  pid_t pid_ = 0;
};

}  // namespace apptest
