#pragma once
// Whether two songs are the same in everything a song file holds: what the
// round trips of writer and reader compare.

#include <string>

#include "files/SongFile.h"
#include "views/SongDocument.h"

namespace qz::files {

// The song in memory as the file would hold it, read from the document and
// the settings beside it rather than from a written file.
SongFile snapshotOf(const song::SongDocument& song, const SongSettings& settings);

// "" when the songs agree; else the first thing that differs, with where.
std::string firstDifference(const SongFile& expected, const SongFile& actual);

}  // namespace qz::files
