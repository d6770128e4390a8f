#include "exports/MidiFileWriter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "midi/LaneMessages.h"
#include "midi/XgEffects.h"
#include "song/Numbers.h"

namespace qz::exports {

namespace {

constexpr std::uint8_t kDrumBankMsb = 0x7F;
constexpr double kMicrosecondsPerMinute = 60000000.0;
// Every line of an active track without active lanes carries Volume 127, so
// that each line still lies one tick after the previous one.
constexpr std::uint8_t kVolumeController = 0x07;
constexpr std::uint8_t kFullVolume = 0x7F;

// The XG setup in file form: F0, the length of the rest, the rest up to F7.
const std::vector<std::vector<std::uint8_t>>& xgSetupEvents() {
  static const std::vector<std::vector<std::uint8_t>> kSetup = {
      {0xF0, 0x08, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},  // XG System On
      {0xF0, 0x08, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x58, 0x40, 0xF7},  // variation send to reverb 64
      {0xF0, 0x08, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x59, 0x40, 0xF7},  // variation send to chorus 64
      {0xF0, 0x08, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7},  // variation as a system effect
  };
  return kSetup;
}

// A lane's message as playback sends it: status (B0 or E0 before the
// channel) and first data byte; the lane value is the second.
struct LaneMessage {
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;
};

LaneMessage laneMessage(int lane) {
  const midi::ShortMessage played = midi::laneMessage(lane, 0, 0);
  LaneMessage m;
  m.status = played.kind();
  m.data1 = played.data1;
  return m;
}

// Appends events to a track's event data. Room is made in advance for what
// a whole line can hold, so that the bytes of each event are stored without
// a check per byte.
class EventData {
 public:
  explicit EventData(std::string& out) : out_(out) {}
  void reserve(std::size_t bytes) {
    if (out_.size() - used_ < bytes) out_.resize(used_ + bytes + out_.size());
  }
  void event(std::uint8_t delta, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    char* p = &out_[used_];
    p[0] = static_cast<char>(delta);
    p[1] = static_cast<char>(status);
    p[2] = static_cast<char>(data1);
    p[3] = static_cast<char>(data2);
    used_ += 4;
  }
  void bytes(std::initializer_list<std::uint8_t> bytes) {
    reserve(bytes.size());
    for (std::uint8_t b : bytes) out_[used_++] = static_cast<char>(b);
  }
  void sysex(const std::vector<std::uint8_t>& fileForm) {
    reserve(fileForm.size() + 1);
    out_[used_++] = 0;
    for (std::uint8_t b : fileForm) out_[used_++] = static_cast<char>(b);
  }
  void finish() { out_.resize(used_); }

 private:
  std::string& out_;
  std::size_t used_ = 0;
};

void bigEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint8_t low7(int value) { return static_cast<std::uint8_t>(value & 0x7F); }

}  // namespace

std::string headerChunk(int trackCount, int linesPerBeat) {
  std::string out = "MThd";
  bigEndian(out, 6, 4);
  bigEndian(out, 1, 2);
  bigEndian(out, static_cast<std::uint32_t>(trackCount), 2);
  bigEndian(out, static_cast<std::uint32_t>(linesPerBeat), 2);
  return out;
}

std::string trackEvents(const song::SongModel& song, int t, const ExportSettings& settings) {
  const song::TrackRecord& track = song.track[static_cast<std::size_t>(t)];
  const auto channel = static_cast<std::uint8_t>(track.channel & 0x0F);
  const int lines = song.length();
  std::string out;
  EventData e(out);

  // Setup at tick 0.
  auto tempo =
      static_cast<std::uint32_t>(song::roundHalfEven(kMicrosecondsPerMinute / settings.beatsPerMinute));
  e.bytes({0, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8),
           static_cast<std::uint8_t>(tempo)});
  e.bytes({0, static_cast<std::uint8_t>(0xB0 | channel), 0x00, t == 1 ? kDrumBankMsb : std::uint8_t{0}});
  e.bytes({0, static_cast<std::uint8_t>(0xB0 | channel), 0x20, low7(track.bankLsb)});
  e.bytes({0, static_cast<std::uint8_t>(0xC0 | channel), low7(song.lanes().value(t, song::kInstrument, 1))});
  for (const auto& sysex : xgSetupEvents()) e.sysex(sysex);
  const midi::XgEffect effects[] = {midi::XgEffect::Reverb, midi::XgEffect::Chorus,
                                    midi::XgEffect::Variation};
  for (std::size_t i = 0; i < 3; ++i) {
    std::vector<std::uint8_t> message = midi::xgTypeMessage(effects[i], settings.xgTypes[i]);
    // File form: F0, the length of what follows it, then the rest.
    std::vector<std::uint8_t> fileForm{0xF0, static_cast<std::uint8_t>(message.size() - 1)};
    fileForm.insert(fileForm.end(), message.begin() + 1, message.end());
    e.sysex(fileForm);
  }

