/*
 * Checks how a text of capacities is paired with a ladder of settings, starting at a given index.
 * A lone number serves as both low and high, and a text that breaks the format or outruns the
 * ladder throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "catalog/CapacityText.h"

using namespace vude::catalog;

TEST(CapacityText, TokensFollowTheLadderFromTheStart) {
  const auto t = parseCapacityText(kCoarseConeLadder, 1, "240.75 256-320 346");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], (CapacityRow{29, 240.75, 240.75}));
  EXPECT_EQ(t[1], (CapacityRow{32, 256, 320}));
  EXPECT_EQ(t[2], (CapacityRow{35, 346, 346}));
}

TEST(CapacityText, MalformedTextsAreRefused) {
  const char* bad[] = {"", "100  125", "100-", "-100", "1a0", "100 125 "};
  for (const char* text : bad)
    EXPECT_THROW(parseCapacityText(kFineConeLadder, 0, text), std::invalid_argument) << '"' << text << '"';
  // One token more than the ladder has settings left.
  EXPECT_THROW(parseCapacityText(kMultiCylinderLadder, 8, "1 2 3"), std::invalid_argument);
  // From index 8 two tokens fit and three do not, so this ladder has exactly ten settings.
  const auto last = parseCapacityText(kMultiCylinderLadder, 8, "1 2");
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].low, 1);
  EXPECT_EQ(last[1].high, 2);
  EXPECT_LT(last[0].settingMm, last[1].settingMm) << "the rows follow the ladder's settings";
  EXPECT_EQ(ladderIndex(kFineConeLadder, 19), 5u);
  // Only settings on the ladder are found; 20 is not rounded to 19.
  EXPECT_THROW(ladderIndex(kFineConeLadder, 20), std::invalid_argument);
}
