#pragma once
// The electrical view of a plant: every machine and every belt conveyor is
// one piece of equipment with a display number, a start interval and a
// load; material going from A directly into B is a feeds edge A -> B. From
// the edges come the start order (furthest downstream first, feeders last)
// and the interlocks (everything feeding a tripped piece of equipment stops).
//
// The scheme list, the control screen and the 3D labels all number the
// plant from this one record.
#include <string>
#include <string_view>
#include <vector>

#include "control/EquipmentClass.h"
#include "plant/EvaluatePlant.h"

namespace vude::control {

// The start and interlock rule in one sentence, as the documents print it.
inline constexpr const char* kStartRuleText =
    "先开后面的皮带，再开主机，最后开给料机；停车反过来，先停给料机。任何一台停了，给它送料的设备马上联锁停。";

// One piece of equipment. Node index order ("N order"): the machines in
// step order, then the belts in the order of the layout's belt list.
struct Node {
  std::string id;    // "m" + step index, or "b" + belt index
  int step = -1;     // machine: its step index; -1 for a belt
  int belt = -1;     // belt: its index in the layout's belt list; -1 for a machine
  std::string no;    // display number: "M1", "M2", ... in step order, or the belt's "1#", ...
  std::string name;  // machine: process name; belt: its use ("主皮带", ...)
  std::string m;     // machine: model name; belt: "B800 × 25 m"
  int n = 0;         // machine: units of the step; 0 for a belt
  double kw = 0;     // [kW] all units of the step, or the belt's motor
  double q = 0;      // [t/h] load
  double cap = 0;    // [t/h] capacity
  double r = 0;      // load ratio q / cap
  EquipmentClass c = EquipmentClass::Belt;
  int gapS = 5;      // [s] start interval
  std::string key;   // belt: its settings key; empty for a machine
  int lengthM = 0;   // belt: [m] length; 0 for a machine
  int ord = 0;       // position in the start order, from 1

  bool isBelt() const { return belt >= 0; }
};

struct Numbering {
  std::vector<Node> nodes;               // N order
  std::vector<std::vector<int>> feeds;   // per node: the nodes it feeds directly, in the order found
  std::vector<std::vector<int>> down;    // per node: every node reachable from it, ascending (itself only on a cycle)
  std::vector<int> order;                // node indices in start order
  std::vector<std::vector<int>> up;      // per node: every other node it can be reached from, ascending
  double kw = 0;                         // [kW] installed power, belts included

  // Node index of an id ("m3", "b0"), or -1.
  int indexOf(std::string_view id) const;
};

// The numbering of an evaluated plant. Pure.
Numbering numberEquipment(const plant::Evaluation& e);

// Every node that feeds node `i` directly or indirectly (members of a closed
// circuit it lies on included, itself not), in N order.
const std::vector<int>& upstreamOf(const Numbering& n, int i);

}  // namespace vude::control
