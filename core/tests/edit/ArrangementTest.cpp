/*
 * Moves, swaps and turns machines in small schemes and checks which parts of the scheme change.
 * Moving a card may alter the card order alone or the material flow as well, and the answer tells
 * which; within a group it reports a row and leaves the scheme alone. The group tests call
 * normaliseGroups after setting par, before the edit under test, and then read order and turns
 * from the individual steps.
 */
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "edit/Arrangement.h"
#include "edit/StepRoles.h"

namespace vude::edit {
namespace {

using test::plant;
using test::routing;

// feeder → jaw → cone → screen, with a fine cone and a VSI behind the screen.
Scheme plantForMoves() {
  return plant({{"k0", "RGV-600×180", {"k1"}},
                {"k1", "JKQ-1200×1500II", {"k2"}},
                {"k2", "QMC-675", {"k3"}},
                {"k3", "2CSQ-3072", {"k4", "P", "k5"}},
                {"k4", "QMV-675", {"k3"}},
                {"k5", "KLZ-1100", {"P"}}});
}

TEST(MoveCard, AnswersWhatTheMoveChanged) {
  struct Case {
    const char* name;
    int i, k;
    MoveResult result;
    // Order and routing together tell the answers apart. After List the ids stand in a new order
    // but each keeps its targets; after Flow the targets have changed too, including those of
    // machines that feed the moved pair.
    const char* order;    // ids in card order afterwards
    const char* routing;  // afterwards
  };
  // A refused move has to leave exactly this routing behind.
  const char* before = "k0:k1;k1:k2;k2:k3;k3:k4,P,k5;k4:k3;k5:P";
  const Case cases[] = {
      {"a crusher and a screen: only the cards", 2, 3, MoveResult::List, "k0 k1 k3 k2 k4 k5",
       "k0:k1;k1:k2;k3:k4,P,k5;k2:k3;k4:k3;k5:P"},
      {"two single-outlet machines exchange their places in the flow", 4, 5, MoveResult::Flow,
       "k0 k1 k2 k3 k5 k4", "k0:k1;k1:k2;k2:k3;k3:k5,P,k4;k5:k3;k4:P"},
      {"jaw and cone: the jaw now follows the cone", 1, 2, MoveResult::Flow, "k0 k2 k1 k3 k4 k5",
       "k0:k2;k2:k1;k1:k3;k3:k4,P,k5;k4:k3;k5:P"},
      {"the feeder stays first", 0, 1, MoveResult::Refused, "k0 k1 k2 k3 k4 k5", before},
      {"a card onto itself", 2, 2, MoveResult::Refused, "k0 k1 k2 k3 k4 k5", before},
      {"outside the list", 5, 6, MoveResult::Refused, "k0 k1 k2 k3 k4 k5", before},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh scheme, so one move cannot affect the next.
    Scheme s = plantForMoves();
    EXPECT_EQ(moveCard(s, c.i, c.k), c.result) << c.name;
    std::string order;
    for (const Step& st : s.steps) order += (order.empty() ? "" : " ") + st.id;
    EXPECT_EQ(order, c.order) << c.name;
    EXPECT_EQ(routing(s), c.routing) << c.name;
    EXPECT_EQ(test::invariantProblem(s), "") << c.name;
  }
}

TEST(MoveCard, AFlowSwapCarriesBeltKeysAndPlacesAlong) {
  Scheme s = plant({{"a", "QMV-675", {"P"}}, {"b", "QMV-675", {"P"}}, {"c", "QMV-675", {"P"}}});
  get(s, "a").sh = {"P:a"};
  get(s, "c").sh = {"P:a"};
  get(s, "a").x = 5;
  get(s, "a").z = 1;
  EXPECT_EQ(moveCard(s, 0, 1), MoveResult::Flow);
  // "a" now sits where "b" stood, "b" took over a's place and its shared pile.
  EXPECT_EQ(get(s, "b").sh, std::vector<std::string>{"P:b"});
  // This machine did not move, but its key names the one whose pile it shares. Left at "P:a", it
  // would no longer match the key of "b" and the two would stop sharing.
  EXPECT_EQ(get(s, "c").sh, std::vector<std::string>{"P:b"});
  EXPECT_TRUE(get(s, "a").sh.empty());
  EXPECT_EQ(get(s, "b").x, 5);
  // The place in the flow that "a" took over had no fixed position, so its own must not stay
  // behind.
  EXPECT_FALSE(get(s, "a").x);
}

TEST(MoveCard, GroupedMachinesOnlyChangeCardsOrRows) {
  Scheme s = plant({{"k1", "JKQ-1200×1500II", {"k2"}},
                    {"k2", "QMV-675", {"k5"}},
                    {"k3", "QMV-675", {"k5"}},
                    {"k4", "QMV-675", {"k5"}},
                    {"k5", "2CSQ-3072", {"P", "P", "P"}}});
  get(s, "k3").par = "k2";
  scheme::normaliseGroups(s);
  // The two cards are the head and the member of one group.
  EXPECT_EQ(moveCard(s, 1, 2), MoveResult::Row);
  EXPECT_EQ(s.steps[1].id, "k2") << "a row answer changes nothing";
  // The member and its neighbour both have one outlet, which would otherwise exchange their flow;
  // membership in the group rules that out.
  EXPECT_EQ(moveCard(s, 2, 3), MoveResult::List) << "a member keeps its routing";
  EXPECT_EQ(test::invariantProblem(s), "");
}

TEST(SwapInGroup, ExchangesNeighboursAndWritesTheOrder) {
  Scheme s = plant({{"h", "QMV-675", {"P"}}, {"m1", "QMV-675", {"P"}}, {"m2", "QMV-675", {"P"}}});
  get(s, "m1").par = "h";
  get(s, "m2").par = "h";
  get(s, "m1").pd = -1;  // m1 h m2
  scheme::normaliseGroups(s);
  // The first swap writes a place for every unit, also for m1, which keeps the first: m1 h m2
  // becomes m1 m2 h.
  swapInGroup(s, "h");  // h with its next unit m2
  EXPECT_EQ(get(s, "m1").go, 1);
  EXPECT_EQ(get(s, "m2").go, 2);
  EXPECT_EQ(get(s, "h").go, 3);
  swapInGroup(s, "h");  // h is last: with the previous one
  EXPECT_EQ(get(s, "h").go, 2);
  EXPECT_EQ(get(s, "m2").go, 3);
  Scheme lone = plant({{"c", "QMV-675", {"P"}}});
  // A machine without a group has no neighbour, so no place is written.
  swapInGroup(lone, "c");
  EXPECT_FALSE(get(lone, "c").go);
}

TEST(TurnStep, TurnsOneMachineOrFlipsAWholeGroup) {
  Scheme s = plant({{"h", "QMV-675", {"P"}}, {"m", "QMV-675", {"P"}}, {"v", "2CSQ-3072", {"P", "P", "P"}}});
  get(s, "m").par = "h";
  get(s, "m").r = 3;
  scheme::normaliseGroups(s);
  // Without a chosen value the call on a member flips the whole group: the head's d becomes 1 and
  // both machines go on a quarter, h to 1 and m from 3 round to 0.
  turnStep(s, "m", std::nullopt);
  EXPECT_EQ(get(s, "h").d, 1);
  EXPECT_EQ(get(s, "h").r, 1);
  EXPECT_EQ(get(s, "m").r, 0);
  // The flip back takes the quarter off again, so m returns to 3 and the pair keeps its relative
  // turn.
  turnStep(s, "h", std::nullopt);
  EXPECT_EQ(get(s, "h").d, 0);
  EXPECT_EQ(get(s, "h").r, 0);
  EXPECT_EQ(get(s, "m").r, 3);
  turnStep(s, "m", 2);
  EXPECT_EQ(get(s, "m").r, 2) << "a chosen turn turns only that machine";
  turnStep(s, "v", std::nullopt);
  turnStep(s, "v", std::nullopt);
  EXPECT_EQ(get(s, "v").r, 2);
  // Given through a member, the direction is stored on the head.
  setRowDirection(s, "m", 1);
  EXPECT_EQ(get(s, "h").d, 1);
}

TEST(TurnStep, AStoredTurnOutsideTheQuartersStillEndsInOne) {
  struct Case {
    int stored;
    bool grouped;
    int r;  // after one turn without a chosen value
  };
  // The stored value counts modulo four before the turn: -2 stands for 2 and ends at 3. The
  // largest int stands for 3 and ends at 0, and adding one to it before reducing would overflow.
  const Case cases[] = {
      {-1, false, 0}, {-2, false, 3}, {6, false, 3}, {2147483647, false, 0},
      {-1, true, 0},  {2147483647, true, 0},
  };
  for (const Case& c : cases) {
    Scheme s = plant({{"h", "QMV-675", {"P"}}, {"m", "QMV-675", {"P"}}});
    if (c.grouped) get(s, "m").par = "h";
    // Groups are normalised before the odd turn is stored, so turnStep itself meets the raw value.
    scheme::normaliseGroups(s);
    get(s, "m").r = c.stored;
    turnStep(s, "m", std::nullopt);
    EXPECT_EQ(get(s, "m").r, c.r) << c.stored << (c.grouped ? " grouped" : "");
  }
}

}  // namespace
}  // namespace vude::edit
