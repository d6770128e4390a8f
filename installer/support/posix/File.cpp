#include "../File.h"

#include "../Exception.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace support {

namespace {

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

int openFlags(FileMode mode) {
  switch (mode) {
    case FileMode::Read:
      return O_RDONLY;
    case FileMode::Write:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case FileMode::Append:
      return O_WRONLY | O_APPEND;
  }
  return -1;
}

}  // namespace

void File::open(const String& path, FileMode mode) {
  close();
  int flags = openFlags(mode);
  int fd = flags < 0 ? -1 : ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw Exception("Unable to open file.");
  handle_ = fd;
  path_ = path;
}

void File::close() {
  if (isOpen()) ::close(descriptor(handle_));
  handle_ = kNoHandle;
}

long File::readSome(void* buffer, std::size_t size) {
  if (!isOpen()) return -1;
  ssize_t got;
  do {
    got = ::read(descriptor(handle_), buffer, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

void File::write(const void* buffer, std::size_t size) {
  const char* from = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t put = isOpen() ? ::write(descriptor(handle_), from, size) : -1;
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw Exception("Error writing to file.");
    from += put;
    size -= static_cast<std::size_t>(put);
  }
}

std::int64_t File::size() const {
  struct stat status;
  if (!isOpen() || ::fstat(descriptor(handle_), &status) != 0) return -1;
  return status.st_size;
}

void File::seek(std::int64_t position) {
  if (!isOpen() || position < 0 || ::lseek(descriptor(handle_), position, SEEK_SET) < 0)
    throw Exception("Error reading from file.");
}

std::int64_t File::position() const { return isOpen() ? ::lseek(descriptor(handle_), 0, SEEK_CUR) : -1; }

bool File::setWriteTime(const FileTime& time) {
  struct tm parts = {};
  parts.tm_mday = time.day;
  parts.tm_mon = time.monthField - 2;
  parts.tm_year = time.year - 1900;
  parts.tm_hour = time.hour;
  parts.tm_min = time.minute;
  parts.tm_sec = time.second;
  struct tm check = parts;
  time_t seconds = ::timegm(&parts);
  // timegm quietly carries an out-of-range field into the next one; the
  // Windows conversion refuses such a date, so this one does too.
  if (seconds == static_cast<time_t>(-1) || parts.tm_mday != check.tm_mday || parts.tm_mon != check.tm_mon ||
      parts.tm_hour != check.tm_hour || parts.tm_min != check.tm_min || parts.tm_sec != check.tm_sec)
    return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = seconds;
  times[1].tv_nsec = 0;
  return isOpen() && ::futimens(descriptor(handle_), times) == 0;
}

}  // namespace support
