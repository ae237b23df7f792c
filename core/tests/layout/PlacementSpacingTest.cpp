// The spacing of the automatic placement: a station looking for its spot
// moves 2.5 m at a time along its search direction until its rectangle,
// grown by 1.2 m on every side, overlaps no placed one; after 60 moves it
// stays where it is, free or not. Each case puts stations fixed by hand
// across the spot a cone would take, and the cone's position follows from
// those three figures and the rectangles alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "layout/Layout.h"
#include "scheme/Scheme.h"

namespace vude::layout {
namespace {

constexpr double kSearchStepM = 2.5;
constexpr double kClearanceM = 1.2;
constexpr int kMostMoves = 60;

// A screen sends its top deck to the cone `c` (placed by the search, along
// +z on the screen's side line) and its other outlets to the obstacles,
// which stand where the case puts them; outlets are placed last first, so
// the obstacles stand before the cone looks for its spot.
struct Obstacle {
  const char* m;
  int n;
  int members;  // crushers grouped under it, in a row along −z (d = 1)
};

std::string schemeJson(const std::vector<Obstacle>& obstacles, const std::vector<Plan>& at) {
  std::string targets = R"("c")", steps;
  for (std::size_t k = 0; k < obstacles.size(); ++k) {
    const std::string id = "o" + std::to_string(k);
    targets += ",\"" + id + "\"";
    steps += R"(,{"id":")" + id + R"(","m":")" + obstacles[k].m + R"(","n":)" + std::to_string(obstacles[k].n) +
             R"(,"to":["P"],"d":1,"x":)" + std::to_string(at[k].x) + R"(,"z":)" + std::to_string(at[k].z) + "}";
    for (int g = 0; g < obstacles[k].members; ++g)
      steps += R"(,{"id":")" + id + "g" + std::to_string(g) + R"(","m":")" + obstacles[k].m + R"(","n":)" +
               std::to_string(obstacles[k].n) + R"(,"to":["P"],"par":")" + id + "\"}";
  }
  // A three-deck screen has four outlets: the cone's, up to two obstacles, a pile.
  while (std::count(targets.begin(), targets.end(), ',') < 3) targets += R"(,"P")";
  return R"({"tph":300,"top":600,"steps":[{"id":"s","m":"3CSQ-2460","n":1,"to":[)" + targets + "]}" + steps +
         R"(,{"id":"c","m":"QMV-560","n":1,"to":["P"]}]})";
}

Layout place(const std::string& json) {
  scheme::Scheme s = scheme::schemeFromJson(scheme::Json::parse(json));
  scheme::normaliseGroups(s);
  return placeStations(s);
}

int stepOf(const Layout& y, const std::string& json, const std::string& id) {
  const scheme::Scheme s = scheme::schemeFromJson(scheme::Json::parse(json));
  for (std::size_t i = 0; i < s.steps.size(); ++i)
    if (s.steps[i].id == id) return static_cast<int>(i);
  ADD_FAILURE() << "no step " << id << " in " << json;
  return static_cast<int>(y.P.size()) - 1;
}

TEST(PlacementSpacing, TheConeMovesByWholeStepsUntilItClearsTheStationsInItsWay) {
  struct Case {
    const char* what;
    std::vector<Obstacle> obstacles;
    // Where the first obstacle's rectangle ends towards +z, from the z− edge
    // of the cone's rectangle at its free spot [m]; further obstacles stack
    // end to end towards +z.
    double reachM;
  };
  const Case cases[] = {
      // 0.9 m below the cone's rectangle: inside 1.2 m, not inside 0.6 m;
      // one step of 2.5 m clears it (one of 2.0 m would as well).
      {"a cone 0.9 m short of the free spot", {{"QMV-560", 1, 0}}, -0.9},
      // 3 m into the cone's rectangle: 4.2 m to go, two steps of 2.5 m
      // (three of 2.0 m).
      {"a cone 3 m into the spot", {{"QMV-560", 1, 0}}, 3},
      // A row of four six-unit cones about 130 m long: 100 m to clear is 41
      // steps, more than 30.
      {"a row of crushers 100 m long", {{"QMV-560", 6, 3}}, 100},
      // Two such rows end to end, some 230 m to clear: more than 60 steps,
      // so the cone stays after the 60th, inside the second row.
      {"two rows beyond the last move", {{"QMV-560", 6, 3}, {"QMV-560", 6, 3}}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The free spot: the cone's position with the obstacles far away.
    std::vector<Plan> away;
    for (std::size_t k = 0; k < c.obstacles.size(); ++k) away.push_back({-1500.0 - 400.0 * k, -1500});
    const std::string awayJson = schemeJson(c.obstacles, away);
    const Layout free = place(awayJson);
    const int cone = stepOf(free, awayJson, "c");
    const Plan spot = free.P[cone];
    const double coneLow = rectOf(free, cone)[ZMin];

    // Each obstacle (its group row hanging towards −z) moved so that the
    // first ends `reachM` above coneLow and each further one ends one row
    // length above the one before; all share the cone's x.
    std::vector<Plan> at;
    double top = coneLow + c.reachM;
    for (std::size_t k = 0; k < c.obstacles.size(); ++k) {
      const int o = stepOf(free, awayJson, "o" + std::to_string(k));
      double low = rectOf(free, o)[ZMin], high = rectOf(free, o)[ZMax];
      for (std::size_t i = 0; i < free.head.size(); ++i)
        if (free.head[i] == o) low = std::min(low, rectOf(free, static_cast<int>(i))[ZMin]);
      const double length = high - low;
      if (k > 0) top += length;
      at.push_back({spot.x, free.P[o].z + top - high});
    }
    const std::string json = schemeJson(c.obstacles, at);
    const Layout y = place(json);

    // The highest obstacle edge, as placed, and the moves the rule asks for.
    double obstacleTop = -1e300;
    for (std::size_t i = 0; i < y.P.size(); ++i)
      if (static_cast<int>(i) != cone && i > 0) obstacleTop = std::max(obstacleTop, rectOf(y, static_cast<int>(i))[ZMax]);
    const double toGo = obstacleTop + kClearanceM - coneLow;
    const int moves = std::clamp(static_cast<int>(std::ceil(toGo / kSearchStepM)), 0, kMostMoves);
    EXPECT_DOUBLE_EQ(y.P[cone].x, spot.x);
    EXPECT_NEAR(y.P[cone].z, spot.z + moves * kSearchStepM, 1e-9) << moves << " moves";
  }
}

}  // namespace
}  // namespace vude::layout
