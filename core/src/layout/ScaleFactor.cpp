/*
 * Derives a machine's size factor from its catalog record and multiplies the footprint row of its
 * kind by such a factor.
 */
#include "layout/ScaleFactor.h"

#include <algorithm>
#include <cmath>

#include "catalog/Power.h"

namespace vude::layout {

using catalog::Kind;

std::optional<FootRow> footprintOf(Kind kind) {
  for (const FootprintRow& f : kFootprints)
    if (f.kind == kind) return f.row;
  return std::nullopt;
}

double scaleFactor(const catalog::Record& p) {
  // A mass of zero is as good as none: it would shrink the machine to nothing.
  const bool hasMass = p.w && *p.w > 0;
  auto power = [&] {
    double kw = catalog::powerKw(p.p);
    return kw > 0 ? kw : 100.0;
  };
  switch (p.kind) {
    // Without a mass, power divided by 5 stands in for it. At 100 kW that is 20, and the cube root
    // of 20 / 17.9 gives about 1.04.
    case Kind::jaw: return std::cbrt((hasMass ? *p.w : power() / 5) / 17.9);
    case Kind::cone: return 1.12 * std::pow((hasMass ? *p.w : power() / 13) / 15.5, 0.3);
    case Kind::vsi: return 1.1 * std::cbrt((hasMass ? *p.w : 14.0) / 16.5);
    case Kind::impact:
      return std::clamp(std::cbrt((hasMass ? *p.w : power() / 9) / 21), 0.7, 2.1);
    case Kind::hpgr: {
      double dia = p.dia && *p.dia > 0 ? *p.dia : 800.0;
      return std::pow(dia / 800, 0.7);
    }
    default: return 1;
  }
}

FootRow scaledFootprint(Kind kind, double k) {
  FootRow row = footprintOf(kind).value_or(FootRow{});
  // Every entry is scaled, so a caller needing an unscaled one must read footprintOf.
  for (double& v : row) v *= k;
  return row;
}

}  // namespace vude::layout
