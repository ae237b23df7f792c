#pragma once
#include <string>

#include "plant/EvaluatePlant.h"

// A short plain-text report of an evaluated plant for a plant engineer:
// machines, installed power, belts, steel, products and warnings.
std::string planSummary(const vude::plant::Evaluation& e);
