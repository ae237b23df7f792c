// Pictures of the plant layout for the scheme list: one view of the whole
// plant, or two (its left and right halves) when it is long, each drawn into
// a 1600 × 660 canvas.
//
// The pictures come from a view source:
//   { views?(box, w, h), begin?(w, h), draw(view, canvas), end?() }
// `views` frames the plant itself (the 3D view knows what stands where),
// else the views below frame the plan extent; `begin` prepares the renderer for w × h pictures, `draw` draws one camera
// view into the canvas, `end` gives the renderer back to the page. A view is
// { target: { x, y, z } [m], azimuth [deg], elevation [deg], distance [m] }.
export const SNAPSHOT_W = 1600;
export const SNAPSHOT_H = 660;

const MIN_SPAN_M = 45;
const Z_SPAN_WEIGHT = 1.9;       // a deep plant needs as much room as a 1.9 times longer one
const TWO_VIEWS_ABOVE_M = 75;    // x extent from which the plant is shown in two halves

// The camera views for the plan extent `box` [x min, x max, z min, z max].
export function snapshotViews(box) {
  const [x0, x1, z0, z1] = box;
  const ex = x1 - x0;
  const ez = z1 - z0;
  const c = (x0 + x1) / 2;
  const r = (z0 + z1) / 2;
  const o = Math.max(ex, Z_SPAN_WEIGHT * ez, MIN_SPAN_M);
  if (ex > TWO_VIEWS_ABOVE_M) {
    const distance = 0.62 * o + 20;
    return [
      { target: { x: x0 + ex / 4, y: 4, z: r }, azimuth: -16, elevation: 20, distance },
      { target: { x: x1 - ex / 4, y: 4, z: r }, azimuth: -14, elevation: 25, distance },
    ];
  }
  return [{ target: { x: c, y: 3, z: r }, azimuth: -20, elevation: 24, distance: 1.02 * o + 18 }];
}

// `makeCanvas(w, h)` → a new canvas. Returns the pictures in view order.
export function takeLayoutSnapshots(source, box, makeCanvas) {
  const views = source.views?.(box, SNAPSHOT_W, SNAPSHOT_H) ?? snapshotViews(box);
  source.begin?.(SNAPSHOT_W, SNAPSHOT_H);
  try {
    return views.map((view) => {
      const canvas = makeCanvas(SNAPSHOT_W, SNAPSHOT_H);
      source.draw(view, canvas);
      return canvas;
    });
  } finally {
    source.end?.();
  }
}
