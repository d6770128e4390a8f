#include "midiimport/SongFromMidi.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "midi/LaneMessages.h"
#include "midi/ShortMessage.h"
#include "midi/XgEffects.h"
#include "song/Numbers.h"
#include "texts/Texts.h"
#include "common/GeneralMidi.h"

namespace qz::midiimport {

namespace {

constexpr int kChannels = 16;
constexpr int kInstrumentTracks = song::kMaxTracks - 1;
constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;
constexpr int kKeyPressure = 0xA0;
constexpr int kControlChange = 0xB0;
constexpr int kProgramChange = 0xC0;
constexpr int kChannelPressure = 0xD0;
constexpr int kPitchBend = 0xE0;
constexpr double kMicrosecondsPerMinute = 60000000.0;
constexpr int kFullVolume = 127;

bool isNoteStart(const ChannelEvent& e) { return e.kind() == kNoteOn && e.data2 > 0; }
bool isNoteEnd(const ChannelEvent& e) {
  return e.kind() == kNoteOff || (e.kind() == kNoteOn && e.data2 == 0);
}

// The lane a controller number plays, from the table playback sends by;
// 0 for a controller without a lane.
int laneOfController(int controller) {
  static const std::array<int, 128> kLanes = [] {
    std::array<int, 128> lanes{};
    for (int lane = song::kVolume; lane < song::kPitch; ++lane)
      lanes[midi::laneMessage(lane, 0, 0).data1] = lane;
    return lanes;
  }();
  return kLanes[static_cast<std::size_t>(controller & 0x7F)];
}

// The lane of an event with one (0 otherwise) and the value it gives the
// lane: a controller's value, or the pitch wheel's coarse position.
int laneOf(const ChannelEvent& e) {
  if (e.kind() == kControlChange) return laneOfController(e.data1);
  if (e.kind() == kPitchBend) return song::kPitch;
  return 0;
}
// Both are the second data byte: the pitch wheel's coarse position is its MSB.
int laneValueOf(const ChannelEvent& e) { return e.data2; }

bool isBankSelect(const ChannelEvent& e) {
  return e.kind() == kControlChange &&
         (e.data1 == midi::controller::kBankSelectMsb || e.data1 == midi::controller::kBankSelectLsb);
}

std::string channelList(const std::vector<int>& channels) {
  std::string text;
  for (int c : channels) text += (text.empty() ? "" : ", ") + std::to_string(c + 1);
  return text;
}

// Where the file's ticks fall on the song's lines.
class LineGrid {
 public:
  LineGrid(int ticksPerQuarter, int linesPerBeat)
      : ticksPerQuarter_(ticksPerQuarter), linesPerBeat_(linesPerBeat) {}

  // The line tick nearest to `tick`, halves to the even neighbour.
  std::int64_t lineTick(std::uint32_t tick) const {
    const std::uint64_t scaled = static_cast<std::uint64_t>(tick) * static_cast<std::uint64_t>(linesPerBeat_);
    const auto d = static_cast<std::uint64_t>(ticksPerQuarter_);
    // A 32-bit division where the numbers allow it: it is several times
    // faster, and this runs for every event.
    std::uint64_t q, r;
    if (scaled <= 0xFFFFFFFFu) {
      q = static_cast<std::uint32_t>(scaled) / static_cast<std::uint32_t>(d);
      r = static_cast<std::uint32_t>(scaled) % static_cast<std::uint32_t>(d);
    } else {
      q = scaled / d;
      r = scaled % d;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
    return static_cast<std::int64_t>(q);
  }
  bool onALine(std::uint32_t tick) const {
    return static_cast<std::uint64_t>(tick) * static_cast<std::uint64_t>(linesPerBeat_) %
               static_cast<std::uint64_t>(ticksPerQuarter_) ==
           0;
  }
  // Line 1 is at tick 0, except in our own exports, which put the set-up
  // at tick 0 and line r at tick r.
  void setFirstLineTick(int tick) { firstLineTick_ = tick; }
  std::int64_t line(std::uint32_t tick) const { return lineTick(tick) - firstLineTick_ + 1; }

 private:
  int ticksPerQuarter_;
  int linesPerBeat_;
  int firstLineTick_ = 0;
};

// The notes of one key still sounding, earliest first: taken from the
// front without moving the rest, and emptied (keeping its storage) once
// all are taken.
template <typename T>
class SoundingQueue {
 public:
  bool empty() const { return head_ == items_.size(); }
  void push(T item) { items_.push_back(item); }
  T pop() {
    const T item = items_[head_++];
    if (empty()) {
      items_.clear();
      head_ = 0;
    }
    return item;
  }

