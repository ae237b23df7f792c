#pragma once
// Geometry record of one step's station in its own frame, before any turn
// of the whole record and before crusher groups are assembled.
#include <vector>

#include "catalog/Record.h"
#include "layout/Geometry.h"

namespace vude::layout {

// What a station's geometry depends on besides its catalog record.
struct StationSpec {
  int n = 1;                    // units
  int outlets = 1;              // entries of the step's `to`
  std::vector<bool> joinNext;   // per outlet: the entry is "+"
  int rel = 0;                  // crusher station: unit turn relative to the group's
  bool inlineScreen = false;    // screen: its undersize feeds a later step that is
                                // not a closed-circuit crusher
  bool primary = false;         // second step of a primary pair
  double feederFk = 1;          // primary crusher: its feeder's factor
};

// Belt slope the placement plans with when a belt climbs to a machine
// inlet (rise per horizontal metre), and the shortest such run [m].
inline constexpr double kMaxBeltSlope = 0.29;
inline constexpr double kPlanSlope = 0.985 * kMaxBeltSlope;
inline constexpr double kMinClimbRunM = 8;

// Feeder size factor `fk` from its look and the top of its capacity.
double feederFactor(const catalog::Record& p);

Geo stationGeometry(const catalog::Record& p, const StationSpec& s);

}  // namespace vude::layout
