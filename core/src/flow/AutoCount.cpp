#include <algorithm>

#include "catalog/Catalog.h"
#include "flow/MassBalance.h"

namespace vude::flow {
namespace {
// Group feed shares depend on the unit counts, so the count is settled over
// a few rounds.
constexpr int kRounds = 4;
constexpr int kMaxScreenUnits = 4;  // screens and washers
constexpr int kMaxUnits = 6;        // every other machine
}  // namespace

void autoCount(scheme::Scheme& s) {
  for (int round = 0; round < kRounds; ++round) {
    const FlowResult f = massBalance(s);
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
      scheme::Step& st = s.steps[i];
      const catalog::Record* r = catalog::lookupModel(st.m);
      if (!r) continue;
      if (catalog::isSingleUnit(*r)) {
        st.n = 1;
      } else {
        const bool small = catalog::isScreen(*r) || r->kind == catalog::Kind::washer;
        st.n = std::clamp(f.st[i].need, 1, small ? kMaxScreenUnits : kMaxUnits);
      }
    }
  }
}

}  // namespace vude::flow
