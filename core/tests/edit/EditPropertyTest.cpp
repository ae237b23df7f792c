// Random editing sessions: from every ready-made scheme (and an empty one),
// seeded sequences of operations with random but valid arguments must never
// throw, never leave a scheme that cannot be loaded, evaluated or that
// breaks the group and outlet rules.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "EditFixture.h"
#include "catalog/Catalog.h"
#include "edit/Arrangement.h"
#include "edit/BeltSharing.h"
#include "edit/EditApi.h"
#include "edit/FlowQueries.h"
#include "edit/Grouping.h"
#include "edit/MergeChoice.h"
#include "edit/StepEdits.h"
#include "edit/StepRoles.h"
#include "plant/EvaluatePlant.h"
#include "scheme/Presets.h"

namespace vude::edit {
namespace {

using Rng = std::mt19937;

// The counts multiply: each scheme gets 25 sessions of 30 operations, 750 in all, each followed by
// an evaluation of the plant.
constexpr int kSeedsPerScheme = 25;
constexpr int kOpsPerSession = 30;
constexpr std::size_t kMostSteps = 22;  // beyond this, sessions add no more steps

// Draws from 0 to n - 1. n must be at least 1, as the distribution needs a range that is not
// empty; callers have to rule out empty lists first.
int pick(Rng& r, int n) { return std::uniform_int_distribution<int>(0, n - 1)(r); }
bool coin(Rng& r) { return pick(r, 2) == 1; }

const std::vector<std::string>& models() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    for (const catalog::Record* m : catalog::allModels()) out.push_back(m->m);
    return out;
  }();
  return all;
}

std::string anyStep(const Scheme& s, Rng& r) { return s.steps[static_cast<std::size_t>(pick(r, static_cast<int>(s.steps.size())))].id; }
int anyOutlet(const Scheme& s, const std::string& id, Rng& r) {
  return pick(r, static_cast<int>(get(s, id).to.size()));
}
// Mostly a neighbouring card, as the panel's arrows and the 3D drops do.
std::pair<int, int> twoIndices(const Scheme& s, Rng& r) {
  int n = static_cast<int>(s.steps.size());
  int i = pick(r, n);
  // Clamping turns a move past either end into k equal to i: card 0 moved by -1 gives 0 and 0. The
  // operations must cope with such a pair.
  int k = coin(r) ? std::clamp(i + (coin(r) ? 1 : -1), 0, n - 1) : pick(r, n);
  return {i, k};
}

// One random operation of a session. With needsSteps set, run draws from the steps and must not be
// called on an empty scheme.
struct Op {
  const char* name;
  bool needsSteps;
  std::function<void(Scheme&, const PlantView&, Rng&)> run;
};

