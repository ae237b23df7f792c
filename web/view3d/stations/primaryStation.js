// The primary station: the crusher on its concrete plinth, fed directly by
// the first step's feeder, dropping onto the belt that leaves along +x.
import { halve, rockShape } from '../particleSizes.js';
import { crusherModel } from '../models/index.js';

export function primaryStation(ctx, geo, feeder, step, prodR, cut) {
  const { M } = ctx;
  const b = ctx.b;
  const k = geo.k ?? 1;
  const yj = geo.yj;
  const jaw = geo.kind === 'jaw';
  const name = geo.p?.m ?? step.m ?? '';
  crusherModel(ctx, geo.kind, { x: 0, y: yj, k, name, cut, look: geo.p?.look });
  // Plinth: two side walls, a back wall and a motor pier.
  const ph = yj - 0.25;
  const wz = jaw ? 1.16 * k : k;
  for (const sz of [-1, 1]) b.box(4.1 * k, ph, 0.64 * k, M.conc, -0.15 * k, ph / 2, sz * wz);
  b.box(0.6 * k, ph, 2 * wz + 0.64 * k, M.conc, -2.2 * k, ph / 2, 0);
  const [px, pz] = jaw ? [-3.1 * k, -1.2 * k] : [-1.45 * k, -1.9 * k];
  b.box(1.4 * k, ph, 1.1 * k, M.conc, px, ph / 2, pz);
  const lite = ctx.opt.vude;
  ctx.stream(ctx, { x: 0.4 * k, y: yj - 0.1, z: 0 }, { x: 0.1, y: 0, z: 0 }, 1.6, halve(50, lite), prodR, 0.62 * k,
    rockShape(prodR));
  const E = geo.E ?? [0, 0, 0, 0, 0, 3, 0];
  ctx.feederStation(ctx, E[4] - 0.7 * k, yj + E[5] + 0.08 * k, geo.fk, feeder?.m ?? '', feeder?.look, yj + 0.78 * E[5]);
}
