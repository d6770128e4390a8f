#include "File.h"

#include "Exception.h"

#include <cstring>

namespace support {

bool operator==(const FileTime& left, const FileTime& right) {
  return left.day == right.day && left.monthField == right.monthField && left.year == right.year &&
         left.hour == right.hour && left.minute == right.minute && left.second == right.second;
}

File::~File() { close(); }

void File::read(void* buffer, std::size_t size) {
  char* into = static_cast<char*>(buffer);
  while (size > 0) {
    long got = readSome(into, size);
    if (got <= 0) throw Exception("Error reading from file.");
    into += got;
    size -= static_cast<std::size_t>(got);
  }
}

String File::readBoundedText() {
  char buffer[kBoundedTextLength + 1];
  std::int64_t start = position();
  long got = readSome(buffer, sizeof buffer);
  if (got <= 0) throw Exception("Error reading from file.");
  const void* end = std::memchr(buffer, '\0', static_cast<std::size_t>(got));
  if (!end) throw Exception("Error reading from file.");
  int length = static_cast<int>(static_cast<const char*>(end) - buffer);
  seek(start + length + 1);
  return String(buffer, length);
}

}  // namespace support
