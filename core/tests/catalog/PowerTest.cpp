#include <gtest/gtest.h>

#include "catalog/Power.h"

using vude::catalog::powerKw;

TEST(PowerKw, ReadsFirstAlternativeUpperEndAndMotorCount) {
  struct Case {
    const char* text;
    double kw;
  };
  const Case cases[] = {
      {"2×220", 440},
      {"11/15", 11},
      {"5.5-18.5", 18.5},
      {"2×37/2×45", 74},
      {"2×1.5/2×2.2/2×3", 3},
      {"", 0},
      {"250", 250},
      {"4-11", 11},
      {"2×0.75", 1.5},
      {" 30 ", 30},      // blanks around a figure are harmless
      {"abc", 0},        // not a number
      {"2×", 0},         // a missing factor is zero
      {"0", 0},
      {"2x220", 0},      // the letter x is not a multiplication sign
      {"45-", 0},        // a range without its upper end
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(powerKw(c.text), c.kw) << '"' << c.text << '"';
}