 private:
  std::vector<T> items_;
  std::size_t head_ = 0;
};

// The note columns of one track while its channel's notes are laid out: a
// note takes the lowest column free at its start; its note-off ends it.
class ColumnAllocator {
 public:
  // The track's notes are written through one edit, one notice for all of
  // them when the allocator goes, rather than a notice per note.
  ColumnAllocator(song::SongModel& song, int track, int length)
      : song_(song), notes_(song.editNotes(track)), track_(track), length_(length) {}

  // False when all eight columns still sound: the note is left out.
  bool start(int line, int status, int note, int velocity) {
    for (int c = 1; c <= song::kNoteColumns; ++c) {
      Column& column = columns_[static_cast<std::size_t>(c)];
      if (column.sounding || column.busyUntil > line) continue;
      column.sounding = true;
      column.startLine = line;
      // A note ends where the next note of its column starts.
      notes_.set(c, line, song::NoteEntry::note(status, note, velocity));
      song::TrackRecord& record = song_.trackRecord(track_);
      record.noteColumns = std::max(record.noteColumns, c);
      sounding_[static_cast<std::size_t>(note)].push(c);
      return true;
    }
    sounding_[static_cast<std::size_t>(note)].push(kLeftOut);
    return false;
  }

  // The earliest still sounding note of that pitch ends; a note-off for
  // nothing that sounds is ignored.
  void end(int line, int note) {
    Queue& open = sounding_[static_cast<std::size_t>(note)];
    if (open.empty()) return;
    const int c = open.pop();
    if (c == kLeftOut) return;
    Column& column = columns_[static_cast<std::size_t>(c)];
    column.sounding = false;
    // A note lasts at least a line: one that ends on its own line stops on
    // the next, which stays taken until then.
    const int stopLine = std::max(line, column.startLine + 1);
    column.busyUntil = stopLine;
    // The song's end releases what still sounds, as playback's stop does:
    // a note-off on the last line or after it needs no "stop".
    if (stopLine < length_ && notes_.get(c, stopLine).isEmpty())
      notes_.set(c, stopLine, song::NoteEntry::stop());
  }

 private:
  static constexpr int kLeftOut = 0;
  struct Column {
    bool sounding = false;
    int startLine = 0;
    int busyUntil = 0;
  };
  song::SongModel& song_;
  song::SongModel::TrackNotesEdit notes_;
  int track_;
  int length_;
  std::array<Column, song::kNoteColumns + 1> columns_{};
  // The columns of the notes of one pitch still sounding, earliest first.
  using Queue = SoundingQueue<int>;
  std::array<Queue, 128> sounding_;
};

// Writes one lane of a track from its events in time order, as the file
// plays them: each value is held until the next event, with a key value
// where it changes and one on the line before when the held value would
// otherwise slope into it. Before the first event the lane holds its first
// value, which becomes the start value. Of two events on one line the later
// counts.
class LaneWriter {
 public:
  // The lane is written through one edit from the first event to finish():
  // one notice for the lane, not one per event.
  void attach(song::SongModel& song, int t, int lane) {
    song_ = &song;
    track_ = t;
    lane_ = lane;
  }

  void add(int line, int value) {
    if (pending_ && line == pendingLine_) {
      pendingValue_ = value;
      return;
    }
    if (pending_) commit(pendingLine_, pendingValue_);
    pending_ = true;
    pendingLine_ = line;
    pendingValue_ = value;
  }

  void finish(int length) {
    if (pending_) commit(pendingLine_, pendingValue_);
    pending_ = false;
    if (!started_) return;
    edit_->fillValues(filledTo_ + 1, length, held_);
    edit_.reset();
  }

  bool started() const { return started_ || pending_; }
  // Whether the lane got the same value on every line of the song.
  bool holdsOnEveryLine(int value, int length) const { return lines_ == length && onlyValue_ == value; }

