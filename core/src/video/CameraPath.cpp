// The camera path of the video: keyframes per segment, an azimuth chosen so
// that nothing stands between the camera and what it looks at, and the
// smooth interpolation between keyframes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "layout/Turn.h"
#include "control/ControlDiagram.h"
#include "control/GroupMembers.h"
#include "video/VideoScript.h"

namespace vude::video {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kPortraitStretch = 1.75;  // every distance, portrait format
const std::vector<double> kDefaultAzimuths{-18, 14, -32, 30, -48, 46, 160, 200, 140};
// The control-room building as an obstacle: its 13 m × 10 m footprint (turned
// with it) grown by 1 m, up to its roof with 2 m to spare.
constexpr double kRoomHalfX = belts::kRoomHalfX + 1, kRoomHalfZ = belts::kRoomHalfZ + 1, kRoomTop = 5.2 + 2;
constexpr double kFootY = 1;  // [m] the foot of what the camera looks at

double rad(double deg) { return deg * kPi / 180; }

struct Scene {
  const plant::Evaluation& e;
  double stretch;  // distance factor of the format
};

// How much of the plant blocks the sight line from the target towards a
// camera at (az, el, d): stations, piles, the control room and, in the
// camera's half, belts.
double blockage(const Scene& sc, const Vec3& target, double az, double el, double d, const std::vector<int>& ignore) {
  const auto& Y = sc.e.Y;
  const auto& R = sc.e.R;
  const double ux = std::sin(rad(az)) * std::cos(rad(el)), uy = std::sin(rad(el)), uz = std::cos(rad(az)) * std::cos(rad(el));
  double cost = 0.012 * std::abs(az);
  const bool oddRoom = R.room && R.room->r % 2 != 0;
  const double roomHx = oddRoom ? kRoomHalfZ : kRoomHalfX, roomHz = oddRoom ? kRoomHalfX : kRoomHalfZ;
  for (int k = 2; k <= 24; ++k) {
    const double f = d * k / 24;
    const double x = target.x + ux * f, y = target.y + uy * f, z = target.z + uz * f;
    for (int i = 0; i < static_cast<int>(Y.geo.size()) && i < static_cast<int>(Y.P.size()); ++i) {
      if (std::find(ignore.begin(), ignore.end(), i) != ignore.end()) continue;
      const layout::Rect r = layout::rectOf(Y, i, std::nullopt, 1);
      if (x >= r[0] && x <= r[1] && z >= r[2] && z <= r[3] && y < Y.geo[i].top + 2) cost += 4;
    }
    for (const belts::Pile& p : R.piles)
      if (std::hypot(x - p.x, z - p.z) <= p.r && y < p.h) cost += 3;
    // The building is low: what it would hide is the foot of the thing
    // looked at, so the line from the target's foot to the camera counts too.
    if (R.room) {
      const double yFoot = kFootY + (target.y + uy * d - kFootY) * k / 24;
      for (double yy : {y, yFoot})
        if (std::abs(x - R.room->x) <= roomHx && std::abs(z - R.room->z) <= roomHz && yy < kRoomTop) cost += 4;
    }
    if (k >= 13) {
      for (const belts::BeltSegment& b : R.B) {
        const double dx = b.b.x - b.a.x, dz = b.b.z - b.a.z;
        const double len2 = dx * dx + dz * dz;
        const double s = len2 > 0 ? std::clamp(((x - b.a.x) * dx + (z - b.a.z) * dz) / len2, 0.0, 1.0) : 0;
        const double px = b.a.x + dx * s, pz = b.a.z + dz * s, py = b.a.y + (b.b.y - b.a.y) * s;
        if (std::hypot(x - px, z - pz) < 1.6 && std::abs(y - py) <= 2) cost += 2;
      }
    }
  }
  return cost;
}

double chooseAzimuth(const Scene& sc, const Vec3& target, double el, double d, const std::vector<int>& ignore,
                     const std::vector<double>& candidates) {
  double best = candidates.front(), bestCost = 0;
  bool first = true;
  for (double az : candidates) {
    const double c = blockage(sc, target, az, el, d, ignore);
    if (first || c < bestCost) best = az, bestCost = c, first = false;
  }
  return best;
}

Vec3 world(const plant::Evaluation& e, int i, double lx, double y, double lz) {
  const layout::Plan p = layout::turnPoint(e.Y.geo[i].rot, {lx, lz});
  return {e.Y.P[i].x + p.x, y, e.Y.P[i].z + p.z};
}

void primaryKeys(const Scene& sc, const Segment& g, std::vector<Keyframe>& out) {
  const auto& geo = sc.e.Y.geo[g.i];
  const double s = geo.k / 1.72 * 0.55 + 0.45;
  const double x = sc.e.Y.P[g.i].x, z = sc.e.Y.P[g.i].z;
  const Vec3 U{x - 1.6, geo.yj + 4.6 * s, z}, E{x, geo.yj + 2.9 * s, z};
  const double m = sc.stretch;
  const double az = chooseAzimuth(sc, E, 11, 30 * m, {0, g.i}, {12, -14, 28});
  out.push_back({g.t0 < 12 ? g.t0 + 0.01 : g.t0 + 1.2, U, az, 13, 46 * s * m});
  out.push_back({g.t1 - 1.5, U, az + 2, 12, 34 * s * m});
  out.push_back({g.t1 + 0.05, E, az - 2, 10, 24 * s * m});
}

void stepKeys(const Scene& sc, const Segment& g, bool firstStep, std::vector<Keyframe>& out) {
  const auto& e = sc.e;
  const int i = g.i;
  const layout::Geo& geo = e.Y.geo[i];
  const double x = e.Y.P[i].x, z = e.Y.P[i].z;
  Vec3 C;
  double f = 34, el = 11;
  using layout::Shape;
  switch (geo.shape) {
    case Shape::Station:
      C = world(e, i, geo.xc * 0.5, geo.yp + 0.75 * geo.E[layout::FHeight] + 0.6, 0);
      f = 10 + std::max(1.05 * geo.w, 7.0);
      break;
    case Shape::Screen:
      C = world(e, i, geo.l * 0.5, geo.yF - 1.6, 0);
      f = 8 + 1.15 * geo.l + 1.75 * geo.half;
      el = 21;
      break;
    case Shape::Washer:
      C = world(e, i, geo.l * 0.5, 3.2, 0);
      f = 12 + geo.l + geo.half;
      el = 24;
      break;
    case Shape::Bin:
    case Shape::MobileCrusher:
    case Shape::MobileScreen:
      C = {firstStep ? x - 3 : x, 2.8, z};
      f = firstStep ? 33 : 24;
      if (geo.shape == Shape::MobileScreen) el = 21;
      break;
    default:
      C = {x - 4, 5, z};
      f = 34;
  }
  f *= sc.stretch;
  std::vector<double> cands = kDefaultAzimuths;
  if (geo.rot == 1 || geo.rot == 3) {
    cands.clear();
    for (double shift : {90.0, -90.0})
      for (double a : kDefaultAzimuths)
        if (std::abs(a) < 90) cands.push_back(a + shift);
  }
  const double az = chooseAzimuth(sc, C, el, 1.04 * f, control::withMembers(e.S, i), cands);
  const double sg = std::abs(az) > 90 ? -1 : 1;
  out.push_back({std::min(g.t0 + 1.4, g.t1 - 1.4), {C.x - 2 * sg, C.y + 0.5, C.z}, az - 12 * sg, el + 3, 1.45 * f});
  out.push_back({std::min(g.t0 + 2.4, g.t1 - 0.9), C, az, el, 1.04 * f});
  out.push_back({g.t1 - 0.1, C, az + 8 * sg, el - 1, 0.93 * f});
}

void productKeys(const Scene& sc, const Segment& g, bool vertical, std::vector<Keyframe>& out) {
  const auto& e = sc.e;
  layout::Rect r = layout::rectOf(e.Y, g.i);
  for (int p : g.piles) {
    const belts::Pile& pl = e.R.piles[p];
    r[0] = std::min(r[0], pl.x - pl.r), r[1] = std::max(r[1], pl.x + pl.r);
    r[2] = std::min(r[2], pl.z - pl.r), r[3] = std::max(r[3], pl.z + pl.r);
  }
  const Vec3 T{(r[0] + r[1]) / 2, 3, (r[2] + r[3]) / 2 + 2};
  const double D = (std::max({1.15 * (r[1] - r[0]), 1.55 * (r[3] - r[2]), 34.0}) * (vertical ? 1.3 : 1) + 16) * sc.stretch;
  const double az = chooseAzimuth(sc, T, 34, D, {g.i}, {-14, 12, -30, 28, 165, 195});
  out.push_back({g.t0 + 1.3, T, az, 34, D});
  out.push_back({g.t1 - 0.15, T, az + 16, 37, 1.03 * D});
}

void roomKeys(const Scene& sc, const Segment& g, bool vertical, std::vector<Keyframe>& out) {
  const belts::Room& rm = *sc.e.R.room;
  const double a = 90.0 * rm.r, m = sc.stretch;
  out.push_back({g.t0, {rm.x, 2.6, rm.z}, a - 24, 12, 27 * m});
  const Vec3 T{rm.x - 2.6 * std::sin(rad(a)), 2.45, rm.z - 2.6 * std::cos(rad(a))};
  out.push_back({g.t0 + 2.4, T, a - 5, 5, (vertical ? 15.5 : 11.2) * m});
  out.push_back({g.t1, T, a, 3, (vertical ? 14.8 : 9.4) * m});
}

// The opening and closing views frame the plant (its stations up to their
// tops, belt ends, stockpiles and the control room) in the picture's
// format, this share of its width and height, from the target in the
// plan's middle.
constexpr double kFrameFill = 0.9;
constexpr double kFovDeg = 32;

// Corners of what the plant is made of; the block over the plan extent
// `box` (12 m high) when the layout holds nothing.
std::vector<Vec3> plantCorners(const plant::Evaluation& e, const std::array<double, 4>& box) {
  std::vector<Vec3> pts;
  auto block = [&](double x0, double x1, double z0, double z1, double top) {
    for (double x : {x0, x1})
      for (double y : {0.0, top})
        for (double z : {z0, z1}) pts.push_back({x, y, z});
  };
  for (int i = 0; i < static_cast<int>(e.Y.geo.size()) && i < static_cast<int>(e.Y.P.size()); ++i) {
    const layout::Rect r = layout::rectOf(e.Y, i);
    block(r[0], r[1], r[2], r[3], std::max(3.0, e.Y.geo[i].top));
  }
  for (const belts::BeltSegment& b : e.R.B) {
    pts.push_back({b.a.x, b.a.y, b.a.z});
    pts.push_back({b.b.x, b.b.y, b.b.z});
  }
  for (const belts::Pile& p : e.R.piles) block(p.x - p.r, p.x + p.r, p.z - p.r, p.z + p.r, p.h);
  if (e.R.room) block(e.R.room->x - kRoomHalfX, e.R.room->x + kRoomHalfX, e.R.room->z - kRoomHalfZ, e.R.room->z + kRoomHalfZ, kRoomTop);
  if (pts.empty()) block(box[0], box[1], box[2], box[3], 12);
  return pts;
}

// Distance from `target` at which the points fill the picture of aspect
// `aspect` (width ÷ height) seen from (az, el).
double framingDistance(const std::vector<Vec3>& pts, const Vec3& target, double az, double el, double aspect) {
  const double t = std::tan(rad(kFovDeg / 2)) * kFrameFill;
  const double sa = std::sin(rad(az)), ca = std::cos(rad(az)), se = std::sin(rad(el)), ce = std::cos(rad(el));
  double d = 0;
  for (const Vec3& p : pts) {
    const double vx = p.x - target.x, vy = p.y - target.y, vz = p.z - target.z;
    const double X = ca * vx - sa * vz;
    const double Y = -sa * se * vx + ce * vy - ca * se * vz;
    const double F = -sa * ce * vx - se * vy - ca * ce * vz;
    d = std::max({d, std::abs(X) / (t * aspect) - F, std::abs(Y) / t - F});
  }
  return d;
}

}  // namespace

