#pragma once
// The song without any user interface: its tracks with their lane settings,
// the notes per track, note column and line, the effect lanes and the song
// settings (tempo, lines per beat, length, record step, bookmarks and the XG
// effect types). Views and commands read it; every change goes through the
// model, which tells the listeners what changed, so that each view repaints
// only that and the history misses nothing.
//
// The note and lane stores can be read by anyone and written only here:
// one cell at a time (one notice each), or many cells of one track through
// a scoped edit the model hands out, which raises one notice for all it
// wrote when it ends (a transposed track is one Lines notice, not eighty
// thousand Note ones). Before any cell changes, the cell recorder (the
// history) is told the value it had.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "song/Progress.h"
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
    TrackSound,   // the voice or kit, bank or channel of `track`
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

// Told of a cell's value just before a write changes it: the history keeps
// what a step changed this way, rather than a copy of the whole song.
class CellRecorder {
 public:
  virtual void noteWillChange(int track, int column, int line, NoteEntry before) = 0;
  virtual void laneWillChange(int track, int lane, int line, int value, bool key) = 0;
  // Lines first..last of a lane are about to be rewritten (an interpolated
  // segment): told once for all of them, before any changes.
  virtual void laneLinesWillChange(int track, int lane, int firstLine, int lastLine) = 0;
  virtual void noteLinesWillChange(int track, int column, int firstLine, int lastLine) = 0;

 protected:
  ~CellRecorder() = default;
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

  const NoteStore& notes() const { return notes_; }
  const LaneStore& lanes() const { return lanes_; }
  std::array<TrackRecord, kMaxTracks + 1> track{};

  int trackCount() const { return trackCount_; }
  void setTrackCount(int count) { trackCount_ = count; }
  // Adds track trackCount()+1 as a new track starts: its channel, the lane
  // settings and values of a new track over every line, no notes. Tells no
  // one: whoever adds it lays out its columns, then raises tracksChanged().
  void addTrack(TrackKind kind);
  // Lines of the notes and lanes, without lane values carried onto new
  // lines, for a song being built and for the history; tells no one.
  void resizeStores(int lines);
  // The song's new length: new lines of lanes 2-11 continue line
  // firstNewLine-1 of every track (a song being opened treats every line
  // after the first as new); one Lines notice over the new lines.
  void resizeLines(int lines, int firstNewLine, Progress& progress);
  int length() const { return notes_.lines(); }

  TrackRecord& trackRecord(int t) { return track[static_cast<std::size_t>(t)]; }
  const TrackRecord& trackRecord(int t) const { return track[static_cast<std::size_t>(t)]; }

  // Writes one note cell and tells the listeners; a note widens the track's
  // used note columns.
  void setNote(int t, int column, int line, NoteEntry entry);
  // The track's voice or kit: its name (the Instrument lane's start value),
  // program (line 1 of that lane) and bank select LSB. Tells the listeners
  // of each, and then that the track's sound changed.
  void setTrackSound(int t, std::string name, int program, int bankLsb);
  void trackSoundChanged(int t) const;

  // Writes one lane cell, its value and key flag, and tells the listeners.
  void setLaneCell(int t, int lane, int line, int value, bool key);
  void setLaneValue(int t, int lane, int line, int value) {
    setLaneCell(t, lane, line, value, lanes_.key(t, lane, line));
  }
  void setLaneKey(int t, int lane, int line, bool key) {
    setLaneCell(t, lane, line, lanes_.value(t, lane, line), key);
  }

  // Many note cells of one track: one Lines notice over the lines written,
  // when the edit ends. Used notes columns are the writer's to widen.
  class TrackNotesEdit {
   public:
    TrackNotesEdit(SongModel& song, int track) : song_(song), track_(track) {}
    ~TrackNotesEdit();
    TrackNotesEdit(const TrackNotesEdit&) = delete;
    TrackNotesEdit& operator=(const TrackNotesEdit&) = delete;
    NoteEntry get(int column, int line) const { return song_.notes_.get(track_, column, line); }
    // Inline, as the lane edit's writes below.
    [[gnu::always_inline]] void set(int column, int line, NoteEntry entry) {
      if (column == recordedColumn_ && line >= recordedFirst_ && line <= recordedLast_) {
        song_.notes_.set(track_, column, line, entry);
      } else {
        song_.writeNote(track_, column, line, entry);
      }
      touch(line);
    }
    // Lines first..last of a note column are about to be rewritten (a
    // block): the recorder keeps them all at once.
    void willRewrite(int column, int firstLine, int lastLine);

