// Unix sockets at a path of the runtime folder, by which one program
// listens and others reach it (another instance, a shared window).
#pragma once

#include <string>

namespace platform {

// A socket of `type` (SOCK_STREAM, SOCK_SEQPACKET) connected to `path`;
// -1 when nobody listens there.
int ConnectUnixSocket(const std::string& path, int type);

// A socket of `type` listening at `path`. A socket file nobody answers on
// is left from a program that ended without cleaning up and is taken
// over; -1 when a program answers there or the socket cannot be made.
int ListenUnixSocket(const std::string& path, int type, int backlog);

}  // namespace platform