 private:
  void commit(int line, int value) {
    if (!started_) {
      started_ = true;
      edit_.emplace(*song_, track_, lane_);
      held_ = onlyValue_ = value;
      song::TrackRecord& record = song_->trackRecord(track_);
      record.active[static_cast<std::size_t>(lane_)] = true;
      record.startValue[static_cast<std::size_t>(lane_)] = std::to_string(value);
      edit_->setKey(1, true);
      edit_->fillValues(1, line, value);
      filledTo_ = line;
      lines_ = 1;
      return;
    }
    song::SongModel::LaneEdit& lane = *edit_;
    // Most files have no gap: the fill is skipped before the call to it.
    if (filledTo_ + 1 < line) lane.fillValues(filledTo_ + 1, line - 1, held_);
    if (value != held_) {
      if (lastKey_ < line - 1) lane.setKey(line - 1, true);
      lane.setKey(line, true);
      held_ = value;
      lastKey_ = line;
      onlyValue_ = -1;
    }
    lane.setValue(line, held_);
    filledTo_ = line;
    ++lines_;
  }

  song::SongModel* song_ = nullptr;
  std::optional<song::SongModel::LaneEdit> edit_;  // from the first event to finish()
  int track_ = 0;
  int lane_ = 0;
  bool pending_ = false;
  int pendingLine_ = 0;
  int pendingValue_ = 0;
  bool started_ = false;
  int held_ = 0;
  int onlyValue_ = -1;  // the lane's one value while it has had only one
  int filledTo_ = 0;
  int lastKey_ = 1;
  int lines_ = 0;  // lines with an event
};

class Conversion {
 public:
  Conversion(const MidiFile& file, const VoiceBanks& banks) : file_(file), banks_(banks) {}

  ImportedSong run() {
    chooseChannels();
    // Our own export has one tick a line: its division is the song's lines
    // per beat, and its first line is one tick after the set-up.
    const bool ourExport = looksLikeOurExport();
    const int linesPerBeat = ourExport ? file_.ticksPerQuarter : chooseLinesPerBeat();
    LineGrid grid(file_.ticksPerQuarter, linesPerBeat);
    grid.setFirstLineTick(ourExport ? 1 : 0);
    const int length = chooseLength(grid);

    song::SongModel& song = result_.song;
    song.resizeStores(length);
    song.addTrack(song::TrackKind::Drum);
    for (int channel : instrumentChannels_) {
      song.addTrack(song::TrackKind::Instrument);
      song.trackRecord(song.trackCount()).channel = channel;
    }
    song.setLengthText(std::to_string(length));
    song.setLinesPerBeat(std::to_string(linesPerBeat));
    song.setTempo(std::to_string(tempo()));
    setXgTypes();
    setVoices();
    layOutNotesAndLanes(length);
    if (controllersSkipped_ > 0) note(std::to_string(controllersSkipped_) + texts::kImportControllersSkipped);
    if (file_.tempoChangesAfterFirst > 0)
      note(std::to_string(file_.tempoChangesAfterFirst) + texts::kImportTempoChangesSkipped);
    if (programChangesSkipped_ > 0)
      note(std::to_string(programChangesSkipped_) + texts::kImportProgramChangesSkipped);
    if (pressureSkipped_ > 0) note(std::to_string(pressureSkipped_) + texts::kImportPressureSkipped);
    return std::move(result_);
  }

 private:
  void note(std::string sentence) { result_.changes.push_back(std::move(sentence)); }

  // Channel 10 is the drum track; the other channels with notes take the
  // instrument tracks in channel order while there are tracks left.
  void chooseChannels() {
    std::array<bool, kChannels> hasNotes{};
    for (const ChannelEvent& e : file_.events) {
      if (isNoteStart(e)) hasNotes[static_cast<std::size_t>(e.channel())] = true;
    }
    trackOfChannel_.fill(0);
    trackOfChannel_[gm::kDrumChannel] = 1;
    std::vector<int> leftOut;
    for (int c = 0; c < kChannels; ++c) {
      if (c == gm::kDrumChannel || !hasNotes[static_cast<std::size_t>(c)]) continue;
      if (static_cast<int>(instrumentChannels_.size()) == kInstrumentTracks) {
        leftOut.push_back(c);
        continue;
      }
      instrumentChannels_.push_back(c);
      trackOfChannel_[static_cast<std::size_t>(c)] = static_cast<int>(instrumentChannels_.size()) + 1;
    }
    if (!leftOut.empty())
      note(texts::kImportChannelsLeftOut + channelList(leftOut) + texts::kImportChannelsLeftOutEnd);
  }