std::vector<Keyframe> cameraPath(const plant::Evaluation& e, const std::vector<Segment>& segs, bool vertical,
                                 const std::array<double, 4>& box) {
  const Scene sc{e, vertical ? kPortraitStretch : 1.0};
  const double cx = (box[0] + box[1]) / 2, cz = (box[2] + box[3]) / 2;
  const std::vector<Vec3> framed = plantCorners(e, box);
  const double aspect = vertical ? 9.0 / 16 : 16.0 / 9;
  std::vector<Keyframe> out;
  for (const Segment& g : segs) {
    switch (g.kind) {
      case SegKind::Intro: {
        const Vec3 T{cx, 6, cz};
        out.push_back({0, T, -36, 18, framingDistance(framed, T, -36, 18, aspect) * 1.06});
        out.push_back({g.t1, T, -24, 16, framingDistance(framed, T, -24, 16, aspect) * 0.96});
        break;
      }
      case SegKind::End: {
        const Vec3 T{cx, 4, cz};
        out.push_back({g.t0, T, -34, 24, framingDistance(framed, T, -34, 24, aspect)});
        out.push_back({g.t1, T, -12, 22, 0.94 * framingDistance(framed, T, -12, 22, aspect)});
        break;
      }
      case SegKind::Room:
        roomKeys(sc, g, vertical, out);
        break;
      case SegKind::Prod:
        productKeys(sc, g, vertical, out);
        break;
      case SegKind::Step:
        if (g.primary) primaryKeys(sc, g, out);
        else stepKeys(sc, g, g.i == 0, out);
        break;
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Keyframe& a, const Keyframe& b) { return a.t < b.t; });
  return out;
}

