#pragma once
// The yardstick of the file benchmarks: writing and reading as many bytes
// with plain buffered C file calls, in blocks, timed.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "common/Timing.h"
#include "storage/FileSystem.h"

namespace qz::bench {

constexpr std::size_t kPlainBlock = 64 << 10;

// flush: also to the disk, as a safe replace of a file must.
inline double plainWrite(const std::string& path, std::size_t bytes, bool flush) {
  std::vector<char> block(kPlainBlock, 'x');
  return millisecondsOf([&] {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (std::size_t done = 0; done < bytes; done += kPlainBlock) {
      std::fwrite(block.data(), 1, std::min(kPlainBlock, bytes - done), f);
    }
    if (flush) storage::flushToDisk(f);
    std::fclose(f);
  });
}

inline double plainRead(const std::string& path) {
  std::vector<char> block(kPlainBlock);
  return millisecondsOf([&] {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    while (std::fread(block.data(), 1, kPlainBlock, f) > 0) {
    }
    std::fclose(f);
  });
}

}  // namespace qz::bench
