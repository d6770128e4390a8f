#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "common/UniqueHandle.h"

namespace {

// Handles are numbers; 0 is none. Every release is written down, so a test
// sees what was released and how often.
struct CountingTraits {
  using Handle = int;
  static Handle empty() { return 0; }
  static void release(Handle handle) { released.push_back(handle); }
  static inline std::vector<int> released;
};

using Owner = qz::UniqueHandle<CountingTraits>;

class UniqueHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { CountingTraits::released.clear(); }
  const std::vector<int>& released() const { return CountingTraits::released; }
};

// Two owners of one handle would release it twice.
static_assert(!std::is_copy_constructible_v<Owner> && !std::is_copy_assignable_v<Owner> &&
              std::is_nothrow_move_constructible_v<Owner>);

TEST_F(UniqueHandleTest, ReleasesItsHandleOnceWhenItGoesAndNothingWhenEmpty) {
  {
    Owner owner(7);
    EXPECT_TRUE(owner);
    EXPECT_EQ(owner.get(), 7);
    Owner none;
    EXPECT_FALSE(none);
    none.reset();
  }
  EXPECT_EQ(this->released(), std::vector<int>{7});
}

TEST_F(UniqueHandleTest, MovingHandsTheHandleOnAndTheMovedFromOwnsNothing) {
  {
    Owner first(3);
    Owner second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), 3);

    Owner third(4);
    third = std::move(second);  // 4 is released now, 3 changes owner
    EXPECT_EQ(this->released(), std::vector<int>{4});
    EXPECT_FALSE(second);
    EXPECT_EQ(third.get(), 3);

    auto& self = third;
    third = std::move(self);  // a move onto itself keeps the handle
    EXPECT_EQ(third.get(), 3);
    EXPECT_EQ(this->released(), std::vector<int>{4});
  }
  EXPECT_EQ(this->released(), (std::vector<int>{4, 3}));
}

TEST_F(UniqueHandleTest, ResetReleasesTheHandleHeldAndTakesTheNewOne) {
  Owner owner(1);
  owner.reset(2);
  EXPECT_EQ(this->released(), std::vector<int>{1});
  EXPECT_EQ(owner.get(), 2);
  owner.reset();
  owner.reset();
  EXPECT_EQ(this->released(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(owner);
}

TEST_F(UniqueHandleTest, ReleaseGivesTheHandleUpWithoutReleasingIt) {
  {
    Owner owner(5);
    EXPECT_EQ(owner.release(), 5);
    EXPECT_FALSE(owner);
  }
  EXPECT_TRUE(this->released().empty());
}

}  // namespace
