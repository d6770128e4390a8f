#include "files/SongFileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/FileSystem.h"
#include "files/SongWriter.h"

namespace qz::files {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

std::string temporaryPathFor(const std::string& path) { return path + ".saving"; }

std::string saveSongFile(const std::string& path, const song::SongDocument& song, const SongSettings& settings,
                         const std::function<void(int section)>& section) {
  const std::string temporary = temporaryPathFor(path);
  File out(std::fopen(temporary.c_str(), "wb"));
  if (!out) return std::string("cannot create ") + temporary + ": " + std::strerror(errno);

  std::string reason;
  auto sink = [&](std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size()) return true;
    reason = std::strerror(errno);
    return false;
  };
  if (!writeSong(sink, song, settings, section) && reason.empty()) reason = "writing failed";
  if (reason.empty()) reason = flushToDisk(out.get());
  if (reason.empty() && std::fclose(out.release()) != 0) reason = std::strerror(errno);
  if (reason.empty()) reason = replaceFile(temporary, path);
  if (!reason.empty()) {
    out.reset();
    std::remove(temporary.c_str());
  }
  return reason;
}

ReadResult openSongFile(const std::string& path) {
  File in(std::fopen(path.c_str(), "rb"));
  if (!in) {
    ReadResult result;
    result.outcome = ReadResult::Outcome::ReadFailed;
    result.problem = std::strerror(errno);
    return result;
  }
  int readError = 0;
  ByteSource source = [&](char* buffer, std::size_t size) -> long {
    std::size_t got = std::fread(buffer, 1, size, in.get());
    if (got == 0 && std::ferror(in.get())) {
      readError = errno;
      return -1;
    }
    return static_cast<long>(got);
  };
  ReadResult result = readSong(source);
  if (result.outcome == ReadResult::Outcome::ReadFailed && readError != 0) {
    result.problem += std::string(" ") + std::strerror(readError);
  }
  return result;
}

}  // namespace qz::files
