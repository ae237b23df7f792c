// A stationary crusher station: units side by side on a steel platform under
// a buffer bin, each dropping its product onto the collecting belt below.
import { halve, rockShape } from '../particleSizes.js';
import { crusherModel } from '../models/index.js';

export const SHARED_BIN_TAG = '共用料仓';
export const COLLECT_FLOOR_M = 1.5;

// Cut key of unit u of n: with more than three units only the last opens
// in the video; the others carry the key with "_" appended.
export const unitCutKey = (cut, u, n) => (n > 3 && u < n - 1 ? cut + '_' : cut);

// Discharge x of a crusher in its unit frame, per kind (k: size factor).
export function dischargeX(kind, shift, k) {
  if (kind === 'jaw') return -shift + 0.9 * k;
  if (kind === 'impact') return -shift + 0.5 * k;
  return -shift;
}

export function crusherStation(ctx, geo, step, binR, prodR, cut) {
  const us = geo.us?.length ? geo.us : [0];
  const n = us.length;
  const name = geo.p?.m ?? step.m ?? '';
  // Extra columns midway between neighbouring units.
  const cols = us.slice(1).map((x, u) => (x + us[u]) / 2 - geo.xc);
  ctx.platform(ctx.b, geo.xc, geo.zc, geo.w, geo.d, geo.yp, cols);
  if (!geo.nobin) {
    const c = geo.common;
    ctx.bin(ctx, {
      x: c?.x ?? 0, z: 0, lx: c?.lx ?? geo.lx, lz: geo.lz, yb: geo.yb, yt: geo.yt, outs: c?.outs ?? us,
      size: binR, to: geo.yb - 0.55, lgz: Math.max(0.5, geo.zl - geo.lz / 2),
      tag: c ? SHARED_BIN_TAG : `${name} 缓冲料仓`,
    });
  }
  const k = geo.k ?? 1;
  const shift = geo.E?.[4] ?? 0;
  const lite = ctx.opt.vude;
  us.forEach((ux, u) => {
    const ug = ctx.grp(ctx.g, ux, 0, 0);
    ug.rotation.y = (geo.rel ?? 0) * Math.PI / 2;
    const uctx = Object.create(ctx);
    uctx.g = ug;
    uctx.b = new ctx.Batch();
    crusherModel(uctx, geo.kind, {
      x: -shift, y: geo.yp + (geo.off ?? 0), k, name, cut: unitCutKey(cut, u, n), look: geo.p?.look,
    });
    uctx.b.build(ug);
    ctx.stream(uctx, { x: dischargeX(geo.kind, shift, k), y: geo.yp + 0.1, z: 0 }, { x: 0, y: 0, z: 0 },
      COLLECT_FLOOR_M, halve(55, lite), prodR, 0.9, rockShape(prodR));
  });
}
