// Mobile crushing stations and the wheeled screening station.
#include "SeriesRows.h"

namespace vude::catalog::data {
namespace {

const Series kMjq{"MJQ", "轮式/履带移动破碎站", "移动站", Kind::mobile, nullptr, nullptr, nullptr};
const Series kMsq{"MSQ", "轮式筛分站", "移动站", Kind::mscreen, nullptr, nullptr, nullptr};

//    model         f [mm]  c [mm]      q [t/h]     p      w       inner     tracked
const MobileRow kMjqRows[] = {
    {{"MJQ710J",   550, {110, 210}, {155, 305}, "130", kNone}, "jaw",    false},
    {{"MJQ1315I",  350, {25, 75},   {100, 200}, "250", kNone}, "impact", false},
    {{"MQT710J",   550, {110, 210}, {155, 305}, "195", kNone}, "jaw",    true},
};

const ScreenRow kMsqRows[] = {
    {"MSQ6516-3", 1.6, 6.5, 3, 200, {80, 280}, "", kNone, "样本没有给功率，功率未计入"},
};

}  // namespace

void appendMobiles(std::vector<Record>& out) {
  addMobiles(out, kMjq, kMjqRows);
  addScreens(out, kMsq, kMsqRows);
}

}  // namespace vude::catalog::data
