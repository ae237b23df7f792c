/*
 * Evaluates small schemes and checks the CSV text written from them. An empty scheme is compared
 * byte for byte, which fixes the frame of the file: byte order mark, header rows, blank rows
 * between the sections and totals. A line of three machines is then split into rows, whose
 * positions are worked out from the number of belts and steel rows in the evaluation.
 */
#include "docs/SchemeCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vude::docs {
namespace {

// Splits at CRLF, so a bare line feed would stay inside a row. The piece after the last separator
// is returned too, so text that ended in CRLF would give an extra empty row.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at, end - at));
    if (end == std::string::npos) return out;
    at = end + 2;
  }
}

TEST(SchemeCsv, EmptySchemeWithQuotesInItsNameAndNoRock) {
  scheme::Scheme s;
  s.name = "他说\"好\"";
  s.rock = "";
  s.tph = 200;
  s.top = 600;
  const std::string csv = writeSchemeCsv(plant::evaluatePlant(s));
  // Quotes inside a cell are doubled, an empty rock still gets its quoted cell, and without any
  // belt the steel section keeps a row with zero.
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF\"他说\"\"好\"\"\",\"\",\"200 t/h\"\r\n"
            "\r\n"
            "\"序号\",\"型号\",\"名称\",\"用途\",\"功率kW\",\"台数\"\r\n"
            "\r\n"
            "\"皮带\",\"用途\",\"起止\",\"带宽\",\"长度m\",\"负荷t/h\",\"功率kW\"\r\n"
            "\r\n"
            "\"钢结构\",\"规格\",\"重量吨\"\r\n"
            "\"皮带机架、支腿、走台\",\"0 条\",\"0.0\"\r\n"
            "\"合计\",\"\",\"0.0\"");
}

scheme::Step step(const char* id, const char* m, std::vector<std::string> to) {
  scheme::Step s;
  s.id = id;
  s.m = m;
  s.to = std::move(to);
  return s;
}

TEST(SchemeCsv, StepsBeltsAndSteelOfASmallLine) {
  scheme::Scheme s;
  s.name = "小线";
  s.rock = "石灰石";
  s.tph = 120.5;
  s.top = 300;
  scheme::Step screen = step("c", "3CSQ-2460", {"P", "P", "P"});
  screen.mesh = {20, 10};
  s.steps = {step("a", "VFT-1003", {"b"}), step("b", "JKQ-1200×1500II", {"c"}), screen};
  const plant::Evaluation e = plant::evaluatePlant(s);
  const std::string csv = writeSchemeCsv(e);
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_EQ(csv.back(), '"') << "nothing after the last cell";
  const auto rows = lines(csv.substr(3));
  const std::size_t belts = e.R.B.size(), steel = e.T.rows.size();
  // In order: title, blank and header; three steps; blank and belt header; the belts; blank and
  // steel header; the steel rows; the total. The first belt is therefore row 8.
  ASSERT_EQ(rows.size(), 3 + 3 + 2 + belts + 2 + steel + 1);
  EXPECT_EQ(rows[0], "\"小线\",\"石灰石\",\"120.5 t/h\"");
  EXPECT_EQ(rows[3], "\"1\",\"VFT-1003\",\"振动喂料机\",\"给料\",\"2×1.5\",\"1\"");
  EXPECT_EQ(rows[4], "\"2\",\"JKQ-1200×1500II\",\"颚式破碎机\",\"粗碎\",\"220\",\"1\"");
  EXPECT_EQ(rows[5], "\"3\",\"3CSQ-2460\",\"圆振动筛\",\"筛分\",\"37\",\"1\"");
  EXPECT_EQ(rows[6], "");
  // The whole feed crosses the jaw's belt: 120.5 t/h is written 121.
  EXPECT_EQ(rows[8].substr(0, rows[8].find(",\"800\"")), "\"1#\",\"主皮带\",\"JKQ-1200×1500II → 3CSQ-2460\"");
  EXPECT_NE(rows[8].find(",\"121\","), std::string::npos) << rows[8];
  EXPECT_EQ(rows[8 + belts], "");
  EXPECT_EQ(rows[9 + belts], "\"钢结构\",\"规格\",\"重量吨\"");
  EXPECT_EQ(rows.back().rfind("\"合计\",\"\",\"", 0), 0u) << rows.back();
}

}  // namespace
}  // namespace vude::docs
