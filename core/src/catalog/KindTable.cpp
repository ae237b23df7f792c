/*
 * Finds a kind's row by scanning kUserKinds; no match gives nullopt.
 */
#include "catalog/KindTable.h"

namespace vude::catalog {

std::optional<UserKind> userKind(Kind k) {
  for (const auto& u : kUserKinds)
    if (u.kind == k) return u;
  return std::nullopt;
}

}  // namespace vude::catalog
