/*
 * Opens Unix-domain stream or datagram sockets by file path, for a client that connects and for a
 * server that binds and listens. Every descriptor is created close-on-exec, and every failure
 * returns -1 after closing what was opened.
 */
#include "platform/unix_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A longer path is cut to fit, and the zeroed structure keeps it terminated.
  std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof(address.sun_path) - 1));
  return address;
}

}  // namespace

int ConnectUnixSocket(const std::string& path, int type) {
  const int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_un address = AddressOf(path);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int ListenUnixSocket(const std::string& path, int type, int backlog) {
  // A successful connect means a live server already owns the path, so it is left alone.
  if (const int live = ConnectUnixSocket(path, type); live >= 0) {
    close(live);
    return -1;
  }
  // Otherwise any leftover socket file is removed so bind can reuse the path.
  unlink(path.c_str());
  const int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_un address = AddressOf(path);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(fd, backlog) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace platform
