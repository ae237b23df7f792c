// Sand washer unit: a trough tilted up towards +x with a pool of water at
// its low end, one or two spirals turning in it, and sand climbing the
// trough to drop off its top end.
import * as THREE from 'three';
import { part, both } from './parts.js';
import { animate, fract, placeInstance } from './particles.js';
import { PLAQUE_BLUE } from './liveries.js';
import { halve } from '../particleSizes.js';

const SLOPE = Math.atan(0.2);
const PITCH_M = 0.5, BLADES_PER_TURN = 14;

// A screw flight along x from x0 to x1 between radii r0 and r1: one blade
// (quad) per 1/14 turn, one turn every 0.5 m.
function helicoid(x0, x1, r0, r1) {
  const n = Math.max(1, Math.round((x1 - x0) / PITCH_M * BLADES_PER_TURN));
  const pos = new Float32Array(n * 18);
  const at = (k, r, out, o) => {
    const a = k * 2 * Math.PI / BLADES_PER_TURN;
    out[o] = x0 + k * PITCH_M / BLADES_PER_TURN; out[o + 1] = r * Math.cos(a); out[o + 2] = r * Math.sin(a);
  };
  const p = new Float32Array(12);
  for (let k = 0; k < n; k++) {
    at(k, r0, p, 0); at(k, r1, p, 3); at(k + 1, r1, p, 6); at(k + 1, r0, p, 9);
    pos.set([...p.subarray(0, 9), ...p.subarray(0, 3), ...p.subarray(6, 12)], k * 18);
  }
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(pos, 3));
  g.computeVertexNormals();
  return g;
}

export function washerM(ctx, x, y, z, l, twin, R, name) {
  const { M, R: rnd, lerp } = ctx;
  const t = twin ? 2 * R + 0.35 : R + 0.35;
  const wallH = 0.95 * R;
  const axisY = 0.55 * R;
  const zs = twin ? [-R / 2, R / 2] : [0];
  const c = Math.cos(SLOPE), s = Math.sin(SLOPE);

  // Legs stand on the ground under the tilted trough.
  const lb = new ctx.Batch();
  for (const f of [0.4, 0.55 * l, l - 0.4]) {
    const top = y + f * s - 0.05;
    for (const side of [-1, 1]) lb.box(0.16, top, 0.16, ctx.FRM, x + f * c, top / 2, z + side * (t / 2 - 0.1));
    lb.box(0.12, 0.12, t, ctx.FRM, x + f * c, top * 0.45, z);
  }
  lb.build(ctx.g);

  const tg = ctx.grp(ctx.g, x, y, z);
  tg.rotation.z = SLOPE;
  const b = new ctx.Batch();
  // U-shaped floor under every spiral, vertical sides, rails and ribs.
  for (const sz of zs) {
    const u = new THREE.CylinderGeometry(axisY + 0.08, axisY + 0.08, l, 24, 1, true, Math.PI, Math.PI);
    u.rotateZ(Math.PI / 2);
    u.translate(l / 2, axisY, sz);
    b.add(u, M.orgd);
    u.dispose();
  }
  if (twin) b.box(l, 0.12, 0.1, M.org2, l / 2, axisY + 0.02, 0);
  for (const side of [-1, 1]) {
    b.box(l, wallH + axisY + 0.1, 0.06, M.org, l / 2, (wallH + axisY) / 2 - 0.1, side * t / 2);
    b.box(l, 0.1, 0.14, M.org2, l / 2, axisY + wallH - 0.05, side * t / 2);
    for (let q = 0; q < 7; q++) b.box(0.08, wallH + axisY, 0.08, M.org2, 0.4 + (l - 0.8) * q / 6, (wallH + axisY) / 2 - 0.1, side * (t / 2 + 0.05));
    b.box(l, 0.08, 0.3, M.org2, l / 2, -0.12, side * (t / 2 - 0.12));
  }
  b.box(0.06, wallH + axisY, t, M.org, 0, (wallH + axisY) / 2 - 0.05, 0);
  // Drive housing at the high end, one motor per spiral.
  b.box(1.1, 0.5, t, M.org2, l + 0.2, axisY + wallH + 0.1, 0);
  for (const sz of zs) b.cyl(0.2, 0.2, 0.6, M.motor, l + 0.35, axisY + wallH + 0.6, sz, 'y', 16);
  const plaque = ctx.sign(tg, name, 1.7, 0.4, PLAQUE_BLUE, l * 0.5, axisY + wallH * 0.5, t / 2 + 0.05);
  b.build(tg);
  void plaque;

  // Water: a flat pool over the low end, level with the floor 0.55·l up.
  const water = new THREE.Mesh(new THREE.PlaneGeometry(0.55 * l, t - 0.1).rotateX(-Math.PI / 2), ctx.water);
  water.position.set(x + 0.55 * l * c / 2, y + 0.55 * l * s, z);
  water.receiveShadow = true;
  ctx.g.add(water);

  // Spirals: shaft and a screw flight of blades on a helix, turning against
  // each other.
  const spirals = [];
  const flight = helicoid(0.2, l - 0.2, 0.1 * R, 0.6 * R);
  zs.forEach((sz, q) => {
    const sp = part(ctx, tg, 0, axisY, sz);
    sp.b.cyl(0.07, 0.07, l, M.steel, l / 2, 0, 0, 'x', 12);
    // The two spirals are mirror images, so both lift the sand turning apart.
    sp.b.add(flight, both(ctx, M.dk), q % 2 ? new THREE.Matrix4().makeScale(1, 1, -1) : undefined);
    sp.done();
    spirals.push(sp.g);
  });
  flight.dispose();

  // Sand grains climbing the trough and dropping off its top end.
  const n = halve(260, ctx.opt.vude);
  const grain = new THREE.IcosahedronGeometry(1, 0);
  const sand = new THREE.InstancedMesh(grain, ctx.sand, n);
  sand.frustumCulled = false;
  sand.castShadow = true;
  tg.add(sand);
  const k = new Float32Array(n * 5);
  for (let q = 0; q < n; q++) {
    k[5 * q] = rnd(); k[5 * q + 1] = zs[q % zs.length] + (rnd() - 0.5) * 0.5 * R;
    k[5 * q + 2] = 0.05 + 0.04 * rnd(); k[5 * q + 3] = rnd(); k[5 * q + 4] = rnd() * 6;
  }
  animate(ctx, (time) => {
    for (let q = 0; q < spirals.length; q++) spirals[q].rotation.x = (q % 2 ? -1.8 : 1.8) * time;
    for (let q = 0; q < n; q++) {
      const i = 5 * q;
      const u = fract(0.12 * time + k[i]);
      let px, py;
      if (u < 0.85) {
        px = lerp(0.35 * l, l + 0.1, u / 0.85);
        py = 0.1 + 0.25 * R * k[i + 3] + 0.05 * Math.sin(9 * time + 6 * k[i + 4]);
      } else {
        const m = (u - 0.85) / 0.15;
        px = l + 0.1 + 0.9 * m;
        py = 0.1 - 1.6 * m * m;
      }
      const spin = k[i + 4] + 6 * u;
      placeInstance(sand, q, px, py, k[i + 1], spin, 0.5 * spin, 0.2 * spin, k[i + 2]);
    }
    sand.instanceMatrix.needsUpdate = true;
  });
  return tg;
}
