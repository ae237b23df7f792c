#include "scheme/StepTitle.h"

#include <climits>
#include <deque>

#include "catalog/Catalog.h"

namespace vude::scheme {
namespace {

using catalog::Kind;

constexpr const char* kScreenOrdinals[] = {"一次筛分", "二次筛分", "三次筛分", "四次筛分"};
constexpr const char* kCrushStages[] = {"粗碎", "中碎", "细碎", "超细碎"};

bool isStageCrusher(const catalog::Record* r) {
  return r && (r->kind == Kind::jaw || r->kind == Kind::cone || r->kind == Kind::impact ||
               r->kind == Kind::mobile);
}

std::string titleOf(const Scheme& s, int i, int depth) {
  const Step& st = s.steps[static_cast<std::size_t>(i)];
  if (st.title && !st.title->empty()) return *st.title;
  if (st.par && depth < static_cast<int>(s.steps.size())) {
    int h = indexOf(s, *st.par);
    if (h >= 0 && h != i) return titleOf(s, h, depth + 1);
  }
  const catalog::Record* r = catalog::lookupModel(st.m);
  if (!r) return st.m;
  switch (r->kind) {
    case Kind::feeder: return "给料";
    case Kind::mbin: return "中间料仓";
    case Kind::vsi: return st.use && !st.use->empty() ? *st.use : r->use;
    case Kind::hpgr: return "辊磨制砂";
    case Kind::washer: return "洗砂";
    case Kind::mobile: return "移动破碎";
    case Kind::screen:
    case Kind::mscreen: {
      int screens = 0, before = 0;
      for (std::size_t k = 0; k < s.steps.size(); ++k) {
        const catalog::Record* o = catalog::lookupModel(s.steps[k].m);
        if (o && catalog::isScreen(*o)) {
          ++screens;
          if (static_cast<int>(k) < i) ++before;
        }
      }
      if (screens == 1) return "筛分";
      return before < 4 ? kScreenOrdinals[before] : "筛分";
    }
    case Kind::jaw:
    case Kind::cone:
    case Kind::impact: {
      int stage = crushingStage(s, i);
      return kCrushStages[std::min(stage, 3)];
    }
  }
  return st.m;
}

}  // namespace

int crushingStage(const Scheme& s, int t) {
  const int n = static_cast<int>(s.steps.size());
  if (t < 0 || t >= n) return 0;
  std::vector<const catalog::Record*> recs(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) recs[static_cast<std::size_t>(k)] = catalog::lookupModel(s.steps[static_cast<std::size_t>(k)].m);
  std::vector<int> value(static_cast<std::size_t>(n), INT_MAX);
  value[0] = 0;
  std::deque<int> queue{0};
  while (!queue.empty()) {
    const int o = queue.front();
    queue.pop_front();
    const int a = value[static_cast<std::size_t>(o)] + (isStageCrusher(recs[static_cast<std::size_t>(o)]) ? 1 : 0);
    for (const std::string& target : s.steps[static_cast<std::size_t>(o)].to) {
      const int c = indexOf(s, target);
      if (c >= 0 && a < value[static_cast<std::size_t>(c)]) {
        value[static_cast<std::size_t>(c)] = a;
        queue.push_back(c);
      }
    }
  }
  if (value[static_cast<std::size_t>(t)] != INT_MAX) return value[static_cast<std::size_t>(t)];
  int before = 0;
  for (int k = 0; k < t; ++k)
    if (isStageCrusher(recs[static_cast<std::size_t>(k)]) && !s.steps[static_cast<std::size_t>(k)].par) ++before;
  return before;
}

std::string stepTitle(const Scheme& s, int i) {
  if (i < 0 || i >= static_cast<int>(s.steps.size())) return std::string();
  return titleOf(s, i, 0);
}

}  // namespace vude::scheme
