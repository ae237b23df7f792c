/*
 * Gathers the built-in records by passing one vector through the data append functions, whose call
 * order sets the order of the list.
 */
#include "catalog/Catalog.h"
#include "data/SeriesRows.h"

namespace vude::catalog {

std::vector<Record> builtinRecords() {
  std::vector<Record> out;
  out.reserve(224);
  data::appendFeeders(out);
  data::appendBins(out);
  data::appendJaws(out);
  data::appendCones(out);
  data::appendImpacts(out);
  data::appendSandMakers(out);
  data::appendScreens(out);
  data::appendWashers(out);
  data::appendMobiles(out);
  return out;
}

}  // namespace vude::catalog
