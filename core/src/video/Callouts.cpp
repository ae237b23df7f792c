// Labels pinned into the picture while a segment talks about a machine, its
// feed belt or its piles; and when each machine's shell is cut open.
#include <cmath>

#include "catalog/Catalog.h"
#include "flow/NumberText.h"
#include "flow/SizeRangeLabel.h"
#include "layout/Turn.h"
#include "video/VideoScript.h"

namespace vude::video {
namespace {

// When labels show, in seconds from their segment's start (+) or end (−).
struct Window {
  // For a segment from 10 s to 16 s, kFeederLabel shows from 10.5 to 14.5 and kCrusherLabel from
  // 11.1 to 16.3, past the segment's end.
  double fromStart;  // after t0
  double toEnd;      // after t1 (negative: before it)
};
constexpr Window kFeederLabel{0.5, -1.5}, kCrusherLabel{1.1, 0.3}, kMachineLabel{1.8, 0.05};
// With both ends tied to t0, the belt label stays 1.7 s however long the segment is.
constexpr double kBeltLabelFromS = 0.4, kBeltLabelToS = 2.1;    // after t0, both
// The third pile's label appears 1 + 2 × 0.35 = 1.7 s after t0.
constexpr double kPileLabelFromS = 1, kPileLabelStepS = 0.35;   // one pile after another
// Cut-away windows: a primary crusher opens towards its segment's end.
constexpr double kPrimaryCutFromEndS = -1.8, kPrimaryCutToEndS = 0.8;  // both after t1
constexpr Window kStepCut{1.9, 0.55};

// Where labels are pinned [m].
constexpr double kBeltAlong = 0.62, kBeltAbove = 0.8;             // share of the belt, above it
constexpr double kFeederBack = 4, kFeederAbove = 1.2, kFeederAside = 1;  // × the feeder's size factor, except aside
constexpr double kCrusherAlong = 0.3, kCrusherAbove = 0.6;
constexpr double kRowPast = 1.3, kRowHeight = 0.8, kRowAside = 1;  // past the last unit (× size), × machine height
constexpr double kScreenAlong = 0.62, kScreenSlope = 0.34, kScreenAbove = 1.2;
constexpr double kWasherHeight = 3.9, kOtherHeight = 4.6, kOtherAside = 1;
constexpr double kPileAbove = 0.4;

// Settings ch and po missing from the step are passed as 0. An unknown model gives an empty text,
// which callers must not join with a unit.
std::string powerText(const scheme::Step& st) {
  const catalog::Record* r = catalog::lookupModel(st.m);
  if (!r) return "";
  catalog::StepSetting set;
  set.css = st.css;
  set.ch = st.ch.value_or(0);
  set.po = st.po.value_or(0);
  return catalog::stepPowerText(*r, set);
}

// "2×37" reads "2 × 37" on screen.
std::string spacedTimes(std::string t) {
  static const std::string kTimes = "×";
  // Only the first sign is replaced, and its length comes from kTimes because × takes more than
  // one byte in UTF-8.
  if (size_t p = t.find(kTimes); p != std::string::npos) t.replace(p, kTimes.size(), " × ");
  return t;
}

// One machine with "2×37" reads "2 × 37 kW"; three of them read "3 × （2 × 37 kW）", the brackets
// keeping the unit count apart from the motor count. Two machines with "250" read "2 × 250 kW".
std::string machinePower(const scheme::Step& st) {
  const std::string T = powerText(st);
  if (T.empty()) return "";
  const std::string shown = spacedTimes(T);
  if (st.n <= 1) return shown + " kW";
  const bool times = T.find("×") != std::string::npos;
  return std::to_string(st.n) + " × " + (times ? "（" + shown + " kW）" : shown + " kW");
}

// Leaves the text unspaced, unlike machinePower, and avoids a lone unit when there is no power
// text.
std::string kwText(const std::string& T) { return T.empty() ? "" : T + " kW"; }

// Turns a point from the machine's own axes by its rot, then shifts it to the machine's place in
// the plan. The height y passes through unchanged.
Vec3 world(const plant::Evaluation& e, int i, double lx, double y, double lz) {
  const layout::Plan p = layout::turnPoint(e.Y.geo[i].rot, {lx, lz});
  return {e.Y.P[i].x + p.x, y, e.Y.P[i].z + p.z};
}

// Labels the feeder, step 0, together with the crusher g.i. Both positions are measured from the
// crusher's place and geometry, so the feeder label does not follow the feeder's own plan
// position.
void primaryCallouts(const plant::Evaluation& e, const Segment& g, std::vector<Callout>& out) {
  const layout::Geo& geo = e.Y.geo[g.i];
  const double x = e.Y.P[g.i].x, z = e.Y.P[g.i].z, mh = geo.E[layout::FHeight];
  const scheme::Step& feeder = e.S.steps[0];
  const scheme::Step& crusher = e.S.steps[g.i];
  out.push_back({{x - kFeederBack * geo.fk, geo.yj + mh + kFeederAbove * geo.fk, z + kFeederAside}, feeder.m,
                 kwText(powerText(feeder)), CalloutColor::None, g.t0 + kFeederLabel.fromStart, g.t1 + kFeederLabel.toEnd});
  out.push_back({{x + kCrusherAlong, geo.yj + mh + kCrusherAbove, z}, crusher.m, kwText(powerText(crusher)),
                 CalloutColor::None, g.t0 + kCrusherLabel.fromStart, g.t1 + kCrusherLabel.toEnd});
}

void stepCallouts(const plant::Evaluation& e, const Segment& g, std::vector<Callout>& out) {
  const int i = g.i;
  for (const belts::BeltSegment& b : e.R.B) {
    // Takes the first belt segment that leads to this step, is marked last and has no jn; the
    // break below keeps it to one belt label per machine.
    if (b.t != i || !b.last || b.jn) continue;
    // For a belt rising from 1 m to 5 m the label sits at 1 + 4 × 0.62 + 0.8 = 4.28 m.
    const Vec3 at{b.a.x + (b.b.x - b.a.x) * kBeltAlong, b.a.y + (b.b.y - b.a.y) * kBeltAlong + kBeltAbove,
                  b.a.z + (b.b.z - b.a.z) * kBeltAlong};
    out.push_back({at, b.id + " " + b.use,
                   "B" + std::to_string(b.w) + " × " + std::to_string(b.L) + " m，" + flow::numberText(b.kw) + " kW",
                   b.kind == belts::BeltKind::Ret ? CalloutColor::Ret : CalloutColor::Main, g.t0 + kBeltLabelFromS,
                   g.t0 + kBeltLabelToS});
    break;
  }
  const scheme::Step& st = e.S.steps[i];
  const layout::Geo& geo = e.Y.geo[i];
  Vec3 at;
  std::string sub;
  if (geo.shape == layout::Shape::Station) {
    // An empty unit list counts as a single unit at 0, so back() is not called on an empty vector.
    const double last = geo.us.empty() ? 0 : geo.us.back();
    at = world(e, i, last + kRowPast * geo.k, geo.yp + kRowHeight * geo.E[layout::FHeight], kRowAside);
  } else if (geo.shape == layout::Shape::Screen) {
    // The label follows the falling deck: on a 10 m screen it sits 6.2 m along, where the height
    // has dropped by 6.2 × 0.34, about 2.1 m, before 1.2 m is added.
    const double along = kScreenAlong * geo.l;
    at = world(e, i, along, geo.yF - kScreenSlope * along + kScreenAbove, geo.zm + geo.W / 2);
  } else {
    // These shapes skip world(), so the sideways offset stays on the plan's z axis whichever way
    // the machine is turned.
    at = {e.Y.P[i].x, geo.shape == layout::Shape::Washer ? kWasherHeight : kOtherHeight, e.Y.P[i].z + kOtherAside};
  }
  if (geo.shape == layout::Shape::Screen) {
    sub = "筛网 ";
    // Mesh sizes are listed in stored order, so 20 and 5 read "20 / 5".
    for (size_t k = 0; k < st.mesh.size(); ++k) sub += (k ? " / " : "") + flow::numberText(st.mesh[k]);
    sub += " mm";
  } else {
    sub = machinePower(st);
  }
  out.push_back({at, st.n > 1 ? st.m + " × " + std::to_string(st.n) : st.m, sub, CalloutColor::None,
                 g.t0 + kMachineLabel.fromStart, g.t1 + kMachineLabel.toEnd});
}

void productCallouts(const plant::Evaluation& e, const Segment& g, std::vector<Callout>& out) {
  for (size_t n = 0; n < g.piles.size(); ++n) {
    const belts::Pile& p = e.R.piles[g.piles[n]];
    // A pile whose pr is outside the product list still gets a label, with the general word for
    // product.
    const bool known = p.pr >= 0 && p.pr < static_cast<int>(e.F.prods.size());
    out.push_back({{p.x, p.h + kPileAbove, p.z}, known ? flow::productLabel(e.F.prods[p.pr]) : "成品",
                   flow::numberText(std::round(p.q)) + " t/h", CalloutColor::Out,
                   g.t0 + kPileLabelFromS + kPileLabelStepS * n, g.t1});
  }
}

}  // namespace

std::vector<Callout> callouts(const plant::Evaluation& e, const std::vector<Segment>& segs) {
  std::vector<Callout> out;
  for (const Segment& g : segs) {
    // Intro, room and end segments add no labels. The primary test must stay ahead of the plain
    // step test, which would match primary segments too.
    if (g.kind == SegKind::Prod) productCallouts(e, g, out);
    else if (g.kind == SegKind::Step && g.primary) primaryCallouts(e, g, out);
    else if (g.kind == SegKind::Step) stepCallouts(e, g, out);
  }
  return out;
}

std::vector<Cut> cutSchedule(const std::vector<Segment>& segs) {
  std::vector<Cut> out;
  for (const Segment& g : segs) {
    if (g.kind != SegKind::Step) continue;
    // For a segment from 10 s to 16 s a primary crusher is open from 14.2 to 16.8, any other
    // machine from 11.9 to 16.55.
    if (g.primary) out.push_back({g.i, g.t1 + kPrimaryCutFromEndS, g.t1 + kPrimaryCutToEndS});
    else out.push_back({g.i, g.t0 + kStepCut.fromStart, g.t1 + kStepCut.toEnd});
  }
  return out;
}

}  // namespace vude::video
