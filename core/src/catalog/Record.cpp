/*
 * Translates kinds to and from their text keys through one table, and sorts kinds into groups that
 * decide how many units a step may have. The functions share no mutable state.
 */
#include "catalog/Record.h"

#include <array>

namespace vude::catalog {
namespace {

struct KindKey {
  Kind kind;
  std::string_view key;
};

// A kind without a row here gets an empty key, which overlayJson rejects when it reads the record
// back.
constexpr std::array<KindKey, 11> kKindKeys{{
    {Kind::feeder, "feeder"},
    {Kind::mbin, "mbin"},
    {Kind::jaw, "jaw"},
    {Kind::cone, "cone"},
    {Kind::impact, "impact"},
    {Kind::vsi, "vsi"},
    {Kind::hpgr, "hpgr"},
    {Kind::screen, "screen"},
    {Kind::washer, "washer"},
    {Kind::mobile, "mobile"},
    {Kind::mscreen, "mscreen"},
}};

}  // namespace

std::string_view kindKey(Kind k) {
  for (const auto& e : kKindKeys)
    if (e.kind == k) return e.key;
  return {};
}

std::optional<Kind> kindFromKey(std::string_view key) {
  for (const auto& e : kKindKeys)
    if (e.key == key) return e.kind;
  return std::nullopt;
}

bool isScreen(Kind k) { return k == Kind::screen || k == Kind::mscreen; }

bool isCrusher(Kind k) {
  switch (k) {
    case Kind::jaw:
    case Kind::cone:
    case Kind::impact:
    case Kind::vsi:
    case Kind::hpgr:
    case Kind::mobile:
      return true;
    default:
      return false;
  }
}

bool isSingleUnit(Kind k) {
  return k == Kind::feeder || k == Kind::mbin || k == Kind::mobile || k == Kind::mscreen;
}

int maxUnits(Kind k) {
  // This test comes first so that mscreen, though a screen, is still held to one unit.
  if (isSingleUnit(k)) return 1;
  if (k == Kind::screen || k == Kind::washer) return kMostScreenUnits;
  return kMostUnits;
}

}  // namespace vude::catalog
