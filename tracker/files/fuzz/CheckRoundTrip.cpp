#include "CheckRoundTrip.h"

#include "SameSong.h"
#include "files/SongReader.h"
#include "files/SongWriter.h"
#include "midi/XgEffects.h"
#include "song/Numbers.h"
#include "editor/SongEditor.h"

namespace {

namespace files = qz::files;
namespace song = qz::song;
namespace editor = qz::editor;

// The long songs cross the reader's blocks; the bound keeps one run short.
constexpr int kLongestSong = 1000;
constexpr int kLongestText = 24;
constexpr int kMostBookmarks = 8;

class NoProgress : public song::Progress {
 public:
  void begin(std::string_view, int) override {}
  void advance(int) override {}
  void end() override {}
};

// The fuzzer's bytes taken one at a time; zeros once they run out, so every
// input makes a whole song.
class Bytes {
 public:
  Bytes(const char* data, std::size_t size)
      : p_(reinterpret_cast<const unsigned char*>(data)), end_(p_ + size) {}
  int next() { return p_ < end_ ? *p_++ : 0; }
  // 0 to n - 1; two bytes, high one first, for n above 256.
  int below(int n) {
    if (n <= 256) return next() % n;
    const int high = next();
    return (high << 8 | next()) % n;
  }

  // A text of one line as a field or the program's tables hold it: no line
  // break or NUL (the program refuses them), no blank or tab around it (a
  // text item is read without them, as the format has it).
  std::string text() {
    std::string t(static_cast<std::size_t>(below(kLongestText + 1)), ' ');
    for (std::size_t i = 0; i < t.size(); ++i) {
      char c = static_cast<char>(next());
      bool edge = i == 0 || i + 1 == t.size();
      t[i] = c == '\r' || c == '\n' || c == '\0' || (edge && (c == ' ' || c == '\t')) ? 'x' : c;
    }
    return t;
  }

  // A setting box's text: a number the box accepts, as typed, with words
  // or a comma after it, or in hexadecimal.
  std::string setting(int lowest, int highest) {
    static const char* const kTails[] = {"", ".0", ",5", " bpm", "x"};
    const int value = lowest + below(highest - lowest + 1);
    const int form = below(6);
    if (form == 5) return "&h" + qz::song::hexText(value);
    return std::to_string(value) + kTails[form];
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
};

void fillTrack(Bytes& in, editor::SongEditor& doc, int t) {
  song::TrackRecord& r = doc.track[static_cast<std::size_t>(t)];
  r.channel = in.below(16);
  r.bankLsb = in.below(128);
  r.shownLane = song::kVolume + in.below(song::kLaneCount - 1);
  r.noteColumns = in.below(song::kNoteColumns + 1);
  for (int lane = 1; lane <= song::kLaneCount; ++lane) {
    const auto l = static_cast<std::size_t>(lane);
    r.active[l] = in.next() & 1;
    r.startValue[l] = lane == song::kInstrument ? in.text() : std::to_string(in.below(128));
    r.show[l] = lane == r.shownLane;
  }
  doc.model.laneSettingsChanged(t);
  const int lines = doc.length();
  song::SongModel::TrackNotesEdit notes = doc.model.editNotes(t);
  for (int k = 1; k <= r.noteColumns; ++k) {
    for (int line = 1; line <= lines; ++line) {
      switch (in.below(4)) {
        case 0:
          break;
        case 1:
          notes.set(k, line, song::NoteEntry::stop());
          break;
        default: {
          // Velocity 0 and the lowest notes, whose texts are the shortest,
          // come often.
          const int status = 0x90 + in.below(16);
          const int note = in.next() < 48 ? in.below(16) : in.below(128);
          const int velocity = in.next() < 48 ? 0 : in.below(128);
          notes.set(k, line, song::NoteEntry::note(status, note, velocity));
        }
      }
    }
  }
  for (int lane = 1; lane <= song::kLaneCount; ++lane) {
    song::SongModel::LaneEdit cells = doc.model.editLane(t, lane);
    for (int line = 1; line <= lines; ++line) {
      const int value = in.below(128);
      cells.set(line, value, in.next() & 1);
    }
  }
}

// The song's settings as the setting boxes, the bookmark list and the XG
// selectors give them to the model.
void fillSettings(Bytes& in, song::SongModel& model) {
  model.setRecordStep(in.setting(0, 16));
  model.setTempo(in.setting(30, 300));
  model.setLengthText(in.setting(2, song::kMaxLength));
  model.setLinesPerBeat(in.setting(1, 8));
  for (int i = in.below(kMostBookmarks + 1); i > 0; --i) {
    // A song shortened since keeps its bookmarks: any line of the longest song.
    std::string name = in.text();
    model.addBookmark({name, 1 + in.below(song::kMaxLength)});
  }
  const qz::midi::XgEffect effects[] = {qz::midi::XgEffect::Reverb, qz::midi::XgEffect::Chorus,
                                        qz::midi::XgEffect::Variation};
  for (int slot = 0; slot < song::kXgEffectSlots; ++slot) {
    model.setXgType(static_cast<song::XgEffectSlot>(slot),
                    in.below(static_cast<int>(qz::midi::xgTypes(effects[slot]).size())));
  }
}

}  // namespace

std::string checkRoundTrip(const char* data, std::size_t size) {
  Bytes in(data, size);
  NoProgress progress;
  editor::SongEditor doc;
  const int tracks = 1 + in.below(song::kMaxTracks);
  doc.createTrack(song::TrackKind::Drum, progress);
  for (int t = 2; t <= tracks; ++t) doc.createTrack(song::TrackKind::Instrument, progress);
  doc.resizeLines(2 + in.below(kLongestSong - 1), progress);
  fillSettings(in, doc.model);
  for (int t = 1; t <= tracks; ++t) fillTrack(in, doc, t);

  std::string written;
  bool wrote =
      files::writeSong([&](std::string_view b) { return written.append(b), true; }, doc.model, nullptr);
  if (!wrote) return "the writer failed on memory";
  files::ReadResult read = files::readSong(files::memorySource(written));
  if (read.outcome != files::ReadResult::Outcome::Read || !read.song) {
    return "the song written is refused: " + read.problem;
  }
  std::string difference = files::firstDifference(doc.model, read.song->song);
  return difference.empty() ? "" : "the song read differs: " + difference;
}
