// libFuzzer target: any bytes as a sound font must come out as a refusal
// with its reason, or as a sound font that plays; never a crash, a hang, a
// read outside the bytes or a huge allocation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CheckSoundFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool read = false;
  std::string broken = checkSoundFont(data, size, read);
  if (!broken.empty()) {
    std::fprintf(stderr, "sound font reader broke its promise: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
