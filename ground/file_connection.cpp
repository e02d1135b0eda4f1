#include "ground/file_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ground/file_open_errors.h"

namespace emission {

OpenedFile openReadWriteOrReadOnly(const std::string& name, int extraFlags, unsigned mode) {
  int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC | extraFlags, mode);
  if (fd >= 0) return {fd, false, 0};
  const int refusal = errno;
  if (!refusesWriting(refusal)) return {-1, false, refusal};
  const OpenedFile readOnly = openReadOnly(name);
  // A file that does not exist was refused its creation: the read-only try
  // cannot find it, but what failed is the access.
  if (readOnly.fd < 0 && readOnly.systemError == ENOENT) return {-1, false, refusal};
  return readOnly;
}

OpenedFile openReadOnly(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  return {fd, true, fd < 0 ? errno : 0};
}

std::string fullPathOf(std::string_view name) {
  std::string directory(4096, '\0');
  if (::getcwd(directory.data(), directory.size()) == nullptr) return std::string(name);
  directory.resize(directory.find('\0'));
  std::string full = directory;
  if (full.empty() || full.back() != '/') full += '/';
  full += name;
  if (full.size() > longestRecordedPath) return std::string(name);
  return full;
}

FileConnection::FileConnection(FileConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), fullPath_(std::move(other.fullPath_)), readOnly_(other.readOnly_) {}

FileConnection& FileConnection::operator=(FileConnection&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    fullPath_ = std::move(other.fullPath_);
    readOnly_ = other.readOnly_;
  }
  return *this;
}

FileConnection::~FileConnection() { close(); }

int FileConnection::close() {
  if (fd_ < 0) return 0;
  const int fd = std::exchange(fd_, -1);
  // After close() fails with EINTR the descriptor is already released on
  // Linux, so it must not be closed again.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

}  // namespace emission
