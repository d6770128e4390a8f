#pragma once
// Reads a song file of versions 1.1 to 2.0 into a new SongFile, checking
// every count and value on the way, so that nothing of a damaged file ever
// reaches the song in memory.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/SongFile.h"

namespace qz::files {

// Fills `buffer` with up to `size` further bytes of the file: returns how
// many, 0 at its end, or -1 when reading failed.
using ByteSource = std::function<long(char* buffer, std::size_t size)>;

// Bytes held in memory, which must outlive the source.
ByteSource memorySource(std::string_view bytes);

struct ReadResult {
  enum class Outcome {
    Read,        // `song` holds the whole song
    TooNew,      // the version is above 2.0 (`version` says which)
    TooOld,      // the version is below 1.1
    Damaged,     // `problem` says where and what
    ReadFailed,  // the source reported an error
  };
  Outcome outcome = Outcome::Damaged;
  double version = 0;
  std::string problem;
  std::unique_ptr<SongFile> song;
};

ReadResult readSong(const ByteSource& source);

// A version number as the refusal message shows it: a leading blank, then
// the shortest decimal form (" 2.5", " 3").
std::string versionText(double version);

}  // namespace qz::files
