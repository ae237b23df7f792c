// Excavator on its crawler tracks: the yellow house with cab and
// counterweight, a two-piece boom and stick reaching down to the bucket; the
// upper structure swings to and fro as if loading.
import { part } from './parts.js';
import { animate } from './particles.js';
import { track } from './track.js';

// Boom foot, elbow and bucket pin in the upper structure's frame.
const FOOT = [0.9, 0.9], ELBOW = [3.6, 3.4], PIN = [5.9, -0.15];

export function excavatorM(ctx, x, y, z, turn = 0) {
  const { M } = ctx;
  const g = ctx.grp(ctx.g, x, y, z);
  g.name = 'excavator';
  g.rotation.y = turn;
  const b = new ctx.Batch();
  for (const side of [-1, 1]) track(b, M, -1.5, 1.5, side * 1.3, 0.45, 0.6);
  b.box(2.2, 0.35, 2.0, M.dk, 0, 0.75, 0);
  b.cyl(0.7, 0.7, 0.2, M.dk, 0, 0.97, 0, 'y', 24);
  b.build(g);

  const up = part(ctx, g, 0, 1.05, 0);
  const u = up.b;
  u.box(3.4, 1.1, 2.5, M.yel, -0.5, 0.55, 0);
  u.box(0.7, 1.0, 2.5, M.dk, -2.45, 0.5, 0);
  u.box(1.2, 0.06, 2.3, M.dk, -0.8, 1.13, 0);
  // Cab at the front left with dark glass.
  u.box(1.2, 1.4, 1.0, M.yel, 0.6, 1.8, 0.7);
  u.box(1.22, 1.0, 0.9, M.blk, 0.62, 1.95, 0.7);
  u.box(1.0, 1.02, 1.02, M.blk, 0.62, 1.95, 0.7);
  // Boom, stick, cylinders and bucket.
  const beam = (a, c, t, mat = M.yel) => u.beam({ x: a[0], y: a[1], z: -0.2 }, { x: c[0], y: c[1], z: -0.2 }, t, mat, 0.5);
  beam(FOOT, ELBOW, 0.55);
  beam(ELBOW, [ELBOW[0] + 0.3, ELBOW[1] + 0.35], 0.45);
  beam([ELBOW[0] + 0.2, ELBOW[1] + 0.2], PIN, 0.38);
  u.beam({ x: 0.6, y: 0.2, z: -0.2 }, { x: 2.4, y: 2.4, z: -0.2 }, 0.16, M.steel, 0.16);
  u.beam({ x: 2.6, y: 3.2, z: -0.2 }, { x: ELBOW[0] + 0.35, y: ELBOW[1] + 0.4, z: -0.2 }, 0.14, M.steel, 0.14);
  u.box(0.9, 0.8, 1.1, M.dk, PIN[0] + 0.1, PIN[1] - 0.15, -0.2, 0, 0, 0.5);
  for (let q = 0; q < 5; q++) u.box(0.1, 0.18, 0.08, M.steel, PIN[0] + 0.5, PIN[1] - 0.55, -0.6 + q * 0.2);
  up.done();

  const ug = up.g;
  animate(ctx, (t) => { ug.rotation.y = 0.55 * Math.sin(0.7 * t); });
  return g;
}
