#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "catalog/Record.h"

// The compact notation in which chamber capacity tables are written: a
// setting ladder, a start index and a text of blank-separated tokens, token
// o giving the row at ladder[start + o]; "a-b" is low a and high b, a single
// "a" is low = high = a.
namespace vude::catalog {

// Settings [mm] of the fine and coarse single-cylinder cone chambers and of
// the multi-cylinder cones.
inline constexpr std::array<double, 15> kFineConeLadder{6, 8, 10, 13, 16, 19, 22, 25, 32, 38, 44, 51, 57, 64, 70};
inline constexpr std::array<double, 15> kCoarseConeLadder{25, 29, 32, 35, 38, 41, 44, 48, 51, 54, 60, 64, 70, 76, 83};
inline constexpr std::array<double, 10> kMultiCylinderLadder{10, 13, 16, 19, 22, 25, 32, 38, 45, 51};

// The table a capacity text stands for. Throws std::invalid_argument for a
// malformed token or a text running past the ladder's end.
std::vector<CapacityRow> parseCapacityText(std::span<const double> ladder, std::size_t start, std::string_view text);

// Index of a setting on a ladder; throws std::invalid_argument when absent.
std::size_t ladderIndex(std::span<const double> ladder, double settingMm);

}  // namespace vude::catalog