  int trackOf(const ChannelEvent& e) const { return trackOfChannel_[static_cast<std::size_t>(e.channel())]; }

  // The fewest lines per beat that put every note start on a line; when
  // none does, the most, with the starts between lines moved to the nearest.
  int chooseLinesPerBeat() {
    for (int lines = 1; lines <= song::kMostLinesPerBeat; ++lines) {
      const LineGrid grid(file_.ticksPerQuarter, lines);
      bool allOnLines = true;
      for (const ChannelEvent& e : file_.events) {
        if (isNoteStart(e) && trackOf(e) != 0 && !grid.onALine(e.tick)) {
          allOnLines = false;
          break;
        }
      }
      if (allOnLines) return lines;
    }
    const LineGrid grid(file_.ticksPerQuarter, song::kMostLinesPerBeat);
    long moved = 0;
    for (const ChannelEvent& e : file_.events) {
      if (isNoteStart(e) && trackOf(e) != 0 && !grid.onALine(e.tick)) ++moved;
    }
    note(std::to_string(moved) + texts::kImportStartsMoved);
    return song::kMostLinesPerBeat;
  }

  // Events the grid shows: notes and lane values of the tracks made.
  bool forTheGrid(const ChannelEvent& e) const {
    return trackOf(e) != 0 && (isNoteStart(e) || isNoteEnd(e) || laneOf(e) != 0);
  }

  // What our export writes: a division no larger than the most lines per
  // beat; at tick 0 only the set-up (bank select and program change) of
  // each track; the first line's events at tick 1. A file from elsewhere
  // with its first note a line after a set-up (lines per beat 1, a note on
  // the second beat) has a division of 96 or more.
  bool looksLikeOurExport() const {
    if (file_.ticksPerQuarter > song::kMostLinesPerBeat) return false;
    bool setUp = false, firstLine = false;
    for (const ChannelEvent& e : file_.events) {
      if (trackOf(e) == 0) continue;
      if (e.tick == 0) {
        if (e.kind() != kProgramChange && !isBankSelect(e)) return false;
        setUp = true;
      } else if (e.tick == 1) {
        firstLine = firstLine || forTheGrid(e);
      }
    }
    return setUp && firstLine;
  }

  // The line of the last event the grid shows, cut at the longest song.
  // Each event's line is kept for the layout, so that it is found once.
  int chooseLength(const LineGrid& grid) {
    std::int64_t last = song::kShortestLength;
    eventLines_.resize(file_.events.size());
    // Per channel and key, the notes sounding, earliest first: a note that
    // lasts in the file but ends on its own line still needs a line of its
    // own after its start, or the song would end as it begins.
    struct Start {
      std::uint32_t tick;
      std::int64_t line;
    };
    std::vector<SoundingQueue<Start>> sounding(kChannels * 128);
    for (std::size_t i = 0; i < file_.events.size(); ++i) {
      const ChannelEvent& e = file_.events[i];
      if (!forTheGrid(e)) continue;
      const std::int64_t line = grid.line(e.tick);
      last = std::max(last, line);
      eventLines_[i] = static_cast<std::uint16_t>(std::clamp<std::int64_t>(line, 1, song::kMaxLength + 1));
      auto& open = sounding[static_cast<std::size_t>(e.channel() * 128 + e.data1)];
      if (isNoteStart(e)) {
        open.push({e.tick, line});
      } else if (isNoteEnd(e) && !open.empty()) {
        const Start start = open.pop();
        if (e.tick > start.tick) last = std::max(last, start.line + 1);
      }
    }
    if (last > song::kMaxLength) {
      note(texts::kImportLengthCut + std::to_string(last) + texts::kImportLengthCutEnd);
      return song::kMaxLength;
    }
    return static_cast<int>(last);
  }

