#pragma once
#include <string>

namespace vude::flow {

// A number as the page prints it: whole numbers without decimals, others in
// the shortest form that reads back to the same value ("31.5", "0.15").
std::string numberText(double v);

}  // namespace vude::flow
