// The feed box over a screen or washer station: a box under the station's
// top shared out into one chute per unit, with rocks sliding through.
import { halve, rockShape } from '../particleSizes.js';
import { funnel, rim } from './faces.js';

export const DISTRIBUTOR_DEPTH_M = 0.95;

// x: box centre; top: its top; bottom: the units' feed height; zs: unit z
// positions; w: unit width; rr: rock radius.
export function feedDistributor(ctx, x, top, bottom, zs, w, rr) {
  const e = Math.min(0.95, 0.3 * w + 0.1);
  const z0 = Math.min(...zs) - 0.46 * w, z1 = Math.max(...zs) + 0.46 * w;
  const yb = top - DISTRIBUTOR_DEPTH_M;
  const box = [x - e, x + e, z0, z1];
  funnel(ctx, box, top, box, yb, ctx.HW, ctx.HT);
  rim(ctx.b, box, top, 0.12, ctx.M.red);
  const slice = (z1 - z0) / zs.length;
  const lite = ctx.opt.vude;
  zs.forEach((uz, u) => {
    const s0 = z0 + u * slice, s1 = s0 + slice, sc = (s0 + s1) / 2;
    if (yb - bottom > 0.05) {
      funnel(ctx, [x - e, x + e, s0, s1], yb, [x - 0.7 * e, x + 0.7 * e, uz - 0.46 * w, uz + 0.46 * w], bottom, ctx.HW, ctx.HT);
    }
    ctx.slide(ctx, [
      { x: x + 0.1, y: top + 0.4, z: 0.05 * uz },
      { x: x + 0.2, y: yb, z: sc },
      { x: x + 0.2, y: bottom - 0.1, z: uz },
    ], halve(130, lite), rr, [0.5, 0.85 * w], 4.5, rockShape(rr), 1.1);
  });
  return { e, z0, z1, yb };
}