  int tempo() {
    if (!file_.firstTempo) return 120;
    const long bpm = song::roundHalfEven(kMicrosecondsPerMinute / *file_.firstTempo);
    const long kept = std::clamp<long>(bpm, song::kSlowestTempo, song::kFastestTempo);
    if (kept != bpm) {
      note(texts::kImportTempoClamped + std::to_string(bpm) + texts::kImportTempoClampedRange +
           std::to_string(kept) + texts::kImportBpm);
    }
    return static_cast<int>(kept);
  }

  void setXgTypes() {
    const midi::XgEffect effects[] = {midi::XgEffect::Reverb, midi::XgEffect::Chorus,
                                      midi::XgEffect::Variation};
    for (std::size_t slot = 0; slot < file_.xgTypes.size(); ++slot) {
      if (!file_.xgTypes[slot]) continue;
      const std::vector<midi::XgType>& types = midi::xgTypes(effects[slot]);
      for (std::size_t position = 0; position < types.size(); ++position) {
        if (types[position].msb != file_.xgTypes[slot]->msb ||
            types[position].lsb != file_.xgTypes[slot]->lsb)
          continue;
        result_.song.setXgType(static_cast<song::XgEffectSlot>(slot), static_cast<int>(position));
        result_.xgTypeSet[slot] = true;
        break;
      }
    }
  }

  // Each track's voice from the first program change and bank select LSB
  // of its channel, named by the bank files.
  void setVoices() {
    std::array<std::optional<int>, kChannels> program, lsb, lastProgram;
    for (const ChannelEvent& e : file_.events) {
      const auto c = static_cast<std::size_t>(e.channel());
      if (e.kind() == kProgramChange) {
        if (!program[c]) program[c] = e.data1;
        // A track keeps one voice: a later change to another is lost.
        if (lastProgram[c] && *lastProgram[c] != e.data1 && trackOf(e) != 0) ++programChangesSkipped_;
        lastProgram[c] = e.data1;
      }
      if (e.kind() == kControlChange && e.data1 == midi::controller::kBankSelectLsb && !lsb[c])
        lsb[c] = e.data2;
    }
    for (int c = 0; c < kChannels; ++c) {
      const int t = trackOfChannel_[static_cast<std::size_t>(c)];
      if (t == 0 || !program[static_cast<std::size_t>(c)]) continue;
      const int p = *program[static_cast<std::size_t>(c)];
      const int bank = lsb[static_cast<std::size_t>(c)].value_or(0);
      if (t == 1) {
        setDrumKit(c, p, bank);
      } else {
        setInstrument(t, c, p, bank);
      }
    }
  }

  void setVoice(int t, const std::string& name, int program, int bankLsb) {
    song::SongModel& song = result_.song;
    song.trackRecord(t).startValue[song::kInstrument] = name;
    song.trackRecord(t).bankLsb = bankLsb;
    song.setLaneCell(t, song::kInstrument, 1, program, song.lanes().key(t, song::kInstrument, 1));
  }

  void setDrumKit(int channel, int program, int bankLsb) {
    for (const instruments::DrumKit& kit : banks_.drums.kits) {
      if (kit.program != program) continue;
      setVoice(1, kit.name, program, bankLsb);
      return;
    }
    const std::string kept = result_.song.trackRecord(1).startValue[song::kInstrument];
    setVoice(1, kept, program, bankLsb);
    note(texts::kImportChannel + std::to_string(channel + 1) + texts::kImportNoDrumKit +
         std::to_string(program) + texts::kImportVoiceKept + kept + ".");
  }

  void setInstrument(int t, int channel, int program, int bankLsb) {
    const auto& variations = banks_.instruments.cells[static_cast<std::size_t>(program)];
    for (const instruments::InstrumentBank::Cell& cell : variations) {
      if (cell.name == instruments::kNoInstrument || cell.lsb != bankLsb) continue;
      setVoice(t, cell.name, program, bankLsb);
      return;
    }
    const std::string what = texts::kImportChannel + std::to_string(channel + 1) +
                             texts::kImportNoInstrument + std::to_string(program) + texts::kImportWithLsb +
                             std::to_string(bankLsb);
    const instruments::InstrumentBank::Cell& first = variations[0];
    if (first.name != instruments::kNoInstrument) {
      setVoice(t, first.name, program, first.lsb);
      note(what + texts::kImportFirstOfProgram + first.name + ".");
      return;
    }
    const std::string kept = result_.song.trackRecord(t).startValue[song::kInstrument];
    setVoice(t, kept, program, bankLsb);
    note(what + texts::kImportVoiceKept + kept + ".");
  }

