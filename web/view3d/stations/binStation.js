// An intermediate bin: the bin with a small vibrating feeder pan under each
// outlet, dropping onto the collecting belt.
import { halve, rockShape } from '../particleSizes.js';

export function binStation(ctx, geo, step, rr) {
  const { M } = ctx;
  const b = ctx.b;
  const us = geo.us?.length ? geo.us : [0];
  ctx.bin(ctx, { x: 0, z: 0, lx: geo.lx, lz: geo.lz, yb: geo.yb, yt: geo.yt, outs: us, size: rr, tag: geo.p?.m ?? step.m ?? '' });
  const lite = ctx.opt.vude;
  for (const ox of us) {
    // The pan hangs 0.55 m under the outlet, tilted down towards +x.
    const T = new ctx.THREE.Matrix4().makeRotationZ(-0.12).setPosition(ox + 0.5, geo.yb - 0.45, 0);
    b.push(T);
    b.box(1.9, 0.06, 1.15, M.org, 0, 0, 0);
    for (const sz of [-1, 1]) b.box(1.9, 0.3, 0.05, M.org, 0, 0.15, sz * 0.575);
    b.cyl(0.16, 0.16, 0.5, M.motor, -0.2, -0.3, 0, 'z', 12);
    b.pop();
    for (const [dx, sz] of [[-0.3, -1], [-0.3, 1], [1.2, -1], [1.2, 1]]) {
      b.box(0.04, 0.5, 0.04, M.steel, ox + dx, geo.yb - 0.15, sz * 0.6);
    }
    ctx.stream(ctx, { x: ox + 1.25, y: geo.yb - 0.55, z: 0 }, { x: 0.3, y: 0, z: 0 }, 1.5, halve(36, lite), rr, 0.5,
      rockShape(rr));
  }
}
