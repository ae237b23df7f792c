// Vertical shaft impactor: the lathed chamber with its rock lining and a
// fading front wedge, the feed tube, the fast rotor flinging rock against
// the lining, the frame with its two upright motors under belt guards.
import * as THREE from 'three';
import { modelFrame, part, liveryMats, shell, sectionFace, boltRing, funnel, both, ownMat } from './parts.js';
import { particleSet, placeInstance, animate, fract } from './particles.js';
import { PLAQUE_RED } from './liveries.js';

const WEDGE = 0.98;
const WALL = [[1.42, 1.15], [1.42, 2.35]];
const FLANGE = [[1.42, 2.35], [1.52, 2.35], [1.52, 2.5], [1.25, 2.5]];
const TOP = [[1.25, 2.5], [1.3, 2.5], [1.3, 2.66], [1, 2.66]];
const LINER = [[1.36, 1.15], [1.36, 2.35]];
const FEED = [[1, 2.66], [1, 3.75], [1.08, 3.75], [1.08, 3.84], [0.94, 3.84], [0.94, 2.8], [0.45, 2.5], [0.36, 2.2]];
const LINING = [[0.95, 1.18], [1.15, 1.3], [1.2, 1.7], [1.34, 2.1]];
// Section outlines: the chamber wall with flange and cover, and the feed tube.
const WALL_CUT = [[1.36, 1.15], [1.42, 1.15], [1.42, 2.35], [1.52, 2.35], [1.52, 2.5], [1.3, 2.5], [1.3, 2.66],
  [1, 2.66], [1, 2.5], [1.36, 2.42]];
const FEED_CUT = [...FEED, [0.42, 2.2], [0.5, 2.46], [1, 2.66]].slice(0, -1);
const ROCKS = 330;

export function vsi(ctx, x, y, z, k, cut, name, orange) {
  const { M, lerp, R } = ctx;
  const L = liveryMats(ctx, 'vsi', orange ? 'orange' : undefined);
  const gBody = L.ghostOf(L.bodyName), gTrim = L.ghostOf(L.trimName);
  const body = both(ctx, L.body), trim = both(ctx, L.trim);
  const liner = ownMat(ctx, 'liner', () => ctx.mt('#55534f', 0.5, 0.5, 0.45, { side: THREE.DoubleSide }));
  const lining = ownMat(ctx, 'lining', () => ctx.mt('#6f6a62', 0, 1, 0.45, { flatShading: true, side: THREE.DoubleSide }));
  const { g, b, done } = modelFrame(ctx, x, y, z, k);

  shell(b, WALL, body, gBody, WEDGE);
  shell(b, FLANGE, trim, gTrim, WEDGE);
  shell(b, TOP, trim, gTrim, WEDGE);
  shell(b, FEED, body, gBody, WEDGE);
  shell(b, LINER, liner, null, WEDGE);
  shell(b, LINING, lining, null, WEDGE, 30);
  for (const a of [WEDGE, -WEDGE]) {
    sectionFace(b, WALL_CUT, ctx.CUT, a);
    sectionFace(b, FEED_CUT, ctx.CUT, a);
  }
  funnel(b, 1.2, 0.55, 1, ctx.HW, 0, 1.15, 0);
  boltRing(b, 22, 1.4, 2.54, M.dk, WEDGE, 2 * Math.PI - WEDGE);

  // Frame, legs with base plates and brackets, braces.
  for (const zz of [-1.15, 1.15]) b.box(5.9, 0.22, 0.2, M.blk, 0, 1.02, zz);
  for (const xx of [-2.9, 2.9]) b.box(0.2, 0.22, 2.4, M.blk, xx, 1.02, 0);
  for (const xx of [-1.45, 1.45]) {
    for (const zz of [-1.15, 1.15]) {
      b.box(0.28, 1.25, 0.28, M.blk, xx, 0.4, zz);
      b.box(0.5, 0.06, 0.5, M.blk, xx, 0.03, zz);
      b.box(0.36, 0.3, 0.36, L.trim, xx, 0.95, zz);
      b.beam({ x: xx, y: 0.2, z: zz }, { x: xx * 0.55, y: 0.95, z: zz * 0.75 }, 0.09, L.trim);
    }
  }
  // Motors at both ends on red bases under white belt guards, on decks with rails.
  for (const side of [-1, 1]) {
    const mx = side * 2.25;
    b.box(1.5, 0.06, 2.4, M.zinc, mx, 1.16, 0);
    b.box(0.9, 0.16, 0.9, L.trim, mx, 1.27, -0.2);
    b.cyl(0.42, 0.42, 1.15, M.motor, mx, 1.35 + 0.575, -0.2, 'y', 24);
    b.box(1.2, 0.75, 1.9, M.white, mx, 2.875, 0.1);
    ctx.railing(b, mx - 0.75 * side, 1.19, mx + 0.75 * side, 1.19, 1.19);
    ctx.railing(b, mx + 0.75 * side, -1.19, mx + 0.75 * side, 1.19, 1.19);
  }

  const plaque = ctx.sign(g, name, 1.3, 0.32, PLAQUE_RED, 0, 1.85, 1.44);
  if (cut) ctx.cut.push([cut, [...L.fade, plaque.material]]);
  done();

  // Rotor: two wear discs, three vanes and tips, the shaft below.
  const ro = part(ctx, g, 0, 1.75, 0);
  for (const dy of [-0.2, 0.2]) ro.b.cyl(0.55, 0.55, 0.07, M.man, 0, dy, 0, 'y', 32);
  for (let q = 0; q < 3; q++) {
    const a = q * 2 * Math.PI / 3;
    ro.b.box(0.36, 0.34, 0.06, L.trim, 0.3 * Math.sin(a), 0, 0.3 * Math.cos(a), 0, a + Math.PI / 2, 0);
    ro.b.box(0.08, 0.34, 0.12, M.steel, 0.53 * Math.sin(a), 0, 0.53 * Math.cos(a), 0, a, 0);
  }
  ro.b.cyl(0.14, 0.14, 1, M.steel, 0, -0.7, 0, 'y', 14);
  ro.done();

  const P = particleSet(ctx, g, ROCKS, 1, 4, (_, c, i) => {
    c[i] = R(); c[i + 1] = R() * 2 * Math.PI; c[i + 2] = R(); c[i + 3] = R() * 6;
  });
  const rg = ro.g;
  animate(ctx, (t) => {
    rg.rotation.y = -9 * t;
    const c = P.c;
    for (let n = 0; n < P.n; n++) {
      const i = 4 * n, r = c[i + 2];
      const u = fract(0.6 * t + c[i]);
      let rad, h, a = c[i + 1], s = 0.05;
      if (u < 0.3) {
        const m = u / 0.3;
        rad = lerp(0.75 * Math.sqrt(r), 0.25 * r, m); h = lerp(3.6, 1.85, m * m);
      } else if (u < 0.5) {
        const m = (u - 0.3) / 0.2;
        rad = lerp(0.3, 1.22, m); h = 1.75 + 0.25 * (r - 0.5); a -= m;
      } else {
        const m = (u - 0.5) / 0.5;
        rad = lerp(1.22, 0.35 * r, m); h = lerp(1.75, -0.2, m * m); a -= 1; s = 0.035;
      }
      const sp = c[i + 3] + 6 * u;
      placeInstance(P.mesh, n, Math.sin(a) * rad, h, Math.cos(a) * rad, sp, 0.7 * sp, 0.3 * sp, s * (0.7 + 0.6 * r));
    }
    P.mesh.instanceMatrix.needsUpdate = true;
  });
  return g;
}
