#include <gtest/gtest.h>

#include "MidiRecords.h"
#include "TrackerFixture.h"
#include "midi/XgEffects.h"

namespace qz::test {
namespace {

TEST(XgEffects, SelectorsHoldTheFixedListsInOrder) {
  TrackerFixture f;
  f.start();
  EXPECT_EQ(f.main().reverb.count(), 11);
  EXPECT_EQ(f.main().chorus.count(), 11);
  EXPECT_EQ(f.main().variation.count(), 23);
  EXPECT_EQ(f.main().reverb.items()[10].text, "Basement");
  EXPECT_EQ(f.main().chorus.items()[7].text, "Celeste 4");
  EXPECT_EQ(f.main().variation.items()[22].text, "Auto Wah");
  EXPECT_EQ(f.main().variation.items()[22].data, 22);
  EXPECT_TRUE(f.main().reverb.enabled());
}

TEST(XgEffects, EachChoiceSendsOneTypeMessageAndMarksTheSongModified) {
  struct Case {
    const char* selector;
    int position;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"reverb", 3, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x02, 0x01, 0xF7}},      // Room 2
      {"variation", 16, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x48, 0x08, 0xF7}},  // Phaser 2
      {"reverb", 10, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x13, 0x00, 0xF7}},     // Basement
      {"chorus", 10, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 0x43, 0x08, 0xF7}},     // Flanger 3
      {"chorus", 0, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 0x41, 0x00, 0xF7}},      // the same again
  };
  TrackerFixture f;
  f.start();
  for (const Case& c : cases) {
    f.song().clearModified();
    f.midi->clearRecords();
    auto* list = static_cast<toolkit::ListControl*>(f.main().form.find(c.selector));
    ASSERT_NE(list, nullptr);
    list->userSelect(c.position);
    EXPECT_EQ(sentInOrder(*f.midi), std::vector<Sent>{longMsg(c.bytes)}) << c.selector << " " << c.position;
    EXPECT_TRUE(f.song().modified());
  }
}

}  // namespace
}  // namespace qz::test
