#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "lib/UniqueHandle.h"
#include "toolkit/win32/UniqueHandle.h"

namespace {

// Handles are numbers; 0 is none. Every release is written down, so a test
// sees what was released and how often.
struct CountingTraits {
  using Handle = int;
  static Handle empty() { return 0; }
  static void release(Handle handle) { released.push_back(handle); }
  static inline std::vector<int> released;
};

template <typename Owner>
class UniqueHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { CountingTraits::released.clear(); }
  const std::vector<int>& released() const { return CountingTraits::released; }
};

using Owners =
    ::testing::Types<qz::ui::win32::UniqueHandle<CountingTraits>, OrvLib::UniqueHandle<CountingTraits>>;
TYPED_TEST_SUITE(UniqueHandleTest, Owners);

// Two owners of one handle would release it twice.
template <typename Owner>
constexpr bool kMoveOnly = !std::is_copy_constructible_v<Owner> && !std::is_copy_assignable_v<Owner> &&
                           std::is_nothrow_move_constructible_v<Owner>;
static_assert(kMoveOnly<qz::ui::win32::UniqueHandle<CountingTraits>>);
static_assert(kMoveOnly<OrvLib::UniqueHandle<CountingTraits>>);

TYPED_TEST(UniqueHandleTest, ReleasesItsHandleOnceWhenItGoesAndNothingWhenEmpty) {
  {
    TypeParam owner(7);
    EXPECT_TRUE(owner);
    EXPECT_EQ(owner.get(), 7);
    TypeParam none;
    EXPECT_FALSE(none);
    none.reset();
  }
  EXPECT_EQ(this->released(), std::vector<int>{7});
}

TYPED_TEST(UniqueHandleTest, MovingHandsTheHandleOnAndTheMovedFromOwnsNothing) {
  {
    TypeParam first(3);
    TypeParam second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), 3);

    TypeParam third(4);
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

TYPED_TEST(UniqueHandleTest, ResetReleasesTheHandleHeldAndTakesTheNewOne) {
  TypeParam owner(1);
  owner.reset(2);
  EXPECT_EQ(this->released(), std::vector<int>{1});
  EXPECT_EQ(owner.get(), 2);
  owner.reset();
  owner.reset();
  EXPECT_EQ(this->released(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(owner);
}

TYPED_TEST(UniqueHandleTest, ReleaseGivesTheHandleUpWithoutReleasingIt) {
  {
    TypeParam owner(5);
    EXPECT_EQ(owner.release(), 5);
    EXPECT_FALSE(owner);
  }
  EXPECT_TRUE(this->released().empty());
}

}  // namespace
