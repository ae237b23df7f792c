/*
 * Works out the size first and the position last, because centring needs the final width and
 * height.
 */
#include "platform/WindowPlace.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"

namespace vude::platform {

WindowPlace placeWindow(const WorkArea& area, int pageWidth, int pageHeight, int minWidth, int minHeight) {
  const double scale = area.scale > 0 ? area.scale : 1.0;
  long w = std::lround(pageWidth * scale);
  long h = std::lround(pageHeight * scale);
  const bool known = area.width > 0 && area.height > 0;
  if (known && (w > area.width || h > area.height)) {
    // The largest window of the page's proportions inside the area, whole
    // pixels rounded down.
    const double fit = std::min(static_cast<double>(area.width) / pageWidth,
                                static_cast<double>(area.height) / pageHeight);
    // A 1280 × 800 page in a 1366 × 728 area gives a fit of 0.91, so 1164 × 728. The 1e-9 stops a
    // product a hair under a whole number from losing a pixel.
    w = std::min<long>(area.width, static_cast<long>(std::floor(pageWidth * fit + 1e-9)));
    h = std::min<long>(area.height, static_cast<long>(std::floor(pageHeight * fit + 1e-9)));
  }
  WindowPlace p;
  // Applied after the fit, so the minimum can break the proportions and outgrow the area.
  p.width = static_cast<int>(std::max<long>(w, minWidth));
  p.height = static_cast<int>(std::max<long>(h, minHeight));
  p.x = area.x + (known ? centredStart(area.width, p.width) : 0);
  p.y = area.y + (known ? centredStart(area.height, p.height) : 0);
  return p;
}

}  // namespace vude::platform
