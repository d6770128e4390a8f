#include "SameSong.h"

namespace qz::files {

namespace {

std::string differs(const std::string& what, const std::string& expected, const std::string& actual) {
  return what + ": expected \"" + expected + "\", got \"" + actual + "\"";
}
// Flags come through here too, so a lane active in only the expected song reads: expected "1", got
// "0".
std::string differs(const std::string& what, long expected, long actual) {
  return differs(what, std::to_string(expected), std::to_string(actual));
}

// The boxes are compared as typed, not by value: "120" against "120.0" is a difference. The length
// check treats the two songs differently, so e must be the song that was written and a the one
// read back.
std::string settingsDifference(const song::SongModel& e, const song::SongModel& a) {
  if (e.recordStepText() != a.recordStepText())
    return differs("record step", e.recordStepText(), a.recordStepText());
  if (e.tempoText() != a.tempoText()) return differs("tempo", e.tempoText(), a.tempoText());
  // The file holds the length as typed only where it could be opened.
  if (e.lengthTextInForce() != a.lengthText())
    return differs("length", e.lengthTextInForce(), a.lengthText());
  if (e.linesPerBeatText() != a.linesPerBeatText())
    return differs("lines per beat", e.linesPerBeatText(), a.linesPerBeatText());
  const std::vector<song::Bookmark>& be = e.bookmarks();
  const std::vector<song::Bookmark>& ba = a.bookmarks();
  // Equal counts make be.size() a valid bound for ba as well in the loop below. Order counts: the
  // same bookmarks in another order differ.
  if (be.size() != ba.size()) {
    return differs("bookmark count", static_cast<long>(be.size()), static_cast<long>(ba.size()));
  }
  for (std::size_t i = 0; i < be.size(); ++i) {
    const std::string which = "bookmark " + std::to_string(i + 1);
    if (be[i].name != ba[i].name) return differs(which + " name", be[i].name, ba[i].name);
    if (be[i].line != ba[i].line) return differs(which + " line", be[i].line, ba[i].line);
  }
  for (int slot = 0; slot < song::kXgEffectSlots; ++slot) {
    const auto which = static_cast<song::XgEffectSlot>(slot);
    if (e.xgType(which) != a.xgType(which))
      return differs("XG effect type " + std::to_string(slot), e.xgType(which), a.xgType(which));
  }
  return {};
}

std::string trackDifference(const song::SongModel& e, const song::SongModel& a, int t) {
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
    const std::string where = which + "lane " + std::to_string(lane);
    if (re.active[l] != ra.active[l]) return differs(where + " active", re.active[l], ra.active[l]);
    if (re.startValue[l] != ra.startValue[l])
      return differs(where + " start value", re.startValue[l], ra.startValue[l]);
    if (re.show[l] != ra.show[l]) return differs(where + " show", re.show[l], ra.show[l]);
  }
  // Every note column, also those above the count, which must stay empty.
  for (int k = 1; k <= song::kNoteColumns; ++k) {
    for (int line = 1; line <= e.length(); ++line) {
      song::NoteEntry ne = e.notes().get(t, k, line), na = a.notes().get(t, k, line);
      if (ne != na) {
        return differs(which + "column " + std::to_string(k) + " line " + std::to_string(line) + " note",
                       ne.text(), na.text());
      }
    }
  }
  for (int lane = 1; lane <= song::kLaneCount; ++lane) {
    for (int line = 1; line <= e.length(); ++line) {
      const std::string where = which + "lane " + std::to_string(lane) + " line " + std::to_string(line);
      if (e.lanes().value(t, lane, line) != a.lanes().value(t, lane, line)) {
        return differs(where + " value", e.lanes().value(t, lane, line), a.lanes().value(t, lane, line));
      }
      if (e.lanes().key(t, lane, line) != a.lanes().key(t, lane, line)) {
        return differs(where + " key", e.lanes().key(t, lane, line), a.lanes().key(t, lane, line));
      }
    }
  }
  return {};
}

}  // namespace

std::string firstDifference(const song::SongModel& e, const song::SongModel& a) {
  if (e.trackCount() != a.trackCount()) return differs("track count", e.trackCount(), a.trackCount());
  if (e.length() != a.length()) return differs("length in force", e.length(), a.length());
  if (e.notes().lines() != e.lanes().lines() || a.notes().lines() != a.lanes().lines()) {
    return "tables not sized to the song's lines";
  }
  if (std::string d = settingsDifference(e, a); !d.empty()) return d;
  for (int t = 1; t <= e.trackCount(); ++t) {
    if (std::string d = trackDifference(e, a, t); !d.empty()) return d;
  }
  return {};
}

}  // namespace qz::files
