// Cone crusher: a lathed shell whose front wedge fades to show the section,
// the gyrating mantle inside its concave, the countershaft drive, and by
// look the ring of springs with a flywheel ("spring") or the ring of
// hydraulic cylinders ("multi" white, "multio" black).
import * as THREE from 'three';
import {
  modelFrame, part, liveryMats, lathe, shell, sectionFace, boltRing, beltStrands, disc, both, instanced, springGeo,
} from './parts.js';
import { particleSet, placeInstance, animate, fract } from './particles.js';
import { PLAQUE_RED } from './liveries.js';

const WEDGE = 0.95; // half the front wedge [rad]
const FRAME = [[0.78, 0], [0.86, 0.02], [0.9, 0.35], [1.02, 0.5], [1.06, 0.95]];
const FLANGE = [[1.06, 0.95], [1.24, 0.95], [1.24, 1.1], [1.1, 1.1]];
const BOWL = [[1.08, 1.1], [1.12, 1.25], [1.3, 1.95]];
const RING = [[1.3, 1.95], [1.45, 1.95], [1.45, 2.14], [1.2, 2.14]];
const HOPPER = [[1.2, 2.14], [1.2, 3.1], [1.27, 3.1], [1.27, 3.18], [1.14, 3.18], [1.14, 2.2]];
const LINER = [[1.04, 1.1], [0.82, 1.75], [0.74, 2.15], [1, 2.2]];
const INNER = [[0.8, 0.2], [0.86, 0.5], [0.98, 0.95], [1.04, 1.1]];
const MANTLE = [[0, 0.95], [0.9, 0.95], [0.93, 1.08], [0.42, 1.95], [0.3, 2.05], [0, 2.05]];
// The whole wall as one closed outline: outside up, inside down.
const WALL = [...FRAME, ...FLANGE.slice(1), ...BOWL, ...RING.slice(1), ...HOPPER.slice(1),
  ...[...LINER].reverse(), ...[...INNER].reverse().slice(1)];
const ROCKS = 170;

// Angles spread over the uncut back arc.
const backArc = (k, n) => WEDGE + (2 * Math.PI - 2 * WEDGE) * (k + 0.5) / n;

