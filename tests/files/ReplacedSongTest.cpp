// The views follow the song model: a whole song put in its place rebuilds
// every view from the one Replaced notice, and a setting changed in the
// model shows in its box, in the duration label, in the bookmark list and
// in the XG selectors, which send the type.
#include <gtest/gtest.h>

#include "TrackerFixture.h"
#include "midi-output/MidiRecords.h"
#include "song/Model.h"
#include "views/SongDocument.h"

namespace qz::test {
namespace {

using song::SongModel;
using song::XgEffectSlot;

const std::vector<std::uint8_t> kRoom2{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x02, 0x01, 0xF7};
const std::vector<std::uint8_t> kChorus1{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 0x41, 0x00, 0xF7};
const std::vector<std::uint8_t> kPhaser2{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x48, 0x08, 0xF7};

// Three tracks of 100 lines, three lines a beat at 90 beats a minute.
SongModel threeTrackSong() {
  SongModel song;
  song.resizeStores(100);
  song.addTrack(song::TrackKind::Drum);
  song.addTrack(song::TrackKind::Instrument);
  song.addTrack(song::TrackKind::Instrument);
  song.setStartValue(3, song::kPan, "20");
  song.setNote(2, 3, 100, song::NoteEntry::note(0x90, 60, 100));
  song.setTempo("90");
  song.setLinesPerBeat("3");
  song.setLengthText("100");
  song.setRecordStep("2");
  song.addBookmark({"chorus", 50});
  song.setXgType(XgEffectSlot::Reverb, 3);
  song.setXgType(XgEffectSlot::Variation, 16);
  return song;
}

TEST(ReplacedSong, EveryViewIsRebuiltFromTheNewSong) {
  TrackerFixture f;
  f.start();
  f.midi->clearRecords();
  f.song().model.replaceWith(threeTrackSong());

  const toolkit::Grid& grid = f.grid();
  EXPECT_EQ(grid.rows(), 101);
  EXPECT_EQ(grid.cols(), 1 + 3 * 9);
  EXPECT_EQ(grid.text(100, 0), "63");  // line numbers count from 0 in hexadecimal
  EXPECT_EQ(grid.text(0, views::firstColumnOf(3)), "# 1");
  EXPECT_EQ(grid.text(100, views::firstColumnOf(2) + 2), song::noteLabel(60));
  EXPECT_EQ(grid.text(7, views::effectColumnOf(3)), "127");  // the volume lane, shown
  EXPECT_EQ(grid.backColor(4, 0), views::kBeatColor);
  EXPECT_NE(grid.backColor(3, 0), views::kBeatColor);

  const toolkit::Grid& header = f.main().song.channels;
  EXPECT_EQ(header.cols(), 4);
  EXPECT_EQ(header.text(0, 3), "INTRUMENT TRACK  3");
  const toolkit::Grid& effects = f.main().song.effects;
  EXPECT_EQ(effects.cols(), 1 + 3 * 3);
  EXPECT_EQ(effects.text(0, 8), "Start value");
  EXPECT_EQ(effects.text(song::kPan, 8), "20");
  EXPECT_EQ(effects.text(song::kInstrument, 7), "yes");

  const edit::SettingsPanel& settings = f.main().settings;
  EXPECT_EQ(settings.tempo.box.text(), "90");
  EXPECT_EQ(settings.linesPerBeat.box.text(), "3");
  EXPECT_EQ(settings.length.box.text(), "100");
  EXPECT_EQ(settings.length.value(), 100);
  EXPECT_EQ(settings.recordStep.box.text(), "2");
  EXPECT_EQ(settings.durationLabel.text(), edit::durationText(100, 3, 90));

  ASSERT_EQ(f.main().bookmark.count(), 1);
  EXPECT_EQ(f.main().bookmark.items()[0].text, "chorus");
  EXPECT_EQ(f.main().bookmark.items()[0].data, 50);

  EXPECT_EQ(f.main().reverb.selected(), 3);
  EXPECT_EQ(f.main().chorus.selected(), 0);
  EXPECT_EQ(f.main().variation.selected(), 16);
  // The synthesizer takes the new song's three types, then every track's
  // sound: bank select, program change and the release of key 48.
  std::vector<Sent> expected{longMsg(kRoom2), longMsg(kChorus1), longMsg(kPhaser2)};
  for (int t = 1; t <= f.song().trackCount(); ++t) {
    const song::TrackRecord& r = f.song().model.trackRecord(t);
    const auto ch = static_cast<std::uint32_t>(r.channel);
    const auto program = static_cast<std::uint32_t>(f.song().lanes.value(t, song::kInstrument, 1));
    append(expected,
           {0xB0 | ch | (t == 1 ? 0x7F0000u : 0u), 0x20B0 | ch | static_cast<std::uint32_t>(r.bankLsb) << 16,
            0xC0 | ch | program << 8, 0x3090 | ch});
  }
  EXPECT_EQ(sentInOrder(*f.midi), expected);
}

TEST(ReplacedSong, ASettingChangedInTheModelShowsInItsView) {
  TrackerFixture f;
  f.start();
  song::SongModel& model = f.song().model;
  const edit::SettingsPanel& settings = f.main().settings;

  model.setTempo("60");
  EXPECT_EQ(settings.tempo.box.text(), "60");
  EXPECT_EQ(settings.tempo.value(), 60);
  EXPECT_EQ(settings.durationLabel.text(), edit::durationText(64, 4, 60));
  model.setLinesPerBeat("2");
  EXPECT_EQ(settings.linesPerBeat.box.text(), "2");
  EXPECT_EQ(settings.durationLabel.text(), edit::durationText(64, 2, 60));
  model.setRecordStep("5");
  EXPECT_EQ(settings.recordStep.box.text(), "5");

  model.addBookmark({"intro", 3});
  model.addBookmark({"outro", 60});
  model.removeBookmark(0);
  ASSERT_EQ(f.main().bookmark.count(), 1);
  EXPECT_EQ(f.main().bookmark.items()[0].text, "outro");

  f.midi->clearRecords();
  model.setXgType(XgEffectSlot::Reverb, 3);
  EXPECT_EQ(f.main().reverb.selected(), 3);
  EXPECT_EQ(sentInOrder(*f.midi), std::vector<Sent>{longMsg(kRoom2)});
}

TEST(ReplacedSong, AValueTypedInABoxBecomesTheModels) {
  TrackerFixture f;
  f.start();
  edit::SettingsPanel& settings = f.main().settings;
  settings.tempo.box.userTypeText("1200");  // refused: "120" comes back
  settings.recordStep.box.setText("3");
  settings.linesPerBeat.box.setText("8");
  settings.length.box.userTypeText("640");  // not in force before Enter
  const song::SongModel& model = f.song().model;
  EXPECT_EQ(model.tempoText(), "120");
  EXPECT_EQ(model.recordStepText(), "3");
  EXPECT_EQ(model.linesPerBeatText(), "8");
  EXPECT_EQ(model.lengthText(), "640");
  EXPECT_EQ(model.length(), 64);
  f.main().reverb.userSelect(2);
  EXPECT_EQ(model.xgType(XgEffectSlot::Reverb), 2);
}

}  // namespace
}  // namespace qz::test
