#pragma once
// What a machine does to the stream it receives: crushers reduce it along a
// product curve, screens split it deck by deck, everything else passes it on.
#include <optional>
#include <span>
#include <vector>

#include "catalog/Catalog.h"
#include "scheme/Scheme.h"

namespace vude::flow {

enum class CurveKind { Jaw, Cone, Impact, Shaping, SandMaking, Hpgr };

// The product curve: points [x, L] where L is the fraction of the material
// coarser than size x that leaves finer than x.
std::span<const catalog::CurvePoint> productCurve(CurveKind k);
// True when the curve's x is size ÷ setting; false when it is size in mm.
bool curveOnSettingRatio(CurveKind k);

// The curve a crusher step runs on; nothing for a machine that is no crusher.
std::optional<CurveKind> curveFor(const catalog::Record& r, const scheme::Step& s);

// L at every ladder size for a crusher on `curve` at setting `cssMm`.
std::vector<double> crushShares(std::span<const double> ladder, CurveKind curve, double cssMm);

// out = in + (total − in) × L at every ladder size but the last; the total stays.
void crush(std::span<const double> in, std::span<const double> shares, std::span<double> out);

// Per deck (top deck first) and ladder class, the share of the class that
// passes the deck: 98 % up to half the aperture, 90 % up to the aperture,
// nothing coarser. Laid out deck after deck, `ladder.size()` entries each.
std::vector<double> deckPassShares(std::span<const double> ladder, std::span<const double> mesh);

// Splits `in` over a screen with `decks` decks: outs[d] gets the oversize of
// deck d, outs[decks] the undersize; an outlet beyond outs.size() is dropped.
// `classes` is scratch space of `in.size()` entries.
void screen(std::span<const double> in, std::span<const double> passShares, int decks,
            std::span<double> classes, std::span<const std::span<double>> outs);

}  // namespace vude::flow
