// Belt loads against the mass balance: whatever reaches a machine arrives by
// its final belts, so the loads `qq` of those belts add up to the machine's
// feed, and the last belt onto a pile carries the pile's whole product.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "belts/OutletFlow.h"
#include "catalog/Catalog.h"
#include "plant/EvaluatePlant.h"
#include "scheme/Presets.h"

namespace vude::plant {
namespace {

using scheme::Scheme;
using scheme::Step;

constexpr double kTolTph = 1e-6;

bool has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Does some belt start from outlet j of step s towards target t?
bool carried(const Evaluation& e, int s, int j, int t) {
  const Step& st = e.S.steps[static_cast<std::size_t>(s)];
  for (const belts::BeltSegment& b : e.R.B) {
    if (b.t != t) continue;
    if (b.i == s && b.j == j) return true;
    if (has(b.mem, s) && j < static_cast<int>(st.sh.size()) && t >= 0 &&
        st.sh[static_cast<std::size_t>(j)] == e.S.steps[static_cast<std::size_t>(t)].id)
      return true;
  }
  return false;
}

double outletFlow(const Evaluation& e, int i, int j) {
  return belts::outletFlow(e.S.steps[static_cast<std::size_t>(i)], e.F.st[static_cast<std::size_t>(i)], j);
}

struct Check {
  int machines = 0;  // machines whose feed was compared
  int piles = 0;     // piles whose last belt was compared
  std::string failures;
};

// Compares every machine's feed with the loads of its final belts. A feed
// that comes by no belt at all (the raw feed into a feeder, a feeder's
// discharge straight into its primary crusher, an outlet the layout could not
// route) is taken off the feed; everything else must arrive on the belts.
Check beltLoadsMatchFeeds(const Evaluation& e) {
  Check c;
  std::ostringstream fail;
  const int n = static_cast<int>(e.S.steps.size());
  std::vector<double> feed(n, 0), onBelts(n, 0);
  for (int i = 0; i < n; ++i) {
    const Step& st = e.S.steps[static_cast<std::size_t>(i)];
    // A group is fed as one: what its members take in arrives at the head.
    const int into = st.par ? scheme::indexOf(e.S, *st.par) : i;
    feed[static_cast<std::size_t>(into < 0 ? i : into)] += e.F.st[static_cast<std::size_t>(i)].all;
  }
  bool rawBelt = false;
  for (const belts::BeltSegment& b : e.R.B) {
    rawBelt = rawBelt || b.i < 0;
    if (b.t >= 0 && b.last && !b.jn) onBelts[static_cast<std::size_t>(b.t)] += b.qq;
  }
  if (n > 0 && !rawBelt) feed[0] -= e.S.tph;
  std::vector<bool> routedAll(n, true);
  for (int i = 0; i < n; ++i) {
    const Step& st = e.S.steps[static_cast<std::size_t>(i)];
    for (int j = 0; j < static_cast<int>(st.to.size()); ++j) {
      if (st.to[static_cast<std::size_t>(j)] == scheme::kJoinNext) continue;
      const int t = scheme::indexOf(e.S, st.to[static_cast<std::size_t>(j)]);
      if (t < 0) continue;
      if (e.Y.prim && i == 0) {
        feed[static_cast<std::size_t>(t)] -= outletFlow(e, i, j);
      } else if (!carried(e, i, j, t)) {
        routedAll[static_cast<std::size_t>(t)] = false;
      }
    }
  }
  for (int t = 0; t < n; ++t) {
    if (!routedAll[static_cast<std::size_t>(t)]) continue;
    ++c.machines;
    const double want = feed[static_cast<std::size_t>(t)];
    if (std::abs(onBelts[static_cast<std::size_t>(t)] - want) > kTolTph * std::max(1.0, want))
      fail << "step " << t << " (" << e.S.steps[static_cast<std::size_t>(t)].m << ") takes in " << want
           << " t/h, its final belts carry " << onBelts[static_cast<std::size_t>(t)] << "\n";
  }

  // Piles: the final belt of the route onto a pile carries its product,
  // the joining belts of a shared pile included.
  for (const belts::Pile& p : e.R.piles) {
    const belts::BeltSegment* last = nullptr;
    for (const belts::BeltSegment& b : e.R.B)
      if (b.t < 0 && b.last && !b.jn && b.i == p.i && b.j == p.j) last = &b;
    if (!last) {
      fail << "pile of step " << p.i << " has no belt\n";
      continue;
    }
    double want = outletFlow(e, p.i, p.j);
    bool complete = true;
    if (last->mem.empty()) {
      // Members of a shared pile without a collecting belt join the leader's belt.
      const Step& leader = e.S.steps[static_cast<std::size_t>(p.i)];
      for (int m = 0; m < n; ++m) {
        const Step& st = e.S.steps[static_cast<std::size_t>(m)];
        if (m == p.i || leader.sh.empty() || st.sh.empty() || st.sh[0] != leader.sh[0] ||
            leader.sh[0].rfind(scheme::kPileKeyPrefix, 0) != 0 || st.to.size() != 1 ||
            st.to[0] != scheme::kProduct)
          continue;
        const double q = outletFlow(e, m, 0);
        if (q < 0.5) continue;
        want += q;
        bool joins = false;
        for (const belts::BeltSegment& b : e.R.B) joins = joins || (b.i == m && b.jn && b.on >= 0);
        complete = complete && joins;
      }
    } else {
      want = 0;
      for (int m : last->mem) want += outletFlow(e, m, 0);
    }
    if (!complete) continue;
    ++c.piles;
    if (std::abs(last->qq - want) > kTolTph * std::max(1.0, want))
      fail << "pile of step " << p.i << " gets " << want << " t/h, its last belt " << last->id << " is loaded with "
           << last->qq << "\n";
  }
  c.failures = fail.str();
  return c;
}

TEST(BeltLoads, EveryPresetsBeltsCarryWhatEachMachineTakesIn) {
  for (int p = 0; p < static_cast<int>(scheme::presetList().size()); ++p) {
    const Evaluation e = evaluatePlant(scheme::buildPreset(p));
    const Check c = beltLoadsMatchFeeds(e);
    EXPECT_EQ(c.failures, "") << "preset " << p + 1;
    EXPECT_GE(c.machines, static_cast<int>(e.S.steps.size()) - 1) << "preset " << p + 1;
  }
}

// The second preset with the last screen's oversize sent back to the first screen:
// three final belts then reach that screen and each joining belt is the load
// of the one belt it drops onto, not of all three.
TEST(BeltLoads, AJoiningBeltLoadsOnlyTheBeltItDropsOnto) {
  Scheme s = scheme::buildPreset(1);
  s.steps[6].to[0] = "k3";
  const Evaluation e = evaluatePlant(s);
  const Check c = beltLoadsMatchFeeds(e);
  EXPECT_EQ(c.failures, "");
  int joins = 0;
  for (const belts::BeltSegment& b : e.R.B) {
    if (b.t != 3 || !b.last) continue;
    if (b.jn) {
      ++joins;
      ASSERT_GE(b.onto, 0) << b.id;
      EXPECT_EQ(e.R.B[static_cast<std::size_t>(b.onto)].t, 3) << b.id;
    } else if (b.i == 6) {
      EXPECT_NEAR(b.qq, b.q, kTolTph) << "nothing joins the belt from the last screen";
      EXPECT_EQ(b.w, 800) << b.qq;
    }
  }
  EXPECT_GE(joins, 1);
}

// A three-deck screen feeding three cones whose outlets share one pile; the
// cones stand apart, so there is no collecting belt and two of them join the
// leader's belt.
TEST(BeltLoads, ASharedPileWithoutCollectingBeltCountsEachConeOnce) {
  Scheme s = scheme::newScheme();
  s.tph = 300;
  auto add = [&](const std::string& m, std::vector<std::string> to) -> Step& {
    Step given;
    given.id = "k" + std::to_string(s.steps.size());
    s.steps.push_back(scheme::newStep(m, given));
    s.steps.back().to = std::move(to);
    return s.steps.back();
  };
  add("VFT-1303", {"k1"});
  add("3CSQ-3072", {"k2", "k3", "k4", "P"});
  const double at[3][2] = {{40, 0}, {0, 45}, {70, 40}};
  for (int c = 0; c < 3; ++c) {
    Step& k = add("QMV-560", {"P"});
    k.sh = {"P:k2"};
    k.x = at[c][0];
    k.z = at[c][1];
  }
  const Evaluation e = evaluatePlant(s);
  ASSERT_EQ(e.R.shared.size(), 1u);
  ASSERT_FALSE(e.R.shared[0].full);
  ASSERT_EQ(e.R.piles.size(), 2u) << "the cones' pile and the screen's undersize";
  const belts::Pile& shared = e.R.piles[0].i >= 2 ? e.R.piles[0] : e.R.piles[1];
  const Check c = beltLoadsMatchFeeds(e);
  EXPECT_EQ(c.piles, 2);
  EXPECT_EQ(c.failures, "");
  for (const belts::BeltSegment& b : e.R.B)
    if (b.t < 0 && !b.jn && b.i == shared.i && b.seg == 0)
      EXPECT_NEAR(b.q, outletFlow(e, b.i, 0), kTolTph) << "before any join the leader's belt carries its own";
}

// Random plants: machines of every kind wired mostly forward, with returns,
// joined decks, splits, groups, shared belts and shared piles.
Scheme randomPlant(std::mt19937& rng) {
  static const char* models[] = {"RGV-600×180", "VFT-1303",  "JRV-1315",     "JKQ-1200×1500II", "QMV-560",
                                 "QMC-675",     "MCT400",    "IMV-1320V",    "KLZ-1100",        "3CSQ-3072",
                                 "2CSQ-2470",   "WSQ-915",   "中间料仓 60 方", "GRQ100 Max",     "3CSQ-2460"};
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  Scheme s = scheme::newScheme();
  s.tph = 80 + rng() % 900;
  s.top = 200 + rng() % 800;
  const int n = 2 + static_cast<int>(rng() % 9);
  for (int i = 0; i < n; ++i) {
    Step given;
    given.id = "r" + std::to_string(i);
    const char* m = i == 0 ? models[rng() % 3] : models[2 + rng() % 13];
    s.steps.push_back(scheme::newStep(m, given));
    s.steps.back().n = 1 + static_cast<int>(rng() % 3);
  }
  auto id = [](int i) { return "r" + std::to_string(i); };
  for (int i = 0; i < n; ++i) {
    Step& st = s.steps[static_cast<std::size_t>(i)];
    for (std::size_t j = 0; j < st.to.size(); ++j) {
      const bool lastOutlet = j + 1 == st.to.size();
      if (i + 1 < n && (j == 0 || chance(45)))
        st.to[j] = id(i + 1 + static_cast<int>(rng() % static_cast<unsigned>(n - i - 1)));
      else if (i > 1 && chance(20))
        st.to[j] = id(1 + static_cast<int>(rng() % static_cast<unsigned>(i - 1)));  // a return
      else if (!lastOutlet && chance(15))
        st.to[j] = std::string(scheme::kJoinNext);
      else
        st.to[j] = std::string(scheme::kProduct);
    }
    if (st.to.size() > 2 && chance(30)) {
      st.split.assign(st.to.size(), 0);
      st.split[1] = static_cast<double>(5 * (rng() % 12));
    }
  }
  // Belt sharing into one machine, or one shared pile, for single-outlet steps.
  for (int i = 1; i < n; ++i) {
    Step& st = s.steps[static_cast<std::size_t>(i)];
    if (st.to.size() != 1) continue;
    if (st.to[0] != scheme::kProduct && chance(40)) st.sh = {st.to[0]};
    if (st.to[0] == scheme::kProduct && chance(50)) st.sh = {"P:" + id(1)};
    if (i > 1 && chance(15)) {
      st.par = id(i - 1);
      if (chance(50)) st.sep = 1;
    }
  }
  return s;
}

TEST(BeltLoads, RandomPlantsBeltsCarryWhatEachMachineTakesIn) {
  std::mt19937 rng(23);
  int plants = 0, machines = 0, piles = 0;
  for (int round = 0; round < 300; ++round) {
    const Scheme s = randomPlant(rng);
    const Evaluation e = evaluatePlant(s);
    ++plants;
    const Check c = beltLoadsMatchFeeds(e);
    machines += c.machines;
    piles += c.piles;
    EXPECT_EQ(c.failures, "") << "round " << round << '\n' << scheme::toJson(e.S).dump();
  }
  // The check must really have looked at most machines and piles.
  EXPECT_GT(machines, plants * 3);
  EXPECT_GT(piles, plants);
}

}  // namespace
}  // namespace vude::plant
