#pragma once
// Reads a Standard MIDI File of format 0 or 1 with a division in ticks per
// quarter note. What the song can hold is kept: the channel messages of every
// track in time order, the first tempo (and how often it changes later) and
// the first XG effect types. Other
// meta and system exclusive events are skipped. A file that breaks the
// format anywhere is refused as a whole, with a reason the user can read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::midiimport {

// Larger files hold far more than a song of 10 tracks by 10000 lines (whose
// export, with every lane and note column in use, is about 10 MB); refusing
// them keeps a damaged or hostile file from taking all memory.
constexpr std::size_t kLargestFile = 32u * 1024u * 1024u;
constexpr const char* kFileTooLarge = "The file is larger than 32 MB: more than a song can hold.";

// One channel message (note, controller, program, pressure, pitch bend).
struct ChannelEvent {
  std::uint32_t tick = 0;  // from the start of the file; held at 2^32-1 past it
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;  // 0 for the messages with one data byte

  int kind() const { return status & 0xF0; }
  int channel() const { return status & 0x0F; }
};

// An XG effect type as the parameter change carries it.
struct XgTypeBytes {
  std::uint8_t msb = 0;
  std::uint8_t lsb = 0;
};

struct MidiFile {
  int format = 1;
  int ticksPerQuarter = 96;
  std::optional<std::uint32_t> firstTempo;  // microseconds per quarter note
  // Tempo events after the first that change the tempo: the song keeps one.
  long tempoChangesAfterFirst = 0;
  // The first reverb, chorus and variation type set by an XG parameter change.
  std::array<std::optional<XgTypeBytes>, 3> xgTypes;
  // Every track's channel messages. Each channel's come earliest first, and
  // those of one tick in the order of the file (tracks in file order, events
  // in track order). Different channels' are in time order too only when a
  // channel plays in two tracks; otherwise track follows track.
  std::vector<ChannelEvent> events;
};

struct MidiReadResult {
  std::optional<MidiFile> file;
  std::string problem;  // why the file was refused, when it was
};

MidiReadResult readMidiFile(std::string_view bytes);

}  // namespace qz::midiimport
