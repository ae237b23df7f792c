#include "plant/SamplePlant.h"

#include <stdexcept>
#include <string>

#include "api/UserError.h"
#include "catalog/Catalog.h"
#include "catalog/StepRating.h"
#include "flow/MassBalance.h"

namespace vude::plant {
namespace {

using scheme::Step;

constexpr double kAimRatio = 0.9;  // one unit should carry its load below this

// Step `st` with another model: the model's own setting and chamber.
Step withModel(const std::string& m, const Step& st) {
  Step given;
  given.id = st.id;
  given.to = st.to;
  given.mesh = st.mesh;
  given.par = st.par;
  return scheme::newStep(m, given);
}

catalog::StepSetting settingOf(const Step& st) {
  return {st.css, st.ch.value_or(0), st.po.value_or(0)};
}

// In flow order, each cone and screen becomes the smallest model of its kind
// (screens: of its deck count) that takes the feed's largest lumps and keeps
// one unit below the aimed load, else the largest such model; group members
// follow their head.
void sizeToLoads(scheme::Scheme& s) {
  for (std::size_t i = 3; i + 1 < s.steps.size(); ++i) {
    Step& st = s.steps[i];
    const catalog::Record* now = catalog::lookupModel(st.m);
    if (st.par) {
      for (const Step& h : s.steps)
        if (h.id == *st.par) st = withModel(h.m, st);
      continue;
    }
    const flow::FlowResult f = flow::massBalance(s);
    const double q = f.st[i].q;
    const double lump = f.st[i].d97;
    const catalog::Record* best = nullptr;
    double bestCap = 0;
    const catalog::Record* biggest = nullptr;
    double biggestCap = 0;
    for (const catalog::Record* r : catalog::allModels()) {
      if (r->kind != now->kind || (catalog::isScreen(*r) && r->k != now->k)) continue;
      const Step trial = withModel(r->m, st);
      const catalog::StepSetting set = settingOf(trial);
      const std::optional<double> feed = catalog::maxFeedOf(*r, set);
      if (feed && *feed < lump) continue;
      const double cap = catalog::capacityAt(*r, set).hi;
      if (cap > biggestCap) biggest = r, biggestCap = cap;
      if (cap > 0 && q <= kAimRatio * cap && (!best || cap < bestCap)) best = r, bestCap = cap;
    }
    if (!best) best = biggest;
    if (best && best != now) st = withModel(best->m, st);
  }
}

}  // namespace

scheme::Scheme samplePlant(int steps, double tph) {
  if (steps < 4) throw api::InvalidInput("生成的流程至少要 4 步");
  scheme::Scheme s = scheme::newScheme();
  s.name = std::to_string(steps) + " 步测试线";
  s.tph = tph;
  s.top = 800;
  const auto n = static_cast<std::size_t>(steps);
  auto id = [](std::size_t i) { return "g" + std::to_string(i); };
  auto add = [&](const char* m, std::vector<std::string> to) -> Step& {
    Step st = scheme::newStep(m);
    st.id = id(s.steps.size());
    st.to = std::move(to);
    s.steps.push_back(std::move(st));
    return s.steps.back();
  };
  add("RGV-600×180", {id(1)});
  add("JRV-1315", {id(2)}).css = 200;
  add("中间料仓 200 方", {id(3)});
  const std::size_t washer = n - 1;
  for (int c = 0; s.steps.size() < washer; ++c) {
    const std::size_t left = washer - s.steps.size();
    if (left == 1) {  // no room for a circuit: one open-circuit cone
      add("QMV-560", {id(washer)});
      break;
    }
    const std::size_t cone = s.steps.size();
    const bool grouped = c % 4 == 1 && left >= 3;
    const std::size_t next = cone + (grouped ? 3 : 2);
    add("QMV-560", {id(cone + 1)});
    // The middle size is sold; the rest goes on, the last circuit's fines
    // to the washer and its coarse size to a pile.
    Step& sc = next >= washer ? add("3CSQ-3072", {id(cone), "P", "P", id(washer)})
                              : add("3CSQ-3072", {id(cone), id(next), "P", id(next)});
    sc.mesh = {31.5, 10, 5};
    if (grouped) add("QMV-560", {"P"}).par = id(cone);
  }
  add("2WSQ-915", {"P"});
  sizeToLoads(s);
  flow::autoCount(s);
  return s;
}

}  // namespace vude::plant