   private:
    void touch(int line) {
      if (firstLine_ > lastLine_) {
        firstLine_ = lastLine_ = line;
      } else {
        firstLine_ = std::min(firstLine_, line);
        lastLine_ = std::max(lastLine_, line);
      }
    }

    SongModel& song_;
    int track_;
    int firstLine_ = 0, lastLine_ = -1;
    // The stretch of one column the recorder has kept already.
    int recordedColumn_ = 0, recordedFirst_ = 0, recordedLast_ = -1;
  };
  TrackNotesEdit editNotes(int t) { return TrackNotesEdit(*this, t); }

  // Many cells of one lane of one track: one Lane notice over the lines
  // written, when the edit ends.
  class LaneEdit {
   public:
    LaneEdit(SongModel& song, int track, int lane) : song_(song), track_(track), lane_(lane) {}
    ~LaneEdit();
    LaneEdit(const LaneEdit&) = delete;
    LaneEdit& operator=(const LaneEdit&) = delete;
    int value(int line) const { return song_.lanes_.value(track_, lane_, line); }
    bool key(int line) const { return song_.lanes_.key(track_, lane_, line); }
    // Inline, also into the long readers, which the compiler would rather
    // call: a file read or an import writes every cell through these.
    [[gnu::always_inline]] void setValue(int line, int value) {
      // The key flag stays: without a recorder to tell, only the value is
      // written.
      if (!song_.recorder_ || recorded(line)) {
        song_.lanes_.setValue(track_, lane_, line, value);
        touch(line, line);
      } else {
        set(line, value, key(line));
      }
    }
    void setKey(int line, bool key) { set(line, value(line), key); }
    [[gnu::always_inline]] void set(int line, int value, bool key) {
      // Only a cell the recorder has not kept takes the way through it,
      // out of line.
      if (!song_.recorder_ || recorded(line) || song_.recordLane(track_, lane_, line, value, key)) {
        song_.lanes_.setValue(track_, lane_, line, value);
        song_.lanes_.setKey(track_, lane_, line, key);
      }
      touch(line, line);
    }
    // Lines first..last take one value and keep their key flags: the
    // stretch a held value covers, written at once where no recorder needs
    // its cells one by one.
    void fillValues(int firstLine, int lastLine, int value);
    // Lines first..last are about to be rewritten: the notice covers them,
    // written or not (an interpolation names the whole segment it
    // recomputes), and the recorder keeps them all at once.
    void willRewrite(int firstLine, int lastLine);

   private:
    bool recorded(int line) const { return line >= recordedFirst_ && line <= recordedLast_; }
    void touch(int firstLine, int lastLine) {
      if (firstLine_ > lastLine_) {
        firstLine_ = firstLine;
        lastLine_ = lastLine;
      } else {
        firstLine_ = std::min(firstLine_, firstLine);
        lastLine_ = std::max(lastLine_, lastLine);
      }
    }

    SongModel& song_;
    int track_, lane_;
    int firstLine_ = 0, lastLine_ = -1;
    // Lines the recorder has kept already: written straight.
    int recordedFirst_ = 0, recordedLast_ = -1;
  };
  LaneEdit editLane(int t, int lane) { return LaneEdit(*this, t, lane); }

  // The history learns each cell's old value before it changes.
  void setCellRecorder(CellRecorder* recorder) { recorder_ = recorder; }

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
  friend class History;  // writes a step back without raising notices cell by cell

  // Every cell write comes here: the telling of the recorder is kept out of
  // line so that the store write itself is inlined into the writers' loops.
  void writeNote(int t, int column, int line, NoteEntry entry) {
    if (recorder_ && !recordNote(t, column, line, entry)) return;
    notes_.set(t, column, line, entry);
  }
  void writeLane(int t, int lane, int line, int value, bool key) {
    if (recorder_ && !recordLane(t, lane, line, value, key)) return;
    lanes_.setValue(t, lane, line, value);
    lanes_.setKey(t, lane, line, key);
  }
  // Tell the recorder the cell's value before the write; false when the
  // cell holds the new value already (nothing to write).
  bool recordNote(int t, int column, int line, NoteEntry entry);
  bool recordLane(int t, int lane, int line, int value, bool key);
  // Lines first..last of one note column or lane take one entry or value
  // (and key flag): a range write in the store, or cell by cell while a
  // recorder keeps each old value.
  void fillNotes(int t, int column, int firstLine, int lastLine, NoteEntry entry);
  void fillLane(int t, int lane, int firstLine, int lastLine, int value, bool key);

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
  NoteStore notes_;
  LaneStore lanes_;
  std::vector<SongListener*> listeners_;
  mutable int noticeDepth_ = 0;
  CellRecorder* recorder_ = nullptr;
};

}  // namespace qz::song
