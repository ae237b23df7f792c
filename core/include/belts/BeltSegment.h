#pragma once
#include <string>
#include <vector>

// One belt conveyor of the plant: a straight segment of a route from an
// outlet to a machine inlet, onto another belt, or onto a stockpile.
// Coordinates in metres: plan x and z, height y.
namespace vude::belts {

struct Point3 {
  double x = 0, y = 0, z = 0;
};

enum class BeltKind { Main, Ret, Out };  // "main", "ret", "out"

const char* beltKindText(BeltKind k);  // the stored key
const char* beltUseText(BeltKind k);   // "主皮带", "回笼皮带", "成品皮带"

struct BeltSegment {
  // Set by the routing.
  Point3 a;               // tail
  Point3 b;               // head (pulled back 0.25 m from the route point)
  int i = -1;             // source step; -1 for the raw-material belt
  int j = 0;              // source outlet
  int t = -1;             // target step; -1 for a stockpile
  int seg = 0;            // segment number along its route, from 0
  bool last = true;       // final segment of its route
  BeltKind kind = BeltKind::Main;
  double q = 0;           // [t/h] carried by the route
  double size = 0;        // [mm] median size of the carried material
  std::vector<int> mem;   // member steps of a collecting belt serving several machines
  bool jn = false;        // discharges onto another belt
  int on = -1;            // index in the belt list of the product belt it discharges onto
  int onto = -1;          // index in the belt list of the belt into a machine it discharges onto
  double cost = 0;        // penalty score of the route it belongs to

  // Set by the belt finishing.
  double qq = 0;          // [t/h] own load plus belts discharging onto it
  std::string id;         // "1#", "2#", ...
  std::string key;        // "raw" or "<source id>:<j>:<seg>"
  int w = 0;              // [mm] belt width
  double H = 0;           // [m] rise b.y - a.y
  int L = 0;              // [m] slope length rounded up
  double kw = 0;          // [kW] drive motor
  std::string walk;       // corridor side "L", "R", "B", "N"
  std::string ft;         // from → to description
  std::string use;        // role label

  // Set by the steel schedule.
  double steel = 0;       // [t] frame, legs and walkway of this belt
};

}  // namespace vude::belts
