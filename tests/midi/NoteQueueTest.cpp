#include "midi/NoteQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace qz::midi {
namespace {

using Entry = NoteQueue::Entry;

std::vector<std::uint32_t> drain(NoteQueue& queue) {
  std::vector<std::uint32_t> taken;
  while (auto entry = queue.take()) taken.push_back(entry->message);
  return taken;
}

TEST(NoteQueue, StartsEmptyAndReaderWaitsAtEmptySlot) {
  NoteQueue queue;
  EXPECT_FALSE(queue.take());
  EXPECT_EQ(queue.readIndex(), 1);

  queue.append(0x00403C90, 5123);
  EXPECT_EQ(queue.slot(1), 0x00403C90u);
  EXPECT_EQ(queue.slot(0), 0u);
  const std::optional<Entry> taken = queue.take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->message, 0x00403C90u);
  EXPECT_EQ(taken->time, 5123u);
  EXPECT_EQ(queue.slot(1), 0u) << "a taken slot is emptied";
  EXPECT_EQ(queue.readIndex(), 2);
  EXPECT_FALSE(queue.take());
  EXPECT_EQ(queue.readIndex(), 2);
}

TEST(NoteQueue, AFullRingKeepsItsMessagesAndDropsAndCountsTheNewest) {
  NoteQueue queue;
  for (std::uint32_t message = 1; message <= 25; ++message) queue.append(message, 1000 + message);

  EXPECT_EQ(queue.slot(0), 0u) << "slot 0 is never used";
  for (int slot = 1; slot <= 20; ++slot) EXPECT_EQ(queue.slot(slot), static_cast<std::uint32_t>(slot));
  EXPECT_EQ(queue.droppedCount(), 5u);

  for (std::uint32_t message = 1; message <= 20; ++message) {
    const std::optional<Entry> taken = queue.take();
    ASSERT_TRUE(taken) << message;
    EXPECT_EQ(taken->message, message);
    EXPECT_EQ(taken->time, 1000 + message) << "each message keeps its own stamp";
  }
  EXPECT_FALSE(queue.take());
  // Emptied, the ring takes messages again where it left off; the count
  // stays.
  queue.append(26, 2000);
  EXPECT_EQ(queue.slot(1), 26u);
  EXPECT_EQ(drain(queue), std::vector<std::uint32_t>{26});
  EXPECT_EQ(queue.droppedCount(), 5u);
}

TEST(NoteQueue, OneSlotFreedMakesRoomForOneMessage) {
  NoteQueue queue;
  for (std::uint32_t message = 1; message <= 20; ++message) queue.append(message, 0);
  ASSERT_EQ(queue.take()->message, 1u);
  queue.append(21, 0);
  queue.append(22, 0);
  EXPECT_EQ(queue.droppedCount(), 1u);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t message = 2; message <= 21; ++message) expected.push_back(message);
  EXPECT_EQ(drain(queue), expected);
}

TEST(NoteQueue, ReaderAndWriterWrapTogether) {
  NoteQueue queue;
  std::vector<std::uint32_t> taken;
  for (std::uint32_t message = 1; message <= 50; ++message) {
    queue.append(message, message);
    if (message % 3 == 0) {
      for (auto m : drain(queue)) taken.push_back(m);
    }
  }
  for (auto m : drain(queue)) taken.push_back(m);
  ASSERT_EQ(taken.size(), 50u);
  for (std::uint32_t i = 0; i < 50; ++i) EXPECT_EQ(taken[i], i + 1);
  EXPECT_EQ(queue.droppedCount(), 0u);
}

TEST(NoteQueue, WakeHookRunsAfterTheMessageIsStored) {
  NoteQueue queue;
  std::vector<std::uint32_t> visibleAtWake;
  queue.setWakeHook([&] { visibleAtWake.push_back(queue.slot(1)); });
  queue.append(0x00403C90, 0);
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
      for (int i = 0; i < kPerWriter; ++i) queue_.append(message(id, round, i), ~message(id, round, i));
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
    int taken = 0;
    while (std::optional<Entry> entry = queue_.take()) {
      EXPECT_EQ(entry->time, ~entry->message) << "round " << round << ": a stamp apart from its message";
      ++taken;
    }
    EXPECT_EQ(taken, NoteQueue::kUsableSlots) << "round " << round;
    if (HasFailure()) ++failedRounds;
  }
  started_.store(kRounds);  // release the writers if a round failed early
  first.join();
  second.join();
  EXPECT_EQ(queue_.droppedCount(), 0u);
}

// Two writers outrun a reader that takes all the while: the ring fills and
// empties again and again. Every message is either taken once, whole and
// behind the same writer's earlier ones, or counted as dropped.
TEST(NoteQueue, WritersOutrunningTheReaderLoseOnlyWhatTheyCount) {
  constexpr std::uint32_t kPerWriter = 200000;
  NoteQueue queue;
  std::atomic<int> writing{2};
  auto writer = [&](std::uint32_t id) {
    for (std::uint32_t n = 1; n <= kPerWriter; ++n) {
      const std::uint32_t message = 0x800000u | id << 22 | n;
      queue.append(message, message * 2654435761u);
    }
    writing.fetch_sub(1);
  };
  std::thread first(writer, 0u);
  std::thread second(writer, 1u);

  std::uint32_t last[2] = {0, 0};
  std::uint64_t taken = 0;
  bool inOrder = true;
  bool whole = true;
  for (;;) {
    const bool done = writing.load() == 0;
    while (std::optional<Entry> entry = queue.take()) {
      const std::uint32_t id = entry->message >> 22 & 1;
      const std::uint32_t n = entry->message & 0x3FFFFF;
      whole = whole && entry->time == entry->message * 2654435761u;
      inOrder = inOrder && n > last[id];
      last[id] = n;
      ++taken;
    }
    if (done) break;
  }
  first.join();
  second.join();
  EXPECT_TRUE(whole) << "a stamp apart from its message";
  EXPECT_TRUE(inOrder) << "a writer's messages out of order, or one taken twice";
  EXPECT_EQ(taken + queue.droppedCount(), 2 * kPerWriter);
  EXPECT_GT(queue.droppedCount(), 0u) << "the writers never filled the ring: nothing was shown";
}

}  // namespace
}  // namespace qz::midi
