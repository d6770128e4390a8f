#include "synth/ByteSource.h"

#include <cstring>
#include <limits>

namespace qz::synth {

bool MemorySource::read(std::uint64_t offset, void* destination, std::size_t count) {
  if (offset > size_ || count > size_ - offset) return false;
  if (count) std::memcpy(destination, bytes_ + offset, count);
  return true;
}

FileSource::FileSource(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
  if (!file_) return;
  // A sound font is a RIFF file, whose sizes are 32-bit: a longer file is
  // refused by the reader, so the size need only be known up to that.
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    long end = std::ftell(file_);
    if (end > 0) size_ = static_cast<std::uint64_t>(end);
  }
}

FileSource::~FileSource() {
  if (file_) std::fclose(file_);
}

bool FileSource::read(std::uint64_t offset, void* destination, std::size_t count) {
  if (!file_ || offset > size_ || count > size_ - offset) return false;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return false;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(destination, 1, count, file_) == count;
}

}  // namespace qz::synth
