/*
 * Joins the song format's writer and reader to the disk: a save runs writeSong into the sink of a
 * replacing write, and an open feeds readSong blocks from a C file.
 */
#include "files/SongFileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "storage/FileSystem.h"
#include "storage/SafeWrite.h"
#include "files/SongWriter.h"

namespace qz::files {

std::string saveSongFile(const std::string& path, const song::SongModel& song,
                         const std::function<void(int section)>& section) {
  return storage::writeReplacing(
      path, [&](const storage::ByteSink& sink) { return writeSong(sink, song, section); });
}

ReadResult openSongFile(const std::string& path) {
  storage::File in(std::fopen(path.c_str(), "rb"));
  if (!in) {
    ReadResult result;
    result.outcome = ReadResult::Outcome::ReadFailed;
    result.problem = std::strerror(errno);
    return result;
  }
  int readError = 0;
  ByteSource source = [&](char* buffer, std::size_t size) -> long {
    std::size_t got = std::fread(buffer, 1, size, in.get());
    // A count of 0 means either the end or an error, and only ferror tells them apart; bytes read
    // before an error are passed on first.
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
