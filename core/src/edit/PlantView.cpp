/*
 * Keeps, by step id, where each step stands and what kind of place it has, so that edits need no
 * access to the layout itself.
 */
#include "edit/PlantView.h"

namespace vude::edit {

std::optional<layout::Plan> PlantView::pos(std::string_view id) const {
  auto it = at.find(id);
  return it == at.end() ? std::nullopt : it->second.pos;
}

bool PlantView::platform(std::string_view id) const {
  auto it = at.find(id);
  return it != at.end() && it->second.platform;
}

bool PlantView::primary(std::string_view id) const {
  auto it = at.find(id);
  return it != at.end() && it->second.primary;
}

PlantView plantViewOf(const scheme::Scheme& s, const layout::Layout& y) {
  PlantView v;
  v.prim = y.prim;
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    StepPlace p;
    // A layout with fewer entries than steps leaves the rest at their defaults.
    if (i < y.P.size()) p.pos = y.P[i];
    if (i < y.geo.size()) {
      p.platform = y.geo[i].shape == layout::Shape::Station;
      p.primary = y.geo[i].shape == layout::Shape::Primary;
    }
    v.at[s.steps[i].id] = p;
  }
  return v;
}

void overridePositions(PlantView& v, const scheme::Scheme& s,
                       const std::vector<std::optional<layout::Plan>>& positions) {
  // Steps beyond the end of the list lose their position; the platform and primary flags stay.
  for (std::size_t i = 0; i < s.steps.size(); ++i)
    v.at[s.steps[i].id].pos = i < positions.size() ? positions[i] : std::nullopt;
}

}  // namespace vude::edit
