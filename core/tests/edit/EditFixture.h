#pragma once
// Small schemes for the editing tests, and the check that a scheme is still
// one the rest of the system can take.
#include <initializer_list>
#include <string>
#include <vector>

#include "scheme/Scheme.h"

namespace vude::edit::test {

struct StepRow {
  std::string id;
  std::string m;
  std::vector<std::string> to;  // empty: newStep's default
  int n = 1;
};

// A scheme of the given steps (newStep defaults for everything else).
scheme::Scheme plant(std::initializer_list<StepRow> steps);

// A jaw feeding a coarse cone over a screen whose top deck feeds a fine cone
// that discharges as a product.
scheme::Scheme plantWithTwoCones();

// A jaw feeding three cones grouped under the first (k2 heads k3 and k4),
// all discharging onto one screen; not yet normalised.
scheme::Scheme groupOfThreeCones();

// Targets of every step by id, as "id:t0,t1;..." — one line that shows a
// whole routing in a failed expectation.
std::string routing(const scheme::Scheme& s);

// Empty when the scheme, after normaliseGroups, is valid and keeps every
// group, outlet and unit-count rule of the records; otherwise what is wrong.
std::string invariantProblem(const scheme::Scheme& s);

}  // namespace vude::edit::test
