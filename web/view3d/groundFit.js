// The plant's plan extent and the ground fitted under it.
export const EMPTY_EXTENT = [-20, 20, -15, 15];

// Extent [x−, x+, z−, z+] of step rectangles, belt ends and pile circles
// (the control room does not count).
export function plantExtent(rects, belts, piles) {
  const e = [Infinity, -Infinity, Infinity, -Infinity];
  const grow = (x0, x1, z0, z1) => {
    if (x0 < e[0]) e[0] = x0; if (x1 > e[1]) e[1] = x1;
    if (z0 < e[2]) e[2] = z0; if (z1 > e[3]) e[3] = z1;
  };
  for (const r of rects) if (r) grow(r[0], r[1], r[2], r[3]);
  for (const b of belts) for (const p of [b.a, b.b]) if (p) grow(p.x, p.x, p.z, p.z);
  for (const p of piles) grow(p.x - p.r, p.x + p.r, p.z - p.r, p.z + p.r);
  return Number.isFinite(e[0]) ? e : EMPTY_EXTENT.slice();
}

// The soil round the yard is a square on the plant's centre, never smaller
// than SOIL_MIN_M. A view of the whole plant stands back about a plant's
// length and its haze ends beyond the far corner by about twice that, so the
// soil reaches SOIL_REACH_OVER_SPAN plant lengths out from the centre.
export const SOIL_MIN_M = 2400;
export const SOIL_REACH_OVER_SPAN = 3.5;
export const SOIL_TILE_M = 40;

// Yard size and centre, texture repeat (every 8 m), where the quarry hill
// and the tree belt go, with their stretch along x, and the soil square.
export function groundFit(box) {
  const c = (box[0] + box[1]) / 2;
  const W = box[1] - box[0] + 70;
  const z0 = box[2] - 22;
  const z1 = box[3] + 26;
  const stretch = Math.max(1, W / 330);
  const span = Math.max(box[1] - box[0], box[3] - box[2]);
  const soil = Math.max(SOIL_MIN_M, 2 * SOIL_REACH_OVER_SPAN * span);
  return {
    yard: { x: c, z: (z0 + z1) / 2, w: W, d: z1 - z0, repeat: [W / 8, (z1 - z0) / 8] },
    hill: { x: c - 25, z: z0 - 92, sx: stretch },
    tree: { x: c, z: z0 - 2, sx: stretch },
    soil: { x: c, z: (box[2] + box[3]) / 2, size: soil, repeat: soil / SOIL_TILE_M },
  };
}
