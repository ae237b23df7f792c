#pragma once
// The spreadsheet file of a scheme: machines, belts and steel as plain values
// that any spreadsheet program opens (UTF-8 with a byte-order mark, every cell
// quoted, CR LF between lines, nothing after the last cell).
#include <string>

#include "plant/EvaluatePlant.h"

namespace vude::docs {

std::string writeSchemeCsv(const plant::Evaluation& e);

}  // namespace vude::docs