// addStep must stay first: the session falls back on entry 0 when the scheme is empty. Adding or
// moving entries also changes which operations a given seed draws.
const std::vector<Op>& ops() {
  static const std::vector<Op> list = {
      {"addStep", false, [](Scheme& s, const PlantView&, Rng& r) {
         // At the limit the operation does nothing but still counts as one of the session's 30.
         if (s.steps.size() < kMostSteps) addStep(s, models()[static_cast<std::size_t>(pick(r, static_cast<int>(models().size())))]);
       }},
      {"removeStep", true, [](Scheme& s, const PlantView&, Rng& r) { removeStep(s, anyStep(s, r)); }},
      {"changeModel", true, [](Scheme& s, const PlantView&, Rng& r) {
         changeModel(s, anyStep(s, r), models()[static_cast<std::size_t>(pick(r, static_cast<int>(models().size())))]);
       }},
      {"insertBin", true, [](Scheme& s, const PlantView& y, Rng& r) {
         if (s.steps.size() >= kMostSteps) return;
         std::string id = anyStep(s, r);
         insertBin(s, id, anyOutlet(s, id, r), pick(r, 1500), y);
       }},
      {"moveCard", true, [](Scheme& s, const PlantView&, Rng& r) {
         auto [i, k] = twoIndices(s, r);
         // When the answer is Row, a swap within the group follows as a second edit, on the step
         // at index k.
         if (moveCard(s, i, k) == MoveResult::Row) swapInGroup(s, s.steps[static_cast<std::size_t>(k)].id);
       }},
      {"swapInGroup", true, [](Scheme& s, const PlantView&, Rng& r) { swapInGroup(s, anyStep(s, r)); }},
      {"turnStep", true, [](Scheme& s, const PlantView&, Rng& r) {
         turnStep(s, anyStep(s, r), coin(r) ? std::optional<int>(pick(r, 4)) : std::nullopt);
       }},
      {"setRowDirection", true, [](Scheme& s, const PlantView&, Rng& r) { setRowDirection(s, anyStep(s, r), pick(r, 2)); }},
      {"setShare", true, [](Scheme& s, const PlantView&, Rng& r) {
         std::string id = anyStep(s, r);
         setShare(s, id, anyOutlet(s, id, r), coin(r));
       }},
      {"setBeltShare", true, [](Scheme& s, const PlantView& y, Rng& r) {
         std::string id = anyStep(s, r);
         setBeltShare(s, id, anyOutlet(s, id, r), coin(r), y);
       }},
      {"routeIntoBelt", true, [](Scheme& s, const PlantView&, Rng& r) {
         std::string id = anyStep(s, r);
         if (isSingleOutlet(s, id)) routeIntoBelt(s, id, anyStep(s, r));
       }},
      {"shareOutlet", true, [](Scheme& s, const PlantView& y, Rng& r) {
         shareOutlet(s, anyStep(s, r), anyStep(s, r), y, coin(r));
       }},
      {"separateOutlet", true, [](Scheme& s, const PlantView&, Rng& r) { separateOutlet(s, anyStep(s, r)); }},
      {"detachFromBelt", true, [](Scheme& s, const PlantView&, Rng& r) { detachFromBelt(s, anyStep(s, r)); }},
      {"pickToDetach", true, [](Scheme& s, const PlantView&, Rng& r) {
         // Whatever pickToDetach answers must be something detachFromBelt accepts, also when both
         // draws give the same step.
         detachFromBelt(s, pickToDetach(s, anyStep(s, r), anyStep(s, r)));
       }},
      {"routeCoarseFine", true, [](Scheme& s, const PlantView&, Rng& r) { routeCoarseFine(s, anyStep(s, r), anyStep(s, r)); }},
      {"groupNeighbours", true, [](Scheme& s, const PlantView& y, Rng& r) {
         auto [i, k] = twoIndices(s, r);
         groupNeighbours(s, y, i, k, coin(r));
       }},
      {"leaveGroup", true, [](Scheme& s, const PlantView&, Rng& r) { leaveGroup(s, anyStep(s, r), coin(r)); }},
      {"takeOutOfGroup", true, [](Scheme& s, const PlantView& y, Rng& r) { takeOutOfGroup(s, anyStep(s, r), y); }},
      {"splitGroup", true, [](Scheme& s, const PlantView&, Rng& r) { splitGroup(s, anyStep(s, r)); }},
      {"applyMergeChoice", true, [](Scheme& s, const PlantView& y, Rng& r) {
         std::string id = anyStep(s, r);
         std::vector<MergeRow> rows = mergeCandidates(s, y, id);
         if (rows.empty()) return;
         const MergeRow& row = rows[static_cast<std::size_t>(pick(r, static_cast<int>(rows.size())))];
         bool feed = coin(r);
         // row.out also carries a reason text, so its two flags are copied into a plain MergeCell
         // to give both sides one type.
         const MergeCell cell = feed ? row.feed : MergeCell{row.out.on, row.out.ok};
         if (!cell.ok) return;  // the table offers no check box there
         const std::string before = scheme::toJson(s).dump();
         // Passing !cell.on toggles the box, and a feed choice has no outlet, hence -1. A refusal
         // is allowed here but must leave the scheme's JSON exactly as it was; the throw is caught
         // by the session loop and reported with the scheme, seed and operation.
         if (!applyMergeChoice(s, y, id, row.x, feed ? -1 : row.j, feed ? MergeKind::Feed : MergeKind::Outlet, !cell.on) &&
             scheme::toJson(s).dump() != before)
           throw std::logic_error("a refused merge choice changed the scheme");
       }},
      {"setGroupMode", true, [](Scheme& s, const PlantView& y, Rng& r) {
         // The index runs from 0 to 3, so it picks one of the four mode letters and not the
         // literal's closing null.
         setGroupMode(s, y, anyStep(s, r), anyStep(s, r), "nioa"[pick(r, 4)]);
       }},
      {"queries", true, [](Scheme& s, const PlantView&, Rng& r) {
         // The answers are thrown away: the queries only have to return without throwing, also
         // when a and b are the same step.
         std::string a = anyStep(s, r), b = anyStep(s, r);
         int j = anyOutlet(s, a, r);
         (void)isSingleOutlet(s, a);
         (void)sameGroup(get(s, a), get(s, b));
         (void)sameOutlet(get(s, a), get(s, b));
         (void)beltPartners(s, a);
         (void)outletShared(get(s, a), j);
         (void)sameTargetOutlets(s, a, j);
         (void)canShareOutlet(s, a, b);
       }},
  };
  return list;
}

