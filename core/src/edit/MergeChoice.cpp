/*
 * Lists the ways a step can share its feed or its outlet with the other steps of a plant, and
 * carries out the way that was picked. mergeCandidates only reads the scheme and marks each row as
 * on, allowed or refused with a reason. applyMergeChoice hands a pick to applyChoice, which
 * regroups steps or moves them between belts, and undoes everything if that fails. setGroupMode
 * goes straight to one of four states for a step and its partner. Belts are handled between group
 * heads, so ids are mostly resolved to their head first.
 */
#include "edit/MergeChoice.h"

#include <algorithm>

#include "edit/BeltSharing.h"
#include "edit/FlowQueries.h"
#include "edit/Grouping.h"
#include "edit/StepRoles.h"

namespace vude::edit {
namespace {

bool contains(const std::vector<std::string>& v, std::string_view id) {
  return std::find(v.begin(), v.end(), id) != v.end();
}

// A station that can stand under a shared buffer bin.
bool canShareFeedBin(const PlantView& y, const Step& x) {
  return y.platform(x.id) && !y.primary(x.id) && !isScreenStep(x);
}

// The member of the pair whose group is being undone: the partner when it is
// the step's member, else the step when it is a member.
std::optional<std::string> memberOfPair(const Step& S, const Step& X) {
  // The partner is tried first. For two members of the same group neither is the other's head, so
  // the step itself is the one returned.
  if (X.par && *X.par == S.id) return X.id;
  if (S.par) return S.id;
  return std::nullopt;
}

bool groupNeighboursById(Scheme& s, const PlantView& y, const std::string& a, const std::string& b,
                         bool feedOnly) {
  // An unknown id gives a negative index, which groupNeighbours refuses.
  return groupNeighbours(s, y, scheme::indexOf(s, a), scheme::indexOf(s, b), feedOnly).has_value();
}

}  // namespace

// kinds and feedBin run parallel to s.steps, so the index has to be built anew once steps are
// added, removed or reordered or a model changes.
CandidateIndex candidateIndex(const Scheme& s, const PlantView& y) {
  // Every candidate asks for steps by id and for their kinds: look each up
  // once per plant.
  const std::size_t n = s.steps.size();
  CandidateIndex ix{scheme::StepIndex(s), {}, {}};
  ix.kinds.resize(n);
  ix.feedBin.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    ix.kinds[i] = kindOf(s.steps[i]);
    ix.feedBin[i] = canShareFeedBin(y, s.steps[i]);
  }
  return ix;
}

std::vector<MergeRow> mergeCandidates(const Scheme& s, const PlantView& y, std::string_view id) {
  // Checked here as well as in the overload, so that no index is built for a step that gets no
  // rows.
  if (!isSingleOutlet(s, id)) return {};
  return mergeCandidates(s, y, id, candidateIndex(s, y));
}

std::vector<MergeRow> mergeCandidates(const Scheme& s, const PlantView& y, std::string_view id,
                                      const CandidateIndex& ix) {
  std::vector<MergeRow> rows;
  if (!isSingleOutlet(s, id)) return rows;
  const int si = scheme::indexOf(s, id);
  if (si == 0 && y.prim) return rows;
  const Step& S = get(s, id);
  const std::string L = headId(s, id);
  const Step& Ls = get(s, L);
  const std::string c = Ls.to.empty() ? std::string() : Ls.to[0];
  const std::vector<std::string> lPartners = beltPartners(s, L);
  const bool sFeedBin = canShareFeedBin(y, S);

  const std::size_t n = s.steps.size();
  const auto& kinds = ix.kinds;
  const auto stepAt = [&](std::string_view t) -> const Step* {
    const int k = ix.stepOf(t);
    return k < 0 ? nullptr : &s.steps[static_cast<std::size_t>(k)];
  };
  // The position is worked out from the address, so p must point into s.steps and not at a copy.
  const auto kindAt = [&](const Step* p) { return kinds[static_cast<std::size_t>(p - s.steps.data())]; };

  rows.reserve(n * 2);
  for (std::size_t xi = 0; xi < n; ++xi) {
    const Step& X = s.steps[xi];
    if (X.id == S.id || kinds[xi] == catalog::Kind::feeder) continue;
    MergeRow row;
    row.x = X.id;
    row.k = static_cast<int>(xi);
    row.after = row.k > si;
    // The feed can be offered only when both steps can stand under a shared bin.
    if (sFeedBin && ix.feedBin[xi]) row.feed = {sameGroup(S, X), true};

    const Step* own = stepAt(X.id);
    if (own && own->to.size() == 1 && kindAt(own) != catalog::Kind::feeder) {
      // `own` is the first step of its id, so its head is the step that id lookups find.
      const Step& Gs = scheme::headOf(s, *own);
      const std::string& G = Gs.id;
      row.out.on = sameOutlet(S, X) || (G != L && contains(lPartners, G));
      bool lg = feeds(Ls, Gs), gl = feeds(Gs, Ls);
      // Two heads where neither feeds the other may share; if one feeds the other, canShareOutlet
      // decides, unless they share already or are in one group.
      row.out.ok = row.out.on || sameGroup(S, X) || (!lg && !gl) || canShareOutlet(s, L, G);
      if (!row.out.ok) row.out.why = lg ? "本机出料就进它" : "它的料就进本机";
      rows.push_back(std::move(row));
    } else if (kinds[xi] && catalog::isScreen(*kinds[xi])) {
      // Only outlets that lead to a step other than this one or its head can take its material. A
      // screen going to {L, c, product, d} gives outlets 1 and 3, hence two rows, and the feed
      // choice is kept on the first of them so that it is listed once.
      std::vector<int> outs;
      for (std::size_t o = 0; o < X.to.size(); ++o)
        if (X.to[o] != L && X.to[o] != S.id && stepAt(X.to[o])) outs.push_back(static_cast<int>(o));
      if (outs.empty()) {
        row.j = 0;
        row.out.why = c == X.id ? "本机出料就进它" : feeds(X, S) ? "筛上料回本机，其余是成品" : "筛出来是成品，不能混";
        rows.push_back(std::move(row));
        continue;
      }
      bool first = true;
      for (int o : outs) {
        MergeRow r = row;
        r.scr = true;
        r.j = o;
        if (!first) r.feed = {};
        first = false;
        r.out.on = c == X.to[static_cast<std::size_t>(o)] && outletShared(Ls, 0) && outletShared(X, o);
        r.out.ok = true;
        rows.push_back(std::move(r));
      }
    }
  }
  return rows;
}

