/*
 * Checks how steps are joined into groups and parted again. Screens of one model become a single
 * step with the units added up, while two crushers stay separate steps, one heading the other
 * through par. A member's former outlet and feeds are kept in bk, from which parting can bring the
 * old feeds back. Groups are made with groupNeighbours, which takes list indices, and undone with
 * setGroupMode or splitGroup; the outcome is compared as one routing line and run through
 * invariantProblem.
 */
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "edit/Grouping.h"
#include "edit/MergeChoice.h"
#include "edit/StepRoles.h"

namespace vude::edit {
namespace {

using test::plant;
using test::groupOfThreeCones;
using test::plantWithTwoCones;
using test::routing;

TEST(GroupNeighbours, CombinesScreensOfOneModelUpToFourUnits) {
  struct Case {
    const char* second;
    int n1, n2;
    bool merged;
  };
  const Case cases[] = {
      {"2CSQ-3072", 2, 2, true},
      {"2CSQ-3072", 1, 1, true},
      {"2CSQ-3072", 2, 3, false},  // more than 4 units
      {"2CSQ-2470", 2, 2, false},  // another model
  };
  for (const Case& c : cases) {
    Scheme s = plant({{"k1", "QMC-675", {"k2"}},
                      {"k2", "2CSQ-3072", {"k4", "P", "k3"}, c.n1},
                      {"k3", c.second, {"P", "P", "k5"}, c.n2},
                      {"k4", "QMV-675", {"k3"}},
                      {"k5", "WSQ-915", {"P"}}});
    PlantView y;
    // The two screens stand at z 0 and 8, so the combined one is expected halfway, at z 4.
    y.at["k2"].pos = layout::Plan{20, 0};
    y.at["k3"].pos = layout::Plan{20, 8};
    auto g = groupNeighbours(s, y, 1, 2, false);
    EXPECT_EQ(g.has_value(), c.merged) << c.second << ' ' << c.n1 << '+' << c.n2;
    EXPECT_EQ(test::invariantProblem(s), "");
    if (!g) {
      EXPECT_EQ(s.steps.size(), 5u);
      continue;
    }
    EXPECT_TRUE(g->merged);
    EXPECT_EQ(g->a, "k2");
    EXPECT_EQ(g->n, c.n1 + c.n2);
    EXPECT_EQ(g->text, std::to_string(c.n1 + c.n2) + " 台 2CSQ-3072 已合并成一组");
    // The undersize that went to the other screen now takes that screen's
    // undersize target; the cone's return comes back to the combined screen.
    EXPECT_EQ(routing(s), "k1:k2;k2:k4,P,k5;k4:k2;k5:P");
    EXPECT_EQ(get(s, "k2").z, 4);
  }
}

TEST(GroupNeighbours, CombinedScreensKeepEveryMachineRoute) {
  // Per outlet: where the first screen sends it, where the second does, and
  // where the combined screen sends it. A machine's route wins over a
  // product; of two machine routes the first screen's stays.
  struct Case {
    std::vector<std::string> a, b;
    const char* routing;
  };
  const Case cases[] = {
      {{"k4", "P", "P"}, {"k4", "P", "k5"}, "k1:k2;k2:k4,P,k5;k4:k2;k5:P"},  // the washer keeps its feed
      {{"k4", "P", "k5"}, {"k4", "P", "P"}, "k1:k2;k2:k4,P,k5;k4:k2;k5:P"},
      {{"P", "P", "P"}, {"k4", "P", "P"}, "k1:k2;k2:k4,P,P;k4:k2;k5:P"},
      {{"k4", "k5", "P"}, {"k4", "P", "k6"}, "k1:k2;k2:k4,k5,k6;k4:k2;k5:P;k6:P"},
      {{"k4", "k5", "P"}, {"k4", "k6", "P"}, "k1:k2;k2:k4,k5,P;k4:k2;k5:P;k6:P"},
  };
  for (const Case& c : cases) {
    Scheme s = plant({{"k1", "QMC-675", {"k2"}},
                      {"k2", "2CSQ-3072", c.a},
                      {"k3", "2CSQ-3072", c.b},
                      {"k4", "QMV-675", {"k2"}},
                      {"k5", "WSQ-915", {"P"}},
                      {"k6", "WSQ-915", {"P"}}});
    // k6 stands last, and routing would print it as k6:P; it is dropped where the expected line
    // does not have it.
    if (std::string(c.routing).find("k6") == std::string::npos) s.steps.pop_back();
    // True for the first row alone, where the second screen's last outlet goes to k5 while the
    // first's goes to P. The winning route must then bring its belt key along to index 2.
    const bool intoWasher = c.b[2] == "k5";
    if (intoWasher) get(s, "k3").sh = {std::string(), std::string(), "k5"};  // on a shared belt into the washer
    ASSERT_TRUE(groupNeighbours(s, PlantView{}, 1, 2, false));
    EXPECT_EQ(routing(s), c.routing);
    if (intoWasher && c.a[2] == "P") {
      ASSERT_EQ(get(s, "k2").sh.size(), 3u);
      EXPECT_EQ(get(s, "k2").sh[2], "k5") << "the route keeps its belt key";
    }
    EXPECT_EQ(test::invariantProblem(s), "") << c.routing;
  }
}

TEST(GroupNeighbours, GroupsCrushersUnderTheOneFedFromElsewhere) {
  struct Case {
    bool feedOnly;
    const char* routing;
    const char* text;
  };
  // In both rows outlet 0 of k3 moves from k4 to k2, since material for the group enters at its
  // head. The rows differ in k4's outlet: P stays with feedOnly, otherwise k3, the head's target,
  // replaces it.
  const Case cases[] = {
      // Feed only: the member keeps its own product outlet.
      {true, "k0:k1;k1:k2;k2:k3;k3:k2,P,P;k4:P", "QMC-675 和 QMV-675 进料已合并，共用一个料仓，出料各走各的"},
      // Full: the member discharges with the head.
      {false, "k0:k1;k1:k2;k2:k3;k3:k2,P,P;k4:k3", "QMC-675 和 QMV-675 进料、出料都已合并"},
  };
  for (const Case& c : cases) {
    Scheme s = plantWithTwoCones();
    get(s, "k4").np = "k2";
    // Asked from the member's side: the head is still the one fed from elsewhere.
    auto g = groupNeighbours(s, PlantView{}, 4, 2, c.feedOnly);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->a, "k2");
    EXPECT_EQ(g->b, "k4");
    EXPECT_EQ(g->text, c.text);
    EXPECT_EQ(get(s, "k4").par, "k2");
    EXPECT_EQ(get(s, "k4").sep, c.feedOnly);
    EXPECT_FALSE(get(s, "k4").np) << "grouping forgets a declined offer";
    // bk records what k4 had before it was grouped, here its outlet to P and its one feed, outlet
    // 0 of k3.
    ASSERT_TRUE(get(s, "k4").bk);
    EXPECT_EQ(get(s, "k4").bk->to, "P");
    EXPECT_EQ(get(s, "k4").bk->at, "k3");
    EXPECT_EQ(get(s, "k4").bk->src, (std::vector<Feed>{{"k3", 0}}));
    EXPECT_EQ(routing(s), c.routing);
    EXPECT_EQ(test::invariantProblem(s), "");
    EXPECT_FALSE(groupNeighbours(s, PlantView{}, 2, 4, c.feedOnly)) << "already joined";
  }
}

TEST(GroupNeighbours, RefusesMachinesThatCannotShareABin) {
  Scheme s = plantWithTwoCones();
  get(s, "k3").np = "k4";
  // Taken after np is set, so the comparison also catches a refusal that clears np, as a
  // successful grouping does.
  const std::string before = scheme::toJson(s).dump();
  EXPECT_FALSE(groupNeighbours(s, PlantView{}, 0, 1, false)) << "feeder and jaw";
  EXPECT_FALSE(groupNeighbours(s, PlantView{}, 3, 4, false)) << "screen and cone";
  EXPECT_FALSE(groupNeighbours(s, PlantView{}, 2, 2, false)) << "one step";
  EXPECT_EQ(scheme::toJson(s).dump(), before) << "a refusal changes nothing, a declined offer included";
}

TEST(GroupNeighbours, ChoosesTheRowDirectionAndSideFromPositions) {
  struct Case {
    layout::Plan b;
    int d, pd;
  };
  // The head stands at 20, 0. The larger distance picks d: 30, 1 is 10 away in x and 1 in z, so d
  // is 0; 21, 9 is 1 and 9 away, so d is 1. pd follows the sign in x but is reversed in z: 9 more
  // gives -1 and 9 less gives 1.
  const Case cases[] = {
      {{30, 1}, 0, 1}, {{10, -1}, 0, -1}, {{21, 9}, 1, -1}, {{19, -9}, 1, 1},
  };
  for (const Case& c : cases) {
    Scheme s = plantWithTwoCones();
    get(s, "k4").x = c.b.x;
    get(s, "k4").z = c.b.z;
    PlantView y;
    y.at["k2"].pos = layout::Plan{20, 0};
    y.at["k4"].pos = c.b;
    ASSERT_TRUE(groupNeighbours(s, y, 2, 4, false));
    EXPECT_EQ(get(s, "k2").d, c.d) << c.b.x << ',' << c.b.z;
    EXPECT_EQ(get(s, "k4").pd, c.pd) << c.b.x << ',' << c.b.z;
    EXPECT_FALSE(get(s, "k4").x) << "a member stands where its group puts it";
  }
}

TEST(TakeOutOfGroup, FeedOnlyMemberGetsItsFeedsBackAndKeepsItsGroupOutlet) {
  Scheme s = plantWithTwoCones();
  ASSERT_TRUE(groupNeighbours(s, PlantView{}, 2, 4, true));
  ASSERT_EQ(get(s, "k3").to[0], "k2") << "the screen fed the group through its head";
  get(s, "k4").to = {"k3"};  // the member's outlet changed while grouped
  auto msg = setGroupMode(s, PlantView{}, "k4", "k2", 'n');
  EXPECT_EQ(msg, "已分开，各走各的");
  EXPECT_FALSE(get(s, "k4").par);
  EXPECT_FALSE(get(s, "k4").bk);
  EXPECT_EQ(get(s, "k4").np, "k2") << "not offered again";
  // The feed from k3 returns to k4, yet k4's outlet stays at k3: what it had inside the group wins
  // over the P it had before grouping.
  EXPECT_EQ(routing(s), "k0:k1;k1:k2;k2:k3;k3:k4,P,P;k4:k3");
  EXPECT_EQ(test::invariantProblem(s), "");
}

TEST(SplitGroup, FirstMemberHeadsTheRestAndTakesTheReturn) {
  Scheme s = groupOfThreeCones();
  get(s, "k4").sep = true;
  // The fixture only sets par, so the group is normalised before it is split.
  scheme::normaliseGroups(s);
  // k3, the first member, becomes the new head. Outlet 0 of k5 went to P before the split and is
  // turned to k3 by it.
  auto f = splitGroup(s, "k2");
  ASSERT_EQ(f, "k3");
  EXPECT_FALSE(get(s, "k3").par);
  EXPECT_EQ(get(s, "k4").par, "k3");
  EXPECT_FALSE(get(s, "k4").sep) << "the rest become full members of the new head";
  // Fresh feed to the coarse cone, the screen's top deck to the new head.
  EXPECT_EQ(routing(s), "k1:k2;k2:k5;k3:k5;k4:k5;k5:k3,P,P");
  EXPECT_EQ(test::invariantProblem(s), "");
  EXPECT_FALSE(splitGroup(s, "k2")) << "no members left";
}

}  // namespace
}  // namespace vude::edit
