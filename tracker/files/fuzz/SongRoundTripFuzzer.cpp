// libFuzzer target: any song the program can hold, made from the fuzzer's
// bytes, is written and read back as the same song.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CheckRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string broken = checkRoundTrip(reinterpret_cast<const char*>(data), size);
  if (!broken.empty()) {
    std::fprintf(stderr, "song round trip broke: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
