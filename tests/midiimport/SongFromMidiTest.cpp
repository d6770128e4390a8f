// The song made of a MIDI file: lines per beat, tempo, which channel goes
// to which track, notes in note columns, voices by the bank files, lanes,
// the length, and what the song reports it could not take as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "MidiBytes.h"
#include "midi/XgEffects.h"
#include "texts/Texts.h"

namespace qz::test {
namespace {

using song::NoteEntry;

// Looks for part of a sentence in the import's reports, so a test need not know the whole text or
// which report comes first. Tests use the negative result too, to show that an import stayed
// silent about something.
bool mentions(const midiimport::ImportedSong& s, const std::string& part) {
  return std::any_of(s.changes.begin(), s.changes.end(),
                     [&](const std::string& c) { return c.find(part) != std::string::npos; });
}

// Builds the expected cell text through NoteEntry itself, so the tests don't fix how a note is
// spelled. The channel is counted from 0 and combined into the note-on status: channel 9 gives
// 0x99.
std::string noteText(int channel, int key, int velocity) {
  return NoteEntry::note(0x90 | channel, key, velocity).text();
}

// One note on channel 1 at each tick, each released a tick later.
std::string startsAt(const std::vector<int>& ticks) {
  std::string events;
  int now = 0;
  char buf[64];
  for (int tick : ticks) {
    // The delta counts from the previous release, not the previous start: ticks 0 and 96 give
    // deltas 00 and 5F (95). It is written as a single byte, so the ticks must rise and each delta
    // must stay below 0x80, where a MIDI variable-length number needs a second byte.
    std::snprintf(buf, sizeof buf, "%02X 90 3C 40 01 80 3C 00 ", tick - now);
    events += buf;
    now = tick + 1;
  }
  return events;
}

TEST(ImportTiming, LinesPerBeatAreTheFewestThatPutEveryStartOnALine) {
  struct Case {
    std::vector<int> ticks;  // at 96 ticks per quarter note
    int linesPerBeat;
    std::vector<int> lines;
    int moved;  // starts moved to the nearest line; 0: no such report
  } cases[] = {
      {{0, 96}, 1, {1, 2}, 0},        {{0, 48}, 2, {1, 2}, 0}, {{0, 32, 64}, 3, {1, 2, 3}, 0},
      {{0, 24, 72}, 4, {1, 2, 4}, 0}, {{0, 12}, 8, {1, 2}, 0}, {{0, 7, 50}, 8, {1, 2, 5}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ticks));
    midiimport::ImportedSong s = imported(midiFile(0, 96, {startsAt(c.ticks)}));
    EXPECT_EQ(s.song.linesPerBeatText(), std::to_string(c.linesPerBeat));
    std::vector<int> lines;
    for (const std::string& cell : noteCells(s.song, 2)) {
      // A cell reads line:column:text, so stoi stops at the first colon and yields the line. Stops
      // are left out because only starts decide the grid. Track 2 is read since track 1 is the
      // drum track even in a file without drums.
      if (cell.find("stop") == std::string::npos) lines.push_back(std::stoi(cell));
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(mentions(s, " note starts lay between"), c.moved > 0);
    if (c.moved > 0) {
      EXPECT_TRUE(mentions(s, std::to_string(c.moved) + " note starts")) << s.changes[0];
    }
  }
}

TEST(ImportTiming, TheFirstTempoInTimeRoundedAndHeldInTheFieldsRange) {
  struct Case {
    std::vector<std::string> tracks;
    const char* tempo;
    bool reported;
  } cases[] = {
      {{""}, "120", false},
      {{"00 FF 51 03 0F 42 40"}, "60", false},
      {{"00 FF 51 03 07 A1 20 10 FF 51 03 0F 42 40"}, "120", false},     // a later change leaves it
      {{"10 FF 51 03 0F 42 40", "00 FF 51 03 07 A1 20"}, "120", false},  // the earliest, whatever its track
      {{"00 FF 51 03 07 79 43"}, "123", false},                          // 122.50002 BPM
      {{"00 FF 51 03 5B 8D 80"}, "30", true},                            // 10 BPM
      {{"00 FF 51 03 02 49 F0"}, "300", true},                           // 400 BPM
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tracks[0]);
    midiimport::ImportedSong s = imported(midiFile(1, 96, c.tracks));
    EXPECT_EQ(s.song.tempoText(), c.tempo);
    // The sentence searched for includes the tempo the song ended up with, so a clamped case must
    // name the limit used, 30 or 300, and not the file's own tempo.
    EXPECT_EQ(mentions(s, std::string(texts::kImportTempoClampedRange) + c.tempo + " BPM."), c.reported);
  }
}

// The notes come in falling channel order, all at tick 0, so tracks numbered by first appearance
// would fail here. Channel 13 has no notes: it gets no track and is not listed among the channels
// left out.
TEST(ImportTracks, DrumsFromChannelTenAndNineInstrumentChannelsInChannelOrder) {
  // Notes on channels 12 down to 1 (11 to 0 counted from 0), and
  // controllers only on channel 13.
  std::string events = "00 BC 07 40 ";
  for (int c = 11; c >= 0; --c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "00 9%X 3C 40 ", c);
    events += buf;
  }
  midiimport::ImportedSong s = imported(midiFile(0, 96, {events}));
  ASSERT_EQ(s.song.trackCount(), 10);
  EXPECT_EQ(s.song.trackRecord(1).channel, 9);
  EXPECT_EQ(s.song.trackRecord(1).kind, song::TrackKind::Drum);
  // Tracks 2 to 10 take channels 0 to 8. Channels 10 and 11 find no track left and are reported
  // counted from 1, as 11 and 12.
  for (int t = 2; t <= 10; ++t) EXPECT_EQ(s.song.trackRecord(t).channel, t - 2);
  EXPECT_EQ(noteCells(s.song, 1), std::vector<std::string>{"1:1:" + noteText(9, 0x3C, 0x40)});
  EXPECT_TRUE(
      mentions(s, std::string(texts::kImportChannelsLeftOut) + "11, 12" + texts::kImportChannelsLeftOutEnd));
}

