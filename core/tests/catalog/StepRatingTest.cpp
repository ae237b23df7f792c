#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "catalog/Catalog.h"

using namespace vude::catalog;

namespace {

const Catalog& builtins() {
  static const Catalog c = Catalog::withBuiltins();
  return c;
}

const Record& model(const std::string& m) {
  const Record* r = builtins().lookupModel(m);
  if (!r) throw std::runtime_error("missing model " + m);
  return *r;
}

}  // namespace

TEST(CapacityAt, PerUnitCapacityByConfiguration) {
  struct Case {
    const char* m;
    StepSetting s;
    double low;
    double high;
  };
  const Case cases[] = {
      // Jaw: rated range spread over the setting range, exponent 0.6.
      {"JKQ-1200×1500II", {190, 0, 0}, 372.4, 532.0},
      {"JKQ-1200×1500II", {180, 0, 0}, 349.5, 499.3},
      // At or below the smallest setting the low rating, at or above the
      // largest the high rating, each with a low end of 70 %.
      {"JKQ-1200×1500II", {150, 0, 0}, 0.7 * 326, 326},
      {"JKQ-1200×1500II", {100, 0, 0}, 0.7 * 326, 326},
      {"JKQ-1200×1500II", {350, 0, 0}, 0.7 * 867, 867},
      {"JKQ-1200×1500II", {500, 0, 0}, 0.7 * 867, 867},
      // No setting yet: the smallest one.
      {"JKQ-1200×1500II", {std::nullopt, 0, 0}, 0.7 * 326, 326},
      // Chamber cone: the chamber's table, interpolated.
      {"QMV-560", {19, 4, 0}, 157, 288},
      {"QMV-560", {20.5, 4, 0}, 162.5, 298},
      {"QMV-560", {5, 4, 0}, 117, 117},    // below the table: first row
      {"QMV-560", {80, 4, 0}, 203, 272},   // above: last row
      {"QMV-560", {6, 6, 0}, 100, 100},
      {"QMV-560", {7, 6, 0}, 112.5, 112.5},
      {"QMC-675", {38, 1, 0}, 340, 340},
      {"MCT400", {45, 0, 0}, 410, 560},
      // A chamber index past the list reads the last chamber.
      {"QMV-560", {8, 99, 0}, 125, 125},
      // VSI: the motor option's capacity.
      {"KLZ-1100", {std::nullopt, 0, 0}, 260, 400},
      {"KLZ-1100", {std::nullopt, 0, 1}, 290, 470},
      {"KLZ-1100", {std::nullopt, 0, 7}, 290, 470},
      // Impact crushers and the impact mobile station ignore their setting.
      {"IMV-1320V", {25, 0, 0}, 290, 340},
      {"IMV-1320V", {75, 0, 0}, 290, 340},
      {"MJQ1315I", {40, 0, 0}, 100, 200},
      // Jaw mobile station follows its setting like a jaw.
      {"MJQ710J", {210, 0, 0}, 0.7 * 305, 305},
      // Everything else: the rated range.
      {"RGV-380×95II", {}, 96, 160},
      {"中间料仓 60 方", {}, 0, 670},
      {"3CSQ-2460", {}, 450, 650},
      {"WSQ-915", {}, 0, 100},
      {"GRQ100 Max", {}, 100, 150},
  };
  // Figures to the first decimal.
  for (const auto& c : cases) {
    const Range r = capacityAt(model(c.m), c.s);
    EXPECT_NEAR(r.lo, c.low, 0.05) << c.m << " css=" << c.s.css.value_or(-1) << " ch=" << c.s.ch;
    EXPECT_NEAR(r.hi, c.high, 0.05) << c.m << " css=" << c.s.css.value_or(-1) << " ch=" << c.s.ch;
  }
}

TEST(CapacityAt, RisesWithTheSettingForEveryJawAndSingleRangeCone) {
  for (const Record* r : builtins().allModels()) {
    if (!r->c || !r->ch.empty() || r->kind == Kind::impact || r->inner == "impact") continue;
    double last = -1;
    for (int i = 0; i <= 10; ++i) {
      const double css = r->c->lo + (r->c->hi - r->c->lo) * i / 10.0;
      const Range q = capacityAt(*r, {css, 0, 0});
      EXPECT_GE(q.hi, last) << r->m;
      EXPECT_LE(q.lo, q.hi) << r->m;
      last = q.hi;
    }
  }
}

TEST(StepRating, SettingRangeAndLargestFeed) {
  struct Case {
    const char* m;
    int ch;
    std::optional<Range> range;
    std::optional<double> feed;
  };
  const Case cases[] = {
      {"QMV-560", 4, Range{10, 32}, 87},
      {"QMV-675", 4, Range{16, 38}, 140},
      {"QMC-675", 1, Range{38, 70}, 500},
      {"MCT300", 0, Range{10, 45}, 240},
      {"JKQ-1200×1500II", 0, Range{150, 350}, 1000},
      {"IMV-1320V", 0, Range{25, 75}, 400},  // product size range
      {"GRQ300 Max", 0, std::nullopt, 50},   // HPGR: always 50 mm
      {"中间料仓 30 方", 0, std::nullopt, std::nullopt},
      {"KLZ-1200F", 0, std::nullopt, 28},
      {"CSQ-1545", 0, std::nullopt, 400},
  };
  for (const auto& c : cases) {
    const Record& r = model(c.m);
    EXPECT_EQ(settingRange(r, {std::nullopt, c.ch, 0}), c.range) << c.m;
    EXPECT_EQ(maxFeedOf(r, {std::nullopt, c.ch, 0}), c.feed) << c.m;
  }
}

TEST(StepRating, PowerTextThatCounts) {
  struct Case {
    const char* m;
    int po;
    const char* text;
    double kw;
  };
  const Case cases[] = {
      {"RGV-380×95II", 0, "11", 11},
      {"AKQ100-L", 0, "18.5", 18.5},
      {"AZQ240-L", 0, "2×37", 74},
      {"VFT-1303", 0, "2×1.5", 3},
      {"JKQ-1200×1500II", 0, "220", 220},
      {"KLZ-1100", 0, "2×220", 440},
      {"KLZ-1100", 1, "2×250", 500},
      {"MSQ6516-3", 0, "", 0},  // no power given: adds nothing
  };
  for (const auto& c : cases) {
    const std::string text = stepPowerText(model(c.m), {std::nullopt, 0, c.po});
    EXPECT_EQ(text, c.text) << c.m;
    EXPECT_DOUBLE_EQ(powerKw(text), c.kw) << c.m;
  }
}

TEST(StepRating, NameOverloadKnowsNothingOfUnknownModels) {
  EXPECT_FALSE(capacityAt("QMV-999", {}).has_value());
  ASSERT_TRUE(capacityAt("JKQ-1200×1500II", {190, 0, 0}).has_value());
  EXPECT_NEAR(capacityAt("JKQ-1200×1500II", {190, 0, 0})->hi, 531.98, 0.01);
}
