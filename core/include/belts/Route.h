#pragma once
#include <vector>

#include "belts/BeltSegment.h"
#include "layout/Geometry.h"

// Route building blocks: the straight belts that carry material from an
// outlet port to a point, climbing within the slope limits.
namespace vude::belts {

// Slope limits, rise per horizontal metre.
inline constexpr double kMaxSlope = 0.29;              // planning slope of belts into machines
inline constexpr double kStraightSlope = 1.06 * kMaxSlope;  // a single straight belt is accepted up to
inline constexpr double kProductSlope = 0.25;          // belts to product stockpiles
inline constexpr double kJoinSlope = 0.325;            // fallback join onto another member's belt
inline constexpr double kProductJoinSlope = 0.31;      // product belt onto another product belt
inline constexpr double kProductJoinSlopeLoose = 0.45; // ... when nothing fits the first limit

// How far a head is pulled back from the route point along the belt [m].
inline constexpr double kHeadPullBack = 0.25;

// One straight belt of a route, end points as planned (before pull-back).
struct Leg {
  Point3 a, b;
};
using Route = std::vector<Leg>;

double planLength(const Leg& l);
// Rise over the plan length that remains after the head's pull-back.
double legSlope(const Leg& l);

// A to B in one belt when the slope allows, else two alternatives over a
// side transfer point, the first belt dropping 1 m onto the second.
std::vector<Route> straightOrBent(const Point3& A, const Point3& B);

// Routes from an outlet port (world frame) to the point T.
std::vector<Route> portRoutes(const layout::OutPort& port, const Point3& T);

// `r` followed by each straight-or-bent route from its head, lowered 1 m
// (not below 0.9 m), to T.
std::vector<Route> continueTo(const Route& r, const Point3& T);

}  // namespace vude::belts
