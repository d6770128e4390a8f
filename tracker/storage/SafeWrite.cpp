#include "storage/SafeWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "storage/FileSystem.h"

namespace qz::storage {

std::string temporaryPathFor(const std::string& path) { return path + ".saving"; }

std::string writeReplacing(const std::string& path,
                           const std::function<bool(const ByteSink& sink)>& content) {
  const std::string temporary = temporaryPathFor(path);
  File out(std::fopen(temporary.c_str(), "wb"));
  if (!out) return std::string("cannot create ") + temporary + ": " + std::strerror(errno);

  std::string reason;
  ByteSink sink = [&](std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size()) return true;
    reason = std::strerror(errno);
    return false;
  };
  if (!content(sink) && reason.empty()) reason = "writing failed";
  if (reason.empty()) reason = flushToDisk(out.get());
  if (reason.empty() && std::fclose(out.release()) != 0) reason = std::strerror(errno);
  if (reason.empty()) reason = replaceFile(temporary, path);
  if (!reason.empty()) {
    out.reset();
    std::remove(temporary.c_str());
  }
  return reason;
}

}  // namespace qz::storage
