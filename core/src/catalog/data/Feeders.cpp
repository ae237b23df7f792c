// Grizzly, vibrating and apron feeders.
#include "SeriesRows.h"

namespace vude::catalog::data {
namespace {

// fromSeries copies this heading into each record made from the rows below. The null pointers
// become empty strings; the writers then omit look and voice but still write an empty note.
// Feeders have no setting, so capacityAt returns the q column unscaled: RGV-490×110II stays at
// 160–350 whatever setting the step holds.
const Series kRgv{"RGV", "棒条式振动喂料机", "给料", Kind::feeder, nullptr, nullptr, nullptr};
// The bin series names this feeder in its note as the one mounted under its bins.
const Series kVft{"VFT", "振动喂料机", "给料", Kind::feeder, nullptr, nullptr, nullptr};
// One heading serves both the AKQ and the AZQ rows, so AZQ models are also stored with sid "AKQ"
// and share its look.
const Series kAkq{"AKQ", "板式喂料机", "给料", Kind::feeder, "apron", nullptr, nullptr};

//   model            f [mm]  c           q [t/h]      p                   w [t]
const GeneralRow kRgvRows[] = {
    {"RGV-380×95II",  500,  kNoSetting, {96, 160},   "11/15",             4.1},
    {"RGV-490×110II", 580,  kNoSetting, {160, 350},  "15",                5.3},
    {"RGV-600×130",   800,  kNoSetting, {400, 560},  "22/30",             7.8},
    {"RGV-600×150",   1000, kNoSetting, {500, 800},  "30/37",             9.6},
    {"RGV-600×180",   1200, kNoSetting, {600, 1000}, "37/45",             12.6},
};

// Slashes separate alternative motors and × multiplies. For "2×1.5/2×2.2/2×3" stepPowerText keeps
// "2×1.5" and powerKw counts 3 kW, so the motor to be used by default must stand first.
const GeneralRow kVftRows[] = {
    {"VFT-3007",      200,  kNoSetting, {25, 60},    "2×0.75",            0.4},
    {"VFT-633",       250,  kNoSetting, {100, 200},  "2×0.75",            0.55},
    {"VFT-803",       300,  kNoSetting, {200, 350},  "2×1.1",             0.7},
    {"VFT-1003",      300,  kNoSetting, {300, 500},  "2×1.5",             0.9},
    {"VFT-1303",      350,  kNoSetting, {480, 670},  "2×1.5/2×2.2/2×3",   1.1},
    {"VFT-1503",      400,  kNoSetting, {600, 900},  "2×2.2/2×3",         1.6},
    {"VFT-1803",      500,  kNoSetting, {800, 1200}, "2×3/2×3.7",         2.3},
};

// Apron feeders run at variable speed (AKQ, power as a range) or at fixed
// speed with a choice of motors (AZQ); their weight is not given.
const GeneralRow kAkqRows[] = {
    {"AKQ80-L",       350,  kNoSetting, {10, 200},   "4-11",              kNone},
    {"AKQ100-L",      600,  kNoSetting, {18, 350},   "5.5-18.5",          kNone},
    {"AKQ120-L",      700,  kNoSetting, {25, 450},   "7.5-22",            kNone},
    {"AKQ125-L",      750,  kNoSetting, {30, 500},   "7.5-22",            kNone},
    {"AKQ140-L",      850,  kNoSetting, {40, 600},   "15-30",             kNone},
    {"AKQ150-L",      900,  kNoSetting, {45, 680},   "15-30",             kNone},
    {"AKQ160-L",      1000, kNoSetting, {50, 750},   "18.5-37",           kNone},
    {"AKQ180-L",      1100, kNoSetting, {60, 850},   "22-45",             kNone},
    {"AKQ200-L",      1200, kNoSetting, {70, 950},   "30-55",             kNone},
    {"AKQ220-L",      1400, kNoSetting, {80, 1050},  "37-75",             kNone},
    {"AKQ230-L",      1500, kNoSetting, {85, 1100},  "37-75",             kNone},
    {"AKQ240-L",      1600, kNoSetting, {90, 1150},  "45-90",             kNone},
    {"AKQ250-L",      1800, kNoSetting, {100, 1250}, "45-90",             kNone},
    {"AZQ160-L",      1000, kNoSetting, {0, 600},    "2×18.5/2×22",       kNone},
    {"AZQ180-L",      1100, kNoSetting, {0, 700},    "2×22/2×30",         kNone},
    {"AZQ200-L",      1200, kNoSetting, {0, 800},    "2×30/2×37",         kNone},
    {"AZQ220-L",      1400, kNoSetting, {0, 850},    "2×30/2×37",         kNone},
    {"AZQ230-L",      1500, kNoSetting, {0, 870},    "2×37/2×45",         kNone},
    {"AZQ240-L",      1600, kNoSetting, {0, 900},    "2×37/2×45",         kNone},
    {"AZQ250-L",      1800, kNoSetting, {0, 1000},   "2×45/2×55",         kNone},
};

}  // namespace

// Adds to the end of `out` without clearing it, so the order of these calls and of the rows is the
// order of the records. The text is copied into the records.
void appendFeeders(std::vector<Record>& out) {
  addGeneral(out, kRgv, kRgvRows);
  addGeneral(out, kVft, kVftRows);
  addGeneral(out, kAkq, kAkqRows);
}

}  // namespace vude::catalog::data