export function cone(ctx, x, y, k, name, z = 0, cut, look) {
  const { M, lerp, sm, R } = ctx;
  const L = liveryMats(ctx, 'cone', look);
  const gBody = L.ghostOf(L.bodyName), gTrim = L.ghostOf(L.trimName);
  const body = both(ctx, L.body), trim = both(ctx, L.trim);
  const { g, b, done } = modelFrame(ctx, x, y, z, k);
  const wheels = [];

  shell(b, FRAME, body, gBody, WEDGE);
  shell(b, FLANGE, trim, gTrim, WEDGE);
  shell(b, BOWL, body, gBody, WEDGE);
  shell(b, RING, trim, gTrim, WEDGE);
  shell(b, HOPPER, body, gBody, WEDGE);
  shell(b, LINER, both(ctx, M.man), null, WEDGE);
  shell(b, INNER, both(ctx, M.dk), null, WEDGE);
  for (const a of [WEDGE, -WEDGE]) sectionFace(b, WALL, ctx.CUT, a);

  // Bolts on the back arc, legs, base frame, spider with its cap.
  const a0 = WEDGE, a1 = 2 * Math.PI - WEDGE;
  boltRing(b, 24, 1.34, 2.18, M.dk, a0, a1);
  boltRing(b, 24, 1.18, 1.13, M.dk, a0, a1);
  for (let q = 0; q < 4; q++) {
    const a = Math.PI / 4 + q * Math.PI / 2, s = Math.sin(a), c = Math.cos(a);
    b.beam({ x: 0.85 * s, y: 0.5, z: 0.85 * c }, { x: 1.3 * s, y: -0.35, z: 1.3 * c }, 0.18, M.blk);
  }
  for (const [w, d, px, pz] of [[2.3, 0.2, 0, 1], [2.3, 0.2, 0, -1], [0.2, 2, 1.15, 0], [0.2, 2, -1.15, 0]]) {
    b.box(w, 0.2, d, M.blk, px, -0.35, pz);
  }
  b.box(2.2, 0.16, 0.22, L.body, 0, 2.22, 0);
  const cap = new THREE.SphereGeometry(0.26, 20, 10, 0, 2 * Math.PI, 0, Math.PI / 2);
  b.add(cap, L.body, new THREE.Matrix4().makeTranslation(0, 2.3, 0));
  cap.dispose();

  // Drive towards −z: countershaft housing, pulley, motor with its pulley, belts.
  b.cyl(0.26, 0.26, 0.9, L.body, 0, 0.45, -1.25, 'z', 20);
  b.cyl(0.46, 0.46, 0.22, M.blk, 0, 0.45, -1.7, 'z', 28);
  b.cyl(0.34, 0.34, 1.1, M.motor, 1.5, 0.15, -1.75 + 0.75, 'z', 20);
  b.cyl(0.2, 0.2, 0.22, M.blk, 1.5, 0.15, -1.7, 'z', 18);
  b.box(0.9, 0.14, 1.5, M.blk, 1.5, -0.26, -1.2);
  beltStrands(b, [0, 0.45, 0.46], [1.5, 0.15, 0.2], -1.7, 0.18, M.rub);

  if (look === 'spring') {
    const geo = springGeo(0.075, 0.5);
    instanced(ctx, g, 'spring', geo, M.blk, 20, (q, D) => {
      const a = backArc(q, 20);
      D.position.set(1.44 * Math.sin(a), 1.25, 1.44 * Math.cos(a));
    }, true);
    const fw = part(ctx, g, 0, 0.45, -1.9);
    fw.g.name = 'flywheel';
    disc(fw.b, 0.62, 0.14, M.red, 0, { holes: 5, hr: 0.11, hR: 0.38 });
    disc(fw.b, 0.62, 0.2, M.red, 0, { inner: 0.54 });
    fw.b.cyl(0.14, 0.14, 0.26, M.steel, 0, 0, 0, 'z', 16);
    fw.done();
    wheels.push(fw.g);
  } else if (look === 'multi' || look === 'multio') {
    const colour = look === 'multio' ? M.blk : M.white;
    instanced(ctx, g, 'cylinder', new THREE.CylinderGeometry(0.085, 0.085, 1, 14), colour, 8, (q, D) => {
      const a = backArc(q, 8);
      D.position.set(1.46 * Math.sin(a), 1.35, 1.46 * Math.cos(a));
    });
    instanced(ctx, g, 'rod', new THREE.CylinderGeometry(0.04, 0.04, 0.4, 8), M.steel, 8, (q, D) => {
      const a = backArc(q, 8);
      D.position.set(1.46 * Math.sin(a), 2, 1.46 * Math.cos(a));
    });
  }

  const plaque = ctx.sign(g, name, 1.05, 0.26, PLAQUE_RED, 0, 2.66, 1.215);
  if (cut) ctx.cut.push([cut, [...L.fade, plaque.material]]);
  done();

  // Mantle: gyrates on its eccentric and creeps round against the feed.
  const mt = part(ctx, g);
  const mg = lathe(MANTLE, 36);
  mt.b.add(mg, M.man);
  mg.dispose();
  mt.b.cyl(0.17, 0.17, 0.35, M.steel, 0, 2.2, 0, 'y', 16);
  mt.b.cyl(0.34, 0.44, 0.9, M.brass, 0, 0.55, 0, 'y', 24);
  for (let q = 0; q < 6; q++) {
    const a = q * Math.PI / 3;
    mt.b.box(0.06, 0.8, 0.5, M.dk, 0.55 * Math.sin(a), 0.55, 0.55 * Math.cos(a), 0, a, 0);
  }
  mt.done();

  // Rocks: fed in from the hopper, squeezed down the gap, dropped below.
  const P = particleSet(ctx, g, ROCKS, 1, 4, (_, c, i) => {
    c[i] = R(); c[i + 1] = R() * 2 * Math.PI; c[i + 2] = R(); c[i + 3] = R() * 6;
  });
  const mg2 = mt.g;
  animate(ctx, (t) => {
    const phi = 13 * t;
    mg2.position.set(0.035 * Math.cos(phi), 0, 0.035 * Math.sin(phi));
    mg2.rotation.y = -0.5 * t;
    for (let q = 0; q < wheels.length; q++) wheels[q].rotation.z = -7 * t;
    const c = P.c;
    for (let n = 0; n < P.n; n++) {
      const i = 4 * n, r = c[i + 2];
      const u = fract(0.5 * t + c[i]);
      let rad, h, s;
      if (u < 0.3) {
        const m = u / 0.3;
        rad = lerp(0.35 + 0.45 * r, 0.45 + 0.25 * r, m); h = lerp(3.2, 2.1, m * m); s = 0.13;
      } else if (u < 0.75) {
        const m = (u - 0.3) / 0.45;
        rad = lerp(0.6, 0.99, m); h = lerp(2.1, 1.02, m); s = lerp(0.12, 0.045, sm(m));
      } else {
        const m = (u - 0.75) / 0.25;
        rad = lerp(0.95, 0.6 * r + 0.1, m); h = lerp(1.02, -0.4, m * m); s = 0.045;
      }
      const a = c[i + 1], sp = c[i + 3] + 4 * u;
      placeInstance(P.mesh, n, Math.sin(a) * rad, h, Math.cos(a) * rad, sp, 0.7 * sp, 0.3 * sp, s * (0.7 + 0.6 * r));
    }
    P.mesh.instanceMatrix.needsUpdate = true;
  });
  return g;
}
