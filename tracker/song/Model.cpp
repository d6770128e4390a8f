#include "song/Model.h"

#include <algorithm>
#include <utility>

#include "song/Numbers.h"

namespace qz::song {

void SongModel::setNote(int t, int column, int line, NoteEntry entry) {
  notes.set(t, column, line, entry);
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
  for (SongListener* listener : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
      listener->songChanged(change);
    }
  }
}

}  // namespace qz::song
