#pragma once
// Where the main window opens and how large, from the screen it opens on.
// Platform-neutral arithmetic; the platform files measure the screen.
namespace vude::platform {

// The part of the primary screen a window may cover (without the taskbar
// or panels), in physical pixels, and the screen's scale (1.0 at 96 DPI,
// 1.5 at 150 %).
struct WorkArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  double scale = 1.0;
};

struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The window's `pageWidth` × `pageHeight` page pixels scaled by the screen's
// scale when that fits the work area; else the largest window of the same
// proportions that fits; never smaller than `minWidth` × `minHeight`
// physical pixels; centred in the work area (halves rounded down, so a
// window larger than the area starts before its top-left corner). An
// unknown area (zero size) keeps the scaled size at the area's origin.
WindowPlace placeWindow(const WorkArea& area, int pageWidth, int pageHeight, int minWidth, int minHeight);

}  // namespace vude::platform
