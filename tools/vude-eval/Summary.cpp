/*
 * Builds the plain-text report on an evaluated plant as one UTF-8 string, computing only totals,
 * percentages and rounding on top of the evaluation it is given. Text columns are aligned by
 * padding to display width, since byte counts would misplace Chinese text. Warnings are gathered
 * separately first, so that the report can say there are none.
 */
#include "Summary.h"

#include <cmath>
#include <cstdio>

#include "flow/NumberText.h"
#include "flow/SizeRangeLabel.h"
#include "scheme/StepTitle.h"

namespace {

std::string fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Rounds halves away from zero before formatting: 2.5 gives "3", where printf alone would
// typically give "2".
std::string whole(double v) { return fixed(std::round(v), 0); }

// Pads a text to a display width, counting CJK characters as two columns.
std::string pad(const std::string& s, int width) {
  int cols = 0;
  for (std::size_t k = 0; k < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    // The UTF-8 lead byte gives the sequence length, and three bytes or more count as two columns:
    // "3 台" takes 1 + 1 + 2 = 4, so width 6 adds two spaces.
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    cols += len >= 3 ? 2 : 1;
    k += len;
  }
  // Text that fills or exceeds its column still gets one space, keeping neighbours apart.
  return s + std::string(cols < width ? width - cols : 1, ' ');
}

}  // namespace

std::string planSummary(const vude::plant::Evaluation& e) {
  using namespace vude;
  const scheme::Scheme& S = e.S;
  std::string out;
  out += "方案：" + (S.name.empty() ? std::string(scheme::kDefaultSchemeName) : S.name) + "（" +
         (S.rock.empty() ? std::string("原料") : S.rock) + "，" + flow::numberText(S.tph) + " 吨/时）\n";

  out += "设备：共 " + std::to_string(e.n) + " 台\n";
  for (int i = 0; i < static_cast<int>(S.steps.size()); ++i) {
    const scheme::Step& st = S.steps[i];
    std::string line = "  " + pad(scheme::stepTitle(S, i), 10) + pad(st.m, 22) + pad(std::to_string(st.n) + " 台", 6);
    // Loads match steps by index; a step without one keeps its machine columns only.
    if (i < static_cast<int>(e.F.st.size())) {
      const flow::StepLoad& l = e.F.st[i];
      line += "进料 " + whole(l.all) + " 吨/时";
      if (l.cap > 0) line += "，负荷 " + whole(l.r * 100) + "%";
    }
    out += line + "\n";
  }

  // The total is rounded separately, so 10.4 and 10.4 print as 10, 10 and 21.
  out += "装机功率：设备 " + whole(e.kw) + " kW，皮带机 " + whole(e.bkw) + " kW，合计 " + whole(e.kw + e.bkw) +
         " kW\n";

  int totalL = 0;
  for (const belts::BeltSegment& b : e.R.B) totalL += b.L;
  out += "皮带机：" + std::to_string(e.R.B.size()) + " 条，总长 " + std::to_string(totalL) + " 米\n";
  for (const belts::BeltSegment& b : e.R.B)
    out += "  " + pad(b.id, 5) + pad(b.use, 10) + pad("B" + std::to_string(b.w), 7) + pad(std::to_string(b.L) + " 米", 7) +
           pad(flow::numberText(b.kw) + " kW", 9) + pad(whole(b.qq) + " 吨/时", 11) + b.ft + "\n";

  out += "钢结构：约 " + fixed(e.T.total, 1) + " 吨\n";

  out += "成品：";
  if (e.F.prods.empty()) out += "无";
  out += "\n";
  for (const flow::Product& p : e.F.prods) out += "  " + pad(flow::productLabel(p), 18) + whole(p.q) + " 吨/时\n";

  std::string warnings;
  // Both bounds matter, as the body indexes both lists.
  for (int i = 0; i < static_cast<int>(e.F.st.size()) && i < static_cast<int>(S.steps.size()); ++i)
    for (const flow::Warning& w : e.F.st[i].warn)
      warnings += std::string("  ") + (w.level == flow::WarnLevel::Bad ? "【问题】" : "【注意】") +
                  scheme::stepTitle(S, i) + " " + S.steps[i].m + "：" + w.text + "\n";
  if (e.F.bad) warnings += "  【问题】回笼料越积越多，请把筛网调大或排料口调小\n";
  out += "提示：" + std::string(warnings.empty() ? "无\n" : "\n" + warnings);
  out += "皮带机长度和钢结构重量为估算，以总图设计为准。\n";
  return out;
}
