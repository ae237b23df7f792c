/*
 * Gives each step of a plant its display title and works out how many crushing stages lie before
 * it. stepTitle and stepTitles both go through Titles, which resolves a title from the step's own
 * text, then its group's head, then its machine kind. The screen counts and crushing stages depend
 * on the whole plant, so Titles works them out at first need and keeps them for later steps.
 * crushingStage reads the same stage numbers without building titles.
 */
#include "scheme/StepTitle.h"

#include <climits>
#include <deque>
#include <vector>

#include "catalog/Catalog.h"
#include "scheme/StepIndex.h"

namespace vude::scheme {
namespace {

using catalog::Kind;

constexpr const char* kScreenOrdinals[] = {"一次筛分", "二次筛分", "三次筛分", "四次筛分"};
constexpr const char* kCrushStages[] = {"粗碎", "中碎", "细碎", "超细碎"};

// A null record, meaning a model the catalog lookup did not find, counts as no crusher. A vsi or
// hpgr does not advance the stage either.
bool isStageCrusher(const catalog::Record* r) {
  return r && (r->kind == Kind::jaw || r->kind == Kind::cone || r->kind == Kind::impact ||
               r->kind == Kind::mobile);
}

// The crushing stage of every step (see crushingStage), in one pass.
std::vector<int> crushingStages(const Scheme& s, const StepIndex& indexOf) {
  const int n = static_cast<int>(s.steps.size());
  std::vector<int> value(static_cast<std::size_t>(n), INT_MAX);
  if (n == 0) return value;
  std::vector<const catalog::Record*> recs(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) recs[static_cast<std::size_t>(k)] = catalog::lookupModel(s.steps[static_cast<std::size_t>(k)].m);
  // Step 0 is the only starting point, so stages are counted along the paths leading out of it.
  value[0] = 0;
  std::deque<int> queue{0};
  while (!queue.empty()) {
    const int o = queue.front();
    queue.pop_front();
    // A crusher raises the value of its targets, not its own, so the first jaw after a feeder
    // stays at 0 and a cone behind it gets 1.
    const int a = value[static_cast<std::size_t>(o)] + (isStageCrusher(recs[static_cast<std::size_t>(o)]) ? 1 : 0);
    for (const std::string& target : s.steps[static_cast<std::size_t>(o)].to) {
      const int c = indexOf(target);
      // The strict comparison keeps the smallest count and ends loops: a screen at 2 sending
      // material back to a cone at 1 changes nothing. Targets without a matching step give a
      // negative index and are dropped.
      if (c >= 0 && a < value[static_cast<std::size_t>(c)]) {
        value[static_cast<std::size_t>(c)] = a;
        queue.push_back(c);
      }
    }
  }
  // Steps never reached count the ungrouped stage crushers listed before them.
  int before = 0;
  for (int k = 0; k < n; ++k) {
    if (value[static_cast<std::size_t>(k)] == INT_MAX) value[static_cast<std::size_t>(k)] = before;
    // Runs after the step took its value, so a crusher never counts itself. Steps with par set are
    // skipped, so a group adds one stage.
    if (isStageCrusher(recs[static_cast<std::size_t>(k)]) && !s.steps[static_cast<std::size_t>(k)].par) ++before;
  }
  return value;
}

// What the titles of a plant read about the whole plant, worked out once.
class Titles {
 public:
  // Holds a reference, so the scheme must outlive this object and keep its steps unchanged while
  // titles are read.
  explicit Titles(const Scheme& s) : s_(s), indexOf_(s) {}

  std::string at(int i, int depth = 0) {
    const Step& st = s_.steps[static_cast<std::size_t>(i)];
    if (st.title && !st.title->empty()) return *st.title;
    // The depth limit ends par references that form a circle; the step reached then is titled by
    // its own kind.
    if (st.par && depth < static_cast<int>(s_.steps.size())) {
      int h = indexOf_(*st.par);
      if (h >= 0 && h != i) return at(h, depth + 1);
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
        countScreens();
        if (screens_ == 1) return "筛分";
        const int before = screensBefore_[static_cast<std::size_t>(i)];
        // The fifth screen and later ones have no ordinal and get the plain word.
        return before < 4 ? kScreenOrdinals[before] : "筛分";
      }
      case Kind::jaw:
      case Kind::cone:
      case Kind::impact: {
        if (stages_.empty()) stages_ = crushingStages(s_, indexOf_);
        // Stages from 3 upwards share the last name, so a stage of 5 still reads index 3.
        return kCrushStages[std::min(stages_[static_cast<std::size_t>(i)], 3)];
      }
    }
    return st.m;
  }

 private:
  void countScreens() {
    // A filled list means the count is done; running it twice would double screens_.
    if (!screensBefore_.empty()) return;
    for (const Step& x : s_.steps) {
      screensBefore_.push_back(screens_);
      const catalog::Record* o = catalog::lookupModel(x.m);
      if (o && catalog::isScreen(*o)) ++screens_;
    }
  }

  const Scheme& s_;
  StepIndex indexOf_;
  std::vector<int> stages_;
  int screens_ = 0;
  std::vector<int> screensBefore_;  // screens listed before each step
};

}  // namespace

int crushingStage(const Scheme& s, int t) {
  if (t < 0 || t >= static_cast<int>(s.steps.size())) return 0;
  return crushingStages(s, StepIndex(s))[static_cast<std::size_t>(t)];
}

std::string stepTitle(const Scheme& s, int i) {
  if (i < 0 || i >= static_cast<int>(s.steps.size())) return std::string();
  return Titles(s).at(i);
}

std::vector<std::string> stepTitles(const Scheme& s) {
  Titles titles(s);
  std::vector<std::string> out;
  out.reserve(s.steps.size());
  for (std::size_t i = 0; i < s.steps.size(); ++i) out.push_back(titles.at(static_cast<int>(i)));
  return out;
}

}  // namespace vude::scheme
