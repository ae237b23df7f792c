#pragma once
// Hand-built evaluated plants for the control-room tests: the steps and the
// belt routes are given directly, so that a test shows exactly the graph it
// is about, without depending on where the layout puts anything.
#include <string>
#include <vector>

#include "control/Numbering.h"
#include "plant/EvaluatePlant.h"

namespace vude::control::test {

// Models of each kind used by the fixtures.
inline constexpr const char* kFeeder = "RGV-600×180";
inline constexpr const char* kJaw = "JKQ-1200×1500II";
inline constexpr const char* kCone = "QMC-675";
inline constexpr const char* kScreen = "2CSQ-3072";

struct StepRow {
  std::string m;
  std::vector<std::string> to;  // step ids "k<i>" or "P"
  std::string par;              // group head's id, or empty
  int n = 1;
};

struct BeltRow {
  int i = -1, j = 0, t = -1;  // source step, outlet, target step (-1: stockpile)
  int seg = 0;
  bool last = true;
  int L = 20;                 // [m]
  std::vector<int> mem;
  bool jn = false;
  int on = -1;
};

// Steps get the ids "k0", "k1", ...; belts the numbers "1#", "2#", ... in
// list order.
plant::Evaluation handPlant(const std::vector<StepRow>& steps, const std::vector<BeltRow>& belts,
                            bool prim = false, std::vector<bool> loop = {});

// Feeder -> belt -> jaw -> belt -> screen, whose oversize goes over a belt to
// a cone returning over a belt to the screen; the undersize leaves on a
// product belt. Nodes m0 feeder, m1 jaw, m2 screen, m3 cone; belts b0 jaw
// feed, b1 screen feed, b2 cone feed, b3 return, b4 product.
plant::Evaluation simpleLine();

// The start order as node ids.
std::vector<std::string> orderIds(const Numbering& n);

}  // namespace vude::control::test
