#include "CheckRead.h"

#include <cstring>

#include "midi/XgEffects.h"
#include "song/Numbers.h"
#include "song/Model.h"

namespace {

using qz::files::ReadResult;
using qz::files::SongFile;

std::string checkSong(const SongFile& file) {
  namespace song = qz::song;
  const song::SongModel& s = file.song;
  if (s.trackCount() < 1 || s.trackCount() > song::kMaxTracks) return "track count";
  if (s.length() < 2 || s.length() > song::kMaxLength) return "row count";
  const int lines = s.length();
  if (s.lanes().lines() != lines) return "tables not sized to the song";
  auto oneLine = [](const std::string& t) {
    return t.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
  };
  for (int t = 1; t <= s.trackCount(); ++t) {
    for (const std::string& text : s.trackRecord(t).startValue) {
      if (!oneLine(text)) return "start value with a line break or NUL";
    }
  }
  double bpm = s.tempo(), lpb = s.linesPerBeat();
  if (bpm < 30 || bpm > 300 || lpb < 1 || lpb > 8) return "tempo or lines per beat";
  double length = song::numericValue(s.lengthText());
  if (length < 2 || length > song::kMaxLength) return "length";
  if (s.bookmarks().size() > static_cast<std::size_t>(qz::files::kMaxBookmarks)) return "bookmark count";
  for (const auto& b : s.bookmarks()) {
    if (b.line < 1 || b.line > song::kMaxLength || !oneLine(b.name)) return "bookmark";
  }
  const qz::midi::XgEffect effects[] = {qz::midi::XgEffect::Reverb, qz::midi::XgEffect::Chorus,
                                        qz::midi::XgEffect::Variation};
  for (int i = 0; i < 3; ++i) {
    int position = s.xgType(static_cast<song::XgEffectSlot>(i));
    if (position < 0 || static_cast<std::size_t>(position) >= qz::midi::xgTypes(effects[i]).size())
      return "XG type";
  }
  for (int t = 1; t <= s.trackCount(); ++t) {
    const song::TrackRecord& r = s.trackRecord(t);
    if (r.channel < 0 || r.channel > 15 || r.bankLsb < 0 || r.bankLsb > 127) return "channel or bank LSB";
    if (r.shownLane < 2 || r.shownLane > 11 || r.noteColumns < 0 || r.noteColumns > 8)
      return "shown lane or columns";
    for (int k = 1; k <= song::kNoteColumns; ++k) {
      for (int l = 1; l <= lines; ++l) {
        song::NoteEntry e = s.notes().get(t, k, l);
        if (k > r.noteColumns && !e.isEmpty()) return "note beyond the note column count";
        if (e.isNote() && (e.status() < 0x90 || e.status() > 0x9F)) return "note that is no note-on";
      }
    }
    for (int e = 1; e <= song::kLaneCount; ++e) {
      for (int l = 1; l <= lines; ++l) {
        if (s.lanes().value(t, e, l) < 0 || s.lanes().value(t, e, l) > 127) return "lane value";
      }
    }
  }
  return {};
}

}  // namespace

std::string checkRead(const char* data, std::size_t size, bool& read) {
  ReadResult r = qz::files::readSong(qz::files::memorySource(std::string_view(data, size)));
  // Set before the checks, so it is true even when the song then fails one.
  read = r.outcome == ReadResult::Outcome::Read;
  switch (r.outcome) {
    case ReadResult::Outcome::Read:
      return r.song ? checkSong(*r.song) : "no song";
    case ReadResult::Outcome::TooNew:
      return r.version > qz::files::kNewestReadable ? "" : "a readable version refused as too new";
    case ReadResult::Outcome::TooOld:
      return r.version < qz::files::kOldestReadable ? "" : "a readable version refused as too old";
    case ReadResult::Outcome::Damaged:
      // Damaged needs a problem text and must not hand over a song.
      return r.problem.empty() || r.song ? "a refusal without its reason" : "";
    case ReadResult::Outcome::ReadFailed:
      return "bytes in memory cannot fail to be read";
  }
  return "unknown outcome";
}
