#pragma once
// Whether two songs are the same in everything a song file holds: what the
// round trips of writer and reader compare.

#include <string>

#include "song/Model.h"

namespace qz::files {

// "" when the songs agree; else the first thing that differs, with where.
std::string firstDifference(const song::SongModel& expected, const song::SongModel& actual);

}  // namespace qz::files
