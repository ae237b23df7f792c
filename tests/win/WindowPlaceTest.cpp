// The main window's size and place from the screen: 1440 × 900 page pixels
// scaled by the screen's DPI when that fits the work area, else the largest
// 16:10 window that does, never below 1100 × 700, centred in the work area.
// Expected figures worked out by hand from that rule.
#include <gtest/gtest.h>

#include "platform/WindowPlace.h"

namespace vude::platform {
namespace {

struct Row {
  const char* screen;
  WorkArea area;
  WindowPlace want;
};

const Row kRows[] = {
    // The usual scale of each screen: the page keeps its 1440 × 900.
    {"1920x1080 at 100 %", {0, 0, 1920, 1040, 1.0}, {240, 70, 1440, 900}},
    {"2560x1440 at 125 %", {0, 0, 2560, 1390, 1.25}, {380, 132, 1800, 1125}},
    {"3840x2160 at 150 %", {0, 0, 3840, 2100, 1.5}, {840, 375, 2160, 1350}},
    // Too large when scaled: the largest 16:10 window, as high as the area.
    {"1920x1080 at 125 %", {0, 0, 1920, 1030, 1.25}, {136, 0, 1648, 1030}},
    {"1920x1080 at 150 %", {0, 0, 1920, 1020, 1.5}, {144, 0, 1632, 1020}},
    // Smaller than the minimum would be: the minimum, starting above the area.
    {"1280x720 at 100 %", {0, 0, 1280, 680, 1.0}, {90, -10, 1100, 700}},
    // A taskbar on the left: centred in what is left of the screen.
    {"taskbar on the left", {60, 0, 1860, 1080, 1.0}, {270, 90, 1440, 900}},
    // A screen that cannot be measured: the scaled size where the system puts it.
    {"unknown screen", {0, 0, 0, 0, 1.25}, {0, 0, 1800, 1125}},
};

TEST(WindowPlace, FromTheScreenAndItsScale) {
  for (const Row& r : kRows) {
    const WindowPlace got = placeWindow(r.area, 1440, 900, 1100, 700);
    EXPECT_EQ(got.x, r.want.x) << r.screen;
    EXPECT_EQ(got.y, r.want.y) << r.screen;
    EXPECT_EQ(got.width, r.want.width) << r.screen;
    EXPECT_EQ(got.height, r.want.height) << r.screen;
  }
}

}  // namespace
}  // namespace vude::platform
