#pragma once

#include "String.h"

#include <cstddef>
#include <cstdint>

namespace support {

enum class FileMode {
  Read = 0,    // an existing file
  Write = 1,   // created, or truncated when it exists
  Append = 2,  // an existing file, positioned at its end
};

// A last-write time as the package stores it: the month field is the month
// plus one (December holds 13); the time is UTC.
struct FileTime {
  int day = 0;
  int monthField = 0;
  int year = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

bool operator==(const FileTime& left, const FileTime& right);

// The longest text a bounded string holds, without its NUL.
constexpr int kBoundedTextLength = 260;

// An open operating-system file with exact reads and writes. Other processes
// may read the file while it is open. Closed when destroyed.
class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Throws "Unable to open file.".
  void open(const String& path, FileMode mode);
  void close();
  bool isOpen() const { return handle_ != kNoHandle; }
  const String& path() const { return path_; }

  // Exactly size bytes, or "Error reading from file.".
  void read(void* buffer, std::size_t size);
  // Up to 261 bytes are read ahead; the text is taken up to the first NUL
  // and the position moves just behind that NUL. Without a NUL in reach
  // the read fails with "Error reading from file.".
  String readBoundedText();
  // Exactly size bytes, or "Error writing to file.".
  void write(const void* buffer, std::size_t size);

  std::int64_t size() const;
  // Moves to an absolute position; a position the system refuses fails
  // with "Error reading from file.".
  void seek(std::int64_t position);
  std::int64_t position() const;

  // Sets only the last-write time; false when the time is not a valid
  // date or the system refuses it.
  bool setWriteTime(const FileTime& time);

 private:
  // Reads what is there, up to size; -1 on failure.
  long readSome(void* buffer, std::size_t size);

  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
  String path_;
};

}  // namespace support
