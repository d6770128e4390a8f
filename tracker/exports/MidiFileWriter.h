#pragma once
// The song as a Standard MIDI File of format 1: one track chunk per song
// track, one tick per line, the song's lines per beat as ticks per quarter
// note. Each chunk plays its track the way playback does (every active lane
// on every line, notes held until the next note or "stop" of their column,
// and released at the end of the last line) after its own tempo, bank,
// program, XG setup and XG effect types.

#include <array>
#include <functional>
#include <string>

#include "storage/SafeWrite.h"
#include "song/Model.h"

namespace qz::exports {

// What the file takes from the main window beside the song.
struct ExportSettings {
  int beatsPerMinute = 120;
  int linesPerBeat = 4;
  // Positions in the reverb, chorus and variation selectors' lists.
  std::array<int, 3> xgTypes{};
};

// The header chunk: "MThd", length 6, format 1, the track count and the
// division.
std::string headerChunk(int trackCount, int linesPerBeat);

// The event data of track `track` (without "MTrk" and its length).
std::string trackEvents(const song::SongModel& song, int track, const ExportSettings& settings);

// The whole file through `sink`; `trackStarted` is told each track number as
// its chunk is built. Returns false as soon as the sink fails.
bool writeMidiFile(const storage::ByteSink& sink, const song::SongModel& song, const ExportSettings& settings,
                   const std::function<void(int track)>& trackStarted);

}  // namespace qz::exports
