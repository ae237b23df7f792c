#include <algorithm>

#include "catalog/Catalog.h"
#include "flow/MassBalance.h"

namespace vude::flow {
namespace {
// Group feed shares depend on the unit counts, so the count is settled over
// a few rounds.
constexpr int kRounds = 4;
}  // namespace

void autoCount(scheme::Scheme& s) {
  for (int round = 0; round < kRounds; ++round) {
    const FlowResult f = massBalance(s);
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
      scheme::Step& st = s.steps[i];
      const catalog::Record* r = catalog::lookupModel(st.m);
      if (!r) continue;
      st.n = std::clamp(f.st[i].need, 1, catalog::maxUnits(r->kind));
    }
  }
}

}  // namespace vude::flow
