// Jaw crushers; `c` is the closed-side setting.
#include "SeriesRows.h"

namespace vude::catalog::data {
namespace {

// Kind::jaw sends these rows through the setting curve in capacityAt. JRV-690 gives 203–290 at its
// widest setting of 200 mm and about 97–138 at 100 mm, so the result can fall below the low figure
// in the q column, which is the top of the spread at the narrowest setting.
const Series kJrv{"JRV", "颚式破碎机", "颚破", Kind::jaw, nullptr, nullptr, nullptr};
// The JKZ rows use this heading too and are stored with sid "JKQ". Where two motors are listed, as
// in "55/75", the first is counted.
const Series kJkq{"JKQ", "颚式破碎机", "颚破", Kind::jaw, "orange", nullptr, nullptr};

//   model               f [mm]  c [mm]       q [t/h]       p          w [t]
const GeneralRow kJrvRows[] = {
    {"JRV-690",          500,  {100, 200},  {138, 290},   "90",      14},
    {"JRV-710",          600,  {110, 210},  {171, 355},   "110",     17.1},
    {"JRV-912",          800,  {125, 275},  {253, 675},   "160",     40.5},
    {"JRV-1315",         1000, {150, 350},  {387, 1243},  "280",     90.8},
    {"JRV-1417",         1150, {175, 350},  {560, 1747},  "400",     103},
};

// JKZ are the fine (secondary) jaws with a long narrow mouth.
const GeneralRow kJkqRows[] = {
    {"JKQ-400×600H",     340,  {40, 100},   {30, 85},     "30",      6.5},
    {"JKQ-600×900VI",    500,  {65, 160},   {95, 232},    "55/75",   15.5},
    {"JKQ-710",          600,  {75, 200},   {150, 380},   "90",      26},
    {"JKQ-800×1060II",   680,  {100, 200},  {190, 450},   "110",     31.5},
    {"JKQ-870×1060III",  730,  {125, 225},  {230, 520},   "110/132", 36.8},
    {"JKQ-900×1200II",   780,  {125, 250},  {260, 560},   "132",     46},
    {"JKQ-1000×1200",    850,  {195, 265},  {408, 576},   "132/160", 50.6},
    {"JKQ-1200×1500II",  1000, {150, 350},  {326, 867},   "220",     78.1},
    {"JKQ-1500×1800",    1200, {175, 350},  {500, 1266},  "280",     122},
    {"JKZ-250×1000H",    210,  {20, 60},    {17, 55},     "30/37",   7.2},
    {"JKZ-250×1200H",    210,  {25, 60},    {20, 65},     "30/37",   8.5},
    {"JKZ-300×1300",     250,  {30, 75},    {30, 90},     "55/75",   11.5},
};

}  // namespace

// The JRV records come before the JKQ and JKZ ones, in table order.
void appendJaws(std::vector<Record>& out) {
  addGeneral(out, kJrv, kJrvRows);
  addGeneral(out, kJkq, kJkqRows);
}

}  // namespace vude::catalog::data
