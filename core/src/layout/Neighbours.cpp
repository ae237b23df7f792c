/*
 * Lists the steps standing side by side with step i, nearest first, judged by their plan
 * rectangles alone. No value means that i is out of range or is neither a platform station nor a
 * screen; an empty list means that nothing stands close enough.
 */
#include <algorithm>

#include "layout/Layout.h"

namespace vude::layout {

namespace {

// Gap between two rectangles along one axis; negative when they overlap.
double gapAlong(double aMin, double aMax, double bMin, double bMax) {
  return std::max(aMin, bMin) - std::min(aMax, bMax);
}

// Overlap needed along one axis for two stations to stand side by side [m].
constexpr double kSideBySideM = 1.5;

}  // namespace

std::optional<std::vector<int>> neighboursOf(const scheme::Scheme& s, const Layout& y, int i, double gap) {
  const int N = static_cast<int>(std::min(y.geo.size(), y.P.size()));
  if (i < 0 || i >= N || i >= static_cast<int>(s.steps.size())) return std::nullopt;
  const bool platform = y.geo[i].shape == Shape::Station;
  if (!platform && !catalog::isScreen(y.geo[i].kind)) return std::nullopt;

  const Rect a = rectOf(y, i);
  struct Near {
    int j;
    double far;
  };
  std::vector<Near> found;
  for (int j = 0; j < N && j < static_cast<int>(s.steps.size()); ++j) {
    if (j == i) continue;
    bool alike = s.steps[j].m == s.steps[i].m || (platform && y.geo[j].shape == Shape::Station);
    if (!alike) continue;
    const Rect b = rectOf(y, j);
    double gx = gapAlong(a[XMin], a[XMax], b[XMin], b[XMax]);
    double gz = gapAlong(a[ZMin], a[ZMax], b[ZMin], b[ZMax]);
    // One gap must be an overlap of more than 1.5 m. With gx 2, gz -4 and a limit of 3 the pair
    // counts, at distance 2; with gz -1 it does not.
    if (gx < gap && gz < gap && std::min(gx, gz) < -kSideBySideM) found.push_back({j, std::max(gx, gz)});
  }
  std::stable_sort(found.begin(), found.end(), [](const Near& p, const Near& q) { return p.far < q.far; });
  std::vector<int> out;
  for (const Near& n : found) out.push_back(n.j);
  return out;
}

}  // namespace vude::layout
