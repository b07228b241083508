// The pointer table against std::unordered_map: the same answers after any mix
// of inserts, erases and clears, and values that keep their address while the
// table grows under them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "support/pointer_table.h"

namespace {

// Keys as a tree's nodes give them: addresses of objects side by side.
const void* KeyAt(std::size_t index) {
  static std::vector<std::uint64_t> objects(4096);
  return &objects[index % objects.size()];
}

TEST(PointerTableTest, AnswersAsAMapDoesAfterAnyMixOfChanges) {
  for (const unsigned seed : {1u, 7u, 2026u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    support::TPointerTable<int> table;
    std::unordered_map<const void*, int> expected;
    for (int step = 0; step < 40000; ++step) {
      const void* key = KeyAt(random() % 3000);
      switch (random() % 10) {
        case 0:
        case 1:
        case 2:
          EXPECT_EQ(table.Erase(key), expected.erase(key) == 1);
          break;
        default:
          table[key] = step;
          expected[key] = step;
      }
      if (step % 9973 == 9972) {
        table.Clear();
        expected.clear();
      }
      ASSERT_EQ(table.Size(), expected.size()) << step;
    }
    for (std::size_t index = 0; index < 3000; ++index) {
      const auto found = expected.find(KeyAt(index));
      const int* value = table.Find(KeyAt(index));
      ASSERT_EQ(value != nullptr, found != expected.end()) << index;
      if (value != nullptr) {
        EXPECT_EQ(*value, found->second) << index;
      }
    }
  }
}

TEST(PointerTableTest, AValueKeepsItsAddressWhileTheTableGrows) {
  support::TPointerTable<int> table;
  int& first = table[KeyAt(0)];
  first = 42;
  for (std::size_t index = 1; index < 4000; ++index) table[KeyAt(index)] = static_cast<int>(index);
  EXPECT_EQ(table.Find(KeyAt(0)), &first);
  EXPECT_EQ(first, 42);
  // An erased key's place is reused, and the new value starts afresh.
  ASSERT_TRUE(table.Erase(KeyAt(0)));
  EXPECT_EQ(table.Find(KeyAt(0)), nullptr);
  EXPECT_FALSE(table.Erase(KeyAt(0)));
  EXPECT_EQ(table[KeyAt(4095)], 0);
}

}  // namespace
