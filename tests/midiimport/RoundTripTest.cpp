// Our own exports come back as they were: export, import, export again
// plays the same, and the song imported holds the same notes, lane
// values, voices and settings as the one exported; the example song too.
#include <gtest/gtest.h>

#include <algorithm>

#include "MidiBytes.h"
#include "files/SongFiles.h"

namespace qz::test {
namespace {

// A track's notes whichever columns hold them: "start line text end line",
// the end being the next note or "stop" of the column, or "end"; sorted.
std::vector<std::string> notesOf(const song::SongModel& m, int t) {
  std::vector<std::string> notes;
  for (int c = 1; c <= song::kNoteColumns; ++c) {
    for (int l = 1; l <= m.length(); ++l) {
      const song::NoteEntry e = m.notes().get(t, c, l);
      if (!e.isNote()) continue;
      int end = l + 1;
      while (end <= m.length() && m.notes().get(t, c, end).isEmpty()) ++end;
      // A stop on the last line ends the note with the song, as the song's end would.
      const bool withTheSong = end > m.length() || (end == m.length() && m.notes().get(t, c, end).isStop());
      notes.push_back(std::to_string(l) + " " + e.text() + " " + (withTheSong ? "end" : std::to_string(end)));
    }
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

// What an export carries of a song, one fact a line: the settings, and per
// track its channel, voice, notes and the value of each active lane on each
// line. Not carried: the note column of each note (a note comes back in the
// lowest column free) and the key flags (the file has a value on every line).
std::vector<std::string> exportedContent(const song::SongModel& m) {
  std::vector<std::string> out = {"tempo " + m.tempoText(), "lines per beat " + m.linesPerBeatText(),
                                  "length " + std::to_string(m.length())};
  for (int slot = 0; slot < song::kXgEffectSlots; ++slot)
    out.push_back("xg " + std::to_string(m.xgType(static_cast<song::XgEffectSlot>(slot))));
  for (int t = 1; t <= m.trackCount(); ++t) {
    const song::TrackRecord& track = m.trackRecord(t);
    const std::string at = "track " + std::to_string(t) + " ";
    out.push_back(at + "channel " + std::to_string(track.channel) + " voice " +
                  track.startValue[song::kInstrument] + " program " +
                  std::to_string(m.lanes().value(t, song::kInstrument, 1)) + " LSB " +
                  std::to_string(track.bankLsb));
    for (const std::string& n : notesOf(m, t)) out.push_back(at + "note " + n);
    for (int lane = song::kVolume; lane <= song::kLaneCount; ++lane) {
      if (!track.active[static_cast<std::size_t>(lane)]) continue;
      std::string values = at + "lane " + std::to_string(lane) + ":";
      for (int l = 1; l <= m.length(); ++l) values += " " + std::to_string(m.lanes().value(t, lane, l));
      out.push_back(values);
    }
  }
  return out;
}

// A MIDI file as what it plays: the division, the first tempo, the XG
// types and each tick's channel messages. Within a tick, the order of the
// messages of different note columns is left out: it follows the columns.
std::vector<std::string> playedContent(const std::string& bytes) {
  midiimport::MidiReadResult read = midiimport::readMidiFile(bytes);
  EXPECT_TRUE(read.file) << read.problem;
  if (!read.file) return {};
  midiimport::MidiFile& file = *read.file;
  // The reader keeps each channel's order, not the order between channels.
  std::stable_sort(
      file.events.begin(), file.events.end(),
      [](const midiimport::ChannelEvent& a, const midiimport::ChannelEvent& b) { return a.tick < b.tick; });
  std::vector<std::string> out = {"division " + std::to_string(file.ticksPerQuarter),
                                  "tempo " + std::to_string(file.firstTempo.value_or(0))};
  for (const auto& type : file.xgTypes)
    out.push_back(type ? "xg " + std::to_string(type->msb) + " " + std::to_string(type->lsb) : "no xg");
  std::vector<std::string> tick;
  auto flush = [&] {
    std::sort(tick.begin(), tick.end());
    out.insert(out.end(), tick.begin(), tick.end());
    tick.clear();
  };
  for (std::size_t i = 0; i < file.events.size(); ++i) {
    const midiimport::ChannelEvent& e = file.events[i];
    if (i > 0 && e.tick != file.events[i - 1].tick) flush();
    char text[40];
    std::snprintf(text, sizeof text, "%u: %02X %02X %02X", e.tick, e.status, e.data1, e.data2);
    tick.push_back(text);
  }
  flush();
  return out;
}

// The first fact that differs, so that a long song's mismatch is readable.
void expectSame(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << "fact " << i << ": " << actual[i] << "\n expected: " << expected[i];
      return;
    }
  }
  EXPECT_EQ(actual.size(), expected.size());
}

class ImportRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { f.start(); }
  std::string exported(const std::string& name) {
    const std::string path = f.folder() + "/" + name;
    EXPECT_TRUE(f.tracker->exportCommand().exportTo(path));
    return path;
  }
  void importFile(const std::string& path) {
    f.ui.answerMessages({toolkit::MsgResult::No});  // the save question, if any
    f.ui.answerFileDialog(path);
    ASSERT_TRUE(f.choose("Import .mid..."));
  }
  void setting(fields::NumberField& field, const std::string& text) {
    field.box.setText(text);
    field.check();
  }
  // Lane values of a ramp from `from` to `to` over the whole song.
  void ramp(int t, int lane, int from, int to) {
    editor::SongEditor& song = f.song();
    song.model.setLaneActive(t, lane, true);
    for (int l = 1; l <= song.length(); ++l)
      song.model.setLaneValue(t, lane, l, from + (to - from) * (l - 1) / (song.length() - 1));
    song.model.setStartValue(t, lane, std::to_string(from));
  }
  void voice(int t, const std::string& name, int program, int lsb) {
    f.song().model.setStartValue(t, song::kInstrument, name);
    f.song().model.setLaneValue(t, song::kInstrument, 1, program);
    f.song().track[static_cast<std::size_t>(t)].bankLsb = lsb;
  }
  void note(int t, int column, int line, int key, int velocity) {
    const int status = 0x90 | f.song().track[static_cast<std::size_t>(t)].channel;
    f.song().writeNote(t, column, line, song::NoteEntry::note(status, key, velocity));
  }

