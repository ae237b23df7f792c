#include "edit/StepEdits.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "edit/StepRoles.h"

namespace vude::edit {
namespace {

using catalog::Kind;
using scheme::kMinMeshMm;

struct BinSize {
  std::string model;
  double highTph;  // upper end of the bin's capacity [t/h]
};

// Smallest first.
const std::array<BinSize, 4>& binSizes() {
  static const std::array<BinSize, 4> sizes{{
      {"中间料仓 30 方", 380},
      {"中间料仓 60 方", 670},
      {"中间料仓 100 方", 1000},
      {"中间料仓 200 方", 1200},
  }};
  return sizes;
}

// A bin must take this much more than the outlet carries.
constexpr double kBinMargin = 1.05;

// The apertures of a screen that now has k decks: the old ones at their
// positions, then the new model's defaults finer than the old last one, then
// halves of the last. Decks stay strictly falling and never go below the
// finest aperture: where halving would run into it, the added decks are
// spaced evenly down to it; where the old last deck is already at it, the
// decks above are opened up just enough to make room.
std::vector<double> fitApertures(const std::vector<double>& old, const std::vector<double>& defaults,
                                 std::size_t k) {
  std::vector<double> m(old.begin(), old.begin() + static_cast<long>(std::min(k, old.size())));
  const double oldLast = m.back();
  for (double a : defaults)
    if (m.size() < k && a < oldLast) m.push_back(a);
  const std::size_t missing = k - m.size();
  if (missing > 0) {
    const double p = m.back();
    if (p / std::pow(2.0, static_cast<double>(missing - 1)) > kMinMeshMm) {
      for (std::size_t d = 0; d < missing; ++d) m.push_back(std::max(kMinMeshMm, m.back() / 2));
    } else {
      const double step = (p - kMinMeshMm) / static_cast<double>(missing);
      for (std::size_t d = 1; d <= missing; ++d) {
        const double exact = p - step * static_cast<double>(d);
        const double hundredths = std::round(exact * 100) / 100;  // apertures are read in 0.01 mm
        m.push_back(hundredths < m.back() && hundredths >= kMinMeshMm ? hundredths : exact);
      }
    }
  }
  m.back() = std::max(m.back(), kMinMeshMm);
  for (std::size_t d = m.size() - 1; d-- > 0;)
    if (m[d] <= m[d + 1]) m[d] = m[d + 1] * 2;
  return m;
}

bool passesOn(Kind k) {
  return k == Kind::feeder || k == Kind::mbin || catalog::isCrusher(k);
}

}  // namespace

std::string addStep(Scheme& s, const std::string& model) {
  Step given;
  given.id = scheme::newStepId(&s);
  Step n = scheme::newStep(model, given);
  if (!s.steps.empty()) {
    Step& last = s.steps.back();
    int q = -1;
    for (int i = static_cast<int>(s.steps.size()) - 1; i >= 0; --i)
      if (isScreenStep(s.steps[static_cast<std::size_t>(i)])) {
        q = i;
        break;
      }
    if (!isScreenStep(last) && !last.to.empty() && last.to[0] == scheme::kProduct) {
      last.to[0] = n.id;
    } else if (q >= 0) {
      Step& Q = s.steps[static_cast<std::size_t>(q)];
      auto k = kindOf(n);
      bool circuitCrusher = k && catalog::isCrusher(*k) && *k != Kind::vsi && *k != Kind::hpgr;
      if (circuitCrusher && !Q.to.empty() && Q.to[0] == scheme::kProduct) {
        Q.to[0] = n.id;
        n.to[0] = Q.id;
      } else if (!Q.to.empty() && Q.to.back() == scheme::kProduct) {
        Q.to.back() = n.id;
      } else {
        auto it = std::find(Q.to.begin(), Q.to.end(), std::string(scheme::kProduct));
        if (it != Q.to.end()) *it = n.id;
      }
    }
  }
  std::string id = n.id;
  s.steps.push_back(std::move(n));
  return id;
}

void removeStep(Scheme& s, std::string_view id) {
  int ri = scheme::indexOf(s, id);
  if (ri < 0) return;
  Step removed = s.steps[static_cast<std::size_t>(ri)];
  s.steps.erase(s.steps.begin() + ri);
  const std::string rid = removed.id;

  std::vector<std::string> members = membersOf(s, rid);
  if (!members.empty()) {
    // The group goes on under its first member.
    const std::string m = members.front();
    Step& M = get(s, m);
    M.par.reset();
    M.sep = false;
    M.bk.reset();
    M.pd.reset();
    for (Step& x : s.steps) {
      if (x.par && *x.par == rid) x.par = m;
      for (std::string& t : x.to)
        if (t == rid) t = x.id == m ? std::string(scheme::kProduct) : m;
      for (std::string& k : x.sh)
        if (k == rid) k = m;
      if (x.at && *x.at == rid) x.at = m;
    }
    scheme::normaliseGroups(s);
    return;
  }

  auto k = kindOf(removed);
  std::string pass(scheme::kProduct);
  if (k && passesOn(*k) && !removed.to.empty() && removed.to[0] != rid &&
      removed.to[0] != scheme::kJoinNext)
    pass = removed.to[0];
  bool passIsStep = namesStep(s, pass);
  for (Step& x : s.steps) {
    for (std::size_t a = 0; a < x.to.size(); ++a) {
      if (x.to[a] != rid) continue;
      x.to[a] = pass == x.id ? std::string(scheme::kProduct) : pass;
      // A belt shared into the removed step goes on sharing into its
      // successor; into a product it becomes an own belt again.
      if (beltKey(x, static_cast<int>(a)) == rid)
        setBeltKey(x, static_cast<int>(a), passIsStep && pass != x.id ? pass : std::string());
    }
    if (x.at && *x.at == rid) x.at.reset();
  }
}

const std::string& binModelFor(double tph) {
  for (const BinSize& b : binSizes())
    if (b.highTph >= kBinMargin * tph) return b.model;
  return binSizes().back().model;
}

void changeModel(Scheme& s, std::string_view id, const std::string& model) {
  Step& S = get(s, id);
  const Step T = scheme::newStep(model);
  const std::vector<double> oldMesh = S.mesh;
  const std::size_t oldOutlets = S.to.size();
  S.m = model;
  S.ch = T.ch;
  S.css = T.css;
  S.po = T.po;
  S.use = T.use;
  if (T.mesh.empty()) {
    S.mesh.clear();
  } else if (!S.mesh.empty()) {
    S.mesh = fitApertures(S.mesh, T.mesh, T.mesh.size());
  } else {
    S.mesh = T.mesh;
  }

  // Outlets, with the lists that run parallel to them.
  auto fit = [](auto& list, std::size_t outlets, auto fill, std::size_t want, bool screen) {
    if (list.empty()) return;
    if (list.size() < outlets) list.resize(outlets, fill);
    if (!screen) {
      list.resize(1);
      return;
    }
    if (list.size() > want) {
      auto lastV = list.back();
      list.resize(want - 1);
      list.push_back(lastV);
    }
    while (list.size() < want) list.insert(list.end() - 1, fill);
  };
  const bool screen = isScreenStep(S);
  const std::size_t want = screen ? T.mesh.size() + 1 : 1;
  if (S.to.empty()) S.to.push_back(std::string(scheme::kProduct));
  fit(S.to, S.to.size(), std::string(scheme::kProduct), want, screen);
  if (!screen && S.to[0] == scheme::kJoinNext) S.to[0] = scheme::kProduct;
  fit(S.sh, oldOutlets, std::string(), want, screen);
  if (screen)
    fit(S.split, oldOutlets, 0.0, want, true);
  else
    S.split.clear();
  if (S.mesh != oldMesh || S.to.size() != oldOutlets) S.pn.clear();
  if (!S.pp.empty()) std::erase_if(S.pp, [&](const auto& e) { return e.first >= static_cast<int>(want); });
  S.n = std::clamp(S.n, 1, unitLimit(S));
}

std::optional<std::string> insertBin(Scheme& s, std::string_view id, int j, double tph, const PlantView& y) {
  std::string sid(id);
  if (const Step* st = scheme::findStep(s, sid); st && st->par && namesStep(s, *st->par)) sid = *st->par;
  Step* S = find(s, sid);
  if (!S || j < 0 || static_cast<std::size_t>(j) >= S->to.size()) return std::nullopt;
  const std::string former = S->to[static_cast<std::size_t>(j)];
  if (former == scheme::kJoinNext) return std::nullopt;

  Step given;
  given.id = scheme::newStepId(&s);
  given.to = {former};
  Step bin = scheme::newStep(binModelFor(tph), given);
  // The bin takes over the outlet's belt key: it is now the bin that
  // discharges onto that belt.
  std::string key = beltKey(*S, j);
  if (!key.empty()) {
    bin.sh = {key};
    setBeltKey(*S, j, std::string());
  }
  S->to[static_cast<std::size_t>(j)] = bin.id;

  auto ps = y.pos(S->id);
  auto pt = y.pos(former);
  if (S->x && ps && pt) {
    // Halves round up, also below zero.
    bin.x = std::floor(ps->x + pt->x + 0.5) / 2;
    bin.z = std::floor(ps->z + pt->z + 0.5) / 2;
  }
  std::string binId = bin.id;
  int at = scheme::indexOf(s, sid);
  s.steps.insert(s.steps.begin() + at + 1, std::move(bin));
  return binId;
}

}  // namespace vude::edit