  void layOutNotesAndLanes(int length) {
    song::SongModel& song = result_.song;
    // Made in place: an allocator holds its track's notes edit, which stays put.
    std::array<std::optional<ColumnAllocator>, song::kMaxTracks> columns;
    for (int t = 1; t <= song.trackCount(); ++t)
      columns[static_cast<std::size_t>(t - 1)].emplace(song, t, length);
    std::vector<std::array<LaneWriter, song::kLaneCount + 1>> lanes(
        static_cast<std::size_t>(song.trackCount()) + 1);
    for (int t = 1; t <= song.trackCount(); ++t) {
      for (int lane = song::kVolume; lane <= song::kLaneCount; ++lane)
        lanes[static_cast<std::size_t>(t)][static_cast<std::size_t>(lane)].attach(song, t, lane);
    }
    long dropped = 0;
    for (std::size_t i = 0; i < file_.events.size(); ++i) {
      const ChannelEvent& e = file_.events[i];
      const int t = trackOf(e);
      if (t == 0) continue;
      const int lane = laneOf(e);
      if (e.kind() == kControlChange && lane == 0 && !isBankSelect(e)) ++controllersSkipped_;
      if (e.kind() == kKeyPressure || e.kind() == kChannelPressure) ++pressureSkipped_;
      const int l = eventLines_[i];
      if (l == 0 || l > length) continue;
      ColumnAllocator& track = *columns[static_cast<std::size_t>(t - 1)];
      if (isNoteStart(e)) {
        if (!track.start(l, kNoteOn | e.channel(), e.data1, e.data2)) ++dropped;
      } else if (isNoteEnd(e)) {
        track.end(l, e.data1);
      } else if (lane != 0) {
        lanes[static_cast<std::size_t>(t)][static_cast<std::size_t>(lane)].add(l, laneValueOf(e));
      }
    }
    if (dropped > 0) note(std::to_string(dropped) + texts::kImportNotesDropped);
    for (int t = 1; t <= song.trackCount(); ++t) {
      auto& writers = lanes[static_cast<std::size_t>(t)];
      for (int lane = song::kVolume; lane <= song::kLaneCount; ++lane)
        writers[static_cast<std::size_t>(lane)].finish(length);
      if (onlyLineFiller(writers, length)) song.trackRecord(t).active[song::kVolume] = false;
    }
  }

  // Our export gives every line of a track that plays no lane a Volume 127
  // (so that each line has an event): a track whose only lane events are
  // exactly that played no lane. Its Volume lane then holds what a new
  // track's does: 127 on every line, a key value on the first.
  static bool onlyLineFiller(const std::array<LaneWriter, song::kLaneCount + 1>& writers, int length) {
    for (int lane = song::kPan; lane <= song::kLaneCount; ++lane) {
      if (writers[static_cast<std::size_t>(lane)].started()) return false;
    }
    return writers[song::kVolume].holdsOnEveryLine(kFullVolume, length);
  }

  const MidiFile& file_;
  const VoiceBanks& banks_;
  ImportedSong result_;
  std::array<int, kChannels> trackOfChannel_{};
  std::vector<int> instrumentChannels_;
  // Per event the grid shows, its line (at most one past the longest song,
  // so two bytes hold it: a large file's table then takes half the pages).
  std::vector<std::uint16_t> eventLines_;
  static_assert(song::kMaxLength + 1 <= 0xFFFF);
  long controllersSkipped_ = 0;
  long programChangesSkipped_ = 0;
  long pressureSkipped_ = 0;
};

}  // namespace

ImportedSong songFromMidiFile(const MidiFile& file, const VoiceBanks& banks) {
  return Conversion(file, banks).run();
}

}  // namespace qz::midiimport
