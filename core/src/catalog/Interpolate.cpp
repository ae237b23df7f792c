#include "catalog/Interpolate.h"

#include <algorithm>

namespace vude::catalog {
namespace {

double lerp(double x0, double y0, double x1, double y1, double x) {
  if (x1 <= x0) return y1;  // repeated x: the later row wins
  return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// Clamped linear interpolation over rows in rising x, read through accessors.
template <class Rows, class XOf, class YOf>
double clampedAt(const Rows& rows, double x, XOf xOf, YOf yOf) {
  const std::size_t n = rows.size();
  if (n == 0) return 0;
  if (!(x > xOf(rows[0]))) return yOf(rows[0]);  // NaN reads as the first row
  for (std::size_t i = 1; i < n; ++i)
    if (xOf(rows[i]) >= x) return lerp(xOf(rows[i - 1]), yOf(rows[i - 1]), xOf(rows[i]), yOf(rows[i]), x);
  return yOf(rows[n - 1]);
}

}  // namespace

double curveAt(std::span<const CurvePoint> rows, double x) {
  if (rows.empty()) return 0;
  const CurvePoint& first = rows.front();
  if (x <= first.x) {
    // A straight line from the origin to the first point.
    if (first.x <= 0) return x < first.x ? 0 : first.y;
    return first.y * std::max(0.0, x / first.x);
  }
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].x >= x) return lerp(rows[i - 1].x, rows[i - 1].y, rows[i].x, rows[i].y, x);
  // Everything passes beyond the curve's last point.
  return 1;
}

double tableAt(std::span<const CapacityRow> rows, double x, CapacityColumn column) {
  return clampedAt(
      rows, x, [](const CapacityRow& r) { return r.settingMm; },
      [column](const CapacityRow& r) { return column == CapacityColumn::low ? r.low : r.high; });
}

double tableAt(const std::vector<std::vector<double>>& rows, double x, int column) {
  auto at = [](const std::vector<double>& r, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < r.size() ? r[i] : 0.0;
  };
  return clampedAt(
      rows, x, [&](const std::vector<double>& r) { return at(r, 0); },
      [&](const std::vector<double>& r) { return at(r, column); });
}

}  // namespace vude::catalog
