#pragma once
// Station geometry records: what one step's station looks like in its own
// frame (origin at the station's reference point, material flowing towards
// +x, plan axes x and z, height y above the ground; metres throughout).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "catalog/Record.h"

namespace vude::layout {

// A plan position {x, z} [m].
struct Plan {
  double x = 0;
  double z = 0;
};

// A point {x, y, z} [m]; y is the height above the ground.
struct Point3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

// Plan rectangle [x−, x+, z−, z+] [m].
using Rect = std::array<double, 4>;
enum RectSide { XMin = 0, XMax = 1, ZMin = 2, ZMax = 3 };

// Crusher footprint row, scaled by the size factor (`E` at the boundary):
// x−, x+, z−, z+, x shift of the feed point, machine height, top allowance.
using FootRow = std::array<double, 7>;
enum FootCol { FxMin = 0, FxMax, FzMin, FzMax, FShift, FHeight, FAllow };

// How material leaves an outlet. None: the outlet has no port of its own
// (a screen deck whose oversize falls into the undersize).
enum class PortType { None, Point, Line };
enum class Axis { X, Z };

// One outlet port (entry of `outs`), in the record's frame.
struct OutPort {
  PortType t = PortType::None;
  double x = 0, z = 0;  // the point, or the centre of the line [m]
  double y = 0;         // height of the receiving belt [m]
  // Line ports only.
  Axis ax = Axis::X;
  double half = 0;              // half the line's length [m]
  std::optional<double> ext;    // run beyond the centre before turning [m]
  std::optional<bool> single;   // false: hands over at its head end; missing = true
  bool only = false;            // may only run towards +x
  // Point ports only.
  double back = 0;  // receiving belt's tail lies this far behind the point [m]

  bool isSingle() const { return single.value_or(true); }
  // How far the receiving belt runs beyond the line's centre: `ext` or `half`.
  double reach() const { return ext ? *ext : half; }
};

// Which station a record describes; decides which kind fields are meaningful.
enum class Shape {
  Feeder,         // feeder with its truck-fed hopper
  Primary,        // primary crusher fed straight by the feeder before it
  Station,        // stationary crusher units on a platform with a buffer bin
  Screen,
  Washer,
  Bin,            // intermediate surge bin (`mbin`)
  MobileCrusher,
  MobileScreen,
};

// A side discharge group of a screen (`gr` entry): decks that drop onto the
// same side belt; `j` is the lowest deck, whose outlet carries the group.
struct ScreenGroup {
  std::vector<int> decks;
  int j = 0;
};

// Undersize hopper of a screen (`hop`) [m].
struct Hopper {
  double x = 0, y = 0, r = 0;
};

// The buffer bin shared by a crusher group (`common`), on the head's record:
// centre x, length, and the outlet offsets of every unit relative to x [m].
struct CommonBin {
  double x = 0;
  double lx = 0;
  std::vector<double> outs;
};

// Geometry record of one step (entry of `geo`). Common fields first; the
// kind fields after them are meaningful only for the shapes named beside
// them (zero otherwise) and are written to JSON only for those shapes.
struct Geo {
  Shape shape = Shape::Feeder;
  catalog::Kind kind = catalog::Kind::feeder;  // catalog kind
  const catalog::Record* p = nullptr;          // the catalog record
  int n = 1;          // units
  double k = 1;       // size factor
  Point3 inlet;       // feed point
  std::vector<OutPort> outs;  // one per `to` entry
  Rect box{};         // footprint incl. clearances
  double top = 0;     // height of the highest part [m]
  int rot = 0;        // turn applied to the whole record (0–3)

  // Feeder, Primary.
  double fk = 1;  // feeder size factor
  double y = 0;   // Feeder: deck height [m]
  // Primary.
  double yj = 0;  // crusher base height [m]
  // Primary, Station.
  FootRow E{};

  // Station.
  int rel = 0;            // unit turn relative to the group's turn
  double w = 0, d = 0;    // platform width (along x) and depth [m]
  double xc = 0, zc = 0;  // centre of one unit's footprint [m]
  double yp = 0;          // platform height [m]
  double off = 0;         // top allowance, unscaled [m]
  double zl = 0;          // half depth the bin legs stand out to [m]
  std::optional<CommonBin> common;  // group head: the shared buffer bin
  bool nobin = false;               // group member: stands under the head's bin

  // Station, Bin.
  double yb = 0, yt = 0;   // bin bottom and top [m]
  double lx = 0, lz = 0;   // bin length and depth [m]
  std::vector<double> us;  // unit centres (Station) / outlets (Bin) along x [m]
  // Bin.
  double ym = 0;  // height of the bin's support ring [m]

  // Screen, Washer.
  double W = 0, l = 0;   // deck width and length [m]
  double zs = 0, zm = 0; // unit pitch along z; half span of the unit centres [m]
  double half = 0;       // half the length of the collecting lines [m]
  double yE = 0, yT = 0; // walkway level; top of the feed distributor [m]
  // Screen.
  int D = 1;             // decks
  double ang = 0;        // inclination [degrees]
  Hopper hop;
  std::vector<ScreenGroup> gr;
  double yF = 0;         // feed-end height [m]
};

}  // namespace vude::layout