TEST(ImportTracks, AFileWithoutDrumsStillHasTheDrumTrack) {
  midiimport::ImportedSong s = imported(midiFile(0, 96, {"00 93 3C 40 60 83 3C 00"}));
  ASSERT_EQ(s.song.trackCount(), 2);
  EXPECT_TRUE(noteCells(s.song, 1).empty());
  // Instrument tracks are filled without gaps: channel 3 lands on track 2, and the record keeps
  // the channel it came from. Its release is the file's last event, so no stop cell is expected.
  EXPECT_EQ(s.song.trackRecord(2).channel, 3);
  EXPECT_EQ(noteCells(s.song, 2), std::vector<std::string>{"1:1:" + noteText(3, 0x3C, 0x40)});
  EXPECT_TRUE(s.changes.empty());
}

TEST(ImportNotes, EachNoteTakesTheLowestColumnFreeAtItsStart) {
  struct Case {
    const char* what;
    const char* events;  // one tick a line
    std::vector<std::string> cells;
  } cases[] = {
      {"a chord, then a note in the column the first freed, on the line it freed it",
       "00 90 3C 50 00 90 40 51 02 80 3C 00 00 90 43 52 01 90 40 00 01 80 43 00 01 90 30 01",
       {"1:1:" + noteText(0, 0x3C, 0x50), "1:2:" + noteText(0, 0x40, 0x51), "3:1:" + noteText(0, 0x43, 0x52),
        "4:2:stop", "5:1:stop", "6:1:" + noteText(0, 0x30, 0x01)}},
      {"one pitch twice at once: the note-offs end them in the order they began",
       "00 90 3C 40 01 90 3C 41 01 80 3C 00 01 80 3C 00 01 90 30 01",
       {"1:1:" + noteText(0, 0x3C, 0x40), "2:2:" + noteText(0, 0x3C, 0x41), "3:1:stop", "4:2:stop",
        "5:1:" + noteText(0, 0x30, 0x01)}},
      {"a note that ends on its own line lasts the line",
       "00 90 3C 40 00 80 3C 00 00 90 3E 40 03 90 30 01",
       {"1:1:" + noteText(0, 0x3C, 0x40), "1:2:" + noteText(0, 0x3E, 0x40), "2:1:stop",
        "4:1:" + noteText(0, 0x30, 0x01)}},
      {"a note-off for a note that never sounded is ignored",
       "00 80 3C 00 00 90 3E 40 02 80 3E 00 01 90 30 01",
       {"1:1:" + noteText(0, 0x3E, 0x40), "3:1:stop", "4:1:" + noteText(0, 0x30, 0x01)}},
      {"notes still sounding at the song's end, or ending on its last line, get no stop",
       "00 90 3C 40 00 90 3E 40 02 80 3E 00",
       {"1:1:" + noteText(0, 0x3C, 0x40), "1:2:" + noteText(0, 0x3E, 0x40)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One tick per quarter note makes each tick a line of its own, so a delta time in the events
    // is directly a number of lines.
    midiimport::ImportedSong s = imported(midiFile(0, 1, {c.events}));
    EXPECT_EQ(noteCells(s.song, 2), c.cells);
  }
}

TEST(ImportNotes, MoreThanEightAtOnceAreLeftOutAndCounted) {
  std::string events;
  char event[16];
  for (int k = 0; k < 11; ++k) {
    std::snprintf(event, sizeof event, "00 90 %02X 40 ", 0x30 + k);
    events += event;
  }
  for (int k = 0; k < 11; ++k) {
    std::snprintf(event, sizeof event, "%02X 80 %02X 00 ", k == 0 ? 1 : 0, 0x30 + k);
    events += event;
  }
  events += "01 90 30 01";
  midiimport::ImportedSong s = imported(midiFile(0, 1, {events}));
  const std::vector<std::string> cells = noteCells(s.song, 2);
  // Eight notes and eight stops, then one note that finds column 1 free.
  ASSERT_EQ(cells.size(), 17u);
  EXPECT_EQ(cells[7], "1:8:" + noteText(0, 0x37, 0x40));
  EXPECT_EQ(cells[15], "2:8:stop");
  EXPECT_EQ(cells[16], "3:1:" + noteText(0, 0x30, 0x01));
  EXPECT_EQ(s.song.trackRecord(2).noteColumns, 8);
  EXPECT_TRUE(mentions(s, std::string("3") + texts::kImportNotesDropped));
}

struct Voice {
  std::string name;
  int program;
  int lsb;
};

Voice voiceOf(const song::SongModel& song, int t) {
  return {song.trackRecord(t).startValue[song::kInstrument], song.lanes().value(t, song::kInstrument, 1),
          song.trackRecord(t).bankLsb};
}

TEST(ImportVoices, TheFirstProgramAndBankSelectNameTheVoice) {
  // Channel 1: program 48 with LSB 3. Channel 2: LSB 99, which program 48
  // lacks. Channel 3: a later program change and LSB do not count. Channel
  // 10: kit 40. Channel 4: no program change at all.
  midiimport::ImportedSong s = imported(midiFile(0, 96,
                                                 {"00 B0 00 00 00 B0 20 03 00 C0 30 00 90 3C 40 "
                                                  "00 B1 20 63 00 C1 30 00 91 3C 40 "
                                                  "00 C2 30 00 B2 20 03 00 C2 00 00 B2 20 00 00 92 3C 40 "
                                                  "00 B9 00 7F 00 C9 28 00 99 24 40 "
                                                  "00 93 3C 40"}));
  ASSERT_EQ(s.song.trackCount(), 5);
  struct Expected {
    int track;
    Voice voice;
  } expected[] = {{1, {"brush", 40, 0}},
                  {2, {"S.Strngs", 48, 3}},
                  {3, {"Strings1", 48, 0}},
                  {4, {"S.Strngs", 48, 3}},
                  {5, {"GrandPno", 0, 0}}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.track);
    const Voice v = voiceOf(s.song, e.track);
    EXPECT_EQ(v.name, e.voice.name);
    EXPECT_EQ(v.program, e.voice.program);
    EXPECT_EQ(v.lsb, e.voice.lsb);
  }
  ASSERT_EQ(s.changes.size(), 2u);
  EXPECT_EQ(s.changes[0], std::string(texts::kImportChannel) + "2" + texts::kImportNoInstrument + "48" +
                              texts::kImportWithLsb + "99" + texts::kImportFirstOfProgram + "Strings1.");
  EXPECT_EQ(s.changes[1], "1" + std::string(texts::kImportProgramChangesSkipped));
}

TEST(ImportVoices, TheFirstInTimeWhenAChannelPlaysInTwoTracks) {
  // The first track holds program 5 at tick 10, the second program 48 at tick 0, so taking the
  // tracks one after another would pick the wrong one.
  midiimport::ImportedSong s = imported(midiFile(1, 96, {"0A C0 05 00 90 3C 40", "00 C0 30"}));
  EXPECT_EQ(voiceOf(s.song, 2).program, 48);
  EXPECT_EQ(voiceOf(s.song, 2).name, "Strings1");
}

TEST(ImportVoices, AKitOrProgramTheBankFilesLackKeepsTheNewTracksVoice) {
  midiimport::ImportedSong s = imported(midiFile(0, 96, {"00 C9 02 00 99 24 40"}));
  EXPECT_EQ(voiceOf(s.song, 1).name, "standard 1");
  EXPECT_EQ(voiceOf(s.song, 1).program, 2);
  EXPECT_TRUE(mentions(s, std::string(texts::kImportChannel) + "10" + texts::kImportNoDrumKit + "2" +
                              texts::kImportVoiceKept + "standard 1."));
}

TEST(ImportLanes, ControllersAndPitchBendBecomeKeyValuesHeldUntilTheNext) {
  // One tick a line. Volume once; pan 64 then 20 on line 5; the pitch
  // wheel's coarse position; sustain and a reset skipped.
  midiimport::ImportedSong s = imported(
      midiFile(0, 1,
               {"00 B0 07 64 00 B0 0A 40 00 90 3C 40 02 E0 7F 50 00 B0 40 7F 02 B0 0A 14 00 B0 79 00 "
                "00 B0 0A 15 03 80 3C 00"}));
  const song::SongModel& m = s.song;
  ASSERT_EQ(m.length(), 8);
  auto values = [&](int lane) {
    std::vector<int> v;
    for (int l = 1; l <= m.length(); ++l) v.push_back(m.lanes().value(2, lane, l));
    return v;
  };
  auto keys = [&](int lane) {
    std::vector<int> k;
    for (int l = 1; l <= m.length(); ++l)
      if (m.lanes().key(2, lane, l)) k.push_back(l);
    return k;
  };
  const song::TrackRecord& track = m.trackRecord(2);
  EXPECT_TRUE(track.active[song::kVolume]);
  EXPECT_EQ(track.startValue[song::kVolume], "100");
  EXPECT_EQ(values(song::kVolume), std::vector<int>(8, 100));
  EXPECT_EQ(keys(song::kVolume), std::vector<int>{1});

  EXPECT_TRUE(track.active[song::kPan]);
  EXPECT_EQ(track.startValue[song::kPan], "64");
  EXPECT_EQ(values(song::kPan), (std::vector<int>{64, 64, 64, 64, 21, 21, 21, 21}));
  EXPECT_EQ(keys(song::kPan), (std::vector<int>{1, 4, 5}));

  EXPECT_TRUE(track.active[song::kPitch]);
  EXPECT_EQ(values(song::kPitch), std::vector<int>(8, 0x50));

  EXPECT_FALSE(track.active[song::kReverb]);
  EXPECT_TRUE(mentions(s, std::string("2") + texts::kImportControllersSkipped));
}

TEST(ImportLength, TheLastEventsLineAtMostTheLongestSong) {
  // From tick 0 the last event's line plus one, whether or not tick 0 holds
  // anything for the grid.
  EXPECT_EQ(imported(midiFile(0, 1, {"00 90 3C 40 14 80 3C 00"})).song.length(), 21);
  EXPECT_EQ(imported(midiFile(0, 1, {"00 C0 05 05 90 3C 40 0F B0 07 10"})).song.length(), 21);
  EXPECT_EQ(imported(midiFile(0, 1, {"00 C0 05"})).song.length(), song::kShortestLength);

  midiimport::ImportedSong cut = imported(midiFile(0, 1, {"00 90 3C 40 DD 5F 90 3D 40 01 80 3D 00"}));
  EXPECT_EQ(cut.song.length(), song::kMaxLength);
  EXPECT_EQ(cut.song.lengthText(), "10000");
  EXPECT_EQ(noteCells(cut.song, 2).size(), 1u);
  EXPECT_TRUE(mentions(cut, texts::kImportLengthCut + std::string("12001") + texts::kImportLengthCutEnd));
}

TEST(ImportSettings, XgEffectTypesAreTakenBack) {
  // The type bytes are looked up in the program's own tables and sent as XG parameter messages, so
  // the import must find its way back to the same indices, 3 and 7.
  const midi::XgType& reverb = midi::xgTypes(midi::XgEffect::Reverb)[3];
  const midi::XgType& variation = midi::xgTypes(midi::XgEffect::Variation)[7];
  char events[160];
  std::snprintf(events, sizeof events,
                "00 F0 09 43 10 4C 02 01 00 %02X %02X F7 00 F0 09 43 10 4C 02 01 40 %02X %02X F7 00 90 3C 40",
                reverb.msb, reverb.lsb, variation.msb, variation.lsb);
  midiimport::ImportedSong s = imported(midiFile(0, 96, {events}));
  // No message sets the middle effect, so its flag stays false: the import tells a type the file
  // named from one it left alone.
  EXPECT_EQ(s.xgTypeSet, (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(s.song.xgType(song::XgEffectSlot::Reverb), 3);
  EXPECT_EQ(s.song.xgType(song::XgEffectSlot::Variation), 7);
}

// Line 1 is tick 0: a file that sets up its voices at tick 0 and plays its
// first note on a later beat has that note on the beat's line. Only our own
// export (one tick a line, the set-up at tick 0, the first line at tick 1)
// starts its first line a tick later.
TEST(ImportTiming, NotesLandOnTheLinesOfTheirBeatsAfterASetUpAtTickZero) {
  struct Case {
    const char* what;
    int division;
    std::string events;
    std::vector<int> lines;
  } cases[] = {
      {"set-up at tick 0, notes on the second, fourth, sixth and eighth beats",
       96,
       "00 FF 51 03 07 A1 20 00 C0 05 60 90 3C 40 60 80 3C 00 60 90 3C 40 60 80 3C 00 "
       "60 90 3C 40 60 80 3C 00 60 90 3C 40 60 80 3C 00",
       {2, 4, 6, 8}},
      {"one tick a line but the first note a beat late", 4, "00 C0 05 08 90 3C 40 01 80 3C 00", {3}},
      {"our export's shape",
       4,
       "00 B0 00 00 00 B0 20 00 00 C0 05 01 B0 07 7F 00 90 3C 40 01 B0 07 7F 01 B0 07 7F 00 90 3C 00",
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    midiimport::ImportedSong s = imported(midiFile(0, c.division, {c.events}));
    std::vector<int> lines;
    for (const std::string& cell : noteCells(s.song, 2)) {
      if (cell.find("stop") == std::string::npos) lines.push_back(std::stoi(cell));
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// A meta event between two messages of one channel keeps the running
// status; a system exclusive message ends it, and a data byte with no
// status at all is still refused.
TEST(ImportReading, RunningStatusCarriesAcrossMetaEventsButNotSystemExclusive) {
  midiimport::ImportedSong s =
      imported(midiFile(0, 96, {"00 90 3C 40 00 FF 01 00 60 3C 00 00 3E 50 60 3E 00"}));
  EXPECT_EQ(noteCells(s.song, 2),
            (std::vector<std::string>{"1:1:" + noteText(0, 0x3C, 0x40), "2:1:" + noteText(0, 0x3E, 0x50)}));
  for (const char* events : {"00 90 3C 40 00 F0 01 F7 60 3C 00", "00 3C 40"}) {
    SCOPED_TRACE(events);
    midiimport::MidiReadResult read = midiimport::readMidiFile(midiFile(0, 96, {events}));
    EXPECT_FALSE(read.file);
    EXPECT_NE(read.problem.find("a data byte with no status before it"), std::string::npos) << read.problem;
  }
}

// A note that lasts in the file but whose end rounds onto its own line
// still gets a line: the song does not end on the line the note starts.
TEST(ImportLength, AShortLastNoteStillSoundsForALine) {
  // Lines per beat 1; the last note starts on beat 3 and lasts 10 ticks.
  midiimport::ImportedSong s = imported(midiFile(0, 96, {"00 90 3C 40 60 80 3C 00 60 90 3E 40 0A 80 3E 00"}));
  EXPECT_EQ(s.song.linesPerBeatText(), "1");
  EXPECT_EQ(s.song.length(), 4);
  EXPECT_EQ(noteCells(s.song, 2), (std::vector<std::string>{"1:1:" + noteText(0, 0x3C, 0x40), "2:1:stop",
                                                            "3:1:" + noteText(0, 0x3E, 0x40)}));
  // A note-off at the note-on's own tick (how our export ends the last
  // line's notes) adds no line.
  EXPECT_EQ(imported(midiFile(0, 96, {"00 90 3C 40 60 80 3C 00 60 90 3E 40 00 80 3E 00"})).song.length(), 3);
}

// What the song holds once is told when the file had more of it: tempo
// changes, further program changes on a channel, key and channel pressure.
TEST(ImportMessage, LaterTempoAndProgramChangesAndPressureAreCounted) {
  const std::string tempos =
      "00 FF 51 03 07 A1 20 60 FF 51 03 07 A1 20 60 FF 51 03 06 1A 80 60 FF 51 03 07 A1 20";
  const std::string notes =
      "00 C0 05 00 90 3C 40 00 C0 05 10 C0 06 00 D0 20 00 A0 3C 30 00 D0 22 10 C0 05 00 80 3C 00 "
      "00 C1 07 00 91 40 40 60 81 40 00";
  midiimport::ImportedSong s = imported(midiFile(1, 96, {tempos, notes}));
  EXPECT_TRUE(mentions(s, "2" + std::string(texts::kImportTempoChangesSkipped)));
  EXPECT_TRUE(mentions(s, "2" + std::string(texts::kImportProgramChangesSkipped)));
  EXPECT_TRUE(mentions(s, "3" + std::string(texts::kImportPressureSkipped)));
  midiimport::ImportedSong plain =
      imported(midiFile(0, 96, {"00 FF 51 03 07 A1 20 00 C0 05 00 90 3C 40 60 80 3C 00"}));
  EXPECT_TRUE(plain.changes.empty()) << plain.changes[0];
}

}  // namespace
}  // namespace qz::test
