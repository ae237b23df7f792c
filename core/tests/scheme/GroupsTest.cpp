/*
 * Checks how normaliseGroups repairs groups of crushers, where a member names its head in par and
 * normally discharges over the head's belt. Small hand-built schemes cover single repairs with
 * exact expected outlets and belt keys. A random test then feeds in arbitrary links and relies on
 * expectGroupInvariants, the shared statement of what a normalised scheme must satisfy. The last
 * test checks headOf and headIndex, which read groups after they have been normalised.
 */
#include <gtest/gtest.h>

#include <random>

#include "catalog/Catalog.h"
#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

// These have to be models in the catalog, since the group rules depend on whether a model is a
// crusher. The first three are accepted as group members or heads, while the feeder and the screen
// are not.
constexpr const char* kCone = "QMV-560";
constexpr const char* kCoarseCone = "QMC-560";
constexpr const char* kJaw = "JRV-710";
constexpr const char* kFeeder = "RGV-490×110II";
constexpr const char* kScreen = "3CSQ-2460";

// Builds the step field by field, so nothing is filled in or corrected before normaliseGroups sees
// it. A null par leaves the field unset, which differs from naming a step that doesn't exist.
Step step(const char* id, const char* m, std::vector<std::string> to, const char* par = nullptr,
          bool sep = false) {
  Step s;
  s.id = id;
  s.m = m;
  s.to = std::move(to);
  if (par) s.par = par;
  s.sep = sep;
  return s;
}

Scheme scheme(std::vector<Step> steps) {
  Scheme s = newScheme();
  s.steps = std::move(steps);
  return s;
}

// The step must exist, because the result of findStep is dereferenced without a check.
std::optional<std::string> parOf(const Scheme& s, const char* id) { return findStep(s, id)->par; }

// The invariants every grouping operation relies on.
void expectGroupInvariants(const Scheme& s) {
  // Outlets may also hold "P", "+" or an unknown id. findStep gives null for those, and they pass
  // this check, which concerns just outlets that point at a group member.
  for (const Step& st : s.steps) {
    for (const std::string& t : st.to) {
      const Step* target = findStep(s, t);
      EXPECT_FALSE(target && target->par) << st.id << " targets member " << t;
    }
    if (!st.par) continue;
    const Step* head = findStep(s, *st.par);
    // ASSERT leaves this helper but not the test that called it, so a caller that must stop has to
    // ask HasFailure itself.
    ASSERT_NE(head, nullptr) << st.id;
    EXPECT_FALSE(head->par) << st.id << ": head " << head->id << " is itself a member";
    EXPECT_NE(head, &st);
    const catalog::Record* a = catalog::lookupModel(st.m);
    const catalog::Record* b = catalog::lookupModel(head->m);
    EXPECT_TRUE(a && b && catalog::isCrusher(*a) && catalog::isCrusher(*b)) << st.id;
    // A member with sep set shares the feed and keeps its own outlet, so the belt rules don't
    // apply to it. Any other member must copy the head's first outlet and carry the same single
    // belt key as the head.
    if (!st.sep) {
      ASSERT_FALSE(head->to.empty());
      EXPECT_EQ(st.to, std::vector<std::string>{head->to[0]}) << st.id;
      EXPECT_EQ(st.sh.size(), 1u);
      EXPECT_EQ(st.sh, head->sh) << st.id;
    }
  }
}

TEST(NormaliseGroups, InvalidParIsRemoved) {
  struct Case {
    const char* what;
    Step member;
  };
  const Case cases[] = {
      {"names a feeder", step("m", kCone, {"P"}, "f")},
      {"names a screen", step("m", kCone, {"P"}, "s")},
      {"names no step", step("m", kCone, {"P"}, "nobody")},
      {"names itself", step("m", kCone, {"P"}, "m")},
      {"member is a screen", step("m", kScreen, {"P", "P", "P", "P"}, "h")},
  };
  // Each member goes into the same surrounding scheme, which has a valid feeder, head and screen.
  // The par link under test is therefore the one thing that can be wrong.
  for (const Case& c : cases) {
    Scheme s = scheme({step("f", kFeeder, {"h"}), step("h", kCone, {"P"}),
                       step("s", kScreen, {"P", "P", "P", "P"}), c.member});
    normaliseGroups(s);
    EXPECT_FALSE(parOf(s, "m")) << c.what;
  }
}

// Groups are one level deep. Here b names a, which is itself a member of h, so b is moved up to h
// instead of losing its group.
TEST(NormaliseGroups, MemberOfAMemberJoinsThatMembersHead) {
  Scheme s = scheme({step("f", kFeeder, {"h"}), step("h", kCone, {"P"}), step("a", kCone, {"P"}, "h"),
                     step("b", kCoarseCone, {"P"}, "a")});
  normaliseGroups(s);
  EXPECT_EQ(parOf(s, "a"), "h");
  EXPECT_EQ(parOf(s, "b"), "h");
  expectGroupInvariants(s);
}

TEST(NormaliseGroups, TargetsOfMembersMoveToTheHead) {
  // f feeds the member, the screen returns to the member: both now feed the head.
  Scheme s = scheme({step("f", kFeeder, {"m"}), step("h", kCone, {"s"}), step("m", kCone, {"x"}, "h"),
                     step("s", kScreen, {"m", "P", "P", "P"}), step("x", kJaw, {"P"})});
  normaliseGroups(s);
  EXPECT_EQ(findStep(s, "f")->to, std::vector<std::string>{"h"});
  EXPECT_EQ(findStep(s, "s")->to[0], "h");
  // The full member discharges where its head does, over the head's belt.
  EXPECT_EQ(findStep(s, "m")->to, std::vector<std::string>{"s"});
  EXPECT_EQ(findStep(s, "m")->sh, std::vector<std::string>{"s"});
  EXPECT_EQ(findStep(s, "h")->sh, std::vector<std::string>{"s"});
  expectGroupInvariants(s);
}

