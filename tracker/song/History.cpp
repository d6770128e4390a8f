#include "song/History.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace qz::song {

namespace {

// Unchanged note cells a run of changed ones carries on over.
constexpr int kUnchangedInRun = 8;

constexpr int laneRow(int lane) { return kNoteColumns + lane - 1; }
constexpr int noteRow(int column) { return column - 1; }

// Decides whether a track's record goes into a step. A field missing from this comparison could
// change without undo noticing.
bool sameRecord(const TrackRecord& a, const TrackRecord& b) {
  return a.kind == b.kind && a.channel == b.channel && a.bankLsb == b.bankLsb && a.shownLane == b.shownLane &&
         a.noteColumns == b.noteColumns && a.active == b.active && a.startValue == b.startValue &&
         a.show == b.show;
}

std::size_t recordBytes(const TrackRecord& r) {
  // Strings count by capacity, the room they hold, not by the length of their text.
  std::size_t bytes = sizeof r;
  for (const std::string& text : r.startValue) bytes += text.capacity();
  return bytes;
}

std::size_t settingsBytes(const SongSettings& s) {
  std::size_t bytes = sizeof s + s.tempo.capacity() + s.linesPerBeat.capacity() + s.lengthText.capacity() +
                      s.recordStep.capacity();
  for (const Bookmark& mark : s.bookmarks) bytes += sizeof mark + mark.name.capacity();
  return bytes;
}

// A lane's cells over neighbouring lines, as runs of one value: past its
// last key a lane carries one value to the end of the song, and a key typed
// there changes thousands of lines to one new value.
class LaneCells {
 public:
  // Equal neighbours only raise a count. A key with value 64 followed by 500 plain cells of 64
  // makes two runs, of 1 and 500 cells, because the key flag counts in the comparison.
  void push_back(LaneCell cell) {
    if (!runs_.empty() && runs_.back().cell == cell) {
      ++runs_.back().count;
    } else {
      runs_.push_back({cell, 1});
    }
    ++size_;
  }
  std::size_t size() const { return size_; }
  void shrink_to_fit() { runs_.shrink_to_fit(); }
  std::size_t bytes() const { return runs_.capacity() * sizeof(Run); }
  // Calls visit(i, cell) for the cells in order while it returns true.
  template <typename Visit>
  void forEach(Visit visit) const {
    std::size_t i = 0;
    for (const Run& run : runs_) {
      // i counts cells across all runs while k counts within one, so the visitor can add i to a
      // first line. Returning false ends both loops.
      for (int k = 0; k < run.count; ++k, ++i) {
        if (!visit(i, run.cell)) return;
      }
    }
  }

 private:
  struct Run {
    LaneCell cell;
    int count = 0;
  };
  std::vector<Run> runs_;
  std::size_t size_ = 0;
};

// Lines past a store's end read as a new line's content.
NoteEntry noteAt(const NoteStore& notes, int t, int column, int line) {
  return line <= notes.lines() ? notes.get(t, column, line) : NoteEntry();
}

std::size_t keptIndex(int track, int row, int line) {
  constexpr std::size_t kRowsPerTrack = kNoteColumns + kLaneCount;
  return (static_cast<std::size_t>(track) * kRowsPerTrack + static_cast<std::size_t>(row)) *
             static_cast<std::size_t>(kMaxLength + 1) +
         static_cast<std::size_t>(line);
}

// Cells kept in the order first changed: a command writes a few stretches
// of lines in line order (a typed value, then the segments around it), so
// the stretches are merged rather than the whole sorted.
template <typename Cell>
void sortByLine(std::vector<std::pair<int, Cell>>& kept) {
  constexpr std::size_t kMostStretches = 8;
  const auto byLine = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 1; i < kept.size() && starts.size() <= kMostStretches; ++i) {
    if (kept[i].first < kept[i - 1].first) starts.push_back(i);
  }
  if (starts.size() > kMostStretches) {
    std::sort(kept.begin(), kept.end(), byLine);
    return;
  }
  for (std::size_t k = 1; k < starts.size(); ++k) {
    const auto end =
        k + 1 < starts.size() ? kept.begin() + static_cast<std::ptrdiff_t>(starts[k + 1]) : kept.end();
    std::inplace_merge(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(starts[k]), end, byLine);
  }
}

