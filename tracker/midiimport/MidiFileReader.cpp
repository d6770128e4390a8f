#include "midiimport/MidiFileReader.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace qz::midiimport {

namespace {

constexpr std::uint8_t kSystemExclusive = 0xF0;
constexpr std::uint8_t kSystemExclusiveEscape = 0xF7;
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
constexpr std::uint8_t kMetaTempo = 0x51;
// A variable-length number has at most four bytes (28 bits).
constexpr int kLongestNumber = 4;

// F0 (in the event's length-prefixed body) 43 1n 4C 02 01, the effect's
// address, type MSB and LSB, F7: an XG parameter change of an effect type.
constexpr std::uint8_t kXgTypeHead[] = {0x43, 0x10, 0x4C, 0x02, 0x01};
constexpr std::uint8_t kXgTypeAddresses[3] = {0x00, 0x20, 0x40};  // reverb, chorus, variation

std::string trackText(int track) { return "Track " + std::to_string(track); }

// The bytes of the file and where the reading is. Every read checks that the
// bytes are there: nothing is read past `end_`.
class Cursor {
 public:
  Cursor(std::string_view bytes, std::size_t begin, std::size_t end) : bytes_(bytes), at_(begin), end_(end) {}
  bool atEnd() const { return at_ >= end_; }
  std::size_t left() const { return end_ - at_; }
  std::size_t offset() const { return at_; }
  std::uint8_t peek() const { return static_cast<std::uint8_t>(bytes_[at_]); }
  std::uint8_t take() { return static_cast<std::uint8_t>(bytes_[at_++]); }
  void skip(std::size_t n) { at_ += n; }
  std::uint32_t bigEndian(int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | take();
    return v;
  }

 private:
  std::string_view bytes_;
  std::size_t at_;
  std::size_t end_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  MidiReadResult read() {
    MidiReadResult result;
    if (bytes_.size() > kLargestFile) {
      result.problem = kFileTooLarge;
      return result;
    }
    MidiFile file;
    // A channel message takes at least two bytes with its delta time.
    file.events.reserve(bytes_.size() / 3);
    if (!header(file) || !tracks(file)) {
      result.problem = problem_;
      return result;
    }
    if (channelInTwoTracks_) mergeTracks(file.events);
    if (firstTempoTick_ != kNoTick) file.firstTempo = firstTempo_;
    file.tempoChangesAfterFirst = tempoChangesAfterFirst();
    result.file = std::move(file);
    return result;
  }

 private:
  static constexpr std::uint32_t kNoTick = std::numeric_limits<std::uint32_t>::max();

