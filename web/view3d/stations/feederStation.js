// The feeder station: the feeder under a receiving hopper, and behind it the
// dump deck with its ramp, on which a truck stands backed up to the wall.
// x: discharge end; y: deck height; s: feeder size factor.
import * as THREE from 'three';
import { halve } from '../particleSizes.js';
import { livery, PLAQUE_BLUE } from '../models/liveries.js';
import { placeInstance } from '../rocks.js';
import { funnel, rim, P } from './faces.js';
import { column } from './structure.js';

export const FEEDER_TILT_RAD = 0.07;
export const DECK_LENGTH_M = 4.9;
export const MIN_RAMP_M = 30;
const SLAT = new THREE.BoxGeometry(0.18, 0.07, 1.28);

export function feederStation(ctx, x, y, s, name, look, floor) {
  const { M } = ctx;
  const b = ctx.b;
  const lite = ctx.opt.vude;
  const apron = look === 'apron';
  const liv = livery('feeder', look);
  const body = M[liv.body], trim = M[liv.trim];
  const fc = x - 2.5 * s; // feeder centre

  // The feeder itself, tilted towards the discharge; a grizzly shakes.
  const tilt = ctx.grp(ctx.g, fc, y, 0);
  tilt.rotation.z = -FEEDER_TILT_RAD;
  tilt.scale.set(s, s, 1.02 * s);
  const shake = ctx.grp(tilt);
  const fb = new ctx.Batch();
  for (const sz of [-1, 1]) {
    fb.box(5, 1, 0.06, body, 0, 0.3, sz * 0.68);
    fb.box(5, 0.08, 0.12, trim, 0, 0.84, sz * 0.68);
    for (let k = 0; k < 9; k++) fb.box(0.06, 0.9, 0.08, body, -2.3 + k * 0.575, 0.3, sz * 0.73);
  }
  fb.box(0.08, 1, 1.36, body, -2.46, 0.3, 0);
  if (apron) {
    for (const sx of [-2.4, 2.4]) fb.cyl(0.22, 0.22, 1.5, M.dk, sx, -0.05, 0, 'z', 14);
    fb.box(4.8, 0.05, 1.3, M.dk, 0, -0.3, 0);
  } else {
    fb.box(3.1, 0.06, 1.3, trim, -0.95, -0.05, 0);
    for (let k = 0; k < 8; k++) fb.box(1.9, 0.08, 0.06, M.dk, 1.55, -0.05, -0.56 + k * 0.16);
    fb.box(1.2, 0.5, 1.0, body, -0.2, -0.45, 0);
    for (const sz of [-1, 1]) fb.cyl(0.3, 0.3, 0.08, trim, -0.2, -0.45, sz * 0.62, 'z', 16);
  }
  fb.build(shake);
  ctx.sign(shake, name, 1.9, 0.34, PLAQUE_BLUE, -0.4, 0.35, 0.8);
  if (apron) {
    const slats = new THREE.InstancedMesh(SLAT, M.dk, 24);
    slats.userData.sharedGeometry = true;
    slats.castShadow = true;
    slats.frustumCulled = false;
    shake.add(slats);
    ctx.up.push((t) => {
      for (let k = 0; k < 24; k++) {
        const u = ((t / 20 + k / 24) % 1 + 1) % 1;
        placeInstance(slats, k, -2.4 + 4.8 * u, 0.04, 0, 0, 0, 0, 1);
      }
      slats.instanceMatrix.needsUpdate = true;
    });
  } else {
    ctx.up.push((t) => shake.position.set(0.02 * Math.cos(26 * t), 0.015 * Math.sin(26 * t), 0));
  }

  // Rocks crossing the deck, thinning out towards the discharge.
  const nd = halve(240, lite);
  const rk = ctx.rocks(shake, nd, 0);
  const R = ctx.R;
  const c = new Float32Array(nd * 4);
  for (let k = 0; k < nd; k++) { c[4 * k] = R(); c[4 * k + 1] = R(); c[4 * k + 2] = (R() - 0.5) * 1.2; c[4 * k + 3] = R() * 6; }
  const deck = (t) => {
    for (let k = 0; k < nd; k++) {
      const i = 4 * k;
      const u = ((0.11 * t + c[i]) % 1 + 1) % 1;
      const r = c[i + 1];
      const h = 0.16 + r * 0.6 - 1.1 * Math.max(0, u - 0.6);
      placeInstance(rk, k, -2.45 + DECK_LENGTH_M * u, Math.max(0.05, h) - 0.05, c[i + 2], c[i + 3], c[i + 3] * 0.7, 0,
        0.21 * (0.6 + 0.7 * r));
    }
    rk.instanceMatrix.needsUpdate = true;
  };
  deck(20);
  ctx.up.push(deck);
  ctx.stream(ctx, { x, y: y + 0.1, z: 0 }, { x: 0.9, y: 0.1, z: 0 }, floor, halve(22, lite), 0.2 * s, 0.75 * s, 0);

  // Support: four columns on springs.
  for (const dx of [-1.97 * s, 0.76 * s]) {
    for (const sz of [-1, 1]) {
      const cx = fc + dx, cz = sz * 1.06 * s;
      const top = y - 0.5 * s - 0.35;
      column(b, M, cx, cz, top, 0.3);
      b.cyl(0.16, 0.16, 0.35, M.red, cx, top + 0.17, cz, 'y', 10);
    }
    b.beam(P(fc + dx, 0.4, -1.06 * s), P(fc + dx, y - 0.9 * s, 1.06 * s), 0.12, M.grn);
  }
  for (const sz of [-1, 1]) b.box(2.73 * s, 0.2, 0.2, M.grn, fc - 0.6 * s, y - 0.5 * s - 0.45, sz * 1.06 * s);

  // Receiving hopper over the feeder.
  const u = s / 1.32;
  const hc = fc - 1.5 * u;
  const yb = y + 0.95 * s, yt = yb + 2.9 * u;
  const top = [hc - 3.6 * u, hc + 3.1 * u, -3.6 * u, 3.6 * u];
  const bot = [hc - 1.6 * u, hc + 1.6 * u, -0.82 * u, 0.82 * u];
  funnel(ctx, top, yt, bot, yb, ctx.HW, ctx.HW);
  rim(b, top, yt, 0.22, M.grn);
  for (const [cx, cz] of [[top[0], top[2]], [top[0], top[3]], [top[1], top[2]], [top[1], top[3]]]) {
    b.beam(P(cx, yt, cz), P(cx + (hc - cx) * 0.4, yb + 0.4, cz * 0.5), 0.16, M.grn);
  }
  for (const sz of [-1, 1]) column(b, M, top[0] - 0.2, sz * 3.6 * u, yt, 0.34);
  const heap = ctx.mesh(new THREE.ConeGeometry(3.3 * u, 1.8 * u, 28, 1, true), ctx.rockS, ctx.g);
  heap.position.set(hc, yt - 0.9 * u + 0.15, 0);
  heap.castShadow = false;
  const nh = halve(230, lite);
  const hr = ctx.rocks(ctx.g, nh, 0);
  for (let k = 0; k < nh; k++) {
    const a = R() * Math.PI * 2, rel = Math.sqrt(R()) * 0.95;
    placeInstance(hr, k, hc + Math.cos(a) * rel * 3.1 * u, yt - 1.8 * u + 0.15 + 1.8 * u * (1 - rel) + 0.1,
      Math.sin(a) * rel * 3.1 * u, R() * 6, R() * 6, 0, 0.18 + 0.14 * R());
  }

  // Dump deck: retaining wall, concrete deck on a soil fill, ramp, wheel stop, truck.
  const wx = hc - 4.2 * u;
  const H = yb + 2.8 * u;
  b.box(1.2, H, 10, M.conc, wx, H / 2, 0);
  const d0 = wx - 0.6, d1 = d0 - 18;
  b.box(18, 0.3, 10, M.conc, (d0 + d1) / 2, H - 0.15, 0);
  // The fill under the deck spreads out with sloping flanks; the ramp runs
  // down from the deck's far end, at least 30 m long.
  const fh = H - 0.3;
  const flank = 0.8 * fh;
  const fill = new THREE.Shape([
    new THREE.Vector2(-4.8 - flank, 0), new THREE.Vector2(4.8 + flank, 0),
    new THREE.Vector2(4.8, fh), new THREE.Vector2(-4.8, fh),
  ]);
  const fillGeo = new THREE.ExtrudeGeometry(fill, { depth: 18, bevelEnabled: false });
  b.add(fillGeo, ctx.SOIL, new THREE.Matrix4().makeRotationY(-Math.PI / 2).setPosition(d0, 0, 0));
  fillGeo.dispose();
  const ramp = Math.max(MIN_RAMP_M, 5 * H);
  const wedge = new THREE.Shape([new THREE.Vector2(0, 0), new THREE.Vector2(ramp, 0), new THREE.Vector2(ramp, fh)]);
  const rampGeo = new THREE.ExtrudeGeometry(wedge, { depth: 9.6, bevelEnabled: false });
  b.add(rampGeo, ctx.SOIL, new THREE.Matrix4().makeTranslation(d1 - ramp, 0, -4.8));
  rampGeo.dispose();
  b.box(0.8, 0.9, 7.4, M.yel, d0 - 0.5, H + 0.45, 0);
  for (const sz of [-5, 5]) ctx.railing(b, d1, sz, d0, sz, H);
  ctx.truck(ctx, d0 - 7, H, 0);
  return { deckY: H, hopperTop: yt };
}
