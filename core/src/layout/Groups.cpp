/*
 * Decides which crushers count as grouped, which turn a step gets and in what order the units of a
 * group stand. Members point to their head through `par`, while a head is recognised by other
 * steps naming its id.
 */
#include "layout/Groups.h"

#include <algorithm>

#include "catalog/Catalog.h"

namespace vude::layout {

using catalog::Kind;

bool isStationaryCrusher(Kind kind) {
  return kind == Kind::jaw || kind == Kind::cone || kind == Kind::impact || kind == Kind::vsi ||
         kind == Kind::hpgr;
}

namespace {

bool stationaryCrusher(const scheme::Step& step) {
  const catalog::Record* r = catalog::lookupModel(step.m);
  return r && isStationaryCrusher(r->kind);
}

const scheme::Step* byId(const std::vector<scheme::Step>& steps, const std::string& id) {
  for (const scheme::Step& s : steps)
    if (s.id == id) return &s;
  return nullptr;
}

bool namedAsPar(const std::vector<scheme::Step>& steps, const scheme::Step& step) {
  return std::any_of(steps.begin(), steps.end(), [&](const scheme::Step& o) {
    return &o != &step && o.par && *o.par == step.id;
  });
}

}  // namespace

// Grouped crushers share the head's `d`, so they turn together; other steps use their own `r`. If
// `par` names no existing step, the step serves as its own head but still counts as grouped.
int groupTurn(const std::vector<scheme::Step>& steps, const scheme::Step& step) {
  if (stationaryCrusher(step)) {
    const scheme::Step* head = step.par ? byId(steps, *step.par) : nullptr;
    if (!head) head = &step;
    bool grouped = head->n > 1 || step.n > 1 || step.par.has_value() || namedAsPar(steps, *head);
    if (grouped) return head->d.value_or(0);
  }
  return step.r.value_or(0);
}

bool isGroupedCrusher(const scheme::Scheme& s, const scheme::Step& step) {
  return stationaryCrusher(step) &&
         (step.n > 1 || step.par.has_value() || namedAsPar(s.steps, step));
}

double groupOrderKey(const scheme::Step& step, int index, bool isHead) {
  if (isHead) return step.go.value_or(0);
  if (step.go) return *step.go;
  // Without a `go`, the sign of `pd` picks the side and the index the distance: index 3 gives 1.03
  // or -1.03, either side of a head at 0.
  return step.pd.value_or(1) < 0 ? -1 - index / 100.0 : 1 + index / 100.0;
}

std::vector<int> groupOrder(const std::vector<scheme::Step>& steps, int head,
                            const std::vector<int>& members) {
  std::vector<int> units{head};
  for (int m : members)
    if (m != head) units.push_back(m);
  // Sorting by index first lets the stable sort below settle equal keys by step order, whatever
  // the order of `members`.
  std::sort(units.begin(), units.end());
  // Keys are stored by step index, so `head` and `members` must be valid indices into `steps`.
  std::vector<double> key(steps.size());
  for (int u : units) key[u] = groupOrderKey(steps[u], u, u == head);
  std::stable_sort(units.begin(), units.end(), [&](int a, int b) { return key[a] < key[b]; });
  return units;
}

}  // namespace vude::layout
