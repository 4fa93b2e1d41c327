/*
 * Connects to a Unix stream socket without blocking; the path overload builds the address and
 * passes it on.
 */
#include "platform/focus/local_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvane {

bool LocalSocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int ConnectLocalNow(const sockaddr_un& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close() may overwrite errno, and callers treat EAGAIN differently from other errors, so
    // connect's value is restored afterwards.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int ConnectLocalNow(const std::string& path) {
  sockaddr_un address{};
  if (!LocalSocketAddress(path, address)) {
    // LocalSocketAddress reports failure only by its result, so errno is set here.
    errno = ENAMETOOLONG;
    return -1;
  }
  return ConnectLocalNow(address);
}

}  // namespace korvane
