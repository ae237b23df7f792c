// Mobile screening plant: a wheeled chassis with legs, the feed hopper on
// posts, an orange three-deck screen box and four discharge conveyors.
import { mobileChassis, wheels, outriggers } from './mobileCrusherM.js';
import { mobileBelts } from './mobileBelts.js';
import { halve } from '../particleSizes.js';

const BELTS = [[[4.2, 2.2, 0], [7.8, 2.6, 0]], [[3, 1.8, 0], [3, 2.4, 4.4]], [[3, 1.7, 0], [3, 2.4, -4.4]],
  [[-1.5, 1.5, 0], [-1.5, 2.2, 4.4]]];

export function mobileScreenM(ctx, geo, name, cutKey) {
  const { M } = ctx;
  const lite = ctx.opt.vude;
  const b = ctx.b;
  const V = (x, y, z) => ({ x, y, z });
  mobileChassis(ctx, b, [-6.6, 5.8], 0.9, 1.2, 7);
  wheels(b, M, [-6, -4.8, -3.6], 2.2);
  outriggers(b, M, [-1, 2, 5], 1.2);

  // Feed hopper on four posts.
  const top = { x0: -6, x1: -3.2, z: 1.4, y: 5 }, bot = { x0: -5.2, x1: -2.6, z: 0.7, y: 4 };
  const qc = { b, g: ctx.g };
  const T = (x, s) => V(x, top.y, s * top.z), B = (x, s) => V(x, bot.y, s * bot.z);
  ctx.quad(qc, [T(top.x0, -1), T(top.x0, 1), B(bot.x0, 1), B(bot.x0, -1)], M.orgd);
  ctx.quad(qc, [T(top.x1, 1), T(top.x1, -1), B(bot.x1, -1), B(bot.x1, 1)], M.orgd);
  for (const s of [-1, 1]) {
    ctx.quad(qc, [T(top.x0, s), T(top.x1, s), B(bot.x1, s), B(bot.x0, s)], M.orgd);
    b.beam(T(top.x0, s), T(top.x1, s), 0.1, M.org2);
    b.beam(T(top.x0, -1), T(top.x0, 1), 0.1, M.org2);
    b.beam(T(top.x1, -1), T(top.x1, 1), 0.1, M.org2);
    for (const x of [-5.6, -3.0]) b.box(0.2, 2.8, 0.2, M.org, x, 1.4 + 1.2, s * 1.0);
  }

  const screen = ctx.screenM(ctx, -2.6, 4.1, 0, [
    { s: 0.08, n: halve(130, lite) }, { s: 0.06, n: halve(150, lite) }, { s: 0.045, n: halve(170, lite) },
  ], {
    l: 6.5, w: 1.6, ang: 5, or: true, tag: name, cut: cutKey, fs: 0.03, fn: halve(160, lite),
    hop: { x: -1, y: 1.6, z: 0, r: 0.5 },
  });
  // Support frame under the box.
  for (const x of [-2.2, 2.8]) for (const s of [-1, 1]) b.box(0.2, x < 0 ? 2.2 : 1.8, 0.2, M.org, x, 1.4 + (x < 0 ? 1.1 : 0.9), s * 1.0);
  void screen;

  mobileBelts(ctx, BELTS.map(([a, c]) => ({
    a: V(...a), b: V(...c), w: 0.5, frame: M.org, rr: 0.05, perM: 20, G: 0.8,
  })));
  for (const [a, c] of BELTS) {
    const dx = c[0] - a[0], dz = c[2] - a[2], l = Math.hypot(dx, dz);
    const ux = dx / l, uz = dz / l;
    ctx.stream(ctx, V(c[0] + 0.2 * ux, c[1] + 0.1, c[2] + 0.2 * uz), V(ux, 0.3, uz), 0.3, halve(16, lite), 0.05, 0.4, 2);
  }
  return ctx.g;
}
