/*
 * Joins two units of a plant scheme and takes such groups apart again. Two like screens are folded
 * into a single step with the summed unit count, while crushers stay separate steps, one pointing
 * at the other through par. Grouping records the routes it is about to change in the member's bk;
 * leaveGroup reads that record to put them back, and takeOutOfGroup adds positions and outlet
 * sharing around it. splitGroup instead drops the records and lets the first member lead the rest.
 */
#include "edit/Grouping.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "edit/BeltSharing.h"
#include "edit/StepRoles.h"

namespace vude::edit {
namespace {

// Screens combined into one step may have at most this many units.
constexpr int kMaxScreenUnits = 4;

std::string unitHead(const Scheme& s, const Step& st) {
  return st.par && namesStep(s, *st.par) ? *st.par : st.id;
}

std::optional<GroupResult> combineScreens(Scheme& s, const PlantView& y, const std::string& a,
                                          const std::string& b) {
  Step& A = get(s, a);
  const Step B = get(s, b);
  // Every refusal comes before the first write. With a limit of 4, 2 + 2 units pass and 3 + 2 do
  // not. Since b has no members, no other step's par has to be repointed when b goes.
  if (B.m != A.m || A.n + B.n > kMaxScreenUnits || !membersOf(s, a).empty() || !membersOf(s, b).empty())
    return std::nullopt;
  A.n += B.n;
  auto pa = y.pos(a), pb = y.pos(b);
  if (pa && pb) {
    A.x = (pa->x + pb->x) / 2;
    A.z = (pa->z + pb->z) / 2;
  }
  // b is about to vanish, so an outlet of a that fed it takes b's route at the same position. If a
  // goes to {b, product} and b to {c, a}, a ends with {c, product}: the first outlet inherits c,
  // the second would feed a itself and stays a product.
  for (std::size_t o = 0; o < A.to.size(); ++o) {
    const std::string theirs = o < B.to.size() ? B.to[o] : std::string(scheme::kProduct);
    if (A.to[o] == b) {
      A.to[o] = theirs == a || theirs == b ? std::string(scheme::kProduct) : theirs;
    } else if (A.to[o] == scheme::kProduct && theirs != a && theirs != b && namesStep(s, theirs)) {
      // A machine fed by the other screen's outlet (a washer, say) would lose
      // its feed: its route wins over a product, with its belt key.
      A.to[o] = theirs;
      if (o < B.sh.size() && !B.sh[o].empty()) {
        if (A.sh.size() < A.to.size()) A.sh.resize(A.to.size());
        A.sh[o] = B.sh[o];
      }
    }
  }
  for (Step& x : s.steps) {
    if (x.id == b) continue;
    for (std::string& t : x.to)
      if (t == b) t = x.id == a ? std::string(scheme::kProduct) : a;
    for (std::string& k : x.sh)
      if (k == b) k = x.id == a ? std::string() : a;
    if (x.at && *x.at == b) x.at = a;
  }
  s.steps.erase(s.steps.begin() + scheme::indexOf(s, b));
  // The erase shifts later steps down, so A may no longer refer to step a and is looked up again.
  const Step& M = get(s, a);
  GroupResult r;
  r.merged = true;
  r.a = a;
  r.n = M.n;
  r.text = std::to_string(M.n) + " 台 " + M.m + " 已合并成一组";
  return r;
}

}  // namespace

std::optional<GroupResult> groupNeighbours(Scheme& s, const PlantView& y, int i, int k, bool feedOnly) {
  const int count = static_cast<int>(s.steps.size());
  if (i < 0 || k < 0 || i >= count || k >= count) return std::nullopt;
  const std::string si = s.steps[static_cast<std::size_t>(i)].id;
  const std::string sk = s.steps[static_cast<std::size_t>(k)].id;
  std::string a = unitHead(s, get(s, si)), b = unitHead(s, get(s, sk));
  if (a == b) return std::nullopt;
  if (scheme::indexOf(s, a) > scheme::indexOf(s, b)) std::swap(a, b);
  auto fedFromElsewhere = [&](const std::string& id) {
    for (const Feed& f : feedsInto(s, id))
      if (f.first != si && f.first != sk) return true;
    return false;
  };
  // The earlier step leads, unless outside feed arrives only at the later one, which then becomes
  // the head. Feeds from the two picked steps themselves do not count.
  if (!fedFromElsewhere(a) && fedFromElsewhere(b)) std::swap(a, b);

  // A refused pair is left exactly as it was.
  if (isScreenStep(get(s, a))) {
    auto r = combineScreens(s, y, a, b);
    if (r) get(s, a).np.reset();
    return r;
  }
  // Only crushers form groups.
  if (!isCrusherStep(get(s, a)) || !isCrusherStep(get(s, b))) return std::nullopt;
  get(s, a).np.reset();
  get(s, b).np.reset();

  {
    Step& A = get(s, a);
    Step& B = get(s, b);
    // The backup has to be taken before the rerouting below: the first outlets of b and a, and
    // each outlet that fed b from a step other than a.
    scheme::GroupBackup bk;
    if (!B.to.empty()) bk.to = B.to[0];
    if (!A.to.empty()) bk.at = A.to[0];
    for (const Feed& f : feedsInto(s, b))
      if (f.first != a) bk.src.push_back(f);
    B.bk = std::move(bk);
  }
  for (Step& x : s.steps)
    if (x.par && *x.par == b) x.par = a;
  {
    Step& B = get(s, b);
    B.par = a;
    if (feedOnly) {
      B.sep = true;
      if (!B.to.empty() && !(namesStep(s, B.to[0]) && B.to[0] != a)) B.to[0] = scheme::kProduct;
      B.sh = {std::string()};
    } else {
      B.sep = false;
    }
  }
  // A screen that fed both already feeds the group through the head.
  const std::vector<Feed> src = get(s, b).bk->src;
  // The outlet index stays in bk->src, so leaveGroup can later turn this product back into a feed
  // of b.
  for (const Feed& f : src) {
    Step* x = find(s, f.first);
    if (x && isScreenStep(*x) && feeds(*x, get(s, a)) && f.second >= 0 &&
        static_cast<std::size_t>(f.second) < x->to.size())
      x->to[static_cast<std::size_t>(f.second)] = scheme::kProduct;
  }
  scheme::normaliseGroups(s);

  Step& A = get(s, a);
  Step& B = get(s, b);
  auto pa = y.pos(a), pb = y.pos(b);
  std::vector<std::string> members = membersOf(s, a);
  bool onlyB = members.size() == 1 && members[0] == b;
  // A fresh pair of single units takes its direction from the wider gap: 4 apart in x and 9 in z
  // gives d = 1, a tie gives 0. Other groups keep their d.
  if (pa && pb && onlyB && A.n == 1 && B.n == 1)
    A.d = std::fabs(pb->z - pa->z) > std::fabs(pb->x - pa->x) ? 1 : 0;
  const int d = A.d.value_or(0);
  bool before = pa && pb && (d == 0 ? pb->x < pa->x : pb->z > pa->z);
  B.pd = before ? -1 : 1;
  B.go.reset();
  B.x.reset();
  B.z.reset();

  GroupResult r;
  r.a = a;
  r.b = b;
  r.text = feedOnly ? A.m + " 和 " + B.m + " 进料已合并，共用一个料仓，出料各走各的"
                    : A.m + " 和 " + B.m + " 进料、出料都已合并";
  return r;
}

void leaveGroup(Scheme& s, std::string_view id0, bool remember) {
  const std::string id(id0);
  Step& S = get(s, id);
  const std::optional<std::string> h = S.par;
  const std::optional<scheme::GroupBackup> b = S.bk;
  S.par.reset();
  S.bk.reset();
  S.pd.reset();
  S.sep = false;
  S.go.reset();
  setBeltKey(S, 0, std::string());
  if (!h || !namesStep(s, *h)) return;
  Step& H = get(s, *h);
  if (membersOf(s, *h).empty()) setBeltKey(H, 0, std::string());
  if (remember) get(s, id).np = *h;
  if (!b) return;
  if (b->at && *b->at == id && !H.to.empty()) H.to[0] = id;
  Step& S2 = get(s, id);
  if (b->to && !S2.to.empty() && *b->to != id && (*b->to == scheme::kProduct || namesStep(s, *b->to)))
    S2.to[0] = *b->to;
  for (const Feed& f : b->src) {
    Step* x = find(s, f.first);
    if (!x || x->id == id || f.second < 0 || static_cast<std::size_t>(f.second) >= x->to.size()) continue;
    std::string& t = x->to[static_cast<std::size_t>(f.second)];
    // A feed is handed back only if it now goes to the head or to a product; one rerouted to
    // another step in the meantime is left alone.
    if (t == *h || t == scheme::kProduct) t = id;
  }
}

void takeOutOfGroup(Scheme& s, std::string_view id0, const PlantView& y) {
  const std::string id(id0);
  const Step& S = get(s, id);
  if (!S.par) return;
  const std::string h = *S.par;
  // Read before leaveGroup, which clears sep and the belt key and may overwrite the outlet from
  // the backup.
  const bool wasFull = !S.sep;
  const std::string oldTo = S.to.empty() ? std::string(scheme::kProduct) : S.to[0];
  const std::string oldKey = beltKey(S, 0);
  leaveGroup(s, id, true);
  const Step* H = scheme::findStep(s, h);
  auto pos = y.pos(id);
  if (pos && H && H->x) {
    Step& S2 = get(s, id);
    S2.x = pos->x;
    S2.z = pos->z;
  }
  // A full member discharged with the head, so the outlet is shared again; a separate one gets its
  // own outlet and key back below.
  if (wasFull && H) {
    shareOutlet(s, id, h, y, true);
    return;
  }
  Step& S3 = get(s, id);
  if (S3.to.empty()) S3.to.push_back(oldTo);
  S3.to[0] = oldTo == id ? std::string(scheme::kProduct) : oldTo;
  setBeltKey(S3, 0, oldKey);
}

std::optional<std::string> splitGroup(Scheme& s, std::string_view head) {
  const std::string h(head);
  std::vector<std::string> members = membersOf(s, h);
  if (members.empty()) return std::nullopt;
  const std::string f = members.front();
  for (const std::string& m : members) {
    Step& M = get(s, m);
    M.par.reset();
    M.sep = false;
    M.bk.reset();
    M.pd.reset();
    M.go.reset();
  }
  // With members B, C and D, B becomes the head and par of C and D is set to B.
  for (std::size_t u = 1; u < members.size(); ++u) get(s, members[u]).par = f;
  Step& H = get(s, h);
  Step& F = get(s, f);
  if (!H.to.empty() && !F.to.empty()) F.to[0] = H.to[0] == f ? std::string(scheme::kProduct) : H.to[0];
  F.d = H.d;
  setBeltKey(F, 0, std::string());
  setBeltKey(H, 0, std::string());
  scheme::normaliseGroups(s);
  routeCoarseFine(s, h, f);
  return f;
}

}  // namespace vude::edit
