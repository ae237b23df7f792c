#pragma once
#include <span>
#include <vector>

#include "catalog/Record.h"

namespace vude::catalog {

// A point of a cumulative curve.
struct CurvePoint {
  double x = 0;
  double y = 0;
};

// y of a curve of points in rising x: below the first point a straight line
// from the origin, linear between points, 1 beyond the last point (whatever
// its y). An empty curve gives 0.
double curveAt(std::span<const CurvePoint> rows, double x);

// Which capacity of a chamber table row to read.
enum class CapacityColumn { low, high };

// A column of a table in rising setting, interpolated linearly and clamped
// to the first and last row. An empty table gives 0.
double tableAt(std::span<const CapacityRow> rows, double x, CapacityColumn column);

// The same on untyped rows [x, v1, v2, ...]; `column` >= 1 picks the value.
// Rows too short for the column count as 0 there.
double tableAt(const std::vector<std::vector<double>>& rows, double x, int column);

}  // namespace vude::catalog
