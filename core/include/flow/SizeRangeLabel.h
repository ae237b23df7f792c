#pragma once
#include <string>

#include "flow/MassBalance.h"

namespace vude::flow {

// "<lo> mm 以上" without an upper bound, else "<lo>–<hi> mm".
std::string sizeRangeLabel(const Product& p);

// A product's label: its name when not empty, else its size range.
std::string productLabel(const Product& p);

}  // namespace vude::flow
