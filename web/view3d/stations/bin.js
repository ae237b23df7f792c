// Buffer and intermediate bins: straight walls over one funnel bay per
// outlet, a heap of rock inside, legs, and a plaque.
import * as THREE from 'three';
import { rockShape } from '../particleSizes.js';
import { PLAQUE_BLUE } from '../models/liveries.js';
import { funnel, rim, P } from './faces.js';
import { column } from './structure.js';

export const BIN_FUNNEL_M = 1.25;
export const OUTLET_HALF_M = 0.45;
export const POST_M = 0.12;
// The plaque hangs this far in front of the front wall: clear of the posts on it.
export const PLAQUE_OUT_M = POST_M / 2 + 0.03;

// Heap surface over the bin's plan at relative (x, z): a mound with ripples.
const heapAt = (x, z, hx, hz) => 0.75 * Math.exp(-(x * x) / (0.45 * hx * hx) - (z * z) / (0.6 * hz * hz))
  + 0.05 * Math.sin(5 * x + 3 * z);

// bin(ctx, { x, z, lx, lz, yb, yt, outs, size, to, lgz = 0.5, tag })
export function bin(ctx, o) {
  const { M, HW, HT } = ctx;
  const b = ctx.b;
  const { x, z, lx, lz, yb, yt } = o;
  const outs = o.outs?.length ? o.outs : [0];
  const lgz = o.lgz ?? 0.5;
  const ys = yb + BIN_FUNNEL_M;
  const hx = lx / 2, hz = lz / 2;
  const rect = [x - hx, x + hx, z - hz, z + hz];
  // Straight walls, the front one see-through.
  funnel(ctx, rect, yt, rect, ys, HW, HT);
  rim(b, rect, yt, 0.16, M.grn);
  rim(b, rect, ys, 0.16, M.grn);
  const posts = 2 * outs.length + 1;
  for (let k = 0; k < posts; k++) {
    const px = x - hx + lx * k / (posts - 1);
    for (const pz of [z - hz, z + hz]) b.box(POST_M, yt - ys, POST_M, M.grn, px, (yt + ys) / 2, pz);
  }
  // One funnel bay per outlet, down to a square outlet with flange, skirt and gate.
  const bay = lx / outs.length;
  outs.forEach((ox, k) => {
    const bx0 = x - hx + k * bay;
    const cx = x + ox;
    const low = [cx - OUTLET_HALF_M, cx + OUTLET_HALF_M, z - OUTLET_HALF_M, z + OUTLET_HALF_M];
    funnel(ctx, [bx0, bx0 + bay, z - hz, z + hz], ys, low, yb, HW, HT);
    // Earth filling the funnel behind its see-through front.
    ctx.quad(ctx, [P(bx0 + 0.05, ys, z + hz - 0.06), P(low[0] + 0.03, yb + 0.02, low[3] - 0.06),
      P(low[1] - 0.03, yb + 0.02, low[3] - 0.06), P(bx0 + bay - 0.05, ys, z + hz - 0.06)], ctx.earth);
    rim(b, low, yb - 0.05, 0.12, M.red);
    if (Number.isFinite(o.to) && o.to < yb) b.box(0.86, yb - o.to, 0.86, M.rub, cx, (yb + o.to) / 2, z);
    b.box(0.08, 0.08, 1.1, M.steel, cx + 0.3, yb + 0.1, z);
    ctx.slide(ctx, [P(bx0 + bay / 2, ys + 0.4, z), P(cx, yb + 0.1, z), P(cx, (o.to ?? yb) - 0.2, z)],
      36, o.size, 0.72, 2.4, rockShape(o.size));
  });
  // Contents: a heap halfway up the straight part, rocks on it, gravel behind the glass.
  const yh = (ys + yt) / 2;
  const heap = new THREE.PlaneGeometry(lx - 0.1, lz - 0.1, 40, 16).rotateX(-Math.PI / 2);
  const p = heap.attributes.position;
  for (let k = 0; k < p.count; k++) p.setY(k, heapAt(p.getX(k), p.getZ(k), hx, hz));
  heap.computeVertexNormals();
  const hm = ctx.mesh(heap, ctx.rockS, ctx.g);
  hm.position.set(x, yh, z);
  const count = Math.round(lx * lz * 9 / Math.max(0.6, 9 * o.size));
  const rocks = ctx.rocks(ctx.g, count, rockShape(o.size));
  const R = ctx.R, mtx = new THREE.Matrix4(), q = new THREE.Quaternion(), e = new THREE.Euler(), v = new THREE.Vector3(), s = new THREE.Vector3();
  for (let k = 0; k < count; k++) {
    const rx = (R() - 0.5) * (lx - 0.3), rz = (R() - 0.5) * (lz - 0.3), r = o.size * (0.7 + 0.8 * R());
    q.setFromEuler(e.set(R() * 6, R() * 6, 0));
    rocks.setMatrixAt(k, mtx.compose(v.set(x + rx, yh + heapAt(rx, rz, hx, hz) + 0.3 * r, z + rz), q, s.set(r, r, r)));
  }
  ctx.quad(ctx, [P(x - hx + 0.05, ys, z + hz - 0.05), P(x + hx - 0.05, ys, z + hz - 0.05),
    P(x + hx - 0.05, yh + 0.1, z + hz - 0.05), P(x - hx + 0.05, yh + 0.1, z + hz - 0.05)], ctx.gravelFace);
  // Legs beyond the corners, braced to the bin.
  for (const sx of [-1, 1]) {
    for (const sz of [-1, 1]) {
      const cx = x + sx * (hx + 0.2), cz = z + sz * (hz + lgz);
      column(b, M, cx, cz, yt - 0.2, 0.32);
      b.beam(P(cx, ys - 1.2, cz), P(x + sx * hx, ys, z + sz * hz), 0.12, M.grn);
      b.beam(P(cx, ys, cz), P(x + sx * hx, ys, z + sz * hz), 0.14, M.grn);
    }
  }
  if (o.tag) ctx.sign(ctx.g, o.tag, Math.min(0.5 * lx, 4.4), 0.62, PLAQUE_BLUE, x, yt - 0.5, z + hz + PLAQUE_OUT_M);
  return { ys, yh };
}
