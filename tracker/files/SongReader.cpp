#include "files/SongReader.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "midi/XgEffects.h"
#include "song/Numbers.h"
#include "song/Model.h"

namespace qz::files {

namespace {

constexpr const char* kLaneNames[song::kLaneCount + 1] = {"",           "Instrument", "Volume",  "Pan",
                                                          "Modulation", "Brightness", "Reverb",  "Chorus",
                                                          "Variation",  "Attack",     "Release", "Pitch"};

// What the fill-ins of a file below 1.2 put in place of what it lacks.
constexpr int kOldLanesInFile = 10;
constexpr int kOldEffectRowsInFile = 10;
constexpr int kPitchFill = 64;
constexpr int kHighestLaneValue = 127;
// "90" (velocity 0, note 0, written short) to "7F7F9F".
constexpr std::size_t kShortestNoteText = 2;
constexpr std::size_t kLongestNoteText = 6;
constexpr int kOldLaneFills[][2] = {{song::kVariation, 1}, {song::kAttack, 40}, {song::kRelease, 40}};

std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string_view trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// A number item: the leading number of the line, as the program reads
// numbers everywhere. Plain integers between blanks, nearly every item of a
// song, are read here directly.
double numberOf(std::string_view line) {
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* first = p;
  bool negative = p < end && *p == '-';
  if (negative) ++p;
  long v = 0;
  const char* digits = p;
  while (p < end && *p >= '0' && *p <= '9' && p - digits < 9) v = v * 10 + (*p++ - '0');
  const char* after = p;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (after > digits && p == end && (after == end || after[0] == ' ' || after[0] == '\t')) {
    return static_cast<double>(negative ? -v : v);
  }
  return song::numericValue(std::string_view(first, static_cast<std::size_t>(end - first)));
}

// The whole number nearest to `v` (halves to even) when it lies within
// [lowest, highest]; `lowest` otherwise, which callers refuse.
long wholeNumber(double v, long lowest, long highest) {
  if (!(v >= lowest && v <= highest)) return lowest;
  long whole = static_cast<long>(v);
  return whole == v ? whole : song::roundHalfEven(v);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "", "stop", or a note-on message: velocity, note, status 90 to 9F.
// Earlier saves wrote a velocity-0 note as the message's value without
// leading zeros ("C90" for note 12, "90" for note 0): read as a value, the
// short forms are the notes they were.
bool noteOf(std::string_view t, song::NoteEntry& entry) {
  if (t.empty()) {
    entry = song::NoteEntry();
    return true;
  }
  if (t == "stop") {
    entry = song::NoteEntry::stop();
    return true;
  }
  if (t.size() < kShortestNoteText || t.size() > kLongestNoteText) return false;
  long v = 0;
  for (char c : t) {
    int d = hexDigit(c);
    if (d < 0) return false;
    v = v * 16 + d;
  }
  int status = static_cast<int>(v & 0xFF), note = static_cast<int>((v >> 8) & 0xFF);
  int velocity = static_cast<int>(v >> 16);
  if (status < 0x90 || status > 0x9F || note > 0x7F || velocity > 0x7F) return false;
  entry = song::NoteEntry::note(status, note, velocity);
  return true;
}

// Lines of the file, without their line ends (CR LF, LF alone or CR
// alone), read a block at a time. A line longer than any item, a NUL byte or
// a file larger than any song stops the reading.
class LineReader {
 public:
  enum class Stop { None, End, TooLong, Binary, TooLarge, ReadFailed };

  explicit LineReader(const ByteSource& source) : source_(source), buffer_(kBlock) {}

  // The next line, valid until the following call.
  bool next(std::string_view& line) {
    if (stop_ != Stop::None) return false;
    // Nearly every line lies whole in the block: find its end right here.
    const char* start = buffer_.data() + pos_;
    const char* end = buffer_.data() + end_;
    const char* q = start;
    while (q < end && *q != '\n' && *q != '\r') ++q;
    // A CR that ends the block may be the first half of a CR LF.
    if (q < end && (*q == '\n' || q + 1 < end)) return take(start, q, lineEndLength(q), line);
    return nextAcrossBlocks(line);
  }

  // The next line as a number item. A plain integer between blanks, as
  // nearly every number item of a song is, is read in the same pass that
  // finds the line's end; anything else is read as numbers are everywhere.
  bool nextNumber(double& v) {
    if (stop_ == Stop::None) {
      const char* p = buffer_.data() + pos_;
      const char* end = buffer_.data() + end_;
      while (p < end && *p == ' ') ++p;
      bool negative = p < end && *p == '-';
      if (negative) ++p;
      const char* digits = p;
      long n = 0;
      while (p < end && static_cast<unsigned>(*p - '0') < 10 && p - digits < 9) n = n * 10 + (*p++ - '0');
      const char* after = p;
      while (p < end && *p == ' ') ++p;
      if (p < end && *p == '\r') ++p;
      std::size_t lf = static_cast<std::size_t>(p - buffer_.data());
      if (after > digits && p < end && *p == '\n' && (after == p || *after == ' ' || *after == '\r') &&
          !(nul_ >= pos_ && nul_ <= lf)) {
        pos_ = lf + 1;
        ++line_;
        v = static_cast<double>(negative ? -n : n);
        return true;
      }
    }
    std::string_view line;
    if (!next(line)) return false;
    v = numberOf(line);
    return true;
  }

  // The two lines of a lane's line as the program writes them, " 64 " then
  // "-1 " or " 0 ", with a value the lane can hold, read in one go; false
  // (and nothing taken) for anything else, which the caller then reads item
  // by item.
  bool nextLanePair(int& value, bool& key) {
    if (stop_ != Stop::None || end_ - pos_ < 13) return false;
    const char* p = buffer_.data() + pos_;
    if (*p++ != ' ') return false;
    int v = 0, digits = 0;
    while (digits < 3 && static_cast<unsigned>(*p - '0') < 10) v = v * 10 + (*p++ - '0'), ++digits;
    if (digits == 0 || v > kHighestLaneValue || p[0] != ' ' || p[1] != '\r' || p[2] != '\n') return false;
    p += 3;
    if (p[0] == ' ' && p[1] == '0') {
      key = false;
    } else if (p[0] == '-' && p[1] == '1') {
      key = true;
    } else {
      return false;
    }
    if (p[2] != ' ' || p[3] != '\r' || p[4] != '\n') return false;
    std::size_t taken = static_cast<std::size_t>(p + 5 - buffer_.data());
    if (nul_ >= pos_ && nul_ < taken) return false;
    pos_ = taken;
    line_ += 2;
    value = v;
    return true;
  }

  // A note item as the program writes it, "", "stop" or the note-on message
  // in two to six upper-case hexadecimal digits, each followed by CR LF,
  // read in the pass that finds the line's end; false (and nothing taken)
  // for anything else, which the caller then reads as an item.
  bool nextPlainNote(song::NoteEntry& entry) {
    if (stop_ != Stop::None || end_ - pos_ < kLongestNoteText + 2) return false;
    const char* start = buffer_.data() + pos_;
    const char* p = start;
    if (std::memcmp(p, "stop\r\n", 6) == 0) {
      entry = song::NoteEntry::stop();
      p += 6;
    } else {
      std::uint32_t v = 0;
      std::size_t digits = 0;
      for (; digits < kLongestNoteText; ++digits, ++p) {
        const unsigned c = static_cast<unsigned char>(*p);
        if (c - '0' < 10) {
          v = v * 16 + (c - '0');
        } else if (c - 'A' < 6) {
          v = v * 16 + (c - 'A' + 10);
        } else {
          break;
        }
      }
      if (p[0] != '\r' || p[1] != '\n') return false;
      p += 2;
      if (digits == 0) {
        entry = song::NoteEntry();
      } else {
        const int status = static_cast<int>(v & 0xFF), note = static_cast<int>((v >> 8) & 0xFF);
        const int velocity = static_cast<int>(v >> 16);
        if (digits < kShortestNoteText || status < 0x90 || status > 0x9F || note > 0x7F || velocity > 0x7F) {
          return false;
        }
        entry = song::NoteEntry::note(status, note, velocity);
      }
    }
    const std::size_t taken = static_cast<std::size_t>(p - buffer_.data());
    if (nul_ >= pos_ && nul_ < taken) return false;
    pos_ = taken;
    ++line_;
    return true;
  }

  // Lines taken so far; on a stop other than End, the line it happened in.
  long lineNumber() const { return line_; }
  Stop stop() const { return stop_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{64} << 10;

  // 2 for the CR LF at `q`, 1 for an LF or a CR alone; `q` is in the block
  // and a CR there is not its last byte.
  static std::size_t lineEndLength(const char* q) { return q[0] == '\r' && q[1] == '\n' ? 2 : 1; }

  // The line from `start` to its line end at `q`, both in the block.
  bool take(const char* start, const char* q, std::size_t endLength, std::string_view& line) {
    std::size_t from = static_cast<std::size_t>(start - buffer_.data());
    std::size_t to = static_cast<std::size_t>(q - buffer_.data());
    pos_ = to + endLength;
    if (nul_ >= from && nul_ < to) return haltInNewLine(Stop::Binary);
    return finish(std::string_view(start, to - from), line);
  }

  // A line that begins in one block and ends in a later one, or the last
  // line of a file without a line end. The bytes left in the block hold no
  // line end, but perhaps a CR as their last byte.
  bool nextAcrossBlocks(std::string_view& line) {
    carry_.clear();
    for (;;) {
      std::size_t available = end_ - pos_;
      if (nul_ >= pos_ && nul_ < end_) return haltInNewLine(Stop::Binary);
      if (carry_.size() + available > kMaxLineBytes + 1) return haltInNewLine(Stop::TooLong);
      carry_.append(buffer_.data() + pos_, available);
      pos_ = end_;
      bool endsInCr = !carry_.empty() && carry_.back() == '\r';
      if (endsInCr) carry_.pop_back();
      if (!fill()) {
        if (stop_ != Stop::None) return false;
        if (carry_.empty() && !endsInCr) {
          stop_ = Stop::End;
          return false;
        }
        return finish(carry_, line);  // the last line, without a line end or with a CR
      }
      if (endsInCr) {
        if (buffer_[0] == '\n') pos_ = 1;
        return finish(carry_, line);
      }
      const char* start = buffer_.data();
      const char* end = start + end_;
      const char* q = start;
      while (q < end && *q != '\n' && *q != '\r') ++q;
      if (q < end && (*q == '\n' || q + 1 < end)) {
        std::size_t length = static_cast<std::size_t>(q - start);
        if (nul_ < length) return haltInNewLine(Stop::Binary);
        if (carry_.size() + length > kMaxLineBytes) return haltInNewLine(Stop::TooLong);
        carry_.append(start, length);
        pos_ = length + lineEndLength(q);
        return finish(carry_, line);
      }
    }
  }

  bool fill() {
    if (eof_) return false;
    long got = source_(buffer_.data(), buffer_.size());
    if (got < 0) {
      stop_ = Stop::ReadFailed;
      return false;
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    total_ += static_cast<std::size_t>(got);
    if (total_ > kMaxFileBytes) {
      stop_ = Stop::TooLarge;
      return false;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
    // Text has no NUL byte: the line holding the first one of a block is
    // where a binary file is recognised.
    const void* nul = std::memchr(buffer_.data(), '\0', end_);
    nul_ = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.data()) : kNone;
    return true;
  }

  bool finish(std::string_view raw, std::string_view& line) {
    ++line_;
    if (raw.size() > kMaxLineBytes) return halt(Stop::TooLong);
    line = raw;
    return true;
  }

  bool halt(Stop why) {
    stop_ = why;
    return false;
  }
  // A line found wrong before it was taken has not been counted yet.
  bool haltInNewLine(Stop why) {
    ++line_;
    return halt(why);
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  const ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0, total_ = 0;
  std::size_t nul_ = kNone;  // first NUL byte of the block
  std::string carry_;
  long line_ = 0;
  bool eof_ = false;
  Stop stop_ = Stop::None;
};

class Parser {
 public:
  explicit Parser(const ByteSource& source) : in_(source) {}

  ReadResult run() {
    ReadResult result;
    std::string_view first;
    if (!in_.next(first)) return failed(std::move(result));
    double version = numberOf(first);
    result.version = version;
    if (version > kNewestReadable) {
      result.outcome = ReadResult::Outcome::TooNew;
      return result;
    }
    if (version < kOldestReadable) {
      result.outcome = ReadResult::Outcome::TooOld;
      return result;
    }
    auto song = std::make_unique<SongFile>();
    song->version = version;
    if (!body(*song)) return failed(std::move(result));
    result.outcome = ReadResult::Outcome::Read;
    result.song = std::move(song);
    return result;
  }

 private:
  ReadResult failed(ReadResult result) {
    result.outcome = in_.stop() == LineReader::Stop::ReadFailed ? ReadResult::Outcome::ReadFailed
                                                                : ReadResult::Outcome::Damaged;
    result.problem = problem_.empty() ? stopProblem() : problem_;
    return result;
  }

  std::string stopProblem() const {
    std::string line = "line " + std::to_string(in_.lineNumber());
    switch (in_.stop()) {
      case LineReader::Stop::End:
        return in_.lineNumber() == 0 ? "the file is empty."
                                     : "the file ends after line " + std::to_string(in_.lineNumber()) +
                                           ", before the song is complete.";
      case LineReader::Stop::TooLong:
        return line + " is longer than any item of a song.";
      case LineReader::Stop::Binary:
        return line + " holds binary data: this is not a song file.";
      case LineReader::Stop::TooLarge:
        return "the file is larger than any song (over " + std::to_string(kMaxFileBytes >> 20) + " MB).";
      case LineReader::Stop::ReadFailed:
        return "reading failed after line " + std::to_string(in_.lineNumber()) + ".";
      case LineReader::Stop::None:
        break;
    }
    return "the file cannot be read.";
  }

  bool fail(const std::string& what) {
    problem_ = "line " + std::to_string(in_.lineNumber()) + ": " + what;
    return false;
  }
  bool outOfRange(const std::string& what, double v, long lowest, long highest) {
    return fail("the " + what + " is " + numberText(v) + "; it must be from " + std::to_string(lowest) +
                " to " + std::to_string(highest) + ".");
  }

  bool item(std::string_view& text) {
    if (!in_.next(text)) return false;
    text = trimmed(text);
    return true;
  }

  bool number(double& v) { return in_.nextNumber(v); }

  // A whole number within [lowest, highest]; halves round to even, as the
  // program rounds every number it reads.
  bool count(const char* what, long lowest, long highest, int& out) {
    double v;
    if (!number(v)) return false;
    long r = wholeNumber(v, lowest - 1, highest + 1);
    if (r < lowest || r > highest) return outOfRange(what, v, lowest, highest);
    out = static_cast<int>(r);
    return true;
  }

  // A setting box's text: kept as it is, but its number must be one the box
  // accepts, since tempo and lines per beat divide the line period.
  bool settingText(const char* what, long lowest, long highest, std::string& out) {
    std::string_view t;
    if (!item(t)) return false;
    double v = song::numericValue(t);
    if (v < lowest || v > highest) return outOfRange(what, v, lowest, highest);
    out.assign(t);
    return true;
  }

  // Items 2 to 17, section by section.
  bool body(SongFile& s) {
    const bool old = s.version < kFirstWithPitch;
    song::SongModel& song = s.song;
    return header(song) && bookmarks(song) && bankLsbs(song, s.version) && effectSettings(song, old) &&
           noteColumnCounts(song, old) && notes(song) && channels(song) && lanes(song, old) &&
           shownLanesAndEffectTypes(song, old);
  }

  bool header(song::SongModel& song) {
    int tracks = 0, rows = 0;
    if (!count("track count", 1, song::kMaxTracks, tracks)) return false;
    if (!count("row count", 3, song::kMaxLength + 1, rows)) return false;
    song.setTrackCount(tracks);
    lines_ = rows - 1;
    std::string text;
    if (!settingText("record step", 0, 16, text)) return false;
    song.setRecordStep(std::move(text));
    if (!settingText("tempo", 30, 300, text)) return false;
    song.setTempo(std::move(text));
    // The length's text, not the row count, drives the duration shown.
    if (!settingText("length", song::kShortestLength, song::kMaxLength, text)) return false;
    song.setLengthText(std::move(text));
    if (!settingText("lines per beat", 1, 8, text)) return false;
    song.setLinesPerBeat(std::move(text));
    return true;
  }

  bool bookmarks(song::SongModel& song) {
    int count = 0;
    if (!this->count("bookmark count", 0, kMaxBookmarks, count)) return false;
    for (int i = 0; i < count; ++i) {
      song::Bookmark b;
      std::string_view name;
      if (!item(name)) return false;
      b.name.assign(name);
      // A song shortened since keeps its bookmarks, so a line may lie past
      // the song's end, though never past the longest song.
      if (!this->count("bookmark line", 1, song::kMaxLength, b.line)) return false;
      song.addBookmark(std::move(b));
    }
    return true;
  }

  bool bankLsbs(song::SongModel& song, double version) {
    if (version < kFirstWithBankLsbs) return true;  // they stay 0
    for (int t = 1; t <= song.trackCount(); ++t) {
      if (!count("bank LSB", 0, 127, song.trackRecord(t).bankLsb)) return false;
    }
    return true;
  }

  // Active, Start value and Show of every lane, track by track; a file
  // before 1.2 lacks the Pitch row.
  bool effectSettings(song::SongModel& song, bool old) {
    const int rowsInFile = old ? kOldEffectRowsInFile : kEffectRows;
    std::string_view t;
    for (int k = 1; k <= song.trackCount(); ++k) {
      song::TrackRecord& record = song.trackRecord(k);
      record.kind = k == 1 ? song::TrackKind::Drum : song::TrackKind::Instrument;
      auto flags = [&](std::array<bool, song::kLaneCount + 1>& flag) {
        for (int r = 1; r <= rowsInFile; ++r) {
          if (!item(t)) return false;
          flag[static_cast<std::size_t>(r)] = t == "yes";
        }
        return true;
      };
      if (!flags(record.active)) return false;
      for (int r = 1; r <= rowsInFile; ++r) {
        if (!item(t)) return false;
        record.startValue[static_cast<std::size_t>(r)].assign(t);
      }
      if (!flags(record.show)) return false;
      if (old) {
        // The Pitch row: switched off, centred, not shown.
        record.active[song::kPitch] = false;
        record.startValue[song::kPitch] = std::to_string(kPitchFill);
        record.show[song::kPitch] = false;
      }
    }
    return true;
  }

  bool noteColumnCounts(song::SongModel& song, bool old) {
    std::string_view t;
    for (int k = 1; k <= song.trackCount(); ++k) {
      int& columns = song.trackRecord(k).noteColumns;
      if (!count("note column count", 0, song::kNoteColumns, columns)) return false;
      // Files before 1.2 kept a block of lines here that later versions dropped.
      for (long skip = static_cast<long>(old ? columns : 0) * lines_; skip > 0; --skip) {
        if (!in_.next(t)) return false;
      }
    }
    return true;
  }

  bool notes(song::SongModel& song) {
    const int lines = lines_;
    // The lanes' lines too: they follow the notes() in the file.
    song.resizeStores(lines);
    std::string_view t;
    for (int k = 1; k <= song.trackCount(); ++k) {
      song::SongModel::TrackNotesEdit notes = song.editNotes(k);
      for (int c = 1; c <= song.trackRecord(k).noteColumns; ++c) {
        for (int l = 1; l <= lines; ++l) {
          // One write for both ways of reading, so that the write is inlined
          // once into this loop rather than called per cell.
          song::NoteEntry entry;
          if (!in_.nextPlainNote(entry) && !checkedNote(t, entry)) return false;
          notes.set(c, l, entry);
        }
      }
    }
    return true;
  }

  bool channels(song::SongModel& song) {
    for (int k = 1; k <= song.trackCount(); ++k) {
      if (!count("channel", 0, 15, song.trackRecord(k).channel)) return false;
    }
    return true;
  }

  // A note written otherwise than the program writes it, read as an item.
  bool checkedNote(std::string_view& t, song::NoteEntry& entry) {
    if (!item(t)) return false;
    if (!noteOf(t, entry)) {
      return fail("\"" + std::string(t.substr(0, 20)) + (t.size() > 20 ? "..." : "") + "\" is not a note.");
    }
    return true;
  }

  // Two items a line of every lane: the value, then the key flag (set when
  // the number is not 0).
  bool lanes(song::SongModel& song, bool old) {
    const int lines = lines_;
    const int lanesInFile = old ? kOldLanesInFile : song::kLaneCount;
    for (int k = 1; k <= song.trackCount(); ++k) {
      for (int e = 1; e <= lanesInFile; ++e) {
        song::SongModel::LaneEdit lane = song.editLane(k, e);
        if (!laneLines(lane, e, lines)) return false;
      }
    }
    if (old) fillOldLanes(song);
    return true;
  }

  bool laneLines(song::SongModel::LaneEdit& cells, int lane, int lines) {
    for (int l = 1; l <= lines; ++l) {
      // One write for both ways of reading, as for the notes.
      int value = 0;
      bool key = false;
      if (!in_.nextLanePair(value, key) && !checkedLanePair(lane, value, key)) return false;
      // The song being read is new, its key flags all clear: only a set
      // flag is written, so that most cells cost one store.
      if (key) {
        cells.set(l, value, true);
      } else {
        cells.setValue(l, value);
      }
    }
    return true;
  }

  // A lane's value and key flag written otherwise than the program writes
  // them, read as items and checked.
  bool checkedLanePair(int lane, int& value, bool& key) {
    double number1, number2;
    if (!number(number1)) return false;
    long v = wholeNumber(number1, -1, 128);
    if (v < 0 || v > kHighestLaneValue) {
      return outOfRange(std::string(kLaneNames[lane]) + " value", number1, 0, kHighestLaneValue);
    }
    if (!number(number2)) return false;
    value = static_cast<int>(v);
    key = number2 != 0;
    return true;
  }

  bool shownLanesAndEffectTypes(song::SongModel& song, bool old) {
    for (int k = 1; k <= song.trackCount(); ++k) {
      if (!count("shown lane", song::kVolume, song::kLaneCount, song.trackRecord(k).shownLane)) {
        return false;
      }
    }
    if (old) return true;  // the effect types stay at their first entries
    const char* names[] = {"reverb type", "chorus type", "variation type"};
    const midi::XgEffect effects[] = {midi::XgEffect::Reverb, midi::XgEffect::Chorus,
                                      midi::XgEffect::Variation};
    for (int i = 0; i < 3; ++i) {
      long last = static_cast<long>(midi::xgTypes(effects[i]).size()) - 1;
      int position = 0;
      if (!count(names[i], 0, last, position)) return false;
      song.setXgType(static_cast<song::XgEffectSlot>(i), position);
    }
    return true;
  }

  // Before 1.2: Pitch held at its centre, lanes 8 to 10 at the values those
  // versions played, and key values only on line 1.
  void fillOldLanes(song::SongModel& song) {
    const int lines = lines_;
    for (int k = 1; k <= song.trackCount(); ++k) {
      {
        song::SongModel::LaneEdit pitch = song.editLane(k, song::kPitch);
        for (int l = 1; l <= lines; ++l) pitch.set(l, kPitchFill, l == 1);
      }
      for (const auto& fill : kOldLaneFills) {
        song::SongModel::LaneEdit lane = song.editLane(k, fill[0]);
        for (int l = 1; l <= lines; ++l) lane.setValue(l, fill[1]);
      }
      for (int e = 1; e <= song::kLaneCount; ++e) {
        song::SongModel::LaneEdit lane = song.editLane(k, e);
        for (int l = 2; l <= lines; ++l) lane.setKey(l, false);
      }
    }
  }

  LineReader in_;
  std::string problem_;
  int lines_ = 0;  // the song's length, from the row count
};

}  // namespace

ByteSource memorySource(std::string_view bytes) {
  std::size_t pos = 0;
  return [bytes, pos](char* buffer, std::size_t size) mutable -> long {
    std::size_t n = std::min(size, bytes.size() - pos);
    std::memcpy(buffer, bytes.data() + pos, n);
    pos += n;
    return static_cast<long>(n);
  };
}

ReadResult readSong(const ByteSource& source) { return Parser(source).run(); }

std::string versionText(double version) { return " " + numberText(version); }

}  // namespace qz::files
