// libFuzzer target: any bytes as a MIDI file must come out as a refusal with
// its reason, or as a song the program can put in place; never a crash, a
// hang or a huge allocation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CheckImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool read = false;
  std::string broken = checkImport(reinterpret_cast<const char*>(data), size, read);
  if (!broken.empty()) {
    std::fprintf(stderr, "import broke its promise: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
