#include "daemon/ListeningSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "daemon/UnixAddress.h"

namespace simd {

namespace {

std::runtime_error SystemError(const std::string& what, const std::string& path) {
  return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void RequireParentDirectory(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) {
    parent = ".";
  }
  struct stat info {};
  if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    throw std::runtime_error("directory " + parent.string() + " does not exist");
  }
}

// Clears the way for a new socket file, or explains why it cannot.
void RemoveStaleSocket(const std::string& path, const UnixAddress& address) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      return;
    }
    throw SystemError("cannot examine", path);
  }
  if (!S_ISSOCK(info.st_mode)) {
    throw std::runtime_error(path + " exists and is not a socket; not replacing it");
  }
  UniqueFd probe = address.Connect();
  if (probe.Valid()) {
    throw std::runtime_error("another process is already serving " + path);
  }
  if (errno != ECONNREFUSED) {
    throw SystemError("cannot probe the existing socket", path);
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw SystemError("cannot remove the stale socket", path);
  }
}

}  // namespace

ListeningSocket::ListeningSocket(ListeningSocket&& other) noexcept
    : fd_(std::move(other.fd_)),
      path_(std::move(other.path_)),
      device_(other.device_),
      inode_(other.inode_) {}

ListeningSocket& ListeningSocket::operator=(ListeningSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::move(other.fd_);
    path_ = std::move(other.path_);
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

ListeningSocket ListeningSocket::Bind(const std::string& path) {
  UnixAddress address(path);
  RequireParentDirectory(path);
  RemoveStaleSocket(path, address);

  ListeningSocket result;
  // Non-blocking so that a connection withdrawn between poll() and accept() cannot stall
  // the loop; accepted connections do not inherit the flag.
  result.fd_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!result.fd_.Valid()) {
    throw SystemError("cannot create a socket for", path);
  }
  // The mode of the socket inode becomes the mode of the file bind() creates, so the
  // file is never reachable by others, not even for a moment.
  if (::fchmod(result.fd_.Get(), S_IRUSR | S_IWUSR) != 0) {
    throw SystemError("cannot restrict the socket for", path);
  }
  if (::bind(result.fd_.Get(), address.Get(), address.Size()) != 0) {
    throw SystemError("cannot bind", path);
  }
  result.path_ = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    throw SystemError("cannot examine", path);
  }
  result.device_ = info.st_dev;
  result.inode_ = info.st_ino;
  // A stricter umask may have taken bits away; the owner needs read and write.
  if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0) {
    throw SystemError("cannot set the mode of", path);
  }
  if (::listen(result.fd_.Get(), 16) != 0) {
    throw SystemError("cannot listen on", path);
  }
  return result;
}

void ListeningSocket::Close() {
  if (!fd_.Valid()) {
    return;
  }
  struct stat info {};
  if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
    ::unlink(path_.c_str());
  }
  fd_.Reset();
}

}  // namespace simd
