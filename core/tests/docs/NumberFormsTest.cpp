/*
 * Runs one table of values through four number formatters, so each row shows how the same value
 * reads in every form, and ends with three percentages.
 */
#include "docs/NumberForms.h"

#include <gtest/gtest.h>

namespace vude::docs {
namespace {

TEST(NumberForms, TiesRoundHalfUpInEveryForm) {
  struct Case {
    double v;
    // The last two forms differ where the tenth is zero: 3.04 gives "3.0" as decimal but "3" as
    // tenth.
    const char *grouped, *whole, *decimal, *tenth;
  } cases[] = {
      {1234.5, "1,235", "1235", "1234.5", "1234.5"},
      {120.5, "121", "121", "120.5", "120.5"},
      {0.49, "0", "0", "0.5", "0.5"},
      {3.04, "3", "3", "3.0", "3"},
      {3, "3", "3", "3.0", "3"},
      {0, "0", "0", "0.0", "0"},
      {0.25, "0", "0", "0.3", "0.3"},
      {18.54, "19", "19", "18.5", "18.5"},
      {37.25, "37", "37", "37.3", "37.3"},
      {2.675, "3", "3", "2.7", "2.7"},
      {1000000, "1,000,000", "1000000", "1000000.0", "1000000"},
      {999.5, "1,000", "1000", "999.5", "999.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatInt(c.v), c.grouped) << c.v;
    EXPECT_EQ(wholeText(c.v), c.whole) << c.v;
    EXPECT_EQ(oneDecimal(c.v), c.decimal) << c.v;
    EXPECT_EQ(tenthText(c.v), c.tenth) << c.v;
  }
  // 92.5 percent goes up to 93, and a share above one is not capped.
  EXPECT_EQ(percentText(0.925), "93%");
  EXPECT_EQ(percentText(1.02), "102%");
  EXPECT_EQ(percentText(0.004), "0%");
}

}  // namespace
}  // namespace vude::docs
