#pragma once
// Song files on disk. A save never puts the previous file at risk: the song
// is written to a temporary file in the same folder, flushed, and only then
// put in the old file's place. An open reads and checks the whole file
// before the caller changes anything.

#include <functional>
#include <string>

#include "storage/SafeWrite.h"
#include "files/SongFile.h"
#include "files/SongReader.h"
#include "song/Model.h"

namespace qz::files {

// Returns "" when the song is saved, else the reason, with the file at
// `path` left as it was.
std::string saveSongFile(const std::string& path, const song::SongModel& song,
                         const std::function<void(int section)>& section);

// Reads the file at `path`. A file that cannot be opened or read comes back
// as ReadFailed with the system's reason as the problem.
ReadResult openSongFile(const std::string& path);

}  // namespace qz::files
