#include "SameSong.h"

namespace qz::files {

namespace {

std::string differs(const std::string& what, const std::string& expected, const std::string& actual) {
  return what + ": expected \"" + expected + "\", got \"" + actual + "\"";
}
std::string differs(const std::string& what, long expected, long actual) {
  return differs(what, std::to_string(expected), std::to_string(actual));
}

std::string settingsDifference(const SongSettings& e, const SongSettings& a) {
  if (e.step != a.step) return differs("record step", e.step, a.step);
  if (e.bpm != a.bpm) return differs("tempo", e.bpm, a.bpm);
  if (e.length != a.length) return differs("length", e.length, a.length);
  if (e.linesPerBeat != a.linesPerBeat) return differs("lines per beat", e.linesPerBeat, a.linesPerBeat);
  if (e.bookmarks.size() != a.bookmarks.size()) {
    return differs("bookmark count", static_cast<long>(e.bookmarks.size()),
                   static_cast<long>(a.bookmarks.size()));
  }
  for (std::size_t i = 0; i < e.bookmarks.size(); ++i) {
    const std::string which = "bookmark " + std::to_string(i + 1);
    if (e.bookmarks[i].name != a.bookmarks[i].name) {
      return differs(which + " name", e.bookmarks[i].name, a.bookmarks[i].name);
    }
    if (e.bookmarks[i].line != a.bookmarks[i].line) {
      return differs(which + " line", e.bookmarks[i].line, a.bookmarks[i].line);
    }
  }
  for (std::size_t i = 0; i < e.xgTypes.size(); ++i) {
    if (e.xgTypes[i] != a.xgTypes[i])
      return differs("XG effect type " + std::to_string(i), e.xgTypes[i], a.xgTypes[i]);
  }
  return {};
}

std::string trackDifference(const SongFile& e, const SongFile& a, int t) {
  const std::string which = "track " + std::to_string(t) + " ";
  const song::TrackRecord& re = e.track[static_cast<std::size_t>(t)];
  const song::TrackRecord& ra = a.track[static_cast<std::size_t>(t)];
  if (re.channel != ra.channel) return differs(which + "channel", re.channel, ra.channel);
  if (re.bankLsb != ra.bankLsb) return differs(which + "bank LSB", re.bankLsb, ra.bankLsb);
  if (re.shownLane != ra.shownLane) return differs(which + "shown lane", re.shownLane, ra.shownLane);
  if (re.noteColumns != ra.noteColumns)
    return differs(which + "note column count", re.noteColumns, ra.noteColumns);
  for (int lane = 1; lane <= song::kLaneCount; ++lane) {
    const std::size_t l = static_cast<std::size_t>(lane);
    if (re.active[l] != ra.active[l]) {
      return differs(which + "lane " + std::to_string(lane) + " active", re.active[l], ra.active[l]);
    }
  }
  // Every note column, also those above the count, which must stay empty.
  for (int k = 1; k <= song::kNoteColumns; ++k) {
    for (int line = 1; line <= e.lines(); ++line) {
      song::NoteEntry ne = e.notes.get(t, k, line), na = a.notes.get(t, k, line);
      if (ne != na) {
        return differs(which + "column " + std::to_string(k) + " line " + std::to_string(line) + " note",
                       ne.text(), na.text());
      }
    }
  }
  for (int lane = 1; lane <= song::kLaneCount; ++lane) {
    for (int line = 1; line <= e.lines(); ++line) {
      const std::string where = which + "lane " + std::to_string(lane) + " line " + std::to_string(line);
      if (e.lanes.value(t, lane, line) != a.lanes.value(t, lane, line)) {
        return differs(where + " value", e.lanes.value(t, lane, line), a.lanes.value(t, lane, line));
      }
      if (e.lanes.key(t, lane, line) != a.lanes.key(t, lane, line)) {
        return differs(where + " key", e.lanes.key(t, lane, line), a.lanes.key(t, lane, line));
      }
    }
  }
  return {};
}

}  // namespace

SongFile snapshotOf(const song::SongDocument& song, const SongSettings& settings) {
  SongFile s;
  s.trackCount = song.trackCount();
  s.rows = song.tracks.rows();
  s.settings = settings;
  s.track = song.track;
  // The settings grid's texts as the song shows them.
  for (int c = 1; c <= 3 * s.trackCount; ++c) {
    for (int r = 1; r <= kEffectRows; ++r) s.effectTexts.emplace_back(song.effects.textView(r, c));
  }
  s.notes = song.notes;
  s.lanes = song.lanes;
  return s;
}

std::string firstDifference(const SongFile& e, const SongFile& a) {
  if (e.trackCount != a.trackCount) return differs("track count", e.trackCount, a.trackCount);
  if (e.rows != a.rows) return differs("row count", e.rows, a.rows);
  if (e.notes.lines() != e.lines() || a.notes.lines() != a.lines() || e.lanes.lines() != e.lines() ||
      a.lanes.lines() != a.lines()) {
    return "tables not sized to the song's lines";
  }
  if (std::string d = settingsDifference(e.settings, a.settings); !d.empty()) return d;
  if (e.effectTexts.size() != a.effectTexts.size()) {
    return differs("effect settings texts", static_cast<long>(e.effectTexts.size()),
                   static_cast<long>(a.effectTexts.size()));
  }
  for (std::size_t i = 0; i < e.effectTexts.size(); ++i) {
    if (e.effectTexts[i] != a.effectTexts[i]) {
      return differs("effect settings column " + std::to_string(i / kEffectRows + 1) + " row " +
                         std::to_string(i % kEffectRows + 1),
                     e.effectTexts[i], a.effectTexts[i]);
    }
  }
  for (int t = 1; t <= e.trackCount; ++t) {
    if (std::string d = trackDifference(e, a, t); !d.empty()) return d;
  }
  return {};
}

}  // namespace qz::files
