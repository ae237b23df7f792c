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
  if (size_t p = t.find(kTimes); p != std::string::npos) t.replace(p, kTimes.size(), " × ");
  return t;
}

std::string machinePower(const scheme::Step& st) {
  const std::string T = powerText(st);
  if (T.empty()) return "";
  const std::string shown = spacedTimes(T);
  if (st.n <= 1) return shown + " kW";
  const bool times = T.find("×") != std::string::npos;
  return std::to_string(st.n) + " × " + (times ? "（" + shown + " kW）" : shown + " kW");
}

std::string kwText(const std::string& T) { return T.empty() ? "" : T + " kW"; }

Vec3 world(const plant::Evaluation& e, int i, double lx, double y, double lz) {
  const layout::Plan p = layout::turnPoint(e.Y.geo[i].rot, {lx, lz});
  return {e.Y.P[i].x + p.x, y, e.Y.P[i].z + p.z};
}

void primaryCallouts(const plant::Evaluation& e, const Segment& g, std::vector<Callout>& out) {
  const layout::Geo& geo = e.Y.geo[g.i];
  const double x = e.Y.P[g.i].x, z = e.Y.P[g.i].z, mh = geo.E[layout::FHeight];
  const scheme::Step& feeder = e.S.steps[0];
  const scheme::Step& crusher = e.S.steps[g.i];
  out.push_back({{x - 4 * geo.fk, geo.yj + mh + 1.2 * geo.fk, z + 1}, feeder.m, kwText(powerText(feeder)),
                 CalloutColor::None, g.t0 + 0.5, g.t1 - 1.5});
  out.push_back({{x + 0.3, geo.yj + mh + 0.6, z}, crusher.m, kwText(powerText(crusher)), CalloutColor::None,
                 g.t0 + 1.1, g.t1 + 0.3});
}

void stepCallouts(const plant::Evaluation& e, const Segment& g, std::vector<Callout>& out) {
  const int i = g.i;
  for (const belts::BeltSegment& b : e.R.B) {
    if (b.t != i || !b.last || b.jn) continue;
    const Vec3 at{b.a.x + (b.b.x - b.a.x) * 0.62, b.a.y + (b.b.y - b.a.y) * 0.62 + 0.8, b.a.z + (b.b.z - b.a.z) * 0.62};
    out.push_back({at, b.id + " " + b.use,
                   "B" + std::to_string(b.w) + " × " + std::to_string(b.L) + " m，" + flow::numberText(b.kw) + " kW",
                   b.kind == belts::BeltKind::Ret ? CalloutColor::Ret : CalloutColor::Main, g.t0 + 0.4, g.t0 + 2.1});
    break;
  }
  const scheme::Step& st = e.S.steps[i];
  const layout::Geo& geo = e.Y.geo[i];
  Vec3 at;
  std::string sub;
  if (geo.shape == layout::Shape::Station) {
    const double last = geo.us.empty() ? 0 : geo.us.back();
    at = world(e, i, last + 1.3 * geo.k, geo.yp + 0.8 * geo.E[layout::FHeight], 1);
  } else if (geo.shape == layout::Shape::Screen) {
    at = world(e, i, 0.62 * geo.l, geo.yF - 0.34 * 0.62 * geo.l + 1.2, geo.zm + geo.W / 2);
  } else {
    at = {e.Y.P[i].x, geo.shape == layout::Shape::Washer ? 3.9 : 4.6, e.Y.P[i].z + 1};
  }
  if (geo.shape == layout::Shape::Screen) {
    sub = "筛网 ";
    for (size_t k = 0; k < st.mesh.size(); ++k) sub += (k ? " / " : "") + flow::numberText(st.mesh[k]);
    sub += " mm";
  } else {
    sub = machinePower(st);
  }
  out.push_back({at, st.n > 1 ? st.m + " × " + std::to_string(st.n) : st.m, sub, CalloutColor::None, g.t0 + 1.8,
                 g.t1 + 0.05});
}

void productCallouts(const plant::Evaluation& e, const Segment& g, std::vector<Callout>& out) {
  for (size_t n = 0; n < g.piles.size(); ++n) {
    const belts::Pile& p = e.R.piles[g.piles[n]];
    const bool known = p.pr >= 0 && p.pr < static_cast<int>(e.F.prods.size());
    out.push_back({{p.x, p.h + 0.4, p.z}, known ? flow::productLabel(e.F.prods[p.pr]) : "成品",
                   flow::numberText(std::round(p.q)) + " t/h", CalloutColor::Out, g.t0 + 1 + 0.35 * n, g.t1});
  }
}

}  // namespace

std::vector<Callout> callouts(const plant::Evaluation& e, const std::vector<Segment>& segs) {
  std::vector<Callout> out;
  for (const Segment& g : segs) {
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
    if (g.primary) out.push_back({g.i, g.t1 - 1.8, g.t1 + 0.8});
    else out.push_back({g.i, g.t0 + 1.9, g.t1 + 0.55});
  }
  return out;
}

}  // namespace vude::video
