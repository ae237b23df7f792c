// Dump truck standing backed up to the dump deck: body towards +x, red cab,
// yellow dump body full of rock.
import { placeInstance } from './particles.js';

export function truck(ctx, x, y, z) {
  const { M, R } = ctx;
  const g = ctx.grp(ctx.g, x, y, z);
  g.scale.setScalar(1.35);
  g.rotation.y = Math.PI;
  const b = new ctx.Batch();
  b.box(8.2, 0.35, 1.1, M.dk, 0, 1.0, 0);
  for (const ax of [2.9, -1.4, -2.8]) {
    for (const side of [-1, 1]) {
      b.cyl(0.62, 0.62, 0.5, M.rub, ax, 0.62, side * 1.05, 'z', 22);
      b.cyl(0.36, 0.36, 0.52, M.hop, ax, 0.62, side * 1.05, 'z', 14);
    }
    b.box(0.14, 0.14, 1.6, M.dk, ax, 0.62, 0);
  }
  // Cab with windows and bumper.
  b.box(2, 1.9, 2.5, M.red, 3.1, 2.1, 0);
  b.box(0.06, 0.8, 2.1, M.blk, 4.11, 2.55, 0);
  for (const side of [-1, 1]) b.box(1.2, 0.7, 0.05, M.blk, 3.0, 2.6, side * 1.26);
  b.box(0.2, 0.3, 2.5, M.dk, 4.15, 1.05, 0);
  // Dump body: floor, yellow sides and front board over the cab's back.
  const bx = -0.9, bl = 6;
  b.box(bl, 0.12, 2.4, M.hop, bx, 1.4, 0);
  for (const side of [-1, 1]) b.box(bl, 1.1, 0.1, M.yel, bx, 1.95, side * 1.2);
  b.box(0.12, 1.5, 2.5, M.yel, bx + bl / 2, 2.15, 0);
  b.box(0.1, 1.0, 2.4, M.yel, bx - bl / 2, 1.9, 0);
  for (let q = 0; q < 5; q++) b.box(0.08, 1.1, 0.06, M.yel, bx - bl / 2 + 0.6 + q * 1.2, 1.95, 1.27);
  b.build(g);
  const rocks = ctx.rocks(g, 60, 0);
  for (let k = 0; k < rocks.count; k++) {
    const px = bx + (R() - 0.5) * (bl - 0.6), pz = (R() - 0.5) * 1.7;
    const heap = 1 - (pz * pz) / 1.4;
    placeInstance(rocks, k, px, 1.6 + 0.5 * heap * R() + 0.2, pz, R() * 6, R() * 6, 0, 0.22 + 0.16 * R());
  }
  rocks.instanceMatrix.needsUpdate = true;
  return g;
}
