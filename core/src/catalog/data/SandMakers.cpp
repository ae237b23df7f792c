// Vertical-shaft impact crushers (sand making and shaping) and high-pressure
// roller mills.
#include "SeriesRows.h"

namespace vude::catalog::data {
namespace {

// The motor options become the record's `po` list, so capacity follows the chosen motor and
// ignores the setting: KLZ-950 gives 140–260 with "2×160" and 160–300 with "2×185". A row with
// kNoOption has one entry, and pick clamps a higher index back to it.
const Series kKlz{"KLZ", "立轴冲击式破碎机", "制砂整形", Kind::vsi, nullptr, "vsi", nullptr};
// Each TPV row has a single motor, so a step's motor index makes no difference here.
const Series kTpv{"TPV", "立轴冲击式制砂机", "制砂整形", Kind::vsi, "orange", "scb", nullptr};
// The rows hold no feed size. maxFeedOf recognises Kind::hpgr and returns kHpgrMaxFeedMm, so that
// kind must stay on this heading.
const Series kGrq{"GRQ", "高压辊磨机（岩鹰系列）", "制砂整形", Kind::hpgr, nullptr, "hpgr", nullptr};

// KLZX models are the shaping variants, F models take a finer feed.
//   model          use     f [mm]  motor options: power, low–high [t/h]          w [t]
const VsiRow kKlzRows[] = {
    {"KLZ-950",     "制砂", 40, {"2×160", 140, 260}, {"2×185", 160, 300}, 13.5},
    {"KLZX-950",    "整形", 40, {"2×160", 180, 330}, {"2×185", 200, 380}, 13},
    {"KLZ-950F",    "制砂", 20, {"2×160", 150, 240}, kNoOption,           13.8},
    {"KLZX-950F",   "整形", 20, {"2×160", 190, 300}, kNoOption,           13.2},
    {"KLZ-1100",    "制砂", 45, {"2×220", 260, 400}, {"2×250", 290, 470}, 16.5},
    {"KLZX-1100",   "整形", 45, {"2×220", 330, 530}, {"2×250", 370, 580}, 14.5},
    {"KLZ-1100F",   "制砂", 25, {"2×220", 270, 390}, {"2×250", 300, 450}, 16.8},
    {"KLZX-1100F",  "整形", 25, {"2×220", 340, 500}, kNoOption,           14.8},
    {"KLZ-1200",    "制砂", 45, {"2×315", 400, 620}, {"2×355", 460, 700}, 20},
    {"KLZX-1200",   "整形", 45, {"2×315", 480, 700}, kNoOption,           18.2},
    {"KLZ-1200F",   "制砂", 28, {"2×315", 378, 576}, {"2×355", 441, 657}, 20.3},
    {"KLZX-1200F",  "整形", 28, {"2×315", 450, 680}, kNoOption,           18},
};

// The use text is per row, because one series holds both sand making and shaping models.
const VsiRow kTpvRows[] = {
    {"TPVF-900II",  "制砂", 35, {"132", 68, 98},     kNoOption,           8},
    {"TPVF-1000II", "制砂", 40, {"200", 100, 150},   kNoOption,           10.5},
    {"TPVF-1200II", "制砂", 45, {"280", 150, 230},   kNoOption,           15.5},
    {"TPVL-1000II", "整形", 60, {"220", 120, 200},   kNoOption,           9.5},
    {"TPVL-1200II", "整形", 80, {"280", 185, 325},   kNoOption,           12},
};

//   model          roll diameter [mm]  q [t/h]     p
const HpgrRow kGrqRows[] = {
    {"GRQ50 Max",   800,  {50, 80},    "2×90"},
    {"GRQ80 Max",   900,  {80, 120},   "2×132"},
    {"GRQ100 Max",  1000, {100, 150},  "2×200"},
    {"GRQ150 Max",  1200, {150, 220},  "2×250"},
    {"GRQ200 Max",  1400, {200, 280},  "2×315"},
    {"GRQ250 Max",  1600, {250, 340},  "2×400"},
    {"GRQ300 Max",  1800, {300, 400},  "2×450"},
};

}  // namespace

// VSI rows and roller mill rows have different layouts, hence the two helpers; the records keep
// this order.
void appendSandMakers(std::vector<Record>& out) {
  addVsis(out, kKlz, kKlzRows);
  addVsis(out, kTpv, kTpvRows);
  addHpgrs(out, kGrq, kGrqRows);
}

}  // namespace vude::catalog::data