bool sameBookmarks(const std::vector<Bookmark>& a, const std::vector<Bookmark>& b) {
  // With both ends given, std::equal also finds lists of different length unequal, so an added or
  // removed bookmark counts as a change. The order counts too.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Bookmark& x, const Bookmark& y) {
    return x.name == y.name && x.line == y.line;
  });
}

}  // namespace

// Takes a full copy of the small state. A setting left out here or in operator== would not be
// undone.
SongSettings SongSettings::of(const SongModel& song) {
  SongSettings s;
  s.trackCount = song.trackCount();
  s.tempo = song.tempoText();
  s.linesPerBeat = song.linesPerBeatText();
  s.lengthText = song.lengthText();
  s.recordStep = song.recordStepText();
  s.bookmarks = song.bookmarks();
  for (int slot = 0; slot < kXgEffectSlots; ++slot) {
    s.xgTypes[static_cast<std::size_t>(slot)] = song.xgType(static_cast<XgEffectSlot>(slot));
  }
  return s;
}

bool SongSettings::operator==(const SongSettings& o) const {
  return trackCount == o.trackCount && tempo == o.tempo && linesPerBeat == o.linesPerBeat &&
         lengthText == o.lengthText && recordStep == o.recordStep && sameBookmarks(bookmarks, o.bookmarks) &&
         xgTypes == o.xgTypes;
}

// A run of neighbouring lines of one note column, or of one lane, that the
// step changed.
struct History::NoteRun {
  int track = 0;
  int column = 0;
  int firstLine = 0;
  // Both sides have the same length, and cell i of each belongs to line firstLine + i.
  std::vector<NoteEntry> before, after;
};

struct History::LaneRun {
  int track = 0;
  int lane = 0;
  int firstLine = 0;
  LaneCells before, after;
};

struct History::TrackRun {
  int track = 0;
  TrackRecord before, after;
};

struct History::Step {
  std::string label;
  // Names the state of the song after this step; currentStateId and markSaved work with it.
  std::uint64_t id = 0;
  StepPlace place;
  int lengthBefore = 0;
  int lengthAfter = 0;
  std::vector<NoteRun> notes;
  std::vector<LaneRun> lanes;
  std::vector<TrackRun> tracks;
  // Before and after; on the heap, as most steps leave the settings alone.
  std::unique_ptr<std::pair<SongSettings, SongSettings>> settings;
  std::size_t bytes = 0;

  // True when the marked lines turned out equal to the shadow and nothing else differs, for
  // example after a value was changed and put back.
  bool empty() const {
    return lengthBefore == lengthAfter && notes.empty() && lanes.empty() && tracks.empty() && !settings;
  }
  // An estimate from capacities, so it is taken after the runs have been shrunk and the label set.
  std::size_t measure() const {
    std::size_t total = sizeof *this + label.capacity();
    for (const NoteRun& run : notes) total += sizeof run + (run.before.capacity() + run.after.capacity()) * 4;
    for (const LaneRun& run : lanes) {
      total += sizeof run + run.before.bytes() + run.after.bytes();
    }
    for (const TrackRun& run : tracks) total += recordBytes(run.before) + recordBytes(run.after);
    if (settings) total += settingsBytes(settings->first) + settingsBytes(settings->second);
    return total;
  }
};

History::History(SongModel& song, HistoryLimits limits)
    : song_(song), limits_(limits), kept_(keptIndex(kMaxTracks + 1, 0, 0)) {
  song_.addListener(*this);
  song_.setCellRecorder(this);
  restart();
}

History::~History() {
  song_.setCellRecorder(nullptr);
  song_.removeListener(*this);
}

void History::restart() {
  steps_.clear();
  position_ = 0;
  bytes_ = 0;
  baseId_ = savedId_ = nextId_++;
  forgetBefore();
  lengthBefore_ = song_.length();
  shadowTracks_ = song_.track;
  shadowSettings_ = SongSettings::of(song_);
  pending_ = false;
  changed();
}