namespace {

// A negative j means the outlet of x as a whole, otherwise j picks one outlet of a screen. A false
// result can leave the scheme half changed, for example when the belt was detached but the
// grouping was then refused; the caller restores it.
bool applyChoice(Scheme& s, const PlantView& y, std::string_view id0, std::string_view x0, int j, MergeKind kind,
                 bool on) {
  const std::string id(id0), x(x0);
  if (id == x || !namesStep(s, id) || !namesStep(s, x)) return false;

  if (kind == MergeKind::Feed) {
    if (on) {
      if (sameGroup(get(s, id), get(s, x))) return true;
      const std::string P = headId(s, id), V = headId(s, x);
      // Steps already on one belt become full group members, which keeps the outlet shared;
      // otherwise only the feed is joined.
      if (contains(beltPartners(s, P), V)) {
        detachFromBelt(s, pickToDetach(s, P, V));
        return groupNeighboursById(s, y, id, x, false);
      }
      return groupNeighboursById(s, y, id, x, true);
    }
    auto g = memberOfPair(get(s, id), get(s, x));
    if (!g) return false;
    const std::string G = *g;
    const std::string H = *get(s, G).par;
    if (!namesStep(s, H)) return false;
    // Read before takeOutOfGroup, which clears sep and par.
    const bool full = !get(s, G).sep;
    takeOutOfGroup(s, G, y);
    if (full && !contains(beltPartners(s, G), H))
      shareOutlet(s, G, H, y, isConeStep(get(s, G)) && isConeStep(get(s, H)));
    routeCoarseFine(s, G, H);
    return true;
  }

  if (j >= 0) {
    Step& X = get(s, x);
    if (static_cast<std::size_t>(j) >= X.to.size()) return false;
    if (!on) {
      setBeltShare(s, x, j, false, y);
      return true;
    }
    const std::string g = X.to[static_cast<std::size_t>(j)];
    const std::string L = headId(s, id);
    std::vector<std::string> set = beltPartners(s, L);
    set.insert(set.begin(), L);
    // The outlet must lead to a real step, and that step may not be on this belt itself, or it
    // would be routed into itself.
    if (!namesStep(s, g) || contains(set, g)) return false;
    for (const std::string& m : set) routeIntoBelt(s, m, g);
    setShare(s, x, j, true);
    scheme::normaliseGroups(s);
    return true;
  }

  if (sameGroup(get(s, id), get(s, x))) {
    auto g = memberOfPair(get(s, id), get(s, x));
    if (!g) return false;
    if (on) {
      // Both are looked at because two members of one group can each have a separate outlet; a
      // head has no par and is passed over.
      for (const std::string& m : {id, x}) {
        const Step& M = get(s, m);
        if (M.par && M.sep && namesStep(s, *M.par)) shareOutlet(s, m, *M.par, y, false);
      }
    } else {
      separateOutlet(s, *g);
    }
    return true;
  }

  const std::string H = headId(s, id), U = headId(s, x);
  if (H == U) return false;
  const std::vector<std::string> fH = beltPartners(s, H), fU = beltPartners(s, U);
  if (!on) {
    detachFromBelt(s, pickToDetach(s, H, U));
    return true;
  }
  const bool linked = feeds(get(s, H), get(s, U)) || feeds(get(s, U), get(s, H));
  const bool cones = linked || (isConeStep(get(s, H)) && isConeStep(get(s, U)));
  if (linked && !canShareOutlet(s, H, U)) return false;
  // When one head feeds the other, the partners both had before are routed to the destination that
  // results, leaving out the pair, the destination itself and steps without a single outlet. For
  // two heads without partners that loop has nothing to do.
  if (linked || (fH.empty() && fU.empty())) {
    shareOutlet(s, H, U, y, cones);
    const Step& Hs = get(s, H);
    const std::string g = Hs.to.empty() ? std::string(scheme::kProduct) : Hs.to[0];
    if (g != scheme::kProduct && namesStep(s, g)) {
      for (const std::vector<std::string>* list : {&fH, &fU})
        for (const std::string& p : *list)
          if (p != H && p != U && p != g && isSingleOutlet(s, p)) routeIntoBelt(s, p, g);
    }
    scheme::normaliseGroups(s);
    return true;
  }
  // H already has a belt, so U and all its partners move onto it. If H discharges into M and M is
  // U or one of U's partners, the move is refused, since M would then have to feed itself.
  if (!fH.empty()) {
    const std::string ht = get(s, H).to.empty() ? std::string() : get(s, H).to[0];
    if (U == ht || contains(fU, ht)) return false;
    std::vector<std::string> moving = fU;
    moving.insert(moving.begin(), U);
    for (const std::string& z : moving)
      if (namesStep(s, z)) shareOutlet(s, z, H, y, cones && isConeStep(get(s, z)));
    return true;
  }
  shareOutlet(s, H, U, y, cones);
  return true;
}

}  // namespace

