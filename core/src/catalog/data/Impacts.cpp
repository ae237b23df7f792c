// Impact and hammer crushers; `c` is the adjustable product size, which
// shapes the product but not the capacity.
#include "SeriesRows.h"

namespace vude::catalog::data {
namespace {

// The note applies to each IMV row, because addGeneral passes no note of its own, and it belongs
// with the 25–75 range used in those rows. Kind::impact is what makes capacityAt skip the setting
// curve: IMV-1315V gives 180–250 at 25 mm and at 75 mm alike.
const Series kImv{"IMV", "反击式破碎机", "反击/锤破", Kind::impact, nullptr, "pf", "样本没有给出料粒度，按 25–75 mm 可调估算"};
// These rows state their own product sizes, so no estimate has to be declared in a note.
const Series kRhx{"RHX", "重型反击锤式破碎机", "反击/锤破", Kind::impact, nullptr, "pc", nullptr};
// Single-rotor and twin-rotor models share this heading and therefore one sid.
const Series kHms{"HMS", "单段锤式破碎机", "反击/锤破", Kind::impact, nullptr, "pc", nullptr};
// Shares the "pc" tag with the other hammer series here; only IMV uses "pf".
const Series kHmr{"HMR", "反击型锤式破碎机", "反击/锤破", Kind::impact, nullptr, "pc", nullptr};
// The product is finer than in the series above, and the range is the same for all its rows.
const Series kHrvx{"HRVX", "可逆无篦条锤式破碎机", "反击/锤破", Kind::impact, nullptr, "pc", nullptr};
// The note reaches the user with each HDY record and says that the 1–3 mm size is not from the
// source data.
const Series kHdy{"HDY", "烘干锤式破碎机", "反击/锤破", Kind::impact, nullptr, "pc", "用于高湿轻质废渣滤饼，样本没有给出料粒度"};

// Product size ranges [mm] stated for whole series.
constexpr Span kCoarseProduct{25, 75};
// settingRange returns this range for HRVX models, yet moving within it leaves their capacity
// unchanged.
constexpr Span kReversibleProduct{3, 6};
// Shared by all the HDY rows, so a change here moves the limits of the whole series.
constexpr Span kDryingProduct{1, 3};

//   model            f [mm]  c [mm]               q [t/h]      p          w [t]
const GeneralRow kImvRows[] = {
    {"IMV-1315V",     350,  kCoarseProduct,     {180, 250},  "200",     19.5},
    {"IMV-1214VI",    300,  kCoarseProduct,     {100, 160},  "132/160", 15.3},
    {"IMV-1214V",     300,  kCoarseProduct,     {120, 180},  "132/160", 16},
    {"IMV-1315VI",    350,  kCoarseProduct,     {200, 280},  "200",     20.5},
    {"IMV-1320V",     400,  kCoarseProduct,     {290, 340},  "280/315", 29.7},
    {"IMV-1420",      450,  kCoarseProduct,     {350, 450},  "315/355", 33},
    {"IMV-1620II",    600,  kCoarseProduct,     {450, 630},  "400",     40},
};

// Twin motors are written as a product: "2×250" counts as 500 kW in powerKw. No weight is given,
// so the writers leave out "w".
const GeneralRow kRhxRows[] = {
    {"RHX8",          800,  {50, 100},          {280, 600},  "2×250",   kNone},
    {"RHX8II",        850,  {50, 100},          {350, 700},  "2×315",   kNone},
    {"RHX12",         950,  {60, 110},          {500, 900},  "2×355",   kNone},
    {"RHX12II",       1000, {65, 115},          {600, 1100}, "2×450",   kNone},
};

// Rotor diameter and length [dm] in the name; "2" in front for twin rotors.
const GeneralRow kHmsRows[] = {
    {"HMS-1412",      600,  kCoarseProduct,     {80, 150},   "132",     kNone},
    {"HMS-1616",      700,  kCoarseProduct,     {150, 280},  "200",     kNone},
    {"HMS-1818",      800,  kCoarseProduct,     {250, 400},  "280",     kNone},
    {"HMS-2018",      850,  kCoarseProduct,     {300, 500},  "315",     kNone},
    {"2HMS-1818",     800,  kCoarseProduct,     {400, 700},  "2×280",   kNone},
    {"2HMS-2022",     900,  kCoarseProduct,     {600, 1000}, "2×400",   kNone},
    {"HMS-2022I",     900,  kCoarseProduct,     {350, 600},  "400",     kNone},
    {"HMS-2022II",    950,  kCoarseProduct,     {400, 650},  "450",     kNone},
    {"HMS-2022III",   1000, kCoarseProduct,     {450, 700},  "450",     kNone},
    {"2HMS-2025",     1000, kCoarseProduct,     {800, 1300}, "2×500",   kNone},
};

// A single figure such as "1400" is taken as it stands, with no alternatives to choose from.
const GeneralRow kHmrRows[] = {
    {"HMR-1609",      600,  kCoarseProduct,     {50, 150},   "132",     kNone},
    {"HMR-2014",      1000, kCoarseProduct,     {200, 450},  "355",     kNone},
    {"HMR-2425",      1600, kCoarseProduct,     {500, 900},  "1400",    kNone},
    {"HMR-2428",      1850, kCoarseProduct,     {600, 1000}, "1400",    kNone},
};

// The upper capacity is twice the lower in each row, for example 32 and 64. For "450/630" the
// first motor, 450 kW, is the one counted.
const GeneralRow kHrvxRows[] = {
    {"HRVX1214",      100,  kReversibleProduct, {32, 64},    "200",     12.6},
    {"HRVX1416II",    100,  kReversibleProduct, {60, 120},   "280",     18.5},
    {"HRVX1618",      100,  kReversibleProduct, {100, 200},  "450",     26},
    {"HRVX1618II",    100,  kReversibleProduct, {150, 300},  "450/630", 32.5},
};

// Feed is limited to 100 mm throughout; the models differ in capacity and mostly in power.
const GeneralRow kHdyRows[] = {
    {"HDY2417",       100,  kDryingProduct,     {15, 30},    "90",      kNone},
    {"HDY2817",       100,  kDryingProduct,     {20, 40},    "110",     kNone},
    {"HDY2821",       100,  kDryingProduct,     {25, 50},    "132",     kNone},
    {"HDY3026",       100,  kDryingProduct,     {35, 60},    "160",     kNone},
    {"HDY4225",       100,  kDryingProduct,     {45, 75},    "200",     kNone},
    {"HDY4328",       100,  kDryingProduct,     {55, 90},    "200",     kNone},
};

}  // namespace

// Appends series by series, and each table must be paired with its own heading, since sid, kind
// and note come from the heading alone.
void appendImpacts(std::vector<Record>& out) {
  addGeneral(out, kImv, kImvRows);
  addGeneral(out, kRhx, kRhxRows);
  addGeneral(out, kHms, kHmsRows);
  addGeneral(out, kHmr, kHmrRows);
  addGeneral(out, kHrvx, kHrvxRows);
  addGeneral(out, kHdy, kHdyRows);
}

}  // namespace vude::catalog::data
