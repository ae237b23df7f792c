#pragma once
// Where the control screen's flow diagram puts every machine, stockpile and
// belt route: the main line in bands of columns, side machines on levels
// below it, piles above their source, one channel per belt route.
//
// Layout units: columns are grid positions (fractional for piles); y grows
// downwards, one level below the main line is 92 units.
#include <vector>

#include "api/Registry.h"
#include "plant/EvaluatePlant.h"

namespace vude::control {

struct Placement {
  int band = 0;      // `m`
  int col = 0;       // `c`
  int level = 0;     // `l`: 0 main line, 1, 2, ... below it
  bool low = false;  // not on the main line
  double y = 0;      // layout y
};

struct PilePlace {
  double col = 0;  // `c`, fractional
  double y = 0;
  int k = 0;       // index among the piles of the same source step
  int n = 1;       // piles of that step
};

// One belt route: its belts, the machines it collects from and where it ends.
struct Channel {
  std::vector<int> belts;    // `b`: indices in the belt list, list order
  std::vector<int> sources;  // `s`: source steps, sorted by level
  std::vector<int> targets;  // `d`: target step and its group members; empty for a stockpile
  int pile = -1;             // `p`: the pile a stockpile route ends at, -1 otherwise
};

struct ControlDiagram {
  std::vector<Placement> at;  // per step
  int cols = 3;
  double H = 0;               // total layout height
  std::vector<double> top;    // per band: layout y where it starts
  std::vector<PilePlace> pl;  // parallel to the layout's piles
  std::vector<Channel> ch;
};

// Depth-first flow order of the steps from step 0 (closed-circuit crushers
// before other targets, group members left out), then from every step not
// reached yet, in index order.
std::vector<int> diagramOrder(const plant::Evaluation& e);

ControlDiagram layoutControlDiagram(const plant::Evaluation& e);

// {"at": [{m, c, l, low, y}], "cols", "H", "top", "pl": [{c, y, k, n}], "ch": [{b, s, d, p}]}.
api::Json toJson(const ControlDiagram& d);

}  // namespace vude::control