Keyframe cameraAt(const std::vector<Keyframe>& k, double t) {
  if (k.empty()) return {};
  if (k.size() == 1) return k[0];
  size_t j = 0;  // the pair (j, j + 1)
  while (j + 2 < k.size() && t >= k[j + 1].t) ++j;
  const Keyframe& a = k[j];
  const Keyframe& b = k[j + 1];
  const double span = b.t - a.t;
  double g = span > 0 ? std::clamp((t - a.t) / span, 0.0, 1.0) : (t >= b.t ? 1.0 : 0.0);
  g = g * g * g * (g * (g * 6 - 15) + 10);
  Keyframe o;
  o.t = t;
  o.target = {a.target.x + (b.target.x - a.target.x) * g, a.target.y + (b.target.y - a.target.y) * g,
              a.target.z + (b.target.z - a.target.z) * g};
  const double turn = std::fmod(std::fmod(b.az - a.az + 540, 360) + 360, 360) - 180;
  o.az = a.az + turn * g;
  const double bulge = 1 + std::min(0.5, std::hypot(b.target.x - a.target.x, b.target.z - a.target.z) / 160) * std::sin(kPi * g);
  o.el = a.el + (b.el - a.el) * g + 14 * (bulge - 1);
  o.d = std::exp(std::log(a.d) + (std::log(b.d) - std::log(a.d)) * g) * bulge;
  return o;
}

}  // namespace vude::video
