// Spiral sand washers; a leading "2" is the twin-screw model.
#include "SeriesRows.h"

namespace vude::catalog::data {
namespace {

const Series kWsq{"WSQ", "螺旋砂石洗选机", "洗砂", Kind::washer, nullptr, nullptr, nullptr};

//   model        f [mm]  c           q [t/h]    p       w [t]
const GeneralRow kWsqRows[] = {
    {"WSQ-915",   10,  kNoSetting, {0, 100},  "11",    6.2},
    {"2WSQ-915",  10,  kNoSetting, {0, 200},  "2×11",  11.1},
    {"WSQ-1115",  10,  kNoSetting, {0, 175},  "15",    8.3},
    {"2WSQ-1115", 10,  kNoSetting, {0, 350},  "2×15",  17.9},
    {"WSQ-1370",  10,  kNoSetting, {0, 250},  "22",    12.4},
};

}  // namespace

void appendWashers(std::vector<Record>& out) { addGeneral(out, kWsq, kWsqRows); }

}  // namespace vude::catalog::data
