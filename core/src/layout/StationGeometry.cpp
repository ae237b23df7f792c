/*
 * Builds the geometry of one step in its own frame: inlet, outlet ports, plan box and heights.
 * stationGeometry picks a builder by kind; the builder starts from base, which sets the shape,
 * unit count and scale, and then fills the fields its shape uses. The results know nothing of plan
 * position: placement turns them and moves them afterwards, and relies on outs having one entry
 * per outlet of the step.
 */
#include "layout/StationGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "layout/ScaleFactor.h"
#include "layout/Turn.h"

namespace vude::layout {

using catalog::Kind;

namespace {

constexpr double kDeckSpacingM = 0.78;

OutPort pointPort(double x, double z, double y, double back) {
  OutPort o;
  o.t = PortType::Point;
  o.x = x;
  o.z = z;
  o.y = y;
  o.back = back;
  return o;
}

OutPort linePort(Axis ax, double x, double z, double y, double half) {
  OutPort o;
  o.t = PortType::Line;
  o.ax = ax;
  o.x = x;
  o.z = z;
  o.y = y;
  o.half = half;
  return o;
}

// A one-outlet machine: the first `to` entry carries the port; any further
// entry (malformed data) gets none, so `outs` always pairs with `to`.
void oneOutlet(Geo& g, const StationSpec& s, const OutPort& port) {
  g.outs.assign(std::max(0, s.outlets), OutPort{});
  if (!g.outs.empty()) g.outs[0] = port;
}

Geo base(const catalog::Record& p, const StationSpec& s, Shape shape) {
  Geo g;
  g.shape = shape;
  g.kind = p.kind;
  // Geo keeps only the address, so the record must outlive it.
  g.p = &p;
  g.n = std::max(1, s.n);
  g.k = scaleFactor(p);
  return g;
}

Geo feeder(const catalog::Record& p, const StationSpec& s) {
  Geo g = base(p, s, Shape::Feeder);
  g.fk = feederFactor(p);
  g.y = 3.1;
  g.inlet = {-3, 8, 0};  // the truck-fed hopper
  oneOutlet(g, s, pointPort(1, 0, 1, 1.2));
  g.box = {-9 * g.fk, 2, -4, 4};
  g.top = 8;
  return g;
}

Geo primary(const catalog::Record& p, const StationSpec& s) {
  Geo g = base(p, s, Shape::Primary);
  g.E = scaledFootprint(p.kind, g.k);
  g.fk = s.feederFk;
  g.yj = std::clamp(1.6 + 0.75 * g.k, 2.2, 3.1);
  g.inlet = {0, 0, 0};  // fed straight by the feeder, never by a belt
  OutPort line = linePort(Axis::X, 0.4 * g.k, 0, 1.2, 1 + 0.3 * g.k);
  // With this flag, placement measures the next belt's climb from the near end of the line, x
  // minus half.
  line.only = true;
  oneOutlet(g, s, line);
  // The box covers the feeder standing on the same origin.
  g.box = {-0.35 - 9 * g.fk - 2, g.E[FxMax] + 1, -4.6, 4.6};
  g.top = g.yj + g.E[FHeight] + 5 * g.fk;
  return g;
}

// Units in a row along x on a platform, a buffer bin over them and a
// collecting belt under them.
Geo crusherStation(const catalog::Record& p, const StationSpec& s) {
  Geo g = base(p, s, Shape::Station);
  g.E = scaledFootprint(p.kind, g.k);
  // Read from the unscaled row, so this allowance stays the same for every machine size.
  g.off = footprintOf(p.kind).value_or(FootRow{})[FAllow];
  // Adding 4 after the first remainder brings negative turns into 0 to 3: -1 becomes 3.
  g.rel = ((s.rel % 4) + 4) % 4;
  const int n = g.n;
  const FootRow& E = g.E;
  // The unit is turned before it is measured, so the pitch and platform size below fit the
  // footprint as it stands.
  Rect c = turnBox(g.rel, {E[FxMin] - E[FShift], E[FxMax] - E[FShift], E[FzMin], E[FzMax]});
  const double cw = c[XMax] - c[XMin];
  const double sp = cw + 0.9;
  g.w = (n - 1) * sp + cw + 1.6;
  g.d = (c[ZMax] - c[ZMin]) + 1.4;
  g.xc = (c[XMin] + c[XMax]) / 2;
  g.zc = (c[ZMin] + c[ZMax]) / 2;

  const double hs = (n - 1) * sp / 2;
  OutPort line = linePort(Axis::X, 0, 0, 1, hs + 1.6 * g.k);
  line.ext = hs + c[XMax] + 0.8;
  // The collecting belt must climb out from under the platform; a platform
  // that would stand too high hands the material over at the head end.
  g.yp = std::max(4.2, 1 + (*line.ext + line.half) * kMaxBeltSlope + 0.75);
  line.single = true;
  // Above 6.3 the height drops to 4.4 instead of being capped, because the belt then no longer has
  // to climb out.
  if (g.yp > 6.3) {
    g.yp = 4.4;
    line.single = false;
  }

  g.yb = g.yp + g.off + E[FHeight] + 0.75;
  g.yt = g.yb + 2.6;
  g.lx = (n - 1) * sp + 4.2;
  g.lz = 3.6;
  g.us.resize(n);
  // Centres the units on x = 0. Dividing by 2.0 keeps the half pitch for even counts: two units
  // stand at -0.5 and +0.5 of sp.
  for (int u = 0; u < n; ++u) g.us[u] = (u - (n - 1) / 2.0) * sp;
  // Taking the larger side keeps the box symmetric about z = 0, where the inlet lies, even when
  // the footprint is not.
  const double zm = std::max(c[ZMax], -c[ZMin]);
  g.zl = zm + 0.5;

  g.inlet = {0, g.yt + 1.1, 0};
  oneOutlet(g, s, line);
  g.box = {-g.w / 2 + g.xc - 0.4, g.w / 2 + g.xc + 0.4, -zm - 1.2, zm + 1.2};
  g.top = g.yt + 1;
  return g;
}

// Pitch, half span, line half length and distributor allowance of n units
// standing side by side along z (screens and washers).
void rowAlongZ(Geo& g, double& allowance) {
  // n and W must be set before this runs. For n = 3 and W = 2, zs and zm are both 3.1, half is
  // 4.35 and the allowance is 1.86.
  const int n = g.n;
  g.zs = g.W + 1.1;
  g.zm = (n - 1) * g.zs / 2;
  g.half = g.zm + g.W / 2 + 0.25;
  if (n == 1) allowance = 0.5;
  else allowance = std::max(0.7, g.zm * (n > 2 ? 0.6 : 0.35));
}

Geo screen(const catalog::Record& p, const StationSpec& s) {
  Geo g = base(p, s, Shape::Screen);
  g.W = p.W.value_or(0);
  g.l = p.l.value_or(0);
  g.D = std::max(1, p.k.value_or(1));
  const int D = g.D;
  double a = 0;
  rowAlongZ(g, a);

  g.ang = p.look == "linear" ? 6 : 20;
  const double rad = g.ang * std::numbers::pi / 180;
  const double lp = g.l * std::cos(rad);
  g.hop = {0.41 * g.l, 2.15, 0.24 * g.W};

  // Discharge groups, from the lowest deck up: a "+" deck joins the deck
  // below it (on the lowest deck: the undersize), any other deck starts a
  // side group of its own.
  std::vector<int> deckGroup(D, -1);
  // With three decks and "+" on deck 1 only, deck 2 opens group 0, deck 1 joins it and deck 0
  // opens group 1. The group's j stays at its lowest deck, here 2.
  for (int d = D - 1; d >= 0; --d) {
    bool plus = d < static_cast<int>(s.joinNext.size()) && s.joinNext[d];
    if (plus) {
      // A "+" on the lowest deck leaves -1, and "+" decks directly above inherit it, so none of
      // them gets a side port.
      if (d + 1 < D) deckGroup[d] = deckGroup[d + 1];
      if (deckGroup[d] >= 0) g.gr[deckGroup[d]].decks.push_back(d);
    } else {
      deckGroup[d] = static_cast<int>(g.gr.size());
      g.gr.push_back({{d}, d});
    }
  }

  const int groups = static_cast<int>(g.gr.size());
  std::vector<OutPort> side(groups);
  g.yF = 2.15 + g.l * std::sin(rad) + (D - 1) * kDeckSpacingM + 0.5 + 2.3;
  for (int gi = 0; gi < groups; ++gi) {
    const double X = lp + 1.15 + 1.9 * gi;
    double y = 2.2;
    // Inline, the side belts pass over the undersize belt climbing along x.
    if (s.inlineScreen) y = std::max(2.2, 1 + (X - g.hop.x + 1.7) * kMaxBeltSlope + 1.55);
    side[gi] = linePort(Axis::Z, X, 0, y, g.half);
    const int dl = g.gr[gi].j;
    const double e = lp - 0.267 * dl;
    const double chute = y + (g.half + g.zm) * 0.2 + 0.95 + std::max(0.2, (X - e - 0.4) * 0.3);
    // The feed height starts from the deck stack and is raised by any group whose chute needs more
    // room, so it must be final before yE, yT and the inlet are derived.
    g.yF = std::max(g.yF, chute + g.l * std::sin(rad) + dl * kDeckSpacingM * std::cos(rad));
  }
  g.yE = g.yF + 0.75;
  g.yT = g.yE + 0.95 + a;
  g.inlet = {0.35, g.yT + 0.35, 0};

  g.outs.assign(std::max(s.outlets, 0), OutPort{});
  // Outlets 0 to D-1 are the decks and outlet D is the undersize; later ones stay without a port.
  // Decks of one group get identical ports.
  for (int j = 0; j < static_cast<int>(g.outs.size()); ++j) {
    if (j < D) {
      if (deckGroup[j] >= 0) g.outs[j] = side[deckGroup[j]];
    } else if (j == D) {
      g.outs[j] = g.n <= 2 ? pointPort(g.hop.x, 0, 1, 1.7) : linePort(Axis::Z, g.hop.x, 0, 1, g.half);
    }
  }
  // Each group after the first adds 1.9 to the box, the same pitch that spaces the side lines.
  g.box = {-1.6, lp + 1.9 + 1.9 * std::max(0, groups - 1), -g.half - 1.6, g.half + 1.6};
  g.top = g.yT + 1;
  return g;
}

Geo washer(const catalog::Record& p, const StationSpec& s) {
  Geo g = base(p, s, Shape::Washer);
  // The size is read from the model string; one with neither 915 nor 1115 gets length 10.4.
  g.W = p.m.starts_with("2") ? 2.9 : 1.7;
  g.l = p.m.find("915") != std::string::npos ? 7.6 : p.m.find("1115") != std::string::npos ? 9.8 : 10.4;
  double a = 0;
  rowAlongZ(g, a);
  g.yT = 3.55 + 0.95 + a;
  g.yE = 3.3;
  g.inlet = {1.6, g.yT + 0.35, 0};
  oneOutlet(g, s, linePort(Axis::Z, g.l + 0.75, 0, 1.3, g.half));
  g.box = {-1, g.l + 1.5, -g.half - 1.5, g.half + 1.5};
  g.top = g.yT;
  return g;
}

Geo surgeBin(const catalog::Record& p, const StationSpec& s) {
  Geo g = base(p, s, Shape::Bin);
  const double vol = std::max(0.0, p.vol.value_or(0));
  const double side = std::max(4.0, std::cbrt(vol) * 1.25);
  g.lx = g.lz = side;
  // A volume of 100 gives a side of about 5.8 and two outlets at about -1.45 and +1.45; the top yt
  // comes to about 7.77.
  const int count = vol < 45 ? 1 : vol < 150 ? 2 : 3;
  g.us.resize(count);
  for (int u = 0; u < count; ++u) g.us[u] = (u - (count - 1) / 2.0) * side / count;
  g.yb = 2.95;
  g.ym = 4.2;
  g.yt = 4.2 + vol / (side * side) + 0.6;
  g.inlet = {0, g.yt + 1.1, 0};
  OutPort line = linePort(Axis::X, 0, 0, 1, side / 2 + 0.3);
  line.ext = side / 2 + 0.75;
  line.single = count == 1;
  oneOutlet(g, s, line);
  const double h = side / 2 + 0.75;
  g.box = {-h, h, -h, h};
  g.top = g.yt + 1;
  return g;
}

Geo mobileCrusher(const catalog::Record& p, const StationSpec& s) {
  Geo g = base(p, s, Shape::MobileCrusher);
  g.inlet = {-5.2, 5.4, 0};
  oneOutlet(g, s, pointPort(9.8, 0, 0.95, 0.8));
  g.box = {-8, 9, -2.6, 2.6};
  g.top = 5.2;
  return g;
}

Geo mobileScreen(const catalog::Record& p, const StationSpec& s) {
  Geo g = base(p, s, Shape::MobileScreen);
  g.inlet = {-4.6, 5.2, 0};
  const OutPort ports[4] = {pointPort(8.2, 0, 1, 0.8), pointPort(3, 4.8, 1, 0.8),
                            pointPort(3, -4.8, 1, 0.8), pointPort(-1.5, 4.8, 1, 0.8)};
  g.outs.assign(std::max(s.outlets, 0), OutPort{});
  // Ports are handed out by outlet index; outlets past the fourth stay without one.
  for (int j = 0; j < static_cast<int>(g.outs.size()) && j < 4; ++j) g.outs[j] = ports[j];
  g.box = {-7, 7.4, -2.6, 2.6};
  g.top = 5;
  return g;
}

}  // namespace

double feederFactor(const catalog::Record& p) {
  const double qmax = p.q ? p.q->hi : 0;
  // A qmax of 500 gives 1.325 for an apron feeder and about 1.11 for others. Without q, a feeder
  // that is not apron gets 0.62, which the clamp raises to 0.75.
  const double fk = p.look == "apron" ? 1.2 + 0.25 * qmax / 1000 : 0.62 + 0.7 * std::sqrt(std::max(0.0, qmax) / 1000);
  return std::clamp(fk, 0.75, 1.4);
}

Geo stationGeometry(const catalog::Record& p, const StationSpec& s) {
  switch (p.kind) {
    case Kind::feeder: return feeder(p, s);
    case Kind::jaw:
    case Kind::impact:
      // feederFk is read only on this path, so the caller must set it together with primary.
      if (s.primary) return primary(p, s);
      return crusherStation(p, s);
    case Kind::cone:
    case Kind::vsi:
    case Kind::hpgr: return crusherStation(p, s);
    case Kind::screen: return screen(p, s);
    case Kind::washer: return washer(p, s);
    case Kind::mbin: return surgeBin(p, s);
    case Kind::mobile: return mobileCrusher(p, s);
    case Kind::mscreen: return mobileScreen(p, s);
  }
  return mobileCrusher(p, s);
}

}  // namespace vude::layout
