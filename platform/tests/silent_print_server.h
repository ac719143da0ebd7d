// Print servers that do not answer, for the tests of a program that must
// not wait for them without end: one that takes connections and never
// says a word (a hung cupsd, one stopped with SIGSTOP), and one that
// takes no connection at all (a print host asleep). Point the program at
// one with cups_test::ScopedCupsServer.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::cups_test {

// Listens on a socket of its own and accepts nothing while the program
// asks: the system takes the connections and the questions for it, and
// no answer ever comes.
class SilentPrintServer {
 public:
  SilentPrintServer() {
    char pattern[] = "/tmp/lexora-silent-XXXXXX";
    folder_ = mkdtemp(pattern);
    socket_ = (folder_ / "cups.sock").string();
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(listener_, kBacklog);
  }
  ~SilentPrintServer() {
    ::close(listener_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  SilentPrintServer(const SilentPrintServer&) = delete;
  SilentPrintServer& operator=(const SilentPrintServer&) = delete;

  // Where CUPS_SERVER points the program.
  const std::string& address() const { return socket_; }

  // How many connections the program made since the last count: each is
  // taken from the backlog now, and closed.
  int NewConnections() {
    int count = 0;
    for (int taken; (taken = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++count)
      ::close(taken);
    return count;
  }

 private:
  // More than any test asks of it between two counts.
  static constexpr int kBacklog = 64;
  std::filesystem::path folder_;
  std::string socket_;
  int listener_ = -1;
};

// A port on this host whose every connection waits unanswered: its
// listener's backlog is full, so the system drops what comes, as a host
// that is asleep or gone from the network does.
class UnreachablePrintServer {
 public:
  UnreachablePrintServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(listener_, 0);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    address_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // Connections of its own fill the backlog.
    for (int i = 0; i < kFillers; ++i) {
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      ::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      fillers_.push_back(filler);
    }
  }
  ~UnreachablePrintServer() {
    for (const int filler : fillers_) ::close(filler);
    ::close(listener_);
  }
  UnreachablePrintServer(const UnreachablePrintServer&) = delete;
  UnreachablePrintServer& operator=(const UnreachablePrintServer&) = delete;

  const std::string& address() const { return address_; }

 private:
  static constexpr int kFillers = 3;
  std::string address_;
  int listener_ = -1;
  std::vector<int> fillers_;
};

}  // namespace platform::cups_test
