#pragma once
// Writes a song in the current layout ("2.0"), item by item, from the song
// model: its tracks, notes, lanes and settings.

#include <functional>
#include <string_view>

#include "storage/SafeWrite.h"
#include "files/SongFile.h"
#include "song/Model.h"

namespace qz::files {

// Writes the whole song through `sink`; `section` is told 1 to 7 as the
// sections are done. Returns false as soon as the sink fails.
bool writeSong(const storage::ByteSink& sink, const song::SongModel& song,
               const std::function<void(int section)>& section);

}  // namespace qz::files
