// libFuzzer target: any bytes as a setup file must end in a complete package
// or one of the package's messages, never a crash, a hang or a huge
// allocation.
#include "ReadPackage.h"

#include "support/String.h"
#include "setup/package/Messages.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The reader works on a real file, as setup.exe does on itself.
const std::string& scratchFile() {
  static const std::string path = "/tmp/qz-package-fuzz-" + std::to_string(::getpid()) + ".exe";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* out = std::fopen(scratchFile().c_str(), "wb");
  if (!out) std::abort();
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  std::string message = readWholePackage(scratchFile());
  if (!message.empty() && message != setup::message::kReadError && message != setup::message::kInflateError &&
      message != setup::message::kNoMemory && message != setup::message::kUnsafeName &&
      message != setup::message::kUnknownDestination && message != support::kIndexOutOfBounds) {
    std::fprintf(stderr, "unexpected message: %s\n", message.c_str());
    std::abort();
  }
  return 0;
}
