#include "CheckImport.h"

#include <string_view>

#include "midiimport/MidiFileReader.h"
#include "midiimport/SongFromMidi.h"
#include "song/Numbers.h"
#include "common/GeneralMidi.h"

namespace {

using qz::song::SongModel;

// Every count and value the song's views, player and writer rely on.
std::string brokenSong(const SongModel& song) {
  namespace s = qz::song;
  if (song.trackCount() < 1 || song.trackCount() > s::kMaxTracks) return "track count";
  if (song.length() < s::kShortestLength || song.length() > s::kMaxLength) return "length";
  if (s::numericValue(song.lengthText()) != song.length()) return "length text";
  const double tempo = song.tempo();
  if (tempo < s::kSlowestTempo || tempo > s::kFastestTempo) return "tempo";
  if (song.linesPerBeat() < 1 || song.linesPerBeat() > s::kMostLinesPerBeat) return "lines per beat";
  if (song.trackRecord(1).channel != qz::gm::kDrumChannel) return "drum channel";
  for (int t = 1; t <= song.trackCount(); ++t) {
    const s::TrackRecord& track = song.trackRecord(t);
    if (track.channel < 0 || track.channel > 15) return "channel";
    if (track.bankLsb < 0 || track.bankLsb > 127) return "bank LSB";
    for (int c = 1; c <= s::kNoteColumns; ++c) {
      for (int l = 1; l <= song.length(); ++l) {
        const s::NoteEntry note = song.notes().get(t, c, l);
        if (note.isNote() && (note.status() != (0x90 | track.channel) || note.velocity() < 1 ||
                              note.velocity() > 127 || note.noteNumber() > 127))
          return "note";
        if (note.isNote() && c > track.noteColumns) return "note columns";
      }
    }
    for (int lane = 1; lane <= s::kLaneCount; ++lane) {
      if (!song.lanes().key(t, lane, 1)) return "first line not a key";
      for (int l = 1; l <= song.length(); ++l) {
        const int v = song.lanes().value(t, lane, l);
        if (v < 0 || v > 127) return "lane value";
      }
    }
  }
  return "";
}

}  // namespace

std::string checkImport(const char* data, std::size_t size, bool& read) {
  const qz::midiimport::MidiReadResult result = qz::midiimport::readMidiFile(std::string_view(data, size));
  read = result.file.has_value();
  if (read != result.problem.empty()) return "a result both read and refused, or neither";
  if (!read) return "";
  // The bank files may be missing: the song must still be whole.
  const qz::midiimport::ImportedSong imported = qz::midiimport::songFromMidiFile(*result.file, {});
  return brokenSong(imported.song);
}
