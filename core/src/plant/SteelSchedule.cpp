/*
 * Estimates the structural steel of a plant in tonnes, as named rows and a total. steelSchedule
 * first weighs the belts through beltSteelKg, then walks the steps beside their layout geometry
 * and picks a formula by shape. RowNames keeps the row names apart. Masses are worked out in kg
 * from section lengths and plate areas and divided by 1000 for the rows, except where a formula
 * gives tonnes directly.
 */
#include "plant/SteelSchedule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "belts/BeltSizing.h"
#include "scheme/StepTitle.h"

namespace vude::plant {
namespace {

// Section masses [kg/m].
constexpr double kColumnKgM = 94;
constexpr double kBeamKgM = 88.2;
constexpr double kEdgeBeamKgM = 65.4;
constexpr double kJoistKgM = 36.4;
constexpr double kHeavyLegKgM = 49.9;  // legs of belts 1200 mm and wider
constexpr double kLightLegKgM = 31.1;  // legs of narrower belts; bin ring beams
constexpr double kSteelKgPerM2mm = 7.85;

constexpr double kWalkwayKgM = 45;     // walkway term of belts longer than this:
constexpr double kWalkwayFromM = 18;

// 1 m² of 10 mm plate gives 78.5 kg.
double plateKg(double areaM2, double thicknessMm) { return areaM2 * thicknessMm * kSteelKgPerM2mm; }

// The small nudge away from zero makes exact ties round outwards: 0.25 would print as 0.2, but
// prints as 0.3 with it.
std::string oneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v + (v >= 0 ? 1e-9 : -1e-9));
  return buf;
}

// Names the rows of each step by the step's process name and its model
// ("一次筛分 2CSQ-3072 筛架及走台"), so that the rows of two steps with the same
// model tell apart; a name that still repeats gets its step number.
class RowNames {
 public:
  // Keeps a reference to the scheme, so the scheme must outlive this object; the titles are held
  // by value.
  explicit RowNames(const scheme::Scheme& s) : s_(s), titles_(scheme::stepTitles(s)) {}
  std::string operator()(int i, const std::string& part) {
    const std::string& model = s_.steps[i].m;
    const std::string& title = titles_[i];
    // A bin's model often begins with its process name ("中间料仓 60 方").
    const bool said = title.empty() || model.rfind(title, 0) == 0;
    std::string name = (said ? "" : title + " ") + model + " " + part;
    // Names are compared with those already handed out, so the first user keeps the plain name and
    // a later duplicate gets its one-based step number. Call order therefore affects the result.
    if (std::find(taken_.begin(), taken_.end(), name) != taken_.end()) name += "（第 " + std::to_string(i + 1) + " 步）";
    taken_.push_back(name);
    return name;
  }

 private:
  const scheme::Scheme& s_;
  std::vector<std::string> titles_;
  std::vector<std::string> taken_;
};

}  // namespace

// Mass in kg: a rate per metre times the length, a fixed part for the belt width, and the
// supports. The factor 1.1 applies to the rate only.
double beltSteelKg(const belts::BeltSegment& b) {
  const belts::BeltWidthRow& row = belts::beltWidthRow(b.w);
  const double r = b.w / 1000.0 + 0.35;  // frame width
  const double perM = (4 * row.frameKgM + 2 * (0.9 + 1.75) / 1.5 * 3.77 +
                       (2 * r + std::sqrt(r * r + 1.5 * 1.5)) / 1.5 * 5.72 +
                       (b.L > kWalkwayFromM ? kWalkwayKgM : 0)) *
                      1.1;
  double kg = perM * b.L + row.fixedKg;
  const int c = belts::supportCount(b.L);
  const double g = b.w >= 1200 ? kHeavyLegKgM : kLightLegKgM;
  for (int u = 0; u < c; ++u) {
    // Supports spread evenly from 25% to 90% of the belt: three stand at 0.25, 0.575 and 0.9. A
    // single one takes the middle, 0.575, which also avoids dividing by zero.
    const double along = c == 1 ? 0.575 : 0.25 + 0.65 * u / (c - 1);
    const double height = b.a.y + (b.b.y - b.a.y) * along;
    // Legs end 1 m below the belt line and count as at least 0.5 m, so low belts never get
    // negative steel.
    const double h = std::max(0.5, height - 1);
    kg += 2 * h * g + 17 * h + 2 * r * g * 0.8 + 64;
  }
  return kg;
}

