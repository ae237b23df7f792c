#pragma once
// What the editing operations read from a laid-out plant: where each step
// stands, whether its station has a platform, which step is the primary
// crusher. Kept by step id, so it stays right while an operation inserts or
// removes steps.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/Layout.h"
#include "scheme/Scheme.h"

namespace vude::edit {

struct StepPlace {
  std::optional<layout::Plan> pos;  // station origin [m]
  bool platform = false;            // crusher station on a steel platform (`yp`)
  bool primary = false;             // primary crusher of a primary pair
};

struct PlantView {
  std::map<std::string, StepPlace, std::less<>> at;  // by step id
  bool prim = false;  // the plant starts with a primary pair

  std::optional<layout::Plan> pos(std::string_view id) const;
  bool platform(std::string_view id) const;
  bool primary(std::string_view id) const;
};

// The view of a laid-out scheme (`y` is the layout of `s`).
PlantView plantViewOf(const scheme::Scheme& s, const layout::Layout& y);

// Replaces the positions by the caller's (in step order; a missing entry
// leaves that step without a position), as the 3D move mode does before it
// asks for neighbours.
void overridePositions(PlantView& v, const scheme::Scheme& s,
                       const std::vector<std::optional<layout::Plan>>& positions);

}  // namespace vude::edit
