// Mass in = mass out: whatever the flow, a settled balance accounts for the
// whole plant feed as products plus material sent to targets naming no step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "catalog/Catalog.h"
#include "flow/MassBalance.h"
#include "scheme/Presets.h"

namespace vude::flow {
namespace {

using scheme::Scheme;
using scheme::Step;

constexpr double kSettledTph = 0.05;  // per step, the balance's settling threshold

// How far a result may be off: every step's entering total may still move by
// the last pass's change (below 0.05 t/h when settled; a slowly converging
// circuit stopped after the last pass is accepted with less than 1 % of tph).
double tolerance(const Scheme& s, const FlowResult& f) {
  return static_cast<double>(s.steps.size()) * std::max(kSettledTph, f.change);
}

double splitShare(const Step& s, std::size_t j) { return j < s.split.size() ? s.split[j] / 100 : 0; }

bool leaves(const OutletDest& d) { return d.step < 0 && d.target != scheme::kProduct; }

// Products plus material lost through outlets that name no step [t/h].
double accountedFor(const Scheme& s, const FlowResult& f) {
  double out = 0;
  for (const Product& p : f.prods) out += p.q;
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    for (std::size_t j = 0; j < s.steps[i].to.size(); ++j) {
      const double q = f.st[i].outs[j].q;
      const double sp = splitShare(s.steps[i], j);
      if (leaves(f.dest[i][j])) out += q * (1 - sp);
      if (leaves(f.dest[i][0])) out += q * sp;
    }
  }
  return out;
}

void expectFinite(const FlowResult& f, const std::string& what) {
  for (const StepLoad& l : f.st) {
    EXPECT_TRUE(std::isfinite(l.all) && std::isfinite(l.q) && std::isfinite(l.r) && std::isfinite(l.d97)) << what;
    for (const OutletFlow& o : l.outs) EXPECT_TRUE(std::isfinite(o.q) && o.q >= -1e-9) << what;
  }
  for (const Product& p : f.prods) EXPECT_TRUE(std::isfinite(p.q) && p.q >= -1e-9) << what;
}

TEST(Conservation, EveryPresetSettlesAndAccountsForItsWholeFeed) {
  for (int p = 0; p < static_cast<int>(scheme::presetList().size()); ++p) {
    Scheme s = scheme::buildPreset(p);
    const FlowResult f = massBalance(s);
    EXPECT_FALSE(f.bad) << "preset " << p + 1;
    EXPECT_LT(f.change, kSettledTph) << "preset " << p + 1;
    EXPECT_NEAR(accountedFor(s, f), s.tph, kSettledTph * s.steps.size()) << "preset " << p + 1;
    for (const StepLoad& l : f.st)
      for (const Warning& w : l.warn) EXPECT_NE(w.level, WarnLevel::Bad) << "preset " << p + 1 << ": " << w.text;
    expectFinite(f, "preset " + std::to_string(p + 1));
  }
}

// A plant of crushing circuits: feeder, jaw, then cone / screen circuits whose
// oversize returns to the cone, with joined decks, splits, groups, shared
// piles and outlets into nothing thrown in.
Scheme generatedPlant(unsigned seed, int circuits) {
  std::mt19937 rng(seed);
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  Scheme s = scheme::newScheme();
  s.tph = 100 + rng() % 700;
  s.top = 300 + rng() % 700;
  auto id = [](int i) { return "g" + std::to_string(i); };
  auto add = [&](const char* m, std::vector<std::string> to) {
    Step st = scheme::newStep(m);
    st.id = id(static_cast<int>(s.steps.size()));
    st.to = std::move(to);
    s.steps.push_back(std::move(st));
    return &s.steps.back();
  };
  add(chance(50) ? "RGV-600×180" : "VFT-1303", {id(1)});
  add("JRV-1315", {id(2)});
  const char* cones[] = {"QMV-560", "QMV-675", "QMC-560", "MCT400"};
  for (int c = 0; c < circuits; ++c) {
    const int cone = static_cast<int>(s.steps.size());
    const int screen = cone + 1;
    const bool last = c + 1 == circuits;
    Step* k = add(cones[rng() % 4], {id(screen)});
    if (c > 0 && chance(25)) k->par = id(cone - 2);  // grouped with the previous circuit's cone
    std::vector<double> mesh = {31.5, 10, 5};
    if (chance(50)) mesh = {20 + static_cast<double>(rng() % 20), 6 + static_cast<double>(rng() % 4)};
    std::vector<std::string> to(mesh.size() + 1, "P");
    to[0] = id(cone);
    to.back() = last ? "P" : id(screen + 1);
    if (mesh.size() == 3 && chance(40)) to[1] = "+";
    if (chance(10)) to[to.size() - 2] = "gone";
    Step* sc = add(mesh.size() == 3 ? "3CSQ-3072" : "2CSQ-3072", to);
    sc->mesh = mesh;
    sc->n = 2;
    if (chance(40)) {
      sc->split.assign(to.size(), 0);
      sc->split[1] = static_cast<double>(rng() % 60);
    }
  }
  // Two finishing crushers behind the last screen, making one shared pile.
  if (chance(50)) {
    const int x = static_cast<int>(s.steps.size());
    Step& last = s.steps.back();
    last.to[1] = id(x);
    last.to.back() = id(x + 1);
    add("KLZ-1100", {"P"})->sh = {"P:" + id(x)};
    add("KLZ-1100", {"P"})->sh = {"P:" + id(x)};
  }
  return s;
}

TEST(Conservation, GeneratedPlantsThatSettleAccountForTheirWholeFeed) {
  int settled = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    Scheme s = generatedPlant(seed, 1 + static_cast<int>(seed % 6));
    const FlowResult f = massBalance(s);
    expectFinite(f, "seed " + std::to_string(seed));
    if (f.bad) continue;
    ++settled;
    EXPECT_NEAR(accountedFor(s, f), s.tph, tolerance(s, f))
        << "seed " << seed << " passes " << f.passes << " change " << f.change << '\n' << scheme::toJson(s).dump();
  }
  EXPECT_GE(settled, 40);
}

