// Steel structure pieces shared by stations and belts: handrails and decks.
// Both are called on a builder context (`ctx.railing(batch, …)`), whose
// palette they use.

// Handrail between plan points (x0, z0) and (x1, z1) at floor height y:
// rails at +0.55 and +1.05, posts at most about 1.3 m apart.
export function railing(b, x0, z0, x1, z1, y) {
  const mat = this.M.rail;
  const len = Math.hypot(x1 - x0, z1 - z0);
  if (len < 0.05) return;
  for (const h of [0.55, 1.05]) b.beam({ x: x0, y: y + h, z: z0 }, { x: x1, y: y + h, z: z1 }, 0.05, mat);
  const posts = Math.max(1, Math.ceil(len / 1.3));
  for (let k = 0; k <= posts; k++) {
    const f = k / posts;
    b.box(0.05, 1.05, 0.05, mat, x0 + (x1 - x0) * f, y + 0.525, z0 + (z1 - z0) * f);
  }
}

// A structural column w square from the ground to height h on a footing.
export function column(b, M, x, z, h, w = 0.26, foot = 0.8) {
  b.box(w, h, w, M.grn, x, h / 2, z);
  b.box(foot, 0.3, foot, M.conc, x, 0.15, z);
}

// Steel deck of length × depth at height h centred at (x, z): four columns
// 0.2 inside the corners on footings, edge beams, grating, railings all
// round and a cross brace on the −z side. `cols` adds column pairs at these
// x offsets from the centre.
export function platform(b, x, z, length, depth, h, cols = []) {
  const M = this.M;
  const hx = length / 2, hz = depth / 2;
  const xs = [x - hx + 0.2, ...cols.map((c) => x + c), x + hx - 0.2];
  for (const cx of xs) for (const cz of [z - hz + 0.2, z + hz - 0.2]) column(b, M, cx, cz, h - 0.2);
  b.box(length, 0.18, 0.16, M.grn, x, h - 0.18, z - hz + 0.08);
  b.box(length, 0.18, 0.16, M.grn, x, h - 0.18, z + hz - 0.08);
  b.box(0.16, 0.18, depth, M.grn, x - hx + 0.08, h - 0.18, z);
  b.box(0.16, 0.18, depth, M.grn, x + hx - 0.08, h - 0.18, z);
  b.box(length, 0.06, depth, M.zinc, x, h - 0.03, z);
  this.railing(b, x - hx, z - hz, x + hx, z - hz, h);
  this.railing(b, x - hx, z + hz, x + hx, z + hz, h);
  this.railing(b, x - hx, z - hz, x - hx, z + hz, h);
  this.railing(b, x + hx, z - hz, x + hx, z + hz, h);
  b.beam({ x: xs[0], y: 0.3, z: z - hz + 0.2 }, { x: xs[xs.length - 1], y: h - 0.3, z: z - hz + 0.2 }, 0.12, M.grn);
}