  TrackerFixture f;
};

TEST_F(ImportRoundTrip, OurExportComesBackAsItWas) {
  f.choose("add instrument track");
  f.choose("add instrument track");
  f.choose("add instrument track");
  setting(f.main().settings.length, "40");
  setting(f.main().settings.tempo, "135");
  setting(f.main().settings.linesPerBeat, "3");
  f.song().model.setXgType(song::XgEffectSlot::Chorus, 2);
  f.song().model.setXgType(song::XgEffectSlot::Variation, 5);
  voice(1, "brush", 40, 0);
  voice(2, "S.Strngs", 48, 3);
  voice(3, "BritePno", 1, 0);
  // Held notes, notes that follow each other in a column, a chord, a stop,
  // and notes still sounding at the end.
  note(1, 1, 1, 36, 100);
  note(1, 1, 2, 38, 90);
  note(1, 2, 1, 42, 5);
  f.song().writeStop(1, 2, 3);
  note(2, 1, 4, 60, 127);
  note(2, 2, 4, 64, 64);
  note(2, 3, 4, 67, 1);
  f.song().writeStop(2, 1, 10);
  note(2, 1, 12, 62, 80);
  note(3, 8, 39, 72, 70);
  note(3, 1, 40, 48, 70);
  // A track that plays no lane: its file carries Volume 127 on every line
  // all the same, so that each line has an event.
  note(4, 1, 1, 50, 60);
  note(4, 1, 20, 52, 61);
  ramp(1, song::kVolume, 127, 100);
  ramp(2, song::kPan, 0, 127);
  ramp(2, song::kPitch, 64, 30);
  ramp(3, song::kReverb, 40, 40);
  ramp(3, song::kAttack, 10, 90);
  const std::vector<std::string> before = exportedContent(f.song().model);

  const std::string first = exported("first.mid");
  importFile(first);
  EXPECT_TRUE(f.ui.messages().size() == 1) << "only the save question";
  expectSame(exportedContent(f.song().model), before);
  expectSame(playedContent(readBytes(exported("second.mid"))), playedContent(readBytes(first)));
}

TEST_F(ImportRoundTrip, TheExampleSongComesBackInNotesAndLanes) {
  f.ui.answerFileDialog(std::string(QZ_DATA_FOLDER) + "/example.qzn");
  ASSERT_TRUE(f.choose("Open"));
  ASSERT_TRUE(f.ui.messages().empty());
  const std::vector<std::string> before = exportedContent(f.song().model);
  ASSERT_GT(before.size(), 100u);

  const std::string first = exported("example.mid");
  importFile(first);
  expectSame(exportedContent(f.song().model), before);
  expectSame(playedContent(readBytes(exported("again.mid"))), playedContent(readBytes(first)));
}

}  // namespace
}  // namespace qz::test
