/*
 * Rearranges the steps of a scheme in place: exchanging two cards, reordering a group, and turning
 * machines or whole rows. Only the card move rewrites the flow between steps; the other edits
 * touch order numbers, quarter turns and the row direction. Group-wide values live on the head,
 * which is found through par when that names an existing step and is otherwise the step itself.
 */
#include "edit/Arrangement.h"

#include <algorithm>
#include <utility>

#include "edit/FlowQueries.h"
#include "edit/StepRoles.h"
#include "layout/Layout.h"

namespace vude::edit {
namespace {

// Exchanges two ids inside a target or belt key ("P:" keys included).
std::string swapped(const std::string& v, const std::string& a, const std::string& b) {
  // Both directions are mapped in one pass, so a becomes b and b becomes a without a second
  // replacement undoing the first.
  if (v == a) return b;
  if (v == b) return a;
  const std::string pa = std::string(scheme::kPileKeyPrefix) + a;
  const std::string pb = std::string(scheme::kPileKeyPrefix) + b;
  if (v == pa) return pb;
  if (v == pb) return pa;
  return v;
}

void swapIds(std::vector<std::string>& list, const std::string& a, const std::string& b) {
  for (std::string& v : list) v = swapped(v, a, b);
}

// A stored turn brought into 0–3 before turning on, so that a hand-edited
// value outside that range still ends as a quarter turn.
int quarter(long long r) { return static_cast<int>(((r % 4) + 4) % 4); }

bool namedAsPar(const Scheme& s, const std::string& id) {
  for (const Step& x : s.steps)
    if (x.par && *x.par == id) return true;
  return false;
}

}  // namespace

std::string_view moveResultKey(MoveResult r) {
  switch (r) {
    case MoveResult::Flow: return "flow";
    case MoveResult::Row: return "row";
    case MoveResult::List: return "list";
    case MoveResult::Refused: break;
  }
  return "";
}

MoveResult moveCard(Scheme& s, int i, int k) {
  const int n = static_cast<int>(s.steps.size());
  if (i < 0 || k < 0 || i >= n || k >= n) return MoveResult::Refused;
  Step& A0 = s.steps[static_cast<std::size_t>(i)];
  Step& B0 = s.steps[static_cast<std::size_t>(k)];
  if (i == k || isFeeder(A0) || isFeeder(B0)) return MoveResult::Refused;
  // Nothing has been changed at this point; the result only reports that both cards belong to one
  // group.
  if (sameGroup(A0, B0)) return MoveResult::Row;

  std::swap(s.steps[static_cast<std::size_t>(i)], s.steps[static_cast<std::size_t>(k)]);
  Step& A = s.steps[static_cast<std::size_t>(k)];  // A now sits at k
  Step& B = s.steps[static_cast<std::size_t>(i)];
  bool several = A.to.size() > 1 && B.to.size() > 1;
  // The list order has already changed here, so List means the cards moved while their connections
  // stayed as they were.
  if (A.to.size() != B.to.size() || (several && kindOf(A) != kindOf(B)) || A.par || B.par ||
      namedAsPar(s, A.id) || namedAsPar(s, B.id))
    return MoveResult::List;

  const std::string a = A.id, b = B.id;
  for (Step& x : s.steps) {
    if (x.id == a || x.id == b) continue;
    swapIds(x.to, a, b);
    swapIds(x.sh, a, b);
  }
  std::swap(A.to, B.to);
  // Needed when one card fed the other. With X to A to B to Y, the exchange leaves B pointing at
  // itself; renaming turns that into A, giving X to B to A to Y.
  swapIds(A.to, a, b);
  swapIds(B.to, a, b);
  std::swap(A.sh, B.sh);
  std::swap(A.x, B.x);
  std::swap(A.z, B.z);
  std::swap(A.pp, B.pp);
  std::swap(A.split, B.split);
  std::swap(A.ob, B.ob);
  swapIds(A.sh, a, b);
  swapIds(B.sh, a, b);
  return MoveResult::Flow;
}

void swapInGroup(Scheme& s, std::string_view id) {
  const Step& S = get(s, id);
  std::string h = S.par && namesStep(s, *S.par) ? *S.par : S.id;
  std::vector<int> members;
  for (const std::string& m : membersOf(s, h)) members.push_back(scheme::indexOf(s, m));
  if (members.empty()) return;
  std::vector<int> order = layout::groupOrder(s.steps, scheme::indexOf(s, h), members);
  int me = scheme::indexOf(s, id);
  auto it = std::find(order.begin(), order.end(), me);
  if (it == order.end()) return;
  std::size_t p = static_cast<std::size_t>(it - order.begin());
  // The partner is the next unit, or the previous one for the last: in the order 4, 7, 5, moving 5
  // gives 4, 5, 7, stored as go 1, 2, 3.
  std::size_t q = p + 1 < order.size() ? p + 1 : p - 1;
  std::swap(order[p], order[q]);
  for (std::size_t u = 0; u < order.size(); ++u)
    s.steps[static_cast<std::size_t>(order[u])].go = static_cast<int>(u) + 1;
}

void turnStep(Scheme& s, std::string_view id, std::optional<int> turn) {
  Step& S = get(s, id);
  if (!turn && layout::isGroupedCrusher(s, S)) {
    std::string h = S.par && namesStep(s, *S.par) ? *S.par : S.id;
    Step& H = get(s, h);
    // Flipping the row turns its units along with it: d going to 1 adds one quarter, going back to
    // 0 adds three, so r 0 becomes 1 and then 0 again.
    int d = H.d.value_or(0) == 1 ? 0 : 1;
    H.d = d;
    std::vector<std::string> units = membersOf(s, h);
    units.insert(units.begin(), h);
    for (const std::string& u : units) {
      Step& U = get(s, u);
      U.r = quarter(quarter(U.r.value_or(0)) + (d == 1 ? 1 : 3));
    }
    return;
  }
  S.r = turn ? quarter(*turn) : quarter(quarter(S.r.value_or(0)) + 1);
}

void setRowDirection(Scheme& s, std::string_view id, int d) {
  const Step& S = get(s, id);
  std::string h = S.par && namesStep(s, *S.par) ? *S.par : S.id;
  get(s, h).d = d;
}

}  // namespace vude::edit
