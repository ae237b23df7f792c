// A sand washer station: one washer unit per unit under a feed distributor,
// on posts, each with a discharge chute at its high end.
import { funnel } from './faces.js';

export const WASHER_SAND_RADIUS_M = 0.035;

// Spiral radius and twin spiral from the model name.
export function washerSpiral(name) {
  const R = name.includes('915') ? 0.95 : name.includes('1115') ? 1.15 : 1.4;
  return { R, twin: name.startsWith('2') };
}

export function washerStation(ctx, geo, step) {
  const { M } = ctx;
  const b = ctx.b;
  const n = geo.n ?? 1;
  const name = geo.p?.m ?? step.m ?? '';
  const { R, twin } = washerSpiral(name);
  const zs = Array.from({ length: n }, (_, u) => -geo.zm + u * geo.zs);
  for (const uz of zs) {
    ctx.washerM(ctx, 0, 1.6, uz, geo.l, twin, R, name);
    funnel(ctx, [geo.l + 0.1, geo.l + 0.7, uz - 0.6, uz + 0.6], 2.9, [geo.l + 0.8, geo.l + 1.3, uz - 0.5, uz + 0.5], 2,
      ctx.HW);
  }
  ctx.feedDistributor(ctx, 1.6, geo.yT, geo.yE, zs, 0.8 * geo.W, WASHER_SAND_RADIUS_M);
  for (const x of [0.8, 2.6]) {
    for (const sz of [-1, 1]) b.box(0.18, geo.yE + 0.2, 0.18, M.grn, x, (geo.yE + 0.2) / 2, sz * (geo.half + 0.2));
  }
}