void History::songChanged(const SongChange& change) {
  // The step's own notices come straight from apply(); one told while a
  // listener handles them is a change of that listener's.
  if (applying_) {
    if (song_.noticeDepth() <= 1) return;
    ++changesDuringApply_;
  }
  if (change.what == SongChange::What::Replaced) {
    restart();
    return;
  }
  // The cells were kept as they changed; the small state is compared whole.
  pending_ = true;
}

bool History::keepsBefore(int track, int row, int line) {
  // The step's own write-back comes straight from apply(); a change made by
  // a listener while it tells its notices is kept like any other.
  if (applying_ && song_.noticeDepth() == 0) return false;
  if (track < 1 || track > kMaxTracks || line < 1 || line > kMaxLength) return false;
  pending_ = true;
  // A line the song did not have at the last step was empty before: the
  // step compares every such line anyway.
  if (line > lengthBefore_) return false;
  std::vector<bool>::reference kept = kept_[keptIndex(track, row, line)];
  if (kept) return false;
  kept = true;
  return true;
}

void History::noteWillChange(int track, int column, int line, NoteEntry before) {
  if (keepsBefore(track, noteRow(column), line))
    noteBefore_[static_cast<std::size_t>(track)][static_cast<std::size_t>(column - 1)].emplace_back(line,
                                                                                                    before);
}

void History::laneWillChange(int track, int lane, int line, int value, bool key) {
  if (keepsBefore(track, laneRow(lane), line)) {
    laneBefore_[static_cast<std::size_t>(track)][static_cast<std::size_t>(lane - 1)].emplace_back(
        line, LaneCell{static_cast<std::int16_t>(value), key});
  }
}

template <typename Cell, typename CellAt>
void History::keepLines(std::vector<std::pair<int, Cell>>& kept, int track, int row, int firstLine,
                        int lastLine, CellAt cellAt) {
  if (applying_ && song_.noticeDepth() == 0) return;
  if (track < 1 || track > kMaxTracks) return;
  pending_ = true;
  firstLine = std::max(firstLine, 1);
  lastLine = std::min({lastLine, kMaxLength, song_.length(), lengthBefore_});
  if (firstLine > lastLine) return;
  const auto flags = kept_.begin() + static_cast<std::ptrdiff_t>(keptIndex(track, row, 0));
  if (kept.empty()) {
    // Nothing of this row is kept yet: the whole stretch is, at once.
    // Sized once and written by index: no check for room on every line.
    kept.resize(static_cast<std::size_t>(lastLine - firstLine + 1));
    for (int line = firstLine; line <= lastLine; ++line)
      kept[static_cast<std::size_t>(line - firstLine)] = {line, cellAt(line)};
    std::fill(flags + firstLine, flags + lastLine + 1, true);
  } else {
    for (int line = firstLine; line <= lastLine; ++line) {
      std::vector<bool>::reference flag = flags[line];
      if (flag) continue;
      flag = true;
      kept.emplace_back(line, cellAt(line));
    }
  }
  pending_ = true;
}

void History::laneLinesWillChange(int track, int lane, int firstLine, int lastLine) {
  if (track < 1 || track > kMaxTracks) return;
  const LaneStore::Row row = song_.lanes().row(track, lane);
  keepLines(laneBefore_[static_cast<std::size_t>(track)][static_cast<std::size_t>(lane - 1)], track,
            laneRow(lane), firstLine, lastLine, [&](int line) {
              return LaneCell{static_cast<std::int16_t>(row.value(line)), row.key(line)};
            });
}

void History::noteLinesWillChange(int track, int column, int firstLine, int lastLine) {
  const NoteStore& notes = song_.notes();
  keepLines(noteBefore_[static_cast<std::size_t>(track)][static_cast<std::size_t>(column - 1)], track,
            noteRow(column), firstLine, lastLine, [&](int line) { return notes.get(track, column, line); });
}

