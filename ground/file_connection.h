// The one file connection of the program (unit 7 in messages): first the
// parameter file, then the result table. It owns a file descriptor and the
// full path name that every message about the file shows.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace emission {

inline constexpr int sharedUnitNumber = 7;
// Longest full path recorded for a connection; a longer one is replaced by
// the name as given to the open.
inline constexpr std::size_t longestRecordedPath = 256;

// The working directory joined with name, or name itself when that would be
// longer than longestRecordedPath characters (or the directory is unknown).
std::string fullPathOf(std::string_view name);

// The outcome of an open: a descriptor (or -1 with the errno of the refusal)
// and whether only reading was granted.
struct OpenedFile {
  int fd;
  bool readOnly;
  int systemError;  // errno when fd is -1, else 0
};

// Every file on the connection is asked for read and write access first;
// where the file or its medium refuses writing, it is opened for reading
// only. extraFlags adds to the read-write open (O_CREAT, with mode). When
// the file does not exist and cannot be created for lack of access, the
// refusal is that of the read-write open (access denied, read-only
// medium), not the read-only try's "not found".
OpenedFile openReadWriteOrReadOnly(const std::string& name, int extraFlags = 0, unsigned mode = 0);

// Opens name for reading only.
OpenedFile openReadOnly(const std::string& name);

class FileConnection {
 public:
  FileConnection() = default;
  FileConnection(int fd, std::string fullPath, bool readOnly)
      : fd_(fd), fullPath_(std::move(fullPath)), readOnly_(readOnly) {}
  FileConnection(FileConnection&& other) noexcept;
  FileConnection& operator=(FileConnection&& other) noexcept;
  FileConnection(const FileConnection&) = delete;
  FileConnection& operator=(const FileConnection&) = delete;
  ~FileConnection();

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& fullPath() const { return fullPath_; }
  bool readOnly() const { return readOnly_; }

  // Ends the connection. Returns 0, or the errno of a failed close.
  int close();

 private:
  int fd_ = -1;
  std::string fullPath_;
  bool readOnly_ = false;
};

}  // namespace emission