// The head's outlet points at its own member, which would become a loop once targets move to the
// head. The head takes the member's target instead, and if that leads back to the head it falls
// back to "P".
TEST(NormaliseGroups, HeadFeedingItsMemberTakesOverTheMembersTarget) {
  struct Case {
    const char* what;
    std::string memberTarget;
    std::string headTo;     // expected head outlet afterwards
    // The key is the target's id when the belt leads to a step, as with "s". For a product it is
    // "P:" and the head's id, so two groups making products don't end up on one belt: head h gives
    // "P:h".
    std::string key;        // expected group belt key
  };
  const Case cases[] = {
      {"member feeds a screen", "s", "s", "s"},
      {"member feeds its own head: no loop", "h", "P", "P:h"},
      {"member makes a product", "P", "P", "P:h"},
  };
  for (const Case& c : cases) {
    Scheme s = scheme({step("f", kFeeder, {"h"}), step("h", kCone, {"m"}),
                       step("m", kCone, {c.memberTarget}, "h"), step("s", kScreen, {"P", "P", "P", "P"})});
    normaliseGroups(s);
    EXPECT_EQ(findStep(s, "h")->to, std::vector<std::string>{c.headTo}) << c.what;
    EXPECT_EQ(findStep(s, "m")->to, std::vector<std::string>{c.headTo}) << c.what;
    EXPECT_EQ(findStep(s, "h")->sh, std::vector<std::string>{c.key}) << c.what;
    expectGroupInvariants(s);
  }
}

TEST(NormaliseGroups, FeedOnlyMemberKeepsItsOutletAndAHeadPileKeyIsKept) {
  Scheme s = scheme({step("f", kFeeder, {"h"}), step("h", kCone, {"P"}), step("m", kCone, {"x"}, "h", true),
                     step("n", kCone, {"x"}, "h"), step("x", kJaw, {"P"})});
  // A key already set on the head must survive. Replacing it with the default "P:h" would take the
  // group off the pile it shares; n, a full member, picks up the same key.
  s.steps[1].sh = {"P:pile"};
  normaliseGroups(s);
  EXPECT_EQ(findStep(s, "m")->to, std::vector<std::string>{"x"});
  EXPECT_TRUE(findStep(s, "m")->sh.empty());
  EXPECT_EQ(findStep(s, "n")->sh, std::vector<std::string>{"P:pile"});
  EXPECT_EQ(findStep(s, "h")->sh, std::vector<std::string>{"P:pile"});
  expectGroupInvariants(s);
}

// The fixed seed makes each run produce the same schemes. Sizes go from 2 to 9 steps, and links
// are drawn freely, so self-references, chains, loops and unknown ids can all turn up.
TEST(NormaliseGroups, RandomGroupingsEndConsistentAndStable) {
  const char* models[] = {kCone, kCoarseCone, kJaw, kFeeder, kScreen};
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(rng() % 8);
    std::vector<Step> steps;
    auto anyId = [&] { return "t" + std::to_string(rng() % (n + 1)); };  // t<n> names no step
    for (int i = 0; i < n; ++i) {
      const char* m = models[rng() % 5];
      std::vector<std::string> to = {rng() % 3 ? anyId() : std::string("P")};
      if (std::string(m) == kScreen) to = {anyId(), "P", "+", anyId()};
      Step st = step("", m, to);
      // Ids follow the position, so t0 to t<n-1> exist and are unique. anyId can draw one number
      // more, which gives the dangling reference.
      st.id = "t" + std::to_string(i);
      if (rng() % 2) st.par = anyId();
      st.sep = rng() % 4 == 0;
      steps.push_back(st);
    }
    Scheme s = scheme(steps);
    normaliseGroups(s);
    expectGroupInvariants(s);
    // Prints the scheme as it was before normalising, built again from steps, so that the case can
    // be replayed. Stopping here keeps one fault from flooding the output over the remaining
    // rounds.
    if (HasFailure()) {
      ADD_FAILURE() << toJson(scheme(steps)).dump();
      return;
    }
    // A second pass must change nothing. Comparing the whole JSON text also catches changes to
    // fields that the invariants don't mention.
    const std::string once = toJson(s).dump();
    normaliseGroups(s);
    EXPECT_EQ(toJson(s).dump(), once);
  }
}

TEST(HeadOf, FullMembersAnswerTheirHead) {
  Scheme s = scheme({step("h", kCone, {"P"}), step("a", kCone, {"P"}, "h"), step("b", kCone, {"P"}, "h", true),
                     step("c", kCone, {"P"})});
  normaliseGroups(s);
  EXPECT_EQ(headOf(s, s.steps[1]).id, "h");
  // b has sep set, so it counts as its own head although par names h. A step outside any group and
  // the head itself also answer themselves.
  EXPECT_EQ(headOf(s, s.steps[2]).id, "b");
  EXPECT_EQ(headOf(s, s.steps[3]).id, "c");
  EXPECT_EQ(headOf(s, s.steps[0]).id, "h");
  EXPECT_EQ(headIndex(s, 1), 0);
  EXPECT_EQ(headIndex(s, 2), 2);
}

}  // namespace
}  // namespace vude::scheme