// What the page does after every edit: evaluate the plant and carry on
// with the scheme as evaluated (its groups normalised). Empty when it went
// through — a flow flagged `bad` is a normal result — else the refusal.
std::string evaluate(Scheme& s) {
  try {
    // If evaluatePlant throws, the assignment does not happen and s keeps the scheme that was
    // refused, ready for the failure message.
    s = plant::evaluatePlant(s).S;
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

TEST(EditProperty, RandomSessionsKeepEverySchemeUsable) {
  const int presets = static_cast<int>(scheme::presetList().size());
  int sessions = 0, steps = 0;
  for (int p = -1; p < presets; ++p) {
    for (int seed = 1; seed <= kSeedsPerScheme; ++seed) {
      // Gives each session its own seed: the empty scheme starts at 7919 and the first preset at
      // 7920, and each further seed is 7919 higher. The scheme number and seed in a failure
      // message identify the session to replay.
      Rng r(static_cast<unsigned>(seed * 7919 + p + 1));
      Scheme s = p < 0 ? scheme::newScheme() : scheme::buildPreset(p);
      ++sessions;
      for (int n = 0; n < kOpsPerSession; ++n) {
        const std::vector<Op>& all = ops();
        const Op* op = &all[static_cast<std::size_t>(pick(r, static_cast<int>(all.size())))];
        if (op->needsSteps && s.steps.empty()) op = &all[0];
        const std::string before = scheme::toJson(s).dump();
        // Built before the operation runs, since run changes s in place and the starting scheme
        // would be lost.
        const std::string where = "scheme " + std::to_string(p) + " seed " + std::to_string(seed) + " op " +
                                  std::to_string(n) + " " + op->name + "\nbefore: " + before;
        try {
          // The view is made afresh because the last operation may have added, removed or moved
          // steps. The empty object passes no positions from a caller.
          PlantView y = plantViewFor(s, api::Json::object());
          op->run(s, y, r);
        } catch (const std::exception& e) {
          FAIL() << where << "\nthrew: " << e.what();
        }
        // Comes before evaluate, which replaces s with the evaluated scheme; the message can then
        // show what the operation itself left behind.
        std::string problem = test::invariantProblem(s);
        ASSERT_EQ(problem, "") << where << "\nafter: " << scheme::toJson(s).dump();
        std::string refused = evaluate(s);
        ASSERT_EQ(refused, "") << where << "\nafter: " << scheme::toJson(s).dump();
        ++steps;
      }
    }
  }
  // Reached when no session stopped early, as ASSERT and FAIL return from the test; the counts
  // then confirm that the loops ran in full.
  EXPECT_EQ(sessions, (presets + 1) * kSeedsPerScheme);
  EXPECT_EQ(steps, sessions * kOpsPerSession);
}

}  // namespace
}  // namespace vude::edit
