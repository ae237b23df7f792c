/*
 * Answers questions about groups and shared belts without changing the scheme. Group membership
 * comes from par and sep, whereas belt sharing is read from an outlet's target together with its
 * belt key. The edits use these answers to find partners and to decide whether two machines can
 * discharge together.
 */
#include "edit/FlowQueries.h"

#include "edit/StepRoles.h"

namespace vude::edit {

bool isSingleOutlet(const Scheme& s, std::string_view id) {
  const Step* p = scheme::findStep(s, id);
  return p && p->to.size() == 1 && !isFeeder(*p);
}

bool sameGroup(const Step& a, const Step& b) {
  return (a.par && *a.par == b.id) || (b.par && *b.par == a.id) ||
         (a.par && b.par && *a.par == *b.par);
}

// Membership alone is not enough, as a separated unit has its own outlet. With head h, unit m and
// separated unit n, m and h share, but n shares with neither.
bool sameOutlet(const Step& a, const Step& b) {
  if (a.par && *a.par == b.id) return !a.sep;
  bool together = (b.par && *b.par == a.id) || (a.par && b.par && *a.par == *b.par && !a.sep);
  return together && !b.sep;
}

std::vector<std::string> beltPartners(const Scheme& s, std::string_view id) {
  std::vector<std::string> out;
  if (!isSingleOutlet(s, id)) return out;
  const Step& st = get(s, id);
  const std::string key = beltKey(st, 0);
  const std::string& t = st.to[0];
  if (key.empty()) return out;
  // A key counts only if it fits the current target: the target's own id, or a pile key when the
  // outlet goes to product. Anything else gives no partners.
  bool onTarget = key == t;
  bool onPile = t == scheme::kProduct && key.starts_with(scheme::kPileKeyPrefix);
  if (!onTarget && !onPile) return out;
  // The id lookup of isSingleOutlet walks the plant: asked last, only of the
  // few steps on the same belt.
  for (const Step& x : s.steps) {
    if (x.id == st.id || x.to.empty() || x.to[0] != t || beltKey(x, 0) != key) continue;
    if (isSingleOutlet(s, x.id)) out.push_back(x.id);
  }
  return out;
}

bool outletShared(const Step& s, int j) {
  if (j < 0 || static_cast<std::size_t>(j) >= s.to.size()) return false;
  std::string key = beltKey(s, j);
  // This covers belts into a step; a pile key on a product outlet does not equal the target and
  // yields false.
  return !key.empty() && key == s.to[static_cast<std::size_t>(j)];
}

std::vector<TargetOutlet> sameTargetOutlets(const Scheme& s, std::string_view id, int j) {
  std::vector<TargetOutlet> out;
  const Step* st = scheme::findStep(s, id);
  if (!st || j < 0 || static_cast<std::size_t>(j) >= st->to.size()) return out;
  const std::string& t = st->to[static_cast<std::size_t>(j)];
  if (t == scheme::kProduct || t == scheme::kJoinNext || !namesStep(s, t)) return out;
  for (std::size_t xi = 0; xi < s.steps.size(); ++xi) {
    const Step& x = s.steps[xi];
    if (x.id == st->id) continue;
    if (xi == 0 && isFeeder(x)) continue;
    // Units of the same group are left out, so the candidates are steps outside it.
    if (sameGroup(*st, x)) continue;
    for (std::size_t a = 0; a < x.to.size(); ++a)
      if (x.to[a] == t) out.push_back({x.id, static_cast<int>(a), beltKey(x, static_cast<int>(a)) == t});
  }
  return out;
}

bool canShareOutlet(const Scheme& s, std::string_view a, std::string_view b) {
  const Step& A = get(s, a);
  const Step& B = get(s, b);
  bool ab = feeds(A, B), ba = feeds(B, A);
  if (!ab && !ba) return true;
  // When one machine feeds the other, D is the fed one. Sharing then needs a screen after D whose
  // first outlet goes to product, and can be returned to D, or goes to D already.
  const Step& D = ab ? B : A;
  if (D.to.empty()) return false;
  const Step* T = scheme::findStep(s, D.to[0]);
  if (!T || !isScreenStep(*T) || T->to.empty()) return false;
  return T->to[0] == scheme::kProduct || T->to[0] == D.id;
}

}  // namespace vude::edit
