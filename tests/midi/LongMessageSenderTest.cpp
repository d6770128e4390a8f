#include "midi/LongMessageSender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qz::midi {
namespace {

constexpr Handle kOut = 0x2000;
const std::vector<std::uint8_t> kXgOn{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};

// A device that takes `playingMs` to send a message after the send call has
// returned, as a driver with its own output queue does. It reads the bytes
// only when it finishes them, so bytes freed too early show.
struct FakeDriver {
  struct Header {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::uint32_t doneAt = 0;
    bool sent = false;
  };
  static constexpr Result kStillPlaying = 65;

  static void describe(Header& h, std::uint8_t* data, std::size_t size) {
    h.data = data;
    h.size = size;
  }
  Result prepare(Handle out, Header& h) {
    log.push_back("prepare");
    if (prepareFails != kOk) return prepareFails;
    held.push_back(&h);
    devices.push_back(out);
    return kOk;
  }
  Result send(Handle, Header& h) {
    log.push_back("send");
    if (sendFails != kOk) return sendFails;
    h.sent = true;
    h.doneAt = clock + playingMs;
    return kOk;
  }
  Result unprepare(Handle, Header& h) {
    if (h.sent && static_cast<std::int32_t>(clock - h.doneAt) < 0) return kStillPlaying;
    if (h.sent) played.emplace_back(h.data, h.data + h.size);
    log.push_back("unprepare");
    auto at = std::find(held.begin(), held.end(), &h);
    if (at != held.end()) {
      devices.erase(devices.begin() + (at - held.begin()));
      held.erase(at);
    }
    return kOk;
  }
  void reset(Handle out) {
    log.push_back("reset");
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (devices[i] == out) held[i]->doneAt = clock;
    }
  }
  std::uint32_t now() { return clock; }
  void pause() { ++clock; }

  std::uint32_t clock = 0;
  std::uint32_t playingMs = 0;
  Result prepareFails = kOk;
  Result sendFails = kOk;
  std::vector<std::string> log;
  std::vector<Header*> held;    // prepared and not yet unprepared
  std::vector<Handle> devices;  // the device of each held header
  std::vector<std::vector<std::uint8_t>> played;
};

TEST(LongMessageSender, EachStepInTurnAndTheFailingOneNamed) {
  struct Case {
    const char* what;
    Result prepareFails, sendFails;
    std::uint32_t playingMs;
    Result result;
    LongStep step;  // as reported on failure
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"sent at once", kOk, kOk, 0, kOk, LongStep::Prepare, {"prepare", "send", "unprepare"}},
      {"sent within the wait", kOk, kOk, 300, kOk, LongStep::Prepare, {"prepare", "send", "unprepare"}},
      {"prepare fails", 7, kOk, 0, 7, LongStep::Prepare, {"prepare"}},
      // What preparing took is given back even though the send failed.
      {"send fails", kOk, 67, 0, 67, LongStep::Send, {"prepare", "send", "unprepare"}},
  };
  for (const Case& c : cases) {
    FakeDriver driver;
    driver.prepareFails = c.prepareFails;
    driver.sendFails = c.sendFails;
    driver.playingMs = c.playingMs;
    LongMessageSender<FakeDriver> sender(driver);
    LongStep step = LongStep::Prepare;
    EXPECT_EQ(sender.send(kOut, kXgOn.data(), kXgOn.size(), &step), c.result) << c.what;
    if (c.result != kOk) {
      EXPECT_EQ(step, c.step) << c.what;
    }
    EXPECT_EQ(driver.log, c.log) << c.what;
    EXPECT_TRUE(driver.held.empty()) << c.what;
  }
}

// A message the device is still sending after the wait is reported, but not
// cut short: nothing resets the device (which would silence every sounding
// note), and the bytes stay readable until the device is done with them.
TEST(LongMessageSender, AMessageStillPlayingAfterTheWaitIsKeptNotReset) {
  FakeDriver driver;
  driver.playingMs = 5000;
  LongMessageSender<FakeDriver> sender(driver);
  {
    std::vector<std::uint8_t> bytes = kXgOn;
    LongStep step = LongStep::Prepare;
    EXPECT_EQ(sender.send(kOut, bytes.data(), bytes.size(), &step), FakeDriver::kStillPlaying);
    EXPECT_EQ(step, LongStep::Unprepare);
    std::fill(bytes.begin(), bytes.end(), 0);  // the caller's bytes change and go
  }
  EXPECT_EQ(driver.log, (std::vector<std::string>{"prepare", "send"}));
  EXPECT_EQ(driver.held.size(), 1u);

  // Once it is done, the next message first takes it back.
  driver.clock += 5000;
  driver.playingMs = 0;
  const std::vector<std::uint8_t> gmOn{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  EXPECT_EQ(sender.send(kOut, gmOn.data(), gmOn.size(), nullptr), kOk);
  EXPECT_EQ(driver.played, (std::vector<std::vector<std::uint8_t>>{kXgOn, gmOn}));
  EXPECT_TRUE(driver.held.empty());
  EXPECT_EQ(std::count(driver.log.begin(), driver.log.end(), "reset"), 0);
}

// Closing a device cannot wait for it: what it still sends is stopped and
// taken back first, so the close can succeed and nothing is freed in use.
TEST(LongMessageSender, ClosingTakesBackWhatTheDeviceStillSends) {
  FakeDriver driver;
  driver.playingMs = 5000;
  LongMessageSender<FakeDriver> sender(driver);
  sender.send(kOut, kXgOn.data(), kXgOn.size(), nullptr);
  sender.send(kOut + 1, kXgOn.data(), kXgOn.size(), nullptr);
  driver.log.clear();
  sender.release(kOut);
  EXPECT_EQ(driver.log, (std::vector<std::string>{"reset", "unprepare"}));
  EXPECT_EQ(driver.held.size(), 1u) << "the other device's message stays";
  driver.log.clear();
  driver.clock += 5000;
  sender.release(kOut + 1);  // done by now: no reset needed
  EXPECT_EQ(driver.log, (std::vector<std::string>{"unprepare"}));
  EXPECT_TRUE(driver.held.empty());
}

}  // namespace
}  // namespace qz::midi
