/*
 * Builds the scheme list from evaluated presets and small hand-made schemes, and compares its
 * tables and sentences with their sources. The table tests read numbers back out of the formatted
 * cells and hold them against the evaluation's totals, and the start table against the numbering's
 * order. The process texts are compared word for word, since their wording depends on outlets,
 * groups and shared belts.
 */
#include "docs/SchemeListContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "scheme/Presets.h"

namespace vude::docs {
namespace {

// The number at the start of a cell ("2,743 kW" → 2743).
double leadingNumber(const std::string& cell) {
  // Commas are skipped as thousands marks and reading stops at the first other character. A cell
  // that starts with no digit gives NaN, which equals nothing, so the comparison using it fails.
  std::string digits;
  for (char c : cell) {
    if (c == ',') continue;
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
    else break;
  }
  return digits.empty() ? NAN : std::stod(digits);
}

plant::Evaluation evaluated(int preset) { return plant::evaluatePlant(scheme::buildPreset(preset)); }

TEST(SchemeListContent, TablesAddUpToTheEvaluationsTotals) {
  for (int preset : {0, 1}) {
    const plant::Evaluation e = evaluated(preset);
    const SchemeListContent c = schemeListContent(e, control::numberEquipment(e));
    const Table& m = c.machines;
    // Guards the subtraction below: the size is unsigned, so fewer than three rows would wrap
    // round to a huge group count.
    ASSERT_GE(m.size(), 3u);
    // Groups, then the subtotal, the belt row and the steel row.
    const std::size_t groups = m.size() - 3;
    int units = 0;
    std::map<std::string, int> byModel;
    for (const auto& st : e.S.steps) byModel[st.m] += st.n;
    int modelUnits = 0;
    for (std::size_t k = 0; k < groups; ++k) {
      units += std::stoi(m[k][4]);
      // The model is the part of the cell before its line break. A model that no step has makes
      // at() throw, which fails the test.
      modelUnits += byModel.at(m[k][1].substr(0, m[k][1].find('\n')));
    }
    EXPECT_EQ(units, e.n) << preset;
    // A model split over several groups adds its full count each time, so this sum may exceed the
    // units but not fall short of them.
    EXPECT_GE(modelUnits, units) << "every group is one model";
    EXPECT_EQ(m[groups][1], "主机小计");
    // Adding a half before floor rounds ties up, as the cells do.
    EXPECT_EQ(leadingNumber(m[groups][3]), std::floor(e.kw + 0.5)) << preset;
    EXPECT_EQ(m[groups][4], std::to_string(e.n));
    double length = 0;
    for (const auto& b : e.R.B) length += b.L;
    // The cast cuts the total length down to whole metres, it does not round: 99.7 would read 99.
    EXPECT_EQ(m[groups + 1][1], "皮带机配件\n" + std::to_string(e.R.B.size()) + " 条，共 " +
                                    std::to_string(static_cast<int>(length)) + " 米");
    EXPECT_DOUBLE_EQ(leadingNumber(m[groups + 1][3]), e.bkw);
    EXPECT_EQ(leadingNumber(m[groups + 2][4]), std::floor(e.T.total + 0.5));

    ASSERT_EQ(c.belts.size(), e.R.B.size() + 1);
    EXPECT_EQ(c.belts.back()[4], std::to_string(static_cast<int>(length)) + " m");
    EXPECT_DOUBLE_EQ(leadingNumber(c.belts.back()[6]), e.bkw);
    double steel = 0;
    // Leaves out the last row, which is the total, and would run zero times on an empty table.
    for (std::size_t k = 0; k + 1 < c.steel.size(); ++k) steel += leadingNumber(c.steel[k][2]);
    // Rounding to one decimal moves a row by at most 0.05, so the allowance grows with the number
    // of rows: ten rows may differ by 0.5.
    EXPECT_NEAR(steel, e.T.total, 0.05 * (c.steel.size() - 1)) << "rows of one decimal add up to the total";
    EXPECT_EQ(c.steel.back()[0], "合计");
    EXPECT_NEAR(leadingNumber(c.steel.back()[2]), e.T.total, 0.05);

    EXPECT_EQ(c.process.size(), e.S.steps.size());
    EXPECT_EQ(c.capacity.size(), e.S.steps.size());
    EXPECT_EQ(c.products.size(), e.F.prods.size());
    // The sum is rounded once: 10.4 and 5.4 give 16, where two parts rounded first would give 15.
    EXPECT_EQ(leadingNumber(c.powerKw), std::floor(e.kw + e.bkw + 0.5));
  }
}

TEST(SchemeListContent, StartTableFollowsTheStartOrder) {
  const plant::Evaluation e = evaluated(0);
  const control::Numbering n = control::numberEquipment(e);
  const SchemeListContent c = schemeListContent(e, n);
  ASSERT_EQ(c.start.size(), n.nodes.size());
  for (std::size_t k = 0; k < c.start.size(); ++k) {
    // The order holds indexes into nodes, so row k belongs to nodes[order[k]] and not to nodes[k].
    const control::Node& node = n.nodes[n.order[k]];
    EXPECT_EQ(c.start[k][0], std::to_string(k + 1));
    EXPECT_EQ(c.start[k][1], node.no);
    EXPECT_EQ(c.start[k][5], std::to_string(node.gapS) + " 秒");
  }
  // The feeder starts last.
  EXPECT_EQ(c.start.back()[1], "M1");
}

scheme::Step step(const char* id, const char* m, std::vector<std::string> to, int n = 1) {
  scheme::Step s;
  s.id = id;
  s.m = m;
  s.n = n;
  s.to = std::move(to);
  return s;
}

TEST(ProcessText, ScreensNameEachOutletsSizeRange) {
  scheme::Scheme s;
  scheme::Step sc = step("s", "2CSQ-3072", {"c", "P", "t"}, 2);
  // Two decks make three outlets, listed from the top: above 31.5 mm, between the two meshes, and
  // below 20 mm.
  sc.mesh = {31.5, 20};
  s.steps = {sc, step("c", "QMV-675", {"s"}), step("t", "2CSQ-3072", {"P", "P"})};
  EXPECT_EQ(processText(s, 0),
            "2 台 2CSQ-3072，筛网 31.5、20 mm。31.5 mm 以上去 QMV-675，20–31.5 mm出成品，20 mm 以下去 2CSQ-3072。");

  // Outlets joined into the last one: it carries everything under the deck
  // where the joined run starts.
  scheme::Step fine = step("f", "3CSQ-1854", {"g", "P", "+", "w"});
  // The "+" stands for 3–5 mm and joins that stream to the one under 3 mm, so the last outlet
  // takes everything under 5 mm.
  fine.mesh = {10, 5, 3};
  s.steps = {fine, step("g", "GRQ100 Max", {"f"}), step("w", "WSQ-915", {"P"})};
  EXPECT_EQ(processText(s, 0), "1 台 3CSQ-1854，筛网 10、5、3 mm。10 mm 以上去 GRQ100 Max，5–10 mm出成品，5 mm 以下去 WSQ-915。");

  // A joined run inside the decks: the outlet below it spans the run.
  scheme::Step mid = step("f", "3CSQ-1854", {"+", "g", "P", "P"});
  // Here the "+" stands for the stream above 10 mm, which joins 5–10 mm, so the next machine gets
  // everything above 5 mm.
  mid.mesh = {10, 5, 3};
  s.steps = {mid, step("g", "GRQ100 Max", {"P"})};
  EXPECT_EQ(processText(s, 0), "1 台 3CSQ-1854，筛网 10、5、3 mm。5 mm 以上去 GRQ100 Max，3–5 mm出成品，3 mm 以下出成品。");
}

TEST(ProcessText, MachinesNameSettingDestinationAndSharing) {
  scheme::Scheme s;
  scheme::Step cone = step("c", "CKRB-1321II", {"s"});
  cone.css = 18;
  scheme::Step member = step("d", "QMV-675", {"s"});
  member.css = 16.5;
  member.par = "c";
  scheme::Step fed = step("e", "QMC-675", {"s"});
  fed.par = "c";
  // With sep set, the machine shares the bin but not the discharge belt, so its own text names
  // just the bin and the head's text leaves it out.
  fed.sep = true;
  scheme::Step sand = step("v", "KLZ-1100", {"P"});
  sand.css = 5;
  s.steps = {cone, member, fed, sand, step("s", "3CSQ-1854", {"P", "P", "P", "P"})};
  struct Row {
    int i;
    const char* text;
  } rows[] = {
      // The head names its full member, not the one that only shares its feed.
      {0, "1 台 CKRB-1321II，排料口约 18 mm，出料去 3CSQ-1854。和 QMV-675 共用出料皮带。"},
      {1, "1 台 QMV-675，排料口约 16.5 mm，出料去 3CSQ-1854。和 CKRB-1321II 共用料仓和出料皮带。"},
      {2, "1 台 QMC-675，出料去 3CSQ-1854。和 CKRB-1321II 共用料仓。"},
      {3, "1 台 KLZ-1100，出料到料堆。"},  // no setting word for a sand maker
  };
  for (const Row& r : rows) EXPECT_EQ(processText(s, r.i), r.text) << r.i;

  // Two ungrouped machines discharging onto one belt into the screen.
  scheme::Step a = step("a", "JKQ-1200×1500II", {"s"});
  // The same target id in sh on all three machines marks their outlets as one belt, without any
  // group.
  a.sh = {"s"};
  scheme::Step b = step("b", "IMV-1315V", {"s"});
  b.sh = {"s"};
  scheme::Step c2 = step("c", "IMV-1315V", {"s"});
  c2.sh = {"s"};
  c2.css = 40;
  s.steps = {a, b, c2, step("s", "3CSQ-1854", {"P", "P", "P", "P"})};
  // Both partners are the same model, which is named once.
  EXPECT_EQ(processText(s, 0), "1 台 JKQ-1200×1500II，出料去 3CSQ-1854。和 IMV-1315V 共用出料皮带。");
  // This machine states its css as a product size, where the cones above state a discharge
  // opening.
  EXPECT_EQ(processText(s, 2), "1 台 IMV-1315V，出料粒度约 40 mm，出料去 3CSQ-1854。和 JKQ-1200×1500II、IMV-1315V 共用出料皮带。");
}

TEST(SchemeListContent, TitleAndMachineGroups) {
  plant::Evaluation e = evaluated(0);
  struct Row {
    const char *name, *title;
  } rows[] = {{"一期方案", "一期方案清单"}, {"花岗岩线", "花岗岩线方案清单"}, {"", "破碎筛分生产线方案清单"}};
  // The last row has an empty name, for which a general title stands in.
  for (const Row& r : rows) {
    e.S.name = r.name;
    EXPECT_EQ(schemeListContent(e, control::numberEquipment(e)).title, r.title);
  }
}

}  // namespace
}  // namespace vude::docs
