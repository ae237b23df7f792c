// Intermediate surge bins; every bin has a vibrating feeder under it, whose
// power is the bin's.
#include "SeriesRows.h"

namespace vude::catalog::data {
namespace {

const Series kHbq{"HBQ", "中间料仓", "料仓", Kind::mbin, nullptr, nullptr, "容积为通用规格，仓底配 VFT 振动喂料机"};

//   vol [m³]  largest q [t/h]  p
const BinRow kHbqRows[] = {
    {30,  380,  "2.2"},
    {60,  670,  "2×1.5"},
    {100, 1000, "2×2.2"},
    {200, 1200, "6"},
};

}  // namespace

void appendBins(std::vector<Record>& out) { addBins(out, kHbq, kHbqRows); }

}  // namespace vude::catalog::data
