// libFuzzer target: any bytes as a song file must come out as a song the
// program can put in place, or as a refusal with its reason; never a crash,
// a hang or a huge allocation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CheckRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool read = false;
  std::string broken = checkRead(reinterpret_cast<const char*>(data), size, read);
  if (!broken.empty()) {
    std::fprintf(stderr, "song reader broke its promise: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