void History::forgetBefore() {
  auto forget = [this](auto& kept, int track, int row) {
    if (kept.empty()) return;
    // Every flag of the row set lies between its first and last line kept.
    const auto [first, last] = std::minmax_element(
        kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto flags = kept_.begin() + static_cast<std::ptrdiff_t>(keptIndex(track, row, 0));
    std::fill(flags + first->first, flags + last->first + 1, false);
    // A whole track's cells are not held for the next step.
    if (kept.capacity() > 4096) {
      std::remove_reference_t<decltype(kept)>().swap(kept);
    } else {
      kept.clear();
    }
  };
  for (int t = 1; t <= kMaxTracks; ++t) {
    for (int c = 1; c <= kNoteColumns; ++c)
      forget(noteBefore_[static_cast<std::size_t>(t)][static_cast<std::size_t>(c - 1)], t, noteRow(c));
    for (int lane = 1; lane <= kLaneCount; ++lane)
      forget(laneBefore_[static_cast<std::size_t>(t)][static_cast<std::size_t>(lane - 1)], t, laneRow(lane));
  }
}

// Commands may nest. While an outer one is open closeStep does nothing, so all changes become one
// step under the label of the outermost command.
void History::endCommand(const std::string& label) {
  if (openCommands_ > 0) --openCommands_;
  closeStep(label);
}

void History::closeStep(const std::string& label) {
  if (!pending_ || openCommands_ > 0) return;
  Step step = compareWithBefore();
  updateSmallState(step);
  forgetBefore();
  pending_ = false;
  if (step.empty()) return;
  step.label = label;
  step.id = nextId_++;
  step.bytes = step.measure();
  // A new step after an undo: what was taken back cannot come back.
  while (steps_.size() > position_) {
    bytes_ -= steps_.back().bytes;
    steps_.pop_back();
  }
  bytes_ += step.bytes;
  steps_.push_back(std::move(step));
  position_ = steps_.size();
  while (steps_.size() > 1 && (steps_.size() > limits_.maxSteps || bytes_ > limits_.maxBytes)) dropOldest();
  changed();
}

History::Step History::compareWithBefore() {
  Step step;
  step.lengthBefore = lengthBefore_;
  step.lengthAfter = song_.length();
  // Only the cells kept can differ, and the lines that came with a new
  // length (empty before): every write goes through the model, which tells
  // this history first, and lines cut off with their content were kept as
  // they went.
  const NoteStore& notes = song_.notes();
  const LaneStore& lanes = song_.lanes();
  for (int t = 1; t <= kMaxTracks; ++t) {
    for (int column = 1; column <= kNoteColumns; ++column) {
      auto& kept = noteBefore_[static_cast<std::size_t>(t)][static_cast<std::size_t>(column - 1)];
      if (kept.empty() && step.lengthAfter <= lengthBefore_) continue;
      sortByLine(kept);
      // A run goes on over a few unchanged cells (a "stop" between
      // transposed notes): they cost less than a run of their own.
      NoteRun* run = nullptr;
      int unchanged = 0;
      int lastLine = 0;
      auto endRun = [&] {
        if (!run) return;
        run->before.resize(run->before.size() - static_cast<std::size_t>(unchanged));
        run->after.resize(run->after.size() - static_cast<std::size_t>(unchanged));
        run = nullptr;
        unchanged = 0;
      };
      auto add = [&](int line, NoteEntry before, NoteEntry after) {
        if (before == after && !run) return;
        if (!run) run = &step.notes.emplace_back(NoteRun{t, column, line, {}, {}});
        run->before.push_back(before);
        run->after.push_back(after);
        unchanged = before == after ? unchanged + 1 : 0;
        if (unchanged > kUnchangedInRun) endRun();
      };
      auto addKept = [&](int line, NoteEntry before) {
        // The lines between two kept ones did not change.
        if (run && line - lastLine - 1 + unchanged > kUnchangedInRun) endRun();
        for (int gap = lastLine + 1; run && gap < line; ++gap) {
          const NoteEntry same = noteAt(notes, t, column, gap);
          add(gap, same, same);
        }
        add(line, before, noteAt(notes, t, column, line));
        lastLine = line;
      };
      for (const auto& [line, before] : kept) addKept(line, before);
      for (int line = lengthBefore_ + 1; line <= step.lengthAfter; ++line) addKept(line, NoteEntry());
      endRun();
    }
    for (int lane = 1; lane <= kLaneCount; ++lane) {
      auto& kept = laneBefore_[static_cast<std::size_t>(t)][static_cast<std::size_t>(lane - 1)];
      if (kept.empty() && step.lengthAfter <= lengthBefore_) continue;
      sortByLine(kept);
      LaneRun* run = nullptr;
      int lastLine = 0;
      const LaneStore::Row row = lanes.row(t, lane);
      const int lines = lanes.lines();
      auto addKept = [&](int line, LaneCell before) {
        const LaneCell after =
            line > lines ? LaneCell{} : LaneCell{static_cast<std::int16_t>(row.value(line)), row.key(line)};
        if (before == after || (run && line != lastLine + 1)) run = nullptr;
        lastLine = line;
        if (before == after) return;
        if (!run) run = &step.lanes.emplace_back(LaneRun{t, lane, line, {}, {}});
        run->before.push_back(before);
        run->after.push_back(after);
      };
      for (const auto& [line, before] : kept) addKept(line, before);
      for (int line = lengthBefore_ + 1; line <= step.lengthAfter; ++line) addKept(line, LaneCell());
    }
  }
  // A step is kept long: it holds no room to grow.
  for (NoteRun& run : step.notes) {
    run.before.shrink_to_fit();
    run.after.shrink_to_fit();
  }
  for (LaneRun& run : step.lanes) {
    run.before.shrink_to_fit();
    run.after.shrink_to_fit();
  }
  for (int t = 1; t <= kMaxTracks; ++t) {
    const TrackRecord& now = song_.trackRecord(t);
    const TrackRecord& then = shadowTracks_[static_cast<std::size_t>(t)];
    if (!sameRecord(now, then)) step.tracks.push_back({t, then, now});
  }
  SongSettings settings = SongSettings::of(song_);
  if (settings != shadowSettings_) {
    step.settings =
        std::make_unique<std::pair<SongSettings, SongSettings>>(shadowSettings_, std::move(settings));
  }

  if (!step.notes.empty()) {
    step.place = {step.notes.front().track, step.notes.front().column, step.notes.front().firstLine};
  } else if (!step.lanes.empty()) {
    step.place = {step.lanes.front().track, 0, step.lanes.front().firstLine};
  }
  return step;
}

void History::updateSmallState(const Step& step) {
  lengthBefore_ = step.lengthAfter;
  for (const TrackRun& run : step.tracks) shadowTracks_[static_cast<std::size_t>(run.track)] = run.after;
  if (step.settings) shadowSettings_ = step.settings->second;
}

bool History::canRedo() const { return position_ < steps_.size(); }

std::size_t History::stepCount() const { return steps_.size(); }

// The last step in force lies just before position_, the next one to redo at position_ itself.
std::string History::undoLabel() const { return canUndo() ? steps_[position_ - 1].label : std::string(); }

std::string History::redoLabel() const { return canRedo() ? steps_[position_].label : std::string(); }

std::optional<StepPlace> History::undo() {
  // A change made outside any step is a step of its own, without a name,
  // taken back first.
  closeStep(std::string());
  if (!canUndo()) return std::nullopt;
  // The position moves back first, so it names the step being taken back and afterwards no longer
  // counts it.
  const Step& step = steps_[--position_];
  apply(step, false);
  changed();
  return step.place;
}

std::optional<StepPlace> History::redo() {
  // If an unfinished change becomes a step here, it drops the steps that waited, and there is
  // nothing left to redo.
  closeStep(std::string());
  if (!canRedo()) return std::nullopt;
  const Step& step = steps_[position_++];
  apply(step, true);
  changed();
  return step.place;
}

// Writes one side of the step into the stores, straight rather than through
// the recorder (it is the step's own, and not kept), then raises the
// notices that make the views show it.
void History::apply(const Step& step, bool forward) {
  applying_ = true;
  const int length = forward ? step.lengthAfter : step.lengthBefore;
  const bool lengthChanged = song_.length() != length;
  if (lengthChanged) song_.resizeStores(length);
  lengthBefore_ = length;
  for (const NoteRun& run : step.notes) {
    const std::vector<NoteEntry>& cells = forward ? run.after : run.before;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int line = run.firstLine + static_cast<int>(i);
      if (line > length) break;
      song_.notes_.set(run.track, run.column, line, cells[i]);
    }
  }
  for (const LaneRun& run : step.lanes) {
    const LaneCells& cells = forward ? run.after : run.before;
    cells.forEach([&](std::size_t i, LaneCell cell) {
      const int line = run.firstLine + static_cast<int>(i);
      if (line > length) return false;
      song_.lanes_.setValue(run.track, run.lane, line, cell.value);
      song_.lanes_.setKey(run.track, run.lane, line, cell.key);
      return true;
    });
  }
  for (const TrackRun& run : step.tracks) {
    const TrackRecord& record = forward ? run.after : run.before;
    song_.trackRecord(run.track) = record;
    shadowTracks_[static_cast<std::size_t>(run.track)] = record;
  }

  const SongSettings* settings = nullptr;
  if (step.settings) settings = forward ? &step.settings->second : &step.settings->first;
  if (settings && settings->trackCount != song_.trackCount()) {
    song_.setTrackCount(settings->trackCount);
    song_.tracksChanged();
  }
  if (lengthChanged) song_.linesChanged(0, 1, length);
  for (const NoteRun& run : step.notes) {
    const int last = std::min(length, run.firstLine + static_cast<int>(run.before.size()) - 1);
    if (run.firstLine <= last) song_.linesChanged(run.track, run.firstLine, last);
  }
  for (const LaneRun& run : step.lanes) {
    const int last = std::min(length, run.firstLine + static_cast<int>(run.before.size()) - 1);
    if (run.firstLine <= last) song_.laneChanged(run.track, run.lane, run.firstLine, last);
  }
  for (const TrackRun& run : step.tracks) song_.laneSettingsChanged(run.track);
  // What the synthesizer must hear again: a voice, kit, bank or channel.
  std::array<bool, kMaxTracks + 1> soundChanged{};
  for (const TrackRun& run : step.tracks) {
    if (run.before.bankLsb != run.after.bankLsb || run.before.channel != run.after.channel ||
        run.before.kind != run.after.kind)
      soundChanged[static_cast<std::size_t>(run.track)] = true;
  }
  for (const LaneRun& run : step.lanes) {
    if (run.lane == kInstrument && run.firstLine == 1)
      soundChanged[static_cast<std::size_t>(run.track)] = true;
  }
  for (int t = 1; t <= std::min(kMaxTracks, song_.trackCount()); ++t) {
    if (soundChanged[static_cast<std::size_t>(t)]) song_.trackSoundChanged(t);
  }
  if (settings) {
    if (settings->tempo != song_.tempoText()) song_.setTempo(settings->tempo);
    if (settings->linesPerBeat != song_.linesPerBeatText()) song_.setLinesPerBeat(settings->linesPerBeat);
    if (settings->lengthText != song_.lengthText()) song_.setLengthText(settings->lengthText);
    if (settings->recordStep != song_.recordStepText()) song_.setRecordStep(settings->recordStep);
    if (!sameBookmarks(settings->bookmarks, song_.bookmarks())) song_.setBookmarks(settings->bookmarks);
    for (int slot = 0; slot < kXgEffectSlots; ++slot) {
      const auto which = static_cast<XgEffectSlot>(slot);
      const int type = settings->xgTypes[static_cast<std::size_t>(slot)];
      if (song_.xgType(which) != type) song_.setXgType(which, type);
    }
  }
  applying_ = false;
  // The shadow takes the step's settings, not the song's: a listener's
  // change meanwhile must still differ from it at the next step.
  if (settings) shadowSettings_ = *settings;
}

void History::dropOldest() {
  bytes_ -= steps_.front().bytes;
  // The state after the dropped step becomes the new start and keeps its number. With steps 5, 6
  // and 7, dropping 5 makes position 0 report 5, so a song saved there is still recognised after
  // undoing to it.
  baseId_ = steps_.front().id;
  steps_.pop_front();
  --position_;
}

void History::markSaved() {
  // A change not yet in a step must get its number first, or the saved mark would name the state
  // before it.
  closeStep(std::string());
  savedId_ = currentStateId();
}

// Compares numbers, not content: undoing or redoing back to the saved step makes this true again,
// while retyping the same values by hand does not.
bool History::atSavedState() const { return currentStateId() == savedId_; }

std::uint64_t History::currentStateId() const { return position_ == 0 ? baseId_ : steps_[position_ - 1].id; }

void History::changed() {
  if (onChanged) onChanged();
}

}  // namespace qz::song
