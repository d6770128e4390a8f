#pragma once
// The song without any user interface: its tracks with their lane settings,
// the notes per track, note column and line, the effect lanes and the song
// settings (tempo, lines per beat, length, record step, bookmarks and the XG
// effect types). Views and
// commands read it; whoever changes it tells the listeners what changed, so
// that each view repaints only that.
//
// The stores are open to the commands that rewrite many cells at once: such
// a command changes them and then raises one notice for the whole change
// (a transposed track is one Lines notice, not eighty thousand Note ones).

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "song/Tables.h"

namespace qz::song {

struct SongChange {
  enum class What {
    Tracks,       // tracks added or removed
    Lines,        // the length changed, or lines first..last of `track` (0: every track)
    Note,         // one note cell
    Lane,         // lines first..last of one lane of one track
    LaneSetting,  // Active, Start value or Show of one lane, or the shown lane
    Setting,      // a song setting: `setting` says which
    Replaced,     // a whole new song took the place of the old one
  };
  enum class Setting {
    None,
    Tempo,
    LinesPerBeat,
    LengthText,  // the length as typed; the length in force changes with a Lines notice
    RecordStep,
    Bookmarks,
    ReverbType,
    ChorusType,
    VariationType,
  };
  What what = What::Replaced;
  Setting setting = Setting::None;
  int track = 0;
  int column = 0;  // note column of a Note notice
  int lane = 0;
  int firstLine = 0;
  int lastLine = 0;
};

struct Bookmark {
  std::string name;
  int line = 1;
};

// The three XG effects whose types the song keeps, as positions in their
// type lists.
enum class XgEffectSlot { Reverb, Chorus, Variation };
constexpr int kXgEffectSlots = 3;

class SongListener {
 public:
  virtual void songChanged(const SongChange& change) = 0;

 protected:
  ~SongListener() = default;
};

class SongModel {
 public:
  SongModel() = default;
  // A song is moved into a model that views listen to with replaceWith().
  // A model made by moving takes the song, not the listeners: they listen to
  // the model they were added to.
  SongModel(SongModel&& other) noexcept { takeSong(std::move(other)); }
  SongModel(const SongModel&) = delete;
  SongModel& operator=(const SongModel&) = delete;
  SongModel& operator=(SongModel&&) = delete;

  NoteStore notes;
  LaneStore lanes;
  std::array<TrackRecord, kMaxTracks + 1> track{};

  int trackCount() const { return trackCount_; }
  void setTrackCount(int count) { trackCount_ = count; }
  // Adds track trackCount()+1 as a new track starts: its channel, the lane
  // settings and values of a new track over every line, no notes. Tells no
  // one: whoever adds it lays out its columns, then raises tracksChanged().
  void addTrack(TrackKind kind);
  // Lines of the notes and lanes, without lane values carried onto new lines.
  void resizeStores(int lines) {
    notes.resizeLines(lines);
    lanes.resizeLines(lines);
  }
  int length() const { return notes.lines(); }

  TrackRecord& trackRecord(int t) { return track[static_cast<std::size_t>(t)]; }
  const TrackRecord& trackRecord(int t) const { return track[static_cast<std::size_t>(t)]; }

  // Writes one note cell and tells the listeners; a note widens the track's
  // used note columns.
  void setNote(int t, int column, int line, NoteEntry entry);

  // The lane settings of one track; each tells the listeners.
  void setLaneActive(int t, int lane, bool active);
  void setStartValue(int t, int lane, std::string text);
  // Lane `lane` (2 to 11) becomes the one the track's effect column shows.
  void showLane(int t, int lane);
  // Every lane setting of the track changed at once.
  void laneSettingsChanged(int t) const;
  // Notices for the commands that rewrite the stores themselves.
  void linesChanged(int t, int firstLine, int lastLine) const;  // t 0: every track
  void laneChanged(int t, int lane, int firstLine, int lastLine) const;
  void tracksChanged() const;
  void replaced() const;

  // The tempo (beats per minute) and the lines per beat as typed: the song
  // file keeps the texts, and whatever keeps time reads their numbers here.
  const std::string& tempoText() const { return tempoText_; }
  const std::string& linesPerBeatText() const { return linesPerBeatText_; }
  double tempo() const;
  double linesPerBeat() const;
  void setTempo(std::string text);
  void setLinesPerBeat(std::string text);

  // The length as typed in its box: the song file keeps this text, while
  // length() is the length in force. A text out of the length's bounds is
  // never the song's: lengthTextInForce() stands in for it.
  const std::string& lengthText() const { return lengthText_; }
  void setLengthText(std::string text);
  std::string lengthTextInForce() const;

  // Record step as typed: the lines the cursor moves after a recorded note.
  const std::string& recordStepText() const { return recordStepText_; }
  void setRecordStep(std::string text);

  // Named lines, in the order they were added. A line may lie past the end
  // of a song shortened since.
  const std::vector<Bookmark>& bookmarks() const { return bookmarks_; }
  void addBookmark(Bookmark bookmark);
  void removeBookmark(std::size_t index);
  // The whole list at once, as an undo brings it back.
  void setBookmarks(std::vector<Bookmark> bookmarks);

  // Position of the chosen type in the effect's type list. Every change is
  // told, also to the same type: the synthesizer is sent it again.
  int xgType(XgEffectSlot slot) const { return xgTypes_[static_cast<std::size_t>(slot)]; }
  void setXgType(XgEffectSlot slot, int position);

  // Takes the other song's tracks, notes, lanes and settings in one step and
  // tells the listeners, who stay, one Replaced notice.
  void replaceWith(SongModel&& other);

  // A listener stays registered until removed; it must be removed before it
  // goes away.
  void addListener(SongListener& listener);
  void removeListener(SongListener& listener);
  void notify(const SongChange& change) const;
  // How many notices are being told right now: 2 or more while a listener,
  // told of one change, makes another.
  int noticeDepth() const { return noticeDepth_; }

 private:
  // The lowest channel no track before `newTrack` uses, never the drums'.
  int lowestFreeChannel(int newTrack) const;

  void takeSong(SongModel&& other);
  void settingChanged(SongChange::Setting which) const;

  int trackCount_ = 0;
  std::string tempoText_ = "120";
  std::string linesPerBeatText_ = "4";
  std::string lengthText_ = "64";
  std::string recordStepText_ = "1";
  std::vector<Bookmark> bookmarks_;
  std::array<int, kXgEffectSlots> xgTypes_{};
  std::vector<SongListener*> listeners_;
  mutable int noticeDepth_ = 0;
};

}  // namespace qz::song