// Writes each segment's steel in tonnes back into B, so the caller's belts change as well as the
// returned record.
SteelRecord steelSchedule(const scheme::Scheme& s, const layout::Layout& y, std::vector<belts::BeltSegment>& B) {
  SteelRecord T;
  double beltT = 0;
  for (belts::BeltSegment& b : B) {
    b.steel = beltSteelKg(b) / 1000;
    beltT += b.steel;
  }
  T.rows.push_back({"皮带机架、支腿、走台", std::to_string(B.size()) + " 条", beltT});

  RowNames named(s);
  // Steps and geometry are paired by index; the shorter list sets the limit.
  const int n = static_cast<int>(std::min(s.steps.size(), y.geo.size()));
  for (int i = 0; i < n; ++i) {
    const layout::Geo& g = y.geo[i];
    const int units = g.n;
    switch (g.shape) {
      case layout::Shape::Feeder:
        // Already in tonnes and growing with the square of fk: 0.5 gives 5.5 t.
        T.rows.push_back({named(i, "原料仓及支架"), "", 22 * g.fk * g.fk});
        break;
      case layout::Shape::Bin: {
        const double h = g.yt - g.ym;
        // Four walls plus 1.5 times the plan area. A bin 4 × 4 m and 5 m high gives 80 + 24 = 104
        // m².
        const double A = 2 * (g.lx + g.lz) * h + g.lx * g.lz * 1.5;
        const double kg = plateKg(A, 11) * 1.35 + 4 * g.ym * kColumnKgM * 1.5 + 4 * (g.lx + g.lz) * kJoistKgM + 600;
        T.rows.push_back({named(i, "仓体及支架"),
                          oneDecimal(g.lx) + " × " + oneDecimal(g.lz) + " × " + oneDecimal(h) + " m", kg / 1000});
        break;
      }
      case layout::Shape::Station: {
        // Four columns for one unit and two more for each further unit, so three units take eight.
        const double C = (4 + 2 * (units - 1)) * g.yp * kColumnKgM;
        // Joists are counted at 1.2 m spacing, rounded up: a 5 m width takes five, each as long as
        // the depth.
        const double kg = (C + (2 * g.w + (2 + units) * g.d) * kBeamKgM + 2 * g.w * kEdgeBeamKgM +
                           std::ceil(g.w / 1.2) * g.d * kJoistKgM + g.w * g.d * 49.5 + 2 * (g.w + g.d) * 13 +
                           g.yp * 120 + 300) *
                          1.08;
        T.rows.push_back({named(i, "设备平台"),
                          oneDecimal(g.w) + " × " + oneDecimal(g.d) + " m，高 " + oneDecimal(g.yp) + " m", kg / 1000});
        if (!g.nobin) {
          const bool sharedBin = g.common.has_value();
          // A shared bin takes its length from common, but its depth and height still come from
          // this station.
          const double b = sharedBin ? g.common->lx : g.lx;
          const double A = 2 * (b + g.lz) * 1.4 + b * g.lz * 1.35;
          const double binKg = plateKg(A, 11) * 1.25 + plateKg(b * g.lz * 1.35 + b, 13) +
                               2 * (b + g.lz) * (kEdgeBeamKgM + kLightLegKgM) + 4 * g.yb * kColumnKgM +
                               (b + g.lz) * 40 + 4 * g.yb * 16 * 1.3;
          T.rows.push_back({named(i, std::string(sharedBin ? "共用" : "缓冲") + "料仓及支架"),
                            oneDecimal(b) + " × " + oneDecimal(g.lz) + " m", binKg / 1000});
        }
        break;
      }
      case layout::Shape::Screen: {
        if (g.kind != catalog::Kind::screen) break;  // a wheeled screening station stands on its own chassis
        const double spread = 2 * g.half;
        const double frame = (4 * g.yF * 0.75 * kColumnKgM + 2 * (g.l * 0.9) * kBeamKgM + 2 * spread * kBeamKgM +
                              g.l * 2 * 70 + g.yF * 110 + 500) *
                             1.08;
        const double A = (g.l + 1.6) * g.yF * 0.55 + spread * g.yF * 0.55;
        const double hoppers = plateKg(A, 9) * 1.3 + plateKg(0.6 * A, 8) +
                               units * (plateKg(2.6 * g.W + 5, 10) * 1.25 + plateKg(2.6 * g.W, 12));
        const int k = static_cast<int>(g.gr.size());
        // One chute per entry of gr and unit: four entries and two units make eight.
        const double chutes = k * units * (plateKg(4 * g.W + 8, 9) * 1.25 + plateKg(2.2 * g.W, 11));
        T.rows.push_back({named(i, "筛架及走台"),
                          std::to_string(units) + " 台，高约 " + std::to_string(std::lround(g.yF)) + " m",
                          frame / 1000});
        T.rows.push_back({named(i, "分料斗、筛下料斗"), "", hoppers / 1000});
        T.rows.push_back({named(i, "出料溜槽"), std::to_string(k * units) + " 个", chutes / 1000});
        break;
      }
      case layout::Shape::Washer:
        T.rows.push_back({named(i, "支架"), std::to_string(units) + " 台", 2.2 * units});
        break;
      default:  // the primary crusher stands in its feeder's structure; mobile plants need none
        break;
    }
  }
  // Summed last, so the belt row and all step rows are included.
  for (const SteelRow& r : T.rows) T.total += r.t;
  return T;
}

}  // namespace vude::plant