  // The tempo events after the first in time that set another tempo than
  // the one before them: the song keeps one tempo, so these are lost.
  long tempoChangesAfterFirst() {
    std::stable_sort(tempos_.begin(), tempos_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    long changes = 0;
    for (std::size_t i = 1; i < tempos_.size(); ++i) {
      if (tempos_[i].second != tempos_[i - 1].second) ++changes;
    }
    return changes;
  }

  // Each track's events are in time order already: merging the tracks two
  // by two puts them all in time order, those of one tick in file order.
  // Only a channel that plays in two tracks needs it, and most files give
  // each channel a track of its own.
  void mergeTracks(std::vector<ChannelEvent>& events) {
    auto earlier = [](const ChannelEvent& a, const ChannelEvent& b) { return a.tick < b.tick; };
    trackStarts_.push_back(events.size());
    for (std::size_t width = 1; width + 1 < trackStarts_.size(); width *= 2) {
      for (std::size_t first = 0; first + width + 1 < trackStarts_.size(); first += 2 * width) {
        const std::size_t middle = first + width;
        const std::size_t last = std::min(first + 2 * width, trackStarts_.size() - 1);
        std::inplace_merge(events.begin() + static_cast<std::ptrdiff_t>(trackStarts_[first]),
                           events.begin() + static_cast<std::ptrdiff_t>(trackStarts_[middle]),
                           events.begin() + static_cast<std::ptrdiff_t>(trackStarts_[last]), earlier);
      }
    }
  }

  bool fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  bool header(MidiFile& file) {
    if (bytes_.substr(0, 4) != "MThd") return fail("The file does not begin with a MIDI file header (MThd).");
    Cursor c(bytes_, 4, bytes_.size());
    if (c.left() < 4) return fail("The file ends inside its header.");
    const std::uint32_t length = c.bigEndian(4);
    if (length < 6) return fail("The header is " + std::to_string(length) + " bytes long; it needs 6.");
    if (length > c.left()) return fail("The header's length runs past the end of the file.");
    const int format = static_cast<int>(c.bigEndian(2));
    trackCount_ = static_cast<int>(c.bigEndian(2));
    const std::uint32_t division = c.bigEndian(2);
    if (format == 2)
      return fail("The file is of format 2 (independent patterns); only formats 0 and 1 can be imported.");
    if (format > 2) return fail("The file is of format " + std::to_string(format) + ", which is unknown.");
    if ((division & 0x8000) != 0)
      return fail("The file counts its time in SMPTE frames; only ticks per quarter note can be imported.");
    if (division == 0) return fail("The file's division is 0 ticks per quarter note.");
    file.format = format;
    file.ticksPerQuarter = static_cast<int>(division);
    next_ = 8 + length;
    return true;
  }

  // The chunks after the header: "MTrk" ones are read, others skipped, as
  // the format asks of readers.
  bool tracks(MidiFile& file) {
    int read = 0;
    while (read < trackCount_) {
      Cursor c(bytes_, next_, bytes_.size());
      if (c.left() < 8) {
        if (c.atEnd())
          return fail("The file ends after " + std::to_string(read) + " of its " +
                      std::to_string(trackCount_) + " tracks.");
        return fail("The file ends inside the head of a chunk, after " + std::to_string(read) + " of its " +
                    std::to_string(trackCount_) + " tracks.");
      }
      const std::string_view type = bytes_.substr(c.offset(), 4);
      c.skip(4);
      const std::uint32_t length = c.bigEndian(4);
      if (length > c.left()) {
        return fail((type == "MTrk" ? trackText(read + 1) : "A chunk") +
                    ": its length runs past the end of the file.");
      }
      if (type == "MTrk") {
        ++read;
        trackStarts_.push_back(file.events.size());
        if (!trackEvents(file, read, Cursor(bytes_, c.offset(), c.offset() + length))) return false;
      }
      next_ = c.offset() + length;
    }
    return true;
  }

  // A variable-length number: 7 bits a byte, the last byte's top bit clear.
  bool number(Cursor& c, int track, std::uint32_t& value) {
    // Most delta times are one byte: read those without the loop.
    if (!c.atEnd() && c.peek() < 0x80) {
      value = c.take();
      return true;
    }
    value = 0;
    for (int i = 0; i < kLongestNumber; ++i) {
      if (c.atEnd()) return fail(trackText(track) + ": an event runs past the end of its chunk.");
      const std::uint8_t b = c.take();
      value = (value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return fail(trackText(track) + ", byte " + std::to_string(c.offset() - kLongestNumber) +
                ": a number longer than four bytes.");
  }

  bool trackEvents(MidiFile& file, int track, Cursor c) {
    std::uint32_t tick = 0;
    // The status bytes are held as whole words: a byte kept on the stack
    // and read back as a word waits for the store of it to finish, on every
    // event.
    unsigned runningStatus = 0;
    while (!c.atEnd()) {
      std::uint32_t delta = 0;
      if (!number(c, track, delta)) return false;
      // Past 2^32-1 ticks the time is held there: far beyond any song's end.
      tick = delta > kNoTick - tick ? kNoTick : tick + delta;
      if (c.atEnd()) return fail(trackText(track) + ": an event runs past the end of its chunk.");
      const std::size_t eventOffset = c.offset();
      unsigned status = c.peek();
      if (status >= 0x80) {
        c.skip(1);
      } else if (runningStatus != 0) {
        status = runningStatus;
      } else {
        return fail(trackText(track) + ", byte " + std::to_string(eventOffset) +
                    ": a data byte with no status before it.");
      }
      if (status < kSystemExclusive) {
        runningStatus = status;
        if (!channelMessage(file, track, c, tick, status)) return false;
        continue;
      }
      if (status == kSystemExclusive || status == kSystemExclusiveEscape) {
        // A system exclusive message cancels the running status, as on the
        // cable.
        runningStatus = 0;
        if (!systemExclusive(file, track, c, status, tick)) return false;
      } else if (status == kMeta) {
        // A meta event never goes out on the cable, so it leaves the running
        // status as it was: files rely on that (a text event between two
        // notes of one channel), and common readers keep it.
        bool endOfTrack = false;
        if (!meta(track, c, tick, endOfTrack)) return false;
        // Whatever follows the End of Track in its chunk is not part of it.
        if (endOfTrack) return true;
      } else {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", status);
        return fail(trackText(track) + ", byte " + std::to_string(eventOffset) + ": the status byte " + hex +
                    " has no place in a MIDI file.");
      }
    }
    return fail(trackText(track) + " never ends: it has no End of Track event.");
  }

  bool channelMessage(MidiFile& file, int track, Cursor& c, std::uint32_t tick, unsigned status) {
    const int kind = status & 0xF0;
    const std::size_t dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    if (c.left() < dataBytes) return fail(trackText(track) + ": an event runs past the end of its chunk.");
    int& firstTrack = trackOfChannel_[status & 0x0F];
    if (firstTrack == 0) firstTrack = track;
    if (firstTrack != track) channelInTwoTracks_ = true;
    // Written in place: an event put together byte by byte on the stack and
    // then copied whole is read back before its bytes have reached memory,
    // which stalls every copy.
    ChannelEvent& e = file.events.emplace_back();
    e.tick = tick;
    e.status = static_cast<std::uint8_t>(status);
    e.data1 = static_cast<std::uint8_t>(c.take() & 0x7F);
    if (dataBytes == 2) e.data2 = static_cast<std::uint8_t>(c.take() & 0x7F);
    return true;
  }

  bool systemExclusive(MidiFile& file, int track, Cursor& c, unsigned status, std::uint32_t tick) {
    std::uint32_t length = 0;
    if (!number(c, track, length)) return false;
    if (length > c.left()) return fail(trackText(track) + ": an event runs past the end of its chunk.");
    if (status == kSystemExclusive)
      noteXgType(file, std::string_view(bytes_).substr(c.offset(), length), tick);
    c.skip(length);
    return true;
  }

  // The first XG parameter change of each effect type, the earliest in time.
  void noteXgType(MidiFile& file, std::string_view body, std::uint32_t tick) {
    constexpr std::size_t kBodySize = sizeof kXgTypeHead + 4;  // address, MSB, LSB, F7
    if (body.size() != kBodySize) return;
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(body[i]); };
    for (std::size_t i = 0; i < sizeof kXgTypeHead; ++i) {
      // The device number (the low half of the second byte) may be any.
      const std::uint8_t b = i == 1 ? static_cast<std::uint8_t>(byte(i) & 0xF0) : byte(i);
      if (b != kXgTypeHead[i]) return;
    }
    if (byte(kBodySize - 1) != 0xF7) return;
    for (std::size_t slot = 0; slot < 3; ++slot) {
      if (byte(sizeof kXgTypeHead) != kXgTypeAddresses[slot]) continue;
      if (xgTypeTicks_[slot] != kNoTick && xgTypeTicks_[slot] <= tick) return;
      xgTypeTicks_[slot] = tick;
      file.xgTypes[slot] = XgTypeBytes{byte(sizeof kXgTypeHead + 1), byte(sizeof kXgTypeHead + 2)};
    }
  }

  bool meta(int track, Cursor& c, std::uint32_t tick, bool& endOfTrack) {
    if (c.atEnd()) return fail(trackText(track) + ": an event runs past the end of its chunk.");
    const std::uint8_t type = c.take();
    std::uint32_t length = 0;
    if (!number(c, track, length)) return false;
    if (length > c.left()) return fail(trackText(track) + ": an event runs past the end of its chunk.");
    if (type == kMetaTempo && length == 3) {
      Cursor tempo = c;
      const std::uint32_t microseconds = tempo.bigEndian(3);
      // The first tempo in time; of two at one tick, the one read first.
      if (microseconds > 0 && (firstTempoTick_ == kNoTick || tick < firstTempoTick_)) {
        firstTempoTick_ = tick;
        firstTempo_ = microseconds;
      }
      if (microseconds > 0) tempos_.push_back({tick, microseconds});
    }
    endOfTrack = type == kMetaEndOfTrack;
    c.skip(length);
    return true;
  }

  std::string_view bytes_;
  std::size_t next_ = 0;
  std::vector<std::size_t> trackStarts_;  // where each track's events begin
  std::array<int, 16> trackOfChannel_{};  // the first track each channel plays in
  bool channelInTwoTracks_ = false;
  int trackCount_ = 0;
  std::string problem_;
  // Every tempo event, in file order: (tick, microseconds per quarter).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos_;
  std::uint32_t firstTempoTick_ = kNoTick;
  std::uint32_t firstTempo_ = 0;
  std::array<std::uint32_t, 3> xgTypeTicks_{kNoTick, kNoTick, kNoTick};
};

}  // namespace

MidiReadResult readMidiFile(std::string_view bytes) { return Reader(bytes).read(); }

}  // namespace qz::midiimport
