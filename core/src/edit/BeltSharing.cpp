/*
 * Decides which machines discharge onto a common belt and rewires the scheme to match. A belt is
 * expressed by keys in sh: outlets with the same target and the same key run together, and the key
 * is either the target's id or, for product, a pile key built from a step's id. Joining stores the
 * former target in ob, and separating or detaching puts it back if it still exists. A belt with a
 * single user left is no longer shared, so the edits that take a step off also clear the last
 * partner's key.
 */
#include "edit/BeltSharing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "edit/FlowQueries.h"
#include "edit/StepRoles.h"

namespace vude::edit {
namespace {

// Partner stations closer than this along one axis count as in line [m].
constexpr double kAlignM = 4;

bool contains(const std::vector<std::string>& v, std::string_view id) {
  return std::find(v.begin(), v.end(), id) != v.end();
}

double planDistance(const PlantView& y, std::string_view a, std::string_view b) {
  auto pa = y.pos(a), pb = y.pos(b);
  // An unknown position counts as distance 0, so in the search for the nearest partner such a
  // station beats one that is measurably away.
  if (!pa || !pb) return 0;
  return std::hypot(pa->x - pb->x, pa->z - pb->z);
}

// Points outlet a of step x at `target`; a belt key that shared into the
// old target no longer applies. Never makes a step feed itself.
void retarget(Scheme& s, const Feed& f, const std::string& target) {
  Step* x = find(s, f.first);
  if (!x || x->id == target || f.second < 0 || static_cast<std::size_t>(f.second) >= x->to.size()) return;
  std::string& t = x->to[static_cast<std::size_t>(f.second)];
  // Must run before the target is overwritten, because the key is compared with the old target. A
  // pile key differs from it and is kept.
  if (beltKey(*x, f.second) == t && t != target) setBeltKey(*x, f.second, std::string());
  t = target;
}

// A restorable outlet target: a product or an existing step other than `self`.
bool restorable(const Scheme& s, const std::string& t, std::string_view self) {
  return t != self && (t == scheme::kProduct || namesStep(s, t));
}

std::vector<std::string> distinctHeads(const Scheme& s, const std::vector<std::string>& ids,
                                       std::string_view except) {
  std::vector<std::string> out;
  for (const std::string& p : ids) {
    // Working with heads makes a group count once: two partners under the same head give one
    // entry.
    std::string h = headId(s, p);
    if (h != except && !contains(out, h)) out.push_back(h);
  }
  return out;
}

}  // namespace

void setShare(Scheme& s, std::string_view id, int j, bool on) {
  Step& S = get(s, id);
  if (j < 0 || static_cast<std::size_t>(j) >= S.to.size()) return;
  // The keys are collected into a fresh list with one entry for each outlet, so sh has the same
  // length as to afterwards, whatever it held before.
  std::vector<std::string> keys(S.to.size());
  for (std::size_t o = 0; o < S.to.size(); ++o) keys[o] = beltKey(S, static_cast<int>(o));
  const std::string& t = S.to[static_cast<std::size_t>(j)];
  // Only a target that is a step can be shared this way; switching on an outlet that goes to
  // product leaves its key empty.
  keys[static_cast<std::size_t>(j)] = on && namesStep(s, t) ? t : std::string();
  S.sh = std::move(keys);
}

void setBeltShare(Scheme& s, std::string_view id, int j, bool on, const PlantView& y) {
  std::vector<TargetOutlet> partners = sameTargetOutlets(s, id, j);
  if (on) {
    if (partners.empty()) return;
    setShare(s, id, j, true);
    // The partners' on flags were read before this outlet was switched on, so they tell whether a
    // shared belt already existed. If one did, joining it is enough.
    bool anyOn = std::any_of(partners.begin(), partners.end(), [](const TargetOutlet& p) { return p.on; });
    if (anyOn) return;
    const TargetOutlet* best = nullptr;
    double bestD = std::numeric_limits<double>::infinity();
    for (const TargetOutlet& p : partners) {
      double d = planDistance(y, id, p.x);
      // One outlet alone shares nothing, so the nearest partner is switched on too. The strict
      // comparison keeps the first partner on equal distances, and a partner list that is not
      // empty gives a result even without positions.
      if (d < bestD) {
        bestD = d;
        best = &p;
      }
    }
    setShare(s, best->x, best->a, true);
    return;
  }
  setShare(s, id, j, false);
  std::vector<const TargetOutlet*> still;
  for (const TargetOutlet& p : partners)
    if (p.on) still.push_back(&p);
  // With two or more partners still on, their belt stays; a single one would be sharing with
  // nobody and is switched off.
  if (still.size() == 1) setShare(s, still[0]->x, still[0]->a, false);
}

void routeIntoBelt(Scheme& s, std::string_view id, const std::string& g) {
  Step& S = get(s, id);
  if (g == S.id) return;  // a machine never discharges into itself
  if (S.to.empty()) S.to.push_back(std::string(scheme::kProduct));
  // The former target is remembered only when it changes, so repeating the call with the same g
  // does not overwrite ob with g itself.
  if (S.to[0] != g) S.ob = S.to[0];
  S.to[0] = g;
  setBeltKey(S, 0, g);
}

// Splits the feed of two machines by size: fresh material goes to the one accepting the larger
// pieces, and material returning from a screen that one of them discharges onto goes to the other.
// If both already have feeds from elsewhere, the routing is left alone.
void routeCoarseFine(Scheme& s, std::string_view a, std::string_view b) {
  const Step* A = scheme::findStep(s, a);
  const Step* B = scheme::findStep(s, b);
  if (!A || !B || a == b || A->to.empty() || B->to.empty()) return;
  auto incoming = [&](std::string_view id) {
    std::vector<Feed> out;
    for (const Feed& f : feedsInto(s, id))
      if (f.first != a && f.first != b) out.push_back(f);
    return out;
  };
  std::vector<Feed> fa = incoming(a), fb = incoming(b);
  if (!fa.empty() && !fb.empty()) return;
  // Copied up front, since the retargeting below may change the outlets they are read from.
  const std::string ta = A->to[0], tb = B->to[0];
  std::vector<Feed> fresh, returns;
  for (const std::vector<Feed>* list : {&fa, &fb})
    for (const Feed& f : *list) {
      const Step& x = get(s, f.first);
      if (isScreenStep(x) && (x.id == ta || x.id == tb))
        returns.push_back(f);
      else
        fresh.push_back(f);
    }
  // With limits of 200 for a and 500 for b, b takes the fresh feed and a the returns; equal limits
  // make a the coarse one.
  const bool aCoarser = maxFeedMm(*A) >= maxFeedMm(*B);
  const std::string coarse(aCoarser ? a : b), fine(aCoarser ? b : a);
  if (!fresh.empty() && !returns.empty()) {
    for (const Feed& f : fresh) retarget(s, f, coarse);
    for (const Feed& f : returns) retarget(s, f, fine);
    return;
  }
  Step* screen = find(s, ta);
  // No return feed has been sorted out yet, so the screen below a is made to provide one: its
  // first outlet, if it still goes to product, is sent to the fine machine.
  if (screen && screen->id != fine && isScreenStep(*screen) && !screen->to.empty() &&
      screen->to[0] == scheme::kProduct) {
    for (const Feed& f : fresh) retarget(s, f, coarse);
    screen->to[0] = fine;
  }
}

void shareOutlet(Scheme& s, std::string_view a0, std::string_view b0, const PlantView& y, bool reroute) {
  const std::string a(a0), b(b0);
  if (a == b || !isSingleOutlet(s, a) || !isSingleOutlet(s, b)) return;

  if (reroute) {
    Step& A = get(s, a);
    Step& B = get(s, b);
    bool ab = feeds(A, B), ba = feeds(B, A);
    if (ab || ba) {
      // D is the machine being fed and up the one feeding it. A to B to screen becomes A to screen
      // and B to screen, which puts the two side by side, with the screen's first outlet returning
      // to B.
      Step& D = ab ? B : A;
      Step& up = ab ? A : B;
      Step* T = find(s, D.to[0]);
      // Nowhere to send the feeding machine on to.
      if (!T || T->id == up.id) return;
      const std::string tid = T->id, did = D.id;
      retarget(s, {up.id, 0}, tid);
      // The screen's top deck now feeds the machine that was fed; a
      // machine that is not a screen is never sent back into it, which
      // would make the two feed each other without end.
      if (isScreenStep(*T) && !T->to.empty() && T->to[0] == scheme::kProduct) T->to[0] = did;
    }
  }

  {
    Step& A = get(s, a);
    Step& B = get(s, b);
    // Two units of one group need no new belt key: clearing sep lets the separated one use the
    // group outlet again.
    if (A.par && A.sep && (*A.par == b || (B.par && *B.par == *A.par))) {
      A.sep = false;
      scheme::normaliseGroups(s);
      return;
    }
    if (B.par && B.sep && (*B.par == a || (A.par && *A.par == *B.par))) {
      const std::string former = B.to[0];
      B.sep = false;
      // A takes over B's target, as in the general case further down, unless B was feeding A,
      // which would make A feed itself.
      if (former != a) A.to[0] = former;
      scheme::normaliseGroups(s);
      return;
    }
    // A unit that uses its group's outlet has to give that up before it can join another belt.
    if (isFullMember(A)) A.sep = true;
  }
  const std::string ha = headId(s, a), hb = headId(s, b);
  if (ha == hb) return;
  Step& A = get(s, ha);
  Step& B = get(s, hb);
  // Copying B's target onto A would make A feed itself if B discharges into A.
  if (A.to.size() != 1 || B.to.size() != 1 || B.to[0] == A.id) return;

  // Kept so that separateOutlet and detachFromBelt can send A back to where it went before.
  A.ob = A.to[0];
  A.to[0] = B.to[0];
  std::string key;
  // For product the existing pile key is reused, so a third step joins the same belt. If B has the
  // id s3 and no pile key, both get P:s3, and a later step sharing with A gets P:s3 as well.
  if (B.to[0] != scheme::kProduct)
    key = B.to[0];
  else if (beltKey(B, 0).starts_with(scheme::kPileKeyPrefix))
    key = beltKey(B, 0);
  else
    key = std::string(scheme::kPileKeyPrefix) + B.id;
  A.sh = {key};
  B.sh = {key};

  if (reroute) {
    // B counts as the coarser one on a tie.
    const bool aCoarser = maxFeedMm(A) > maxFeedMm(B);
    Step& F = aCoarser ? A : B;
    Step& D = aCoarser ? B : A;
    // The finer machine is tied to the coarser one, but not when the coarser one is itself tied to
    // a step, so the two cannot end up pointing at each other.
    if (!F.at) D.at = F.id;
    if (!A.par && !B.par) routeCoarseFine(s, ha, hb);
  }

  {
    Step& A2 = get(s, ha);
    const Step& B2 = get(s, hb);
    auto pa = y.pos(ha), pb = y.pos(hb);
    bool grouped = A2.par || !membersOf(s, ha).empty();
    // Only a single machine with a stored position is moved into line. With A at x 0, z 3 and B at
    // x 20, z 0, the z gap of 3 is under 4 m and the x gap above it, so A takes z 0.
    if (pa && pb && A2.x && !grouped && y.platform(ha) && y.platform(hb)) {
      double dx = std::fabs(pa->x - pb->x), dz = std::fabs(pa->z - pb->z);
      if (dz < kAlignM && dx > kAlignM)
        A2.z = pb->z;
      else if (dx < kAlignM && dz > kAlignM && A2.n == 1 && B2.n == 1)
        A2.x = pb->x;
    }
  }
  scheme::normaliseGroups(s);
}

void separateOutlet(Scheme& s, std::string_view id0) {
  const std::string id(id0);
  Step& S = get(s, id);
  if (isFullMember(S)) {
    const std::string h = *S.par;
    S.sep = true;
    setBeltKey(S, 0, std::string());
    if (S.bk && S.bk->to && *S.bk->to != h && restorable(s, *S.bk->to, id)) {
      if (S.to.empty()) S.to.emplace_back();
      S.to[0] = *S.bk->to;
    }
    // The unit's own key is already empty, so beltPartners no longer counts it; the head keeps its
    // key while others still share the belt.
    if (Step* H = find(s, h); H && beltPartners(s, h).empty()) setBeltKey(*H, 0, std::string());
    return;
  }
  // Separating a head releases the units that use its outlet, and the head itself stays on a belt
  // it shares with steps outside the group.
  std::vector<std::string> full = fullMembersOf(s, id);
  if (!full.empty()) {
    for (const std::string& m : full) {
      Step& M = get(s, m);
      M.sep = true;
      setBeltKey(M, 0, std::string());
    }
    if (beltPartners(s, id).empty()) setBeltKey(get(s, id), 0, std::string());
    return;
  }
  // Has to be asked before the key is cleared, because a step without a key has no partners. On a
  // belt of three the other two keep sharing; on a belt of two both keys go.
  std::vector<std::string> partners = beltPartners(s, id);
  for (Step& x : s.steps)
    if (x.at && *x.at == id) x.at.reset();
  Step& S2 = get(s, id);
  S2.at.reset();
  setBeltKey(S2, 0, std::string());
  if (partners.size() == 1) setBeltKey(get(s, partners[0]), 0, std::string());
  Step& S3 = get(s, id);
  if (S3.ob && !S3.to.empty() && restorable(s, *S3.ob, id)) S3.to[0] = *S3.ob;
  S3.ob.reset();
}

void detachFromBelt(Scheme& s, std::string_view id0) {
  const std::string id(id0);
  // Partners are counted by head, so a whole group leaves or stays as one. The list is taken
  // before the keys are cleared, since they are what identifies the partners.
  std::vector<std::string> others = distinctHeads(s, beltPartners(s, id), id);
  for (Step& x : s.steps)
    if (x.at && *x.at == id) x.at.reset();
  Step& S = get(s, id);
  S.at.reset();
  setBeltKey(S, 0, std::string());
  std::vector<std::string> members = membersOf(s, id);
  // A former target that is now one of the group's own members is not restored, as the head would
  // then feed its own group.
  if (S.ob && !S.to.empty() && restorable(s, *S.ob, id) && !contains(members, *S.ob)) S.to[0] = *S.ob;
  S.ob.reset();
  auto ownBelts = [&](const std::string& h) {
    setBeltKey(get(s, h), 0, std::string());
    for (const std::string& m : fullMembersOf(s, h)) setBeltKey(get(s, m), 0, std::string());
  };
  ownBelts(id);
  if (others.size() == 1) ownBelts(others[0]);
  scheme::normaliseGroups(s);
}

std::string pickToDetach(const Scheme& s, std::string_view a, std::string_view b) {
  const Step& A = get(s, a);
  const Step& B = get(s, b);
  // A lone machine leaves rather than the group it joined, provided b has no former target stored.
  if (!B.ob && !fullMembersOf(s, b).empty() && fullMembersOf(s, a).empty()) return A.id;
  // If a shares with more than one other group or machine, or b has a former target to return to,
  // b is the one to go.
  if (distinctHeads(s, beltPartners(s, a), a).size() > 1 || B.ob) return B.id;
  return A.id;
}

}  // namespace vude::edit