TEST(Conservation, ArbitraryWiringNeverBreaksTheBalance) {
  // Any targets at all, loops and dead ends included: the balance ends,
  // stays finite, and when it settles it still accounts for the feed.
  const char* models[] = {"RGV-490×110II", "JRV-710", "QMV-560", "IMV-1320V", "KLZ-1100", "GRQ100 Max",
                          "3CSQ-2460", "2CSQ-2470", "WSQ-915", "中间料仓 60 方", "MJQ710J", "MSQ6516-3"};
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    Scheme s = scheme::newScheme();
    s.tph = 50 + rng() % 500;
    const int n = 1 + static_cast<int>(rng() % 10);
    for (int i = 0; i < n; ++i) {
      Step st = scheme::newStep(models[rng() % 12]);
      st.id = "r" + std::to_string(i);
      for (std::string& t : st.to) {
        const unsigned pick = rng() % (n + 3);
        t = pick < static_cast<unsigned>(n) ? "r" + std::to_string(pick) : pick == static_cast<unsigned>(n) ? "P"
            : pick == static_cast<unsigned>(n) + 1 ? "+" : "nowhere";
      }
      if (rng() % 4 == 0) st.split = {0, static_cast<double>(rng() % 101)};
      if (rng() % 4 == 0) st.par = "r" + std::to_string(rng() % n);
      st.n = 1 + static_cast<int>(rng() % 3);
      s.steps.push_back(std::move(st));
    }
    const FlowResult f = massBalance(s);
    expectFinite(f, scheme::toJson(s).dump());
    ASSERT_EQ(f.st.size(), s.steps.size());
    if (!f.bad)
      EXPECT_NEAR(accountedFor(s, f), s.tph, tolerance(s, f)) << scheme::toJson(s).dump();
  }
}

TEST(AutoCount, UnitsFollowTheLoadsWithinTheKindLimits) {
  Scheme s = scheme::buildPreset(1);  // 1000 t/h
  s.tph = 2500;
  autoCount(s);
  const FlowResult f = massBalance(s);
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    const Step& st = s.steps[i];
    const catalog::Record* r = catalog::lookupModel(st.m);
    if (catalog::isSingleUnit(*r)) {
      EXPECT_EQ(st.n, 1) << st.m;
      continue;
    }
    const int cap = catalog::isScreen(*r) || r->kind == catalog::Kind::washer ? 4 : 6;
    EXPECT_EQ(st.n, std::clamp(f.st[i].need, 1, cap)) << st.m;
    EXPECT_LE(st.n, cap);
  }
  // A light plant comes down to one unit everywhere.
  Scheme light = scheme::buildPreset(1);
  light.tph = 50;
  autoCount(light);
  for (const Step& st : light.steps) EXPECT_EQ(st.n, 1) << st.m;
}

}  // namespace
}  // namespace vude::flow
