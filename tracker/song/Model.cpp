#include "song/Model.h"

#include <algorithm>
#include <utility>

#include "song/Numbers.h"
#include "common/GeneralMidi.h"

namespace qz::song {

namespace {
// Value every lane of a new track starts with (lane 1: program 0).
constexpr int kLaneDefaults[kLaneCount + 1] = {0, 0, 127, 64, 1, 64, 40, 1, 1, 64, 64, 64};
}  // namespace

// In a song made here that is channel t-2; an imported song keeps the
// file's channels, and a new track must not take over one of their sounds.
int SongModel::lowestFreeChannel(int newTrack) const {
  std::array<bool, 16> used{};
  used[static_cast<std::size_t>(gm::kDrumChannel)] = true;
  for (int t = 1; t < newTrack; ++t) used[static_cast<std::size_t>(trackRecord(t).channel & 0x0F)] = true;
  for (int c = 0; c < 16; ++c) {
    if (!used[static_cast<std::size_t>(c)]) return c;
  }
  return newTrack - 2;  // never reached: ten tracks leave channels free
}

void SongModel::addTrack(TrackKind kind) {
  const int t = ++trackCount_;
  TrackRecord& record = trackRecord(t);
  record = TrackRecord{};
  record.kind = kind;
  record.channel = kind == TrackKind::Drum ? gm::kDrumChannel : lowestFreeChannel(t);
  // Only the voice is played at first, and the effect column shows the volume.
  for (int e = 1; e <= kLaneCount; ++e) {
    const auto lane = static_cast<std::size_t>(e);
    record.active[lane] = e == kInstrument;
    if (e == kInstrument) {
      record.startValue[lane] = kind == TrackKind::Drum ? "standard 1" : "GrandPno";
    } else {
      record.startValue[lane] = std::to_string(kLaneDefaults[e]);
    }
    record.show[lane] = e == kVolume;
  }
  // The slot may hold a removed track's cells, which an undo can still
  // bring back: each cell that changes is recorded.
  for (int column = 1; column <= kNoteColumns; ++column) fillNotes(t, column, 1, length(), NoteEntry());
  for (int e = 1; e <= kLaneCount; ++e) {
    fillLane(t, e, 1, 1, kLaneDefaults[e], true);
    fillLane(t, e, 2, length(), kLaneDefaults[e], false);
  }
}

bool SongModel::recordNote(int t, int column, int line, NoteEntry entry) {
  const NoteEntry before = notes_.get(t, column, line);
  if (before == entry) return false;
  recorder_->noteWillChange(t, column, line, before);
  return true;
}

bool SongModel::recordLane(int t, int lane, int line, int value, bool key) {
  const int beforeValue = lanes_.value(t, lane, line);
  const bool beforeKey = lanes_.key(t, lane, line);
  if (beforeValue == value && beforeKey == key) return false;
  recorder_->laneWillChange(t, lane, line, beforeValue, beforeKey);
  return true;
}

void SongModel::fillNotes(int t, int column, int firstLine, int lastLine, NoteEntry entry) {
  if (recorder_) {
    for (int l = firstLine; l <= lastLine; ++l) writeNote(t, column, l, entry);
  } else {
    notes_.fill(t, column, firstLine, lastLine, entry);
  }
}

void SongModel::fillLane(int t, int lane, int firstLine, int lastLine, int value, bool key) {
  if (recorder_) {
    for (int l = firstLine; l <= lastLine; ++l) writeLane(t, lane, l, value, key);
  } else {
    lanes_.fillValues(t, lane, firstLine, lastLine, value);
    lanes_.fillKeys(t, lane, firstLine, lastLine, key);
  }
}

void SongModel::resizeStores(int lines) {
  // The lines cut off are recorded, in every track slot: a removed track's
  // cells may come back with an undo.
  if (recorder_) {
    for (int t = 1; t <= kMaxTracks; ++t) {
      for (int column = 1; column <= kNoteColumns; ++column) {
        for (int l = lines + 1; l <= length(); ++l) {
          const NoteEntry before = notes_.get(t, column, l);
          if (!before.isEmpty()) recorder_->noteWillChange(t, column, l, before);
        }
      }
      for (int lane = 1; lane <= kLaneCount; ++lane) {
        for (int l = lines + 1; l <= length(); ++l) {
          const int value = lanes_.value(t, lane, l);
          const bool key = lanes_.key(t, lane, l);
          if (value != 0 || key) recorder_->laneWillChange(t, lane, l, value, key);
        }
      }
    }
  }
  notes_.resizeLines(lines);
  lanes_.resizeLines(lines);
}

void SongModel::resizeLines(int lines, int firstNewLine, Progress& progress) {
  resizeStores(lines);
  // Lane 1 (the program) only matters on line 1. A shorter song has no new
  // line, and its old last line is gone already: nothing is read then.
  {
    ProgressScope scope(progress, "enlarging effects...", std::max(1, trackCount()));
    for (int t = 1; t <= trackCount(); ++t) {
      if (firstNewLine <= lines) {
        for (int e = kVolume; e <= kLaneCount; ++e) {
          const int carried = lanes_.value(t, e, firstNewLine - 1);
          // Told once for the stretch: the recorder keeps what it needs of
          // it (new lines held nothing), and the values go in at once.
          if (recorder_) recorder_->laneLinesWillChange(t, e, firstNewLine, lines);
          lanes_.fillValues(t, e, firstNewLine, lines, carried);
        }
      }
      scope.advance(t);
    }
  }
  // The length in force changed.
  linesChanged(0, std::min(firstNewLine, lines), lines);
}

void SongModel::setTrackSound(int t, std::string name, int program, int bankLsb) {
  setStartValue(t, kInstrument, std::move(name));
  setLaneCell(t, kInstrument, 1, program, lanes_.key(t, kInstrument, 1));
  trackRecord(t).bankLsb = bankLsb;
  trackSoundChanged(t);
}

void SongModel::trackSoundChanged(int t) const {
  SongChange change;
  change.what = SongChange::What::TrackSound;
  change.track = t;
  notify(change);
}

void SongModel::setLaneCell(int t, int lane, int line, int value, bool key) {
  writeLane(t, lane, line, value, key);
  laneChanged(t, lane, line, line);
}

void SongModel::TrackNotesEdit::willRewrite(int column, int firstLine, int lastLine) {
  if (!song_.recorder_) return;
  song_.recorder_->noteLinesWillChange(track_, column, firstLine, lastLine);
  recordedColumn_ = column;
  recordedFirst_ = firstLine;
  recordedLast_ = lastLine;
}

SongModel::TrackNotesEdit::~TrackNotesEdit() {
  if (firstLine_ <= lastLine_) song_.linesChanged(track_, firstLine_, lastLine_);
}

void SongModel::LaneEdit::fillValues(int firstLine, int lastLine, int value) {
  if (firstLine > lastLine) return;
  if (song_.recorder_ && !(recorded(firstLine) && recorded(lastLine))) {
    for (int l = firstLine; l <= lastLine; ++l) set(l, value, key(l));
    return;
  }
  song_.lanes_.fillValues(track_, lane_, firstLine, lastLine, value);
  touch(firstLine, lastLine);
}

void SongModel::LaneEdit::willRewrite(int firstLine, int lastLine) {
  touch(firstLine, lastLine);
  if (song_.recorder_) {
    song_.recorder_->laneLinesWillChange(track_, lane_, firstLine, lastLine);
    recordedFirst_ = firstLine;
    recordedLast_ = lastLine;
  }
}

SongModel::LaneEdit::~LaneEdit() {
  if (firstLine_ <= lastLine_) song_.laneChanged(track_, lane_, firstLine_, lastLine_);
}

void SongModel::setNote(int t, int column, int line, NoteEntry entry) {
  writeNote(t, column, line, entry);
  if (entry.isNote()) trackRecord(t).noteColumns = std::max(trackRecord(t).noteColumns, column);
  SongChange change;
  change.what = SongChange::What::Note;
  change.track = t;
  change.column = column;
  change.firstLine = change.lastLine = line;
  notify(change);
}

void SongModel::setLaneActive(int t, int lane, bool active) {
  trackRecord(t).active[static_cast<std::size_t>(lane)] = active;
  laneSettingsChanged(t);
}

void SongModel::setStartValue(int t, int lane, std::string text) {
  trackRecord(t).startValue[static_cast<std::size_t>(lane)] = std::move(text);
  laneSettingsChanged(t);
}

void SongModel::showLane(int t, int lane) {
  TrackRecord& record = trackRecord(t);
  for (int e = kVolume; e <= kLaneCount; ++e) record.show[static_cast<std::size_t>(e)] = e == lane;
  record.shownLane = lane;
  laneSettingsChanged(t);
}

void SongModel::laneSettingsChanged(int t) const {
  SongChange change;
  change.what = SongChange::What::LaneSetting;
  change.track = t;
  notify(change);
}

void SongModel::linesChanged(int t, int firstLine, int lastLine) const {
  SongChange change;
  change.what = SongChange::What::Lines;
  change.track = t;
  change.firstLine = firstLine;
  change.lastLine = lastLine;
  notify(change);
}

void SongModel::laneChanged(int t, int lane, int firstLine, int lastLine) const {
  SongChange change;
  change.what = SongChange::What::Lane;
  change.track = t;
  change.lane = lane;
  change.firstLine = firstLine;
  change.lastLine = lastLine;
  notify(change);
}

void SongModel::tracksChanged() const {
  SongChange change;
  change.what = SongChange::What::Tracks;
  notify(change);
}

void SongModel::replaced() const { notify(SongChange{}); }

// Parsed anew on each call. A text that starts with no number gives 0, which a caller dividing by
// the result must allow for.
double SongModel::tempo() const { return numericValue(tempoText_); }
double SongModel::linesPerBeat() const { return numericValue(linesPerBeatText_); }

void SongModel::setTempo(std::string text) {
  tempoText_ = std::move(text);
  settingChanged(SongChange::Setting::Tempo);
}

void SongModel::setLinesPerBeat(std::string text) {
  linesPerBeatText_ = std::move(text);
  settingChanged(SongChange::Setting::LinesPerBeat);
}

void SongModel::setLengthText(std::string text) {
  lengthText_ = std::move(text);
  settingChanged(SongChange::Setting::LengthText);
}

std::string SongModel::lengthTextInForce() const {
  const double typed = numericValue(lengthText_);
  // A text whose number is within bounds comes back as typed, trailing characters included;
  // otherwise the stores' line count is written out, "64" for 64 lines.
  if (typed >= kShortestLength && typed <= kMaxLength) return lengthText_;
  return std::to_string(length());
}

void SongModel::setRecordStep(std::string text) {
  recordStepText_ = std::move(text);
  settingChanged(SongChange::Setting::RecordStep);
}

void SongModel::addBookmark(Bookmark bookmark) {
  bookmarks_.push_back(std::move(bookmark));
  settingChanged(SongChange::Setting::Bookmarks);
}

void SongModel::removeBookmark(std::size_t index) {
  if (index >= bookmarks_.size()) return;
  bookmarks_.erase(bookmarks_.begin() + static_cast<std::ptrdiff_t>(index));
  settingChanged(SongChange::Setting::Bookmarks);
}

void SongModel::setBookmarks(std::vector<Bookmark> bookmarks) {
  bookmarks_ = std::move(bookmarks);
  settingChanged(SongChange::Setting::Bookmarks);
}

void SongModel::setXgType(XgEffectSlot slot, int position) {
  xgTypes_[static_cast<std::size_t>(slot)] = position;
  // Indexed by slot, so the order must stay that of XgEffectSlot: Chorus is 1 and picks
  // ChorusType.
  constexpr SongChange::Setting kNotices[] = {
      SongChange::Setting::ReverbType, SongChange::Setting::ChorusType, SongChange::Setting::VariationType};
  settingChanged(kNotices[static_cast<std::size_t>(slot)]);
}

void SongModel::replaceWith(SongModel&& other) {
  takeSong(std::move(other));
  replaced();
}

// The old song's tables go as the new ones take their place, so that the
// program never holds two songs for longer than the swap.
void SongModel::takeSong(SongModel&& other) {
  notes_ = std::move(other.notes_);
  lanes_ = std::move(other.lanes_);
  track = std::move(other.track);
  trackCount_ = other.trackCount_;
  tempoText_ = std::move(other.tempoText_);
  linesPerBeatText_ = std::move(other.linesPerBeatText_);
  lengthText_ = std::move(other.lengthText_);
  recordStepText_ = std::move(other.recordStepText_);
  bookmarks_ = std::move(other.bookmarks_);
  xgTypes_ = other.xgTypes_;
}

void SongModel::settingChanged(SongChange::Setting which) const {
  SongChange change;
  change.what = SongChange::What::Setting;
  change.setting = which;
  notify(change);
}

void SongModel::addListener(SongListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
    listeners_.push_back(&listener);
  }
}

void SongModel::removeListener(SongListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void SongModel::notify(const SongChange& change) const {
  // A listener may remove itself or another while it is told: the list is
  // walked on a copy, and one removed meanwhile is no longer told.
  const std::vector<SongListener*> listeners = listeners_;
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(noticeDepth_);
  for (SongListener* listener : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
      listener->songChanged(change);
    }
  }
}

}  // namespace qz::song
