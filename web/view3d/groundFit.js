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

// Yard size and centre, texture repeat (every 8 m), and where the quarry hill
// and the tree belt go, with their stretch along x.
export function groundFit(box) {
  const c = (box[0] + box[1]) / 2;
  const W = box[1] - box[0] + 70;
  const z0 = box[2] - 22;
  const z1 = box[3] + 26;
  const stretch = Math.max(1, W / 330);
  return {
    yard: { x: c, z: (z0 + z1) / 2, w: W, d: z1 - z0, repeat: [W / 8, (z1 - z0) / 8] },
    hill: { x: c - 25, z: z0 - 92, sx: stretch },
    tree: { x: c, z: z0 - 2, sx: stretch },
  };
}
