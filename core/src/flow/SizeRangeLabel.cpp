/*
 * Labels a product with its size range, open upwards when `hi` is empty, or with its own name if
 * it has one.
 */
#include "flow/SizeRangeLabel.h"

#include "flow/NumberText.h"

namespace vude::flow {

std::string sizeRangeLabel(const Product& p) {
  if (!p.hi) return numberText(p.lo) + " mm 以上";
  return numberText(p.lo) + "–" + numberText(*p.hi) + " mm";
}

std::string productLabel(const Product& p) { return p.name.empty() ? sizeRangeLabel(p) : p.name; }

}  // namespace vude::flow