  if (track.active[song::kInstrument]) {
    std::vector<LaneMessage> lanes;
    std::vector<int> laneNumbers;
    for (int lane = song::kVolume; lane <= song::kLaneCount; ++lane) {
      if (!track.active[static_cast<std::size_t>(lane)]) continue;
      LaneMessage m = laneMessage(lane);
      m.status = static_cast<std::uint8_t>(m.status | channel);
      lanes.push_back(m);
      laneNumbers.push_back(lane);
    }
    // The note each note column still has to release, or nothing.
    std::array<song::NoteEntry, song::kNoteColumns + 1> pending{};
    // At most one event per lane and two per note column.
    const std::size_t mostPerLine = 4 * (lanes.size() + 1) + 8 * song::kNoteColumns;
    e.reserve(static_cast<std::size_t>(lines + 1) * mostPerLine);
    // The lanes and note columns are read a stretch of lines at a time, one
    // after the other, rather than all eighteen side by side on every line:
    // the memory reads stay sequential, which makes the export faster.
    constexpr int kStretch = 256;
    std::vector<std::uint8_t> laneValues(lanes.size() * kStretch);
    std::array<std::array<song::NoteEntry, kStretch>, song::kNoteColumns + 1> cells;
    for (int first = 1; first <= lines; first += kStretch) {
      const int count = std::min(kStretch, lines - first + 1);
      for (std::size_t i = 0; i < lanes.size(); ++i) {
        for (int k = 0; k < count; ++k)
          laneValues[i * kStretch + static_cast<std::size_t>(k)] =
              low7(song.lanes().value(t, laneNumbers[i], first + k));
      }
      for (int column = 1; column <= song::kNoteColumns; ++column) {
        for (int k = 0; k < count; ++k)
          cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(k)] =
              song.notes().get(t, column, first + k);
      }
      for (int k = 0; k < count; ++k) {
        e.reserve(mostPerLine);
        if (lanes.empty()) {
          e.event(1, static_cast<std::uint8_t>(0xB0 | channel), kVolumeController, kFullVolume);
        } else {
          for (std::size_t i = 0; i < lanes.size(); ++i) {
            e.event(i == 0 ? 1 : 0, lanes[i].status, lanes[i].data1,
                    laneValues[i * kStretch + static_cast<std::size_t>(k)]);
          }
        }
        for (int column = 1; column <= song::kNoteColumns; ++column) {
          song::NoteEntry entry = cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(k)];
          if (entry.isEmpty()) continue;
          song::NoteEntry& off = pending[static_cast<std::size_t>(column)];
          if (!off.isEmpty()) {
            e.event(0, static_cast<std::uint8_t>(0x90 | (off.status() & 0x0F)), low7(off.noteNumber()), 0);
            off = {};
          }
          if (entry.isStop()) continue;
          // The note keeps the channel it was recorded on.
          e.event(0, static_cast<std::uint8_t>(entry.status()), low7(entry.noteNumber()),
                  low7(entry.velocity()));
          off = entry;
        }
      }
    }
    // Notes still sounding after the last line end with it, as playback's
    // stop releases them; left open, a synthesizer would hold them forever.
    e.reserve(4 * song::kNoteColumns);
    for (const song::NoteEntry& off : pending) {
      if (!off.isEmpty())
        e.event(0, static_cast<std::uint8_t>(0x90 | (off.status() & 0x0F)), low7(off.noteNumber()), 0);
    }
  }
  e.bytes({0, 0xFF, 0x2F, 0x00});
  e.finish();
  return out;
}

bool writeMidiFile(const storage::ByteSink& sink, const song::SongModel& song, const ExportSettings& settings,
                   const std::function<void(int track)>& trackStarted) {
  if (!sink(headerChunk(song.trackCount(), settings.linesPerBeat))) return false;
  for (int t = 1; t <= song.trackCount(); ++t) {
    if (trackStarted) trackStarted(t);
    std::string events = trackEvents(song, t, settings);
    std::string chunkHead = "MTrk";
    bigEndian(chunkHead, static_cast<std::uint32_t>(events.size()), 4);
    if (!sink(chunkHead) || !sink(events)) return false;
  }
  return true;
}

}  // namespace qz::exports
