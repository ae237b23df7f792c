/*
 * Checks the table of neighbours a crusher may merge with, and the choices made from it.
 * mergeCandidates gives rows with a feed cell and an outlet cell, each saying whether it is on and
 * whether it may be changed; applyMergeChoice switches one cell of such a row. setGroupMode
 * reaches such states by a mode letter: n for separate, i for a shared feed, o for a shared
 * outlet, a for both.
 */
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "edit/FlowQueries.h"
#include "edit/MergeChoice.h"
#include "edit/StepRoles.h"

namespace vude::edit {
namespace {

using test::plant;
using test::groupOfThreeCones;
using test::plantWithTwoCones;
using test::routing;

// A row as "X j feed:<on><ok> out:<on><ok> why" with + and - for true and false.
std::string show(const MergeRow& r) {
  auto f = [](bool b) { return b ? '+' : '-'; };
  // An s after the outlet number marks a row with scr set, as in "k4 0s".
  std::string s = r.x + " " + std::to_string(r.j) + (r.scr ? "s" : "") + " feed:" + f(r.feed.on) + f(r.feed.ok) +
                  " out:" + f(r.out.on) + f(r.out.ok);
  if (!r.out.why.empty()) s += " " + r.out.why;
  return s;
}

std::vector<std::string> rowsOf(const Scheme& s, const PlantView& y, const std::string& id) {
  std::vector<std::string> out;
  for (const MergeRow& r : mergeCandidates(s, y, id)) out.push_back(show(r));
  return out;
}

// Feeder and primary jaw, a bin, a coarse cone over a screen whose top deck
// feeds a fine cone, and a product screen.
Scheme plantForMerging() {
  return plant({{"k0", "RGV-600×180", {"k1"}},
                {"k1", "JKQ-1200×1500II", {"k2"}},
                {"k2", "中间料仓 60 方", {"k3"}},
                {"k3", "QMC-675", {"k4"}},
                {"k4", "2CSQ-3072", {"k5", "P", "k6"}},
                {"k5", "QMV-675", {"k4"}},
                {"k6", "2CSQ-3072", {"P", "P", "P"}}});
}

PlantView viewForMerging() {
  PlantView y;
  y.prim = true;
  y.at["k1"].primary = true;
  y.at["k3"].platform = true;
  y.at["k5"].platform = true;
  return y;
}

TEST(MergeCandidates, ListsWhatEachNeighbourMayShare) {
  const Scheme s = plantForMerging();
  // k4 is a screen and has a row for each outlet that goes to a machine, 0 to k5 and 2 to k6;
  // outlet 1 goes to P and has none. k5, the other cone, is the one row whose feed may be shared.
  // k2 and k6 are refused and give their reason.
  const std::vector<std::string> want = {
      "k1 -1 feed:-- out:-+",
      "k2 -1 feed:-- out:-- 它的料就进本机",
      "k4 0s feed:-- out:-+",
      "k4 2s feed:-- out:-+",
      "k5 -1 feed:-+ out:-+",
      "k6 0 feed:-- out:-- 筛出来是成品，不能混",
  };
  EXPECT_EQ(rowsOf(s, viewForMerging(), "k3"), want);
  EXPECT_TRUE(mergeCandidates(s, viewForMerging(), "k4").empty()) << "a screen has several outlets";
  EXPECT_TRUE(mergeCandidates(s, viewForMerging(), "k0").empty()) << "a feeder";
}

TEST(MergeCandidates, ShowsWhatIsAlreadyMerged) {
  Scheme s = plantForMerging();
  // k3 and k5 both discharge to k4 already, so they can share the belt first; the shared feed
  // added on top then turns the pair into a group.
  ASSERT_TRUE(applyMergeChoice(s, viewForMerging(), "k3", "k5", -1, MergeKind::Outlet, true));
  ASSERT_EQ(beltPartners(s, "k3"), std::vector<std::string>{"k5"});
  auto rows = rowsOf(s, viewForMerging(), "k3");
  EXPECT_NE(std::find(rows.begin(), rows.end(), "k5 -1 feed:-+ out:++"), rows.end()) << testing::PrintToString(rows);
  ASSERT_TRUE(applyMergeChoice(s, viewForMerging(), "k3", "k5", -1, MergeKind::Feed, true));
  EXPECT_EQ(get(s, "k5").par, "k3") << "sharing the belt and the bin makes a full group";
  EXPECT_FALSE(get(s, "k5").sep);
  EXPECT_EQ(test::invariantProblem(s), "");
}


TEST(SetGroupMode, EachModeFromTwoSeparateCones) {
  struct Case {
    char mode;
    const char* message;
    const char* routing;
    bool member, sep;
  };
  // k3 goes on feeding k4 with o and n, while i and a turn that feed to the head k2. k4 discharges
  // to k3 with a and o, and keeps P with i and n.
  const Case cases[] = {
      {'i', "进料已合并，共用一个料仓，出料分开", "k0:k1;k1:k2;k2:k3;k3:k2,P,P;k4:P", true, true},
      {'a', "进料、出料都已合并", "k0:k1;k1:k2;k2:k3;k3:k2,P,P;k4:k3", true, false},
      {'o', "出料已合并，进料分开", "k0:k1;k1:k2;k2:k3;k3:k4,P,P;k4:k3", false, false},
      {'n', "已分开，各走各的", "k0:k1;k1:k2;k2:k3;k3:k4,P,P;k4:P", false, false},
  };
  for (const Case& c : cases) {
    Scheme s = plantWithTwoCones();
    EXPECT_EQ(setGroupMode(s, PlantView{}, "k4", "k2", c.mode), c.message) << c.mode;
    EXPECT_EQ(routing(s), c.routing) << c.mode;
    EXPECT_EQ(get(s, "k4").par.has_value(), c.member) << c.mode;
    EXPECT_EQ(get(s, "k4").sep, c.sep) << c.mode;
    EXPECT_EQ(test::invariantProblem(s), "") << c.mode;
  }
  Scheme s = plantWithTwoCones();
  EXPECT_FALSE(setGroupMode(s, PlantView{}, "k4", "gone", 'a')) << "the partner no longer exists";
}

TEST(SetGroupMode, UngroupingRestoresTheFormerRouting) {
  for (char mode : {'a', 'i', 'o'}) {
    Scheme s = plantWithTwoCones();
    setGroupMode(s, PlantView{}, "k4", "k2", mode);
    setGroupMode(s, PlantView{}, "k4", "k2", 'n');
    EXPECT_EQ(routing(s), routing(plantWithTwoCones())) << mode;
    EXPECT_TRUE(beltPartners(s, "k4").empty()) << mode;
    // np is not among the fields checked, as ungrouping may set it to keep the pair from being
    // offered again.
    EXPECT_FALSE(get(s, "k4").par || get(s, "k4").at || get(s, "k4").ob || get(s, "k4").bk) << mode;
  }
}

TEST(SetGroupMode, SplittingAGroupOfThreeKeepsTheOutletBeltForO) {
  Scheme s = groupOfThreeCones();
  scheme::normaliseGroups(s);
  // k2 is the head, so parting it from k3 splits the group: k3 takes over as head and k4 follows
  // it. Both then count as partners on k2's belt.
  EXPECT_EQ(setGroupMode(s, PlantView{}, "k2", "k3", 'o'), "进料已分开，出料共用一条皮带");
  EXPECT_FALSE(get(s, "k3").par);
  EXPECT_EQ(get(s, "k4").par, "k3");
  EXPECT_EQ(beltPartners(s, "k2").size(), 2u) << "the new group shares the old head's belt";
  EXPECT_EQ(test::invariantProblem(s), "");
}

}  // namespace
}  // namespace vude::edit
