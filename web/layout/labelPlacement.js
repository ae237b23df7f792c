// Where the names of a drawing go so that none covers another: each label
// tries its own spot, then the four sides of what it names; one that finds no
// free place is left out, the least important first, since labels are placed
// in order of importance.
//
// A label: { text, w, h (px), prio (higher is placed first), box: [x0, x1, y0, y1]
//   of what it names, inside: true to try the box's centre first (dy shifts
//   that spot), sides: false to try no other spot, keep: true to draw it at its
//   first spot when no spot is free, owner: the obstacle it may lie on }.
// Obstacles: [{ box, owner }] that no other label may cover (stations, the room).
// Bounds: [x0, x1, y0, y1] the labels must stay within.
// Answers the placed labels as [{ label, x, y }] (centre of the text), in
// placing order.

const GAP_PX = 3;

const overlaps = (a, b) => a[0] < b[1] && b[0] < a[1] && a[2] < b[3] && b[2] < a[3];

function spots(l) {
  const [x0, x1, y0, y1] = l.box;
  const cx = (x0 + x1) / 2;
  const cy = (y0 + y1) / 2;
  const out = [];
  if (l.inside !== false) out.push([cx, cy + (l.dy ?? 0)]);
  if (l.sides !== false) {
    out.push([cx, y1 + GAP_PX + l.h / 2]);       // below
    out.push([cx, y0 - GAP_PX - l.h / 2]);       // above
    out.push([x1 + GAP_PX + l.w / 2, cy]);       // right
    out.push([x0 - GAP_PX - l.w / 2, cy]);       // left
  }
  return out;
}

export function placeLabels(labels, obstacles = [], bounds = null) {
  const order = labels.map((l, k) => [l, k]).sort((a, b) => (b[0].prio ?? 0) - (a[0].prio ?? 0) || a[1] - b[1]);
  const taken = [];
  const placed = [];
  for (const [l] of order) {
    const candidates = spots(l);
    let at = null;
    for (const [x, y] of candidates) {
      const r = [x - l.w / 2, x + l.w / 2, y - l.h / 2, y + l.h / 2];
      if (bounds && (r[0] < bounds[0] || r[1] > bounds[1] || r[2] < bounds[2] || r[3] > bounds[3])) continue;
      if (taken.some((t) => overlaps(t, r))) continue;
      if (obstacles.some((o) => o.owner !== l.owner && overlaps(o.box, r))) continue;
      at = [x, y, r];
      break;
    }
    if (!at && l.keep && candidates.length) {
      const [x, y] = candidates[0];
      at = [x, y, [x - l.w / 2, x + l.w / 2, y - l.h / 2, y + l.h / 2]];
    }
    if (!at) continue;
    taken.push(at[2]);
    placed.push({ label: l, x: at[0], y: at[1] });
  }
  return placed;
}
