#pragma once
// A MIDI file made into a new song: the drum track from channel 10 and one
// instrument track per other channel with notes, in channel order; the
// notes laid out in note columns, the lane controllers and pitch bend as key
// values, the first program and bank select as each track's voice. For our
// own exports this is the inverse of the export: notes, lane values and
// settings come back as they were.

#include <array>
#include <string>
#include <vector>

#include "instruments/BankFiles.h"
#include "midiimport/MidiFileReader.h"
#include "song/Model.h"

namespace qz::midiimport {

// The bank files that name each track's voice.
struct VoiceBanks {
  instruments::DrumBank drums;
  instruments::InstrumentBank instruments;
};

struct ImportedSong {
  song::SongModel song;
  // The XG effect types the file set; the others are the caller's to choose.
  std::array<bool, song::kXgEffectSlots> xgTypeSet{};
  // What the song holds otherwise than the file, one sentence each.
  std::vector<std::string> changes;
};

ImportedSong songFromMidiFile(const MidiFile& file, const VoiceBanks& banks);

}  // namespace qz::midiimport
