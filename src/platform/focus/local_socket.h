// Connecting to a desktop's local (unix) socket from the window thread without ever waiting on it:
// the focus sources' compositors and IPC sockets.
#pragma once

#include <sys/un.h>

#include <string>

namespace korvane {

// path as a socket address; false when it does not fit (sun_path holds 107 bytes and the NUL).
bool LocalSocketAddress(const std::string& path, sockaddr_un& address);

// A stream socket connected to address, close-on-exec and non-blocking, made without waiting: a
// listener whose backlog is full refuses at once (EAGAIN). -1 with errno set when it cannot be.
int ConnectLocalNow(const sockaddr_un& address);
// The same for a path; ENAMETOOLONG for an empty path or one that does not fit.
int ConnectLocalNow(const std::string& path);

}  // namespace korvane
