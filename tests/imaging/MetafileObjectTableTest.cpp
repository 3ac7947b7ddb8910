// The object table of a metafile's records: a create record takes the lowest free slot, and what
// that costs is counted in slots looked at, not in time.
#include <gtest/gtest.h>

#include "imaging/MetafileObjectTable.h"

namespace {

constexpr std::size_t kSlots = 65535;

TEST(MetafileObjectTableTest, CreatesTakeTheLowestFreeSlotWithoutScanning) {
  CMetafileObjectTable<int> table(kSlots);
  for (std::size_t i = 0; i < kSlots; ++i) ASSERT_TRUE(table.Add(static_cast<int>(i)));
  EXPECT_FALSE(table.Add(-1)) << "every slot is taken";
  // Filling the whole table looks at about one slot a create, not at every slot before it.
  EXPECT_LE(table.SlotsExamined(), 2 * kSlots);

  const struct {
    std::uint32_t freed;
  } holes[] = {{60000}, {7}, {30000}, {65534}};
  for (const auto& h : holes) table.Delete(h.freed);
  const std::size_t before = table.SlotsExamined();
  for (std::uint32_t want : {7u, 30000u, 60000u, 65534u}) {
    ASSERT_TRUE(table.Add(static_cast<int>(want) + 1));
    ASSERT_NE(table.Get(want), nullptr);
    EXPECT_EQ(*table.Get(want), static_cast<int>(want) + 1) << "the lowest free slot first";
  }
  EXPECT_FALSE(table.Add(-1));
  EXPECT_LE(table.SlotsExamined() - before, 8u);
}

TEST(MetafileObjectTableTest, NamedSlotsAndDeletesKeepTheFreeOnesAtHand) {
  CMetafileObjectTable<int> table(kSlots);
  // A record naming a high slot leaves those below it free for the lowest-slot creates.
  ASSERT_TRUE(table.Put(50000, 1));
  EXPECT_FALSE(table.Put(static_cast<std::uint32_t>(kSlots), 2)) << "past the table";
  ASSERT_TRUE(table.Add(3));
  EXPECT_EQ(*table.Get(0), 3);
  table.Delete(50000);
  table.Delete(50000);  // twice: still one free slot
  ASSERT_TRUE(table.Put(1, 4));
  table.Delete(1);
  const std::size_t before = table.SlotsExamined();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(table.Add(10 + i));
  EXPECT_EQ(*table.Get(1), 10);
  EXPECT_EQ(*table.Get(2), 11);
  EXPECT_EQ(table.Get(50000), nullptr);
  EXPECT_LE(table.SlotsExamined() - before, 2000u);
}

}  // namespace
