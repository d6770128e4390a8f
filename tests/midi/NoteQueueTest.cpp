#include "midi/NoteQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace qz::midi {
namespace {

std::vector<std::uint32_t> drain(NoteQueue& queue) {
  std::vector<std::uint32_t> taken;
  while (auto message = queue.take()) taken.push_back(*message);
  return taken;
}

TEST(NoteQueue, StartsEmptyAndReaderWaitsAtEmptySlot) {
  NoteQueue queue;
  EXPECT_FALSE(queue.take());
  EXPECT_EQ(queue.readIndex(), 1);

  queue.append(0x00403C90);
  EXPECT_EQ(queue.slot(1), 0x00403C90u);
  EXPECT_EQ(queue.slot(0), 0u);
  EXPECT_EQ(queue.take(), 0x00403C90u);
  EXPECT_EQ(queue.slot(1), 0u) << "a taken slot is emptied";
  EXPECT_EQ(queue.readIndex(), 2);
  EXPECT_FALSE(queue.take());
  EXPECT_EQ(queue.readIndex(), 2);
}

TEST(NoteQueue, WritersOverwriteWhenTheyLapTheReader) {
  NoteQueue queue;
  for (std::uint32_t message = 1; message <= 25; ++message) queue.append(message);

  EXPECT_EQ(queue.slot(0), 0u) << "slot 0 is never used";
  for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(queue.slot(slot), static_cast<std::uint32_t>(20 + slot));
  for (int slot = 6; slot <= 20; ++slot) EXPECT_EQ(queue.slot(slot), static_cast<std::uint32_t>(slot));

  std::vector<std::uint32_t> expected = {21, 22, 23, 24, 25};
  for (std::uint32_t message = 6; message <= 20; ++message) expected.push_back(message);
  EXPECT_EQ(drain(queue), expected);
  // Once around the ring the reader stands where the writers go on, so the
  // next message is taken at once, and so is every one after it.
  EXPECT_EQ(queue.readIndex(), 6);
  for (std::uint32_t message = 26; message <= 60; ++message) {
    queue.append(message);
    EXPECT_EQ(queue.take(), message);
    EXPECT_FALSE(queue.take());
  }
}

TEST(NoteQueue, AReaderLappedManyTimesTakesTheLastTwentyAndCarriesOn) {
  NoteQueue queue;
  queue.append(1);
  EXPECT_EQ(queue.take(), 1u);
  for (std::uint32_t message = 2; message <= 1000; ++message) queue.append(message);
  std::vector<std::uint32_t> taken = drain(queue);
  ASSERT_EQ(taken.size(), 20u);
  EXPECT_EQ(std::set<std::uint32_t>(taken.begin(), taken.end()).size(), 20u);
  EXPECT_EQ(*std::min_element(taken.begin(), taken.end()), 981u);
  queue.append(1001);
  EXPECT_EQ(queue.take(), 1001u);
}

TEST(NoteQueue, ReaderAndWriterWrapTogether) {
  NoteQueue queue;
  std::vector<std::uint32_t> taken;
  for (std::uint32_t message = 1; message <= 50; ++message) {
    queue.append(message);
    if (message % 3 == 0) {
      for (auto m : drain(queue)) taken.push_back(m);
    }
  }
  for (auto m : drain(queue)) taken.push_back(m);
  ASSERT_EQ(taken.size(), 50u);
  for (std::uint32_t i = 0; i < 50; ++i) EXPECT_EQ(taken[i], i + 1);
}

TEST(NoteQueue, WakeHookRunsAfterTheMessageIsStored) {
  NoteQueue queue;
  std::vector<std::uint32_t> visibleAtWake;
  queue.setWakeHook([&] { visibleAtWake.push_back(queue.slot(1)); });
  queue.append(0x00403C90);
  EXPECT_EQ(visibleAtWake, std::vector<std::uint32_t>{0x00403C90});
}

// Two writers each append half a ring's worth at the same moment, round after
// round. Every message is built so that its two halves belong together (a torn
// write shows as a mismatch), and together they fill the ring exactly: if two
// appends ever claimed the same slot, one message would be lost and a slot left
// empty.
class TwoWriters : public ::testing::Test {
 protected:
  static constexpr int kRounds = 20000;
  static constexpr int kPerWriter = NoteQueue::kUsableSlots / 2;

  // A short message's three bytes: twelve bits naming the writer, the round
  // and the index, and their complement.
  static std::uint32_t message(int writer, int round, int index) {
    const std::uint32_t tag = 0x800u | (writer << 10) | ((round & 0x3F) << 4) | index;
    return (tag << 12) | (~tag & 0xFFFu);
  }
  static bool whole(std::uint32_t value) { return (value >> 12) == (~value & 0xFFFu); }

  void writer(int id) {
    for (int round = 0; round < kRounds; ++round) {
      while (started_.load() <= round) std::this_thread::yield();
      for (int i = 0; i < kPerWriter; ++i) queue_.append(message(id, round, i));
      finished_.fetch_add(1);
    }
  }

  NoteQueue queue_;
  std::atomic<int> started_{0};
  std::atomic<int> finished_{0};
};

TEST_F(TwoWriters, NeverShareASlotNorTearAMessage) {
  std::thread first([this] { writer(0); });
  std::thread second([this] { writer(1); });

  int failedRounds = 0;
  for (int round = 0; round < kRounds && failedRounds == 0; ++round) {
    started_.store(round + 1);
    while (finished_.load() < 2 * (round + 1)) std::this_thread::yield();

    std::set<std::uint32_t> expected;
    for (int id = 0; id < 2; ++id)
      for (int i = 0; i < kPerWriter; ++i) expected.insert(message(id, round, i));
    std::set<std::uint32_t> stored;
    for (int slot = NoteQueue::kFirstSlot; slot < NoteQueue::kSlotCount; ++slot) {
      const std::uint32_t value = queue_.slot(slot);
      EXPECT_TRUE(whole(value)) << "round " << round << " slot " << slot << " holds " << std::hex << value;
      stored.insert(value);
    }
    EXPECT_EQ(stored, expected) << "round " << round;
    EXPECT_EQ(drain(queue_).size(), static_cast<std::size_t>(NoteQueue::kUsableSlots)) << "round " << round;
    if (HasFailure()) ++failedRounds;
  }
  started_.store(kRounds);  // release the writers if a round failed early
  first.join();
  second.join();
}

}  // namespace
}  // namespace qz::midi