bool applyMergeChoice(Scheme& s, const PlantView& y, std::string_view id, std::string_view x, int j,
                      MergeKind kind, bool on) {
  // The whole scheme is copied because applyChoice may fail midway. Restoring it replaces the
  // steps, so references into s do not survive a refusal.
  Scheme before = s;
  if (applyChoice(s, y, id, x, j, kind, on)) return true;
  s = std::move(before);
  return false;
}

std::optional<std::string> setGroupMode(Scheme& s, const PlantView& y, std::string_view id0,
                                        std::string_view partner0, char mode) {
  const std::string id(id0), partner(partner0);
  if (!namesStep(s, partner) || !namesStep(s, id)) return std::nullopt;
  const char* message = mode == 'i'   ? "进料已合并，共用一个料仓，出料分开"
                        : mode == 'o' ? "出料已合并，进料分开"
                        : mode == 'a' ? "进料、出料都已合并"
                                      : "已分开，各走各的";
  std::vector<std::string> members = membersOf(s, id);
  // Taking members out one by one is not needed when the whole group comes apart: splitGroup frees
  // the head, the rest stay together under the first member, and for 'o' the two units then share
  // an outlet.
  if (members.size() > 1 && (mode == 'o' || mode == 'n')) {
    auto f = splitGroup(s, id);
    if (mode == 'o' && f) shareOutlet(s, *f, id, y, true);
    return std::string(mode == 'o' ? "进料已分开，出料共用一条皮带" : "已分开，各走各的");
  }
  // The pairs are fixed before the loop, which changes the grouping as it goes. A head is paired
  // with each of its members, member first.
  std::vector<std::pair<std::string, std::string>> pairs;
  if (get(s, id).par || members.empty())
    pairs.emplace_back(id, partner);
  else
    for (const std::string& m : members) pairs.emplace_back(m, id);

  for (const auto& [a, b] : pairs) {
    if (!namesStep(s, a) || !namesStep(s, b)) continue;
    if (get(s, a).par) {
      if (mode == 'n' || mode == 'o') {
        takeOutOfGroup(s, a, y);
        if (mode == 'n') {
          // A full member taken out of its group goes on sharing the head's outlet, so parting
          // completely needs this second step.
          if (!beltPartners(s, a).empty()) separateOutlet(s, a);
        } else {
          if (!contains(beltPartners(s, a), b)) shareOutlet(s, a, b, y, true);
          routeCoarseFine(s, a, b);
        }
      } else if (mode == 'a') {
        if (get(s, a).sep) shareOutlet(s, a, b, y, false);
      } else if (mode == 'i') {
        if (!get(s, a).sep) separateOutlet(s, a);
      }
      continue;
    }
    if (mode == 'n') {
      separateOutlet(s, a);
    } else if (mode == 'o') {
      shareOutlet(s, a, b, y, true);
    } else {
      // Belt sharing from before is dissolved first, then the group is formed with or without a
      // shared outlet.
      if (!beltPartners(s, a).empty()) separateOutlet(s, a);
      groupNeighboursById(s, y, a, b, mode == 'i');
    }
  }
  return std::string(message);
}

}  // namespace vude::edit
