#include "files/SongReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "midi/XgEffects.h"
#include "song/Numbers.h"
#include "song/Song.h"

namespace qz::files {

namespace {

constexpr const char* kLaneNames[song::kLaneCount + 1] = {"",           "Instrument", "Volume", "Pan",
                                                          "Modulation", "Brightness", "Reverb", "Chorus",
                                                          "Variation",  "Attack",     "Release", "Pitch"};

// What the fill-ins of a file below 1.2 put in place of what it lacks.
constexpr int kOldLanesInFile = 10;
constexpr int kOldEffectRowsInFile = 10;
constexpr int kPitchFill = 64;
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
// numbers everywhere. Plain integers, nearly every item of a song, are read
// here directly.
double numberOf(std::string_view t) {
  std::size_t i = 0;
  bool negative = !t.empty() && t[0] == '-';
  if (negative) ++i;
  if (t.size() > i && t.size() - i <= 9) {
    long v = 0;
    std::size_t k = i;
    for (; k < t.size() && t[k] >= '0' && t[k] <= '9'; ++k) v = v * 10 + (t[k] - '0');
    if (k == t.size()) return static_cast<double>(negative ? -v : v);
  }
  return song::numericValue(t);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "", "stop", or a note-on message: velocity, note, status 90 to 9F.
bool noteOf(std::string_view t, song::NoteEntry& entry) {
  if (t.empty()) {
    entry = song::NoteEntry();
    return true;
  }
  if (t == "stop") {
    entry = song::NoteEntry::stop();
    return true;
  }
  if (t.size() < 4 || t.size() > 6) return false;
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

// Lines of the file, without their line ends (CR LF, or LF alone), read a
// block at a time. A line longer than any item, a NUL byte or a file larger
// than any song stops the reading.
class LineReader {
 public:
  enum class Stop { None, End, TooLong, Binary, TooLarge, ReadFailed };

  explicit LineReader(const ByteSource& source) : source_(source), buffer_(kBlock) {}

  // The next line, valid until the following call.
  bool next(std::string_view& line) {
    if (stop_ != Stop::None) return false;
    carry_.clear();
    for (;;) {
      const char* start = buffer_.data() + pos_;
      std::size_t available = end_ - pos_;
      const void* lf = available ? std::memchr(start, '\n', available) : nullptr;
      if (lf) {
        std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        pos_ += length + 1;
        if (carry_.empty()) return finish(std::string_view(start, length), line);
        if (carry_.size() + length > kMaxLineBytes + 1) return haltInNewLine(Stop::TooLong);
        carry_.append(start, length);
        return finish(carry_, line);
      }
      if (std::memchr(start, '\0', available)) return haltInNewLine(Stop::Binary);
      if (carry_.size() + available > kMaxLineBytes + 1) return haltInNewLine(Stop::TooLong);
      carry_.append(start, available);
      pos_ = end_;
      if (!fill()) {
        if (stop_ != Stop::None) return false;
        if (carry_.empty()) {
          stop_ = Stop::End;
          return false;
        }
        return finish(carry_, line);  // the last line has no line end
      }
    }
  }

  // Lines taken so far; on a stop other than End, the line it happened in.
  long lineNumber() const { return line_; }
  Stop stop() const { return stop_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{64} << 10;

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
    return true;
  }

  bool finish(std::string_view raw, std::string_view& line) {
    ++line_;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.size() > kMaxLineBytes) return halt(Stop::TooLong);
    if (std::memchr(raw.data(), '\0', raw.size())) return halt(Stop::Binary);
    line = raw;
    return true;
  }

  bool halt(Stop why) {
    stop_ = why;
    return false;
  }
  // A line found too long before its end was seen has not been counted yet.
  bool haltInNewLine(Stop why) {
    ++line_;
    return halt(why);
  }

  const ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0, total_ = 0;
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
    double version = numberOf(trimmed(first));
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
    return fail("the " + what + " is " + numberText(v) + "; it must be from " + std::to_string(lowest) + " to " +
                std::to_string(highest) + ".");
  }

  bool item(std::string_view& text) {
    if (!in_.next(text)) return false;
    text = trimmed(text);
    return true;
  }

  bool number(double& v) {
    std::string_view t;
    if (!item(t)) return false;
    v = numberOf(t);
    return true;
  }

  // A whole number within [lowest, highest]; halves round to even, as the
  // program rounds every number it reads.
  bool count(const char* what, long lowest, long highest, int& out) {
    double v;
    if (!number(v)) return false;
    if (!(v >= lowest - 1.0 && v <= highest + 1.0)) return outOfRange(what, v, lowest, highest);
    long r = song::roundHalfEven(v);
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

  bool body(SongFile& s) {
    const bool old = s.version < kFirstWithPitch;
    int tracks = 0;
    if (!count("track count", 1, song::kMaxTracks, tracks)) return false;
    if (!count("row count", 3, song::kMaxLength + 1, s.rows)) return false;
    s.trackCount = tracks;
    const int lines = s.lines();

    std::string_view t;
    if (!settingText("record step", 0, 16, s.settings.step)) return false;
    if (!settingText("tempo", 30, 300, s.settings.bpm)) return false;
    if (!item(t)) return false;
    s.settings.length.assign(t);
    if (!settingText("lines per beat", 1, 8, s.settings.linesPerBeat)) return false;

    int bookmarks = 0;
    if (!count("bookmark count", 0, kMaxBookmarks, bookmarks)) return false;
    for (int i = 0; i < bookmarks; ++i) {
      Bookmark b;
      if (!item(t)) return false;
      b.name.assign(t);
      if (!count("bookmark line", 1, lines, b.line)) return false;
      s.settings.bookmarks.push_back(std::move(b));
    }

    for (int k = 1; k <= tracks; ++k) {
      song::TrackRecord& track = s.track[static_cast<std::size_t>(k)];
      if (s.version >= kFirstWithBankLsbs && !count("bank LSB", 0, 127, track.bankLsb)) return false;
    }

    const int rowsInFile = old ? kOldEffectRowsInFile : kEffectRows;
    s.effectTexts.assign(static_cast<std::size_t>(3 * tracks * kEffectRows), std::string());
    for (int c = 1; c <= 3 * tracks; ++c) {
      for (int r = 1; r <= rowsInFile; ++r) {
        if (!item(t)) return false;
        s.effectTexts[static_cast<std::size_t>((c - 1) * kEffectRows + r - 1)].assign(t);
      }
    }
    if (old) {
      // The Pitch row: switched off, centred, not shown.
      for (int k = 1; k <= tracks; ++k) {
        s.effectTexts[static_cast<std::size_t>((3 * k - 3) * kEffectRows + song::kPitch - 1)] = "no";
        s.effectTexts[static_cast<std::size_t>((3 * k - 2) * kEffectRows + song::kPitch - 1)] =
            std::to_string(kPitchFill);
        s.effectTexts[static_cast<std::size_t>((3 * k - 1) * kEffectRows + song::kPitch - 1)] = "no";
      }
    }
    for (int k = 1; k <= tracks; ++k) {
      for (int r = 1; r <= kEffectRows; ++r) {
        s.track[static_cast<std::size_t>(k)].active[static_cast<std::size_t>(r)] = s.effectText(3 * k - 2, r) == "yes";
      }
    }

    for (int k = 1; k <= tracks; ++k) {
      int& columns = s.track[static_cast<std::size_t>(k)].noteColumns;
      if (!count("note column count", 0, song::kNoteColumns, columns)) return false;
      // Files before 1.2 kept a block of lines here that later versions dropped.
      for (long skip = static_cast<long>(old ? columns : 0) * lines; skip > 0; --skip) {
        if (!item(t)) return false;
      }
    }

    s.notes.resizeLines(lines);
    for (int k = 1; k <= tracks; ++k) {
      for (int c = 1; c <= s.track[static_cast<std::size_t>(k)].noteColumns; ++c) {
        for (int l = 1; l <= lines; ++l) {
          song::NoteEntry entry;
          if (!item(t)) return false;
          if (!noteOf(t, entry)) {
            return fail("\"" + std::string(t.substr(0, 20)) + (t.size() > 20 ? "..." : "") + "\" is not a note.");
          }
          s.notes.set(k, c, l, entry);
        }
      }
    }

    for (int k = 1; k <= tracks; ++k) {
      if (!count("channel", 0, 15, s.track[static_cast<std::size_t>(k)].channel)) return false;
    }

    s.lanes.resizeLines(lines);
    const int lanesInFile = old ? kOldLanesInFile : song::kLaneCount;
    for (int k = 1; k <= tracks; ++k) {
      for (int e = 1; e <= lanesInFile; ++e) {
        for (int l = 1; l <= lines; ++l) {
          double value, key;
          if (!number(value)) return false;
          long v = value >= -1 && value <= 128 ? song::roundHalfEven(value) : -1;
          if (v < 0 || v > 127) return outOfRange(std::string(kLaneNames[e]) + " value", value, 0, 127);
          if (!number(key)) return false;
          s.lanes.setValue(k, e, l, static_cast<int>(v));
          s.lanes.setKey(k, e, l, key != 0);
        }
      }
    }
    if (old) fillOldLanes(s);

    for (int k = 1; k <= tracks; ++k) {
      if (!count("shown lane", song::kVolume, song::kLaneCount, s.track[static_cast<std::size_t>(k)].shownLane)) {
        return false;
      }
    }

    if (!old) {
      const char* names[] = {"reverb type", "chorus type", "variation type"};
      const midi::XgEffect effects[] = {midi::XgEffect::Reverb, midi::XgEffect::Chorus, midi::XgEffect::Variation};
      for (int i = 0; i < 3; ++i) {
        long last = static_cast<long>(midi::xgTypes(effects[i]).size()) - 1;
        if (!count(names[i], 0, last, s.settings.xgTypes[static_cast<std::size_t>(i)])) return false;
      }
    }
    return true;
  }

  // Before 1.2: Pitch held at its centre, lanes 8 to 10 at the values those
  // versions played, and key values only on line 1.
  static void fillOldLanes(SongFile& s) {
    const int lines = s.lines();
    for (int k = 1; k <= s.trackCount; ++k) {
      for (int l = 1; l <= lines; ++l) s.lanes.setValue(k, song::kPitch, l, kPitchFill);
      s.lanes.setKey(k, song::kPitch, 1, true);
      for (const auto& fill : kOldLaneFills) {
        for (int l = 1; l <= lines; ++l) s.lanes.setValue(k, fill[0], l, fill[1]);
      }
      for (int e = 1; e <= song::kLaneCount; ++e) {
        for (int l = 2; l <= lines; ++l) s.lanes.setKey(k, e, l, false);
      }
    }
  }

  LineReader in_;
  std::string problem_;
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
