// High-pressure grinding rolls: two studded rolls turning against each other
// in a yellow frame with bearing blocks and hydraulic cylinders, a drive per
// roll towards the back, the feed hopper on top, and rock drawn into the nip.
import * as THREE from 'three';
import { modelFrame, part, liveryMats, funnel, ownMat } from './parts.js';
import { particleSet, placeInstance, animate, fract } from './particles.js';
import { PLAQUE_RED } from './liveries.js';

const ROLL_X = 0.43, ROLL_Y = 1.22, ROLL_R = 0.41;
const ROCKS = 190;

export function hpgr(ctx, x, z, y, k, name, cut) {
  const { M, lerp, clamp, R } = ctx;
  const L = liveryMats(ctx, 'hpgr');
  const gYel = L.ghostOf('yel'), gRed = L.ghostOf('red');
  const { g, b, done } = modelFrame(ctx, x, y, z, k);
  const hopperMat = ownMat(ctx, 'hpgrHopper', () => ctx.mt('#e3a00c', 0.15, 0.5, 0.45, { side: THREE.DoubleSide }));

  // Base frame.
  for (const zz of [-1, 1]) b.box(5.4, 0.24, 0.22, M.red, 0, 0.12, zz);
  for (const xx of [-2.5, -0.9, 0.9, 2.5]) b.box(0.2, 0.22, 2, M.red, xx, 0.12, 0);
  // Side frames: the back one closed, the front one fading.
  for (const [zz, mat] of [[-0.75, M.yel], [0.75, gYel]]) {
    for (const hy of [0.5, 1.95]) b.box(4.3, 0.24, 0.2, mat, 0, hy, zz);
    for (const xx of [-2.05, 0, 2.05]) b.box(0.24, 1.69, 0.2, mat, xx, 1.225, zz);
    if (mat === M.yel) b.box(4.3, 1.45, 0.08, mat, 0, 1.225, zz - 0.06);
  }
  for (const xx of [-2.1, 2.1]) b.box(0.3, 1.5, 1.4, M.yel, xx, 1.0, 0);
  // Bearing blocks with round caps, the front ones fading.
  for (const [zz, mat, cap] of [[-0.86, M.yel, M.red], [0.86, gYel, gRed]]) {
    for (const xx of [-0.9, 0.9]) {
      b.box(0.84, 1, 0.22, mat, xx, ROLL_Y, zz);
      b.cyl(0.36, 0.36, 0.08, cap, xx, ROLL_Y, zz + Math.sign(zz) * 0.15, 'z', 24);
    }
  }
  // Hydraulic cylinders pressing the floating roll, accumulators beside them.
  for (const zz of [-0.4, 0.4]) {
    b.cyl(0.14, 0.14, 0.7, M.yel, 1.65, ROLL_Y, zz, 'x', 16);
    b.cyl(0.06, 0.06, 0.5, M.steel, 1.2, ROLL_Y, zz, 'x', 10);
  }
  for (const xx of [2.35, 2.65]) {
    b.cyl(0.12, 0.12, 0.6, M.steel, xx, 2.05, -0.3, 'y', 14);
    const cap = new THREE.SphereGeometry(0.12, 14, 8);
    b.add(cap, M.steel, new THREE.Matrix4().makeTranslation(xx, 2.35, -0.3));
    cap.dispose();
  }
  // Feed hopper: block, funnel, straight section, rim.
  b.box(0.8, 0.3, 0.95, M.yel, 0, 2.25, 0);
  funnel(b, 1.25, 0.45, 0.75, hopperMat, 0, 2.4 + 0.75, 0);
  funnel(b, 1.25, 1.25, 0.65, hopperMat, 0, 3.8, 0);
  const e = 1.25 / Math.SQRT2 + 0.04;
  for (const sg of [-1, 1]) {
    b.box(2 * e + 0.08, 0.1, 0.08, M.yel, 0, 3.78, sg * e);
    b.box(0.08, 0.1, 2 * e + 0.08, M.yel, sg * e, 3.78, 0);
  }
  // Drives towards −z, one per roll: cardan shaft, coupling, gearbox, motor.
  for (const side of [-1, 1]) {
    const dx = side * 0.86;
    b.beam({ x: side * ROLL_X, y: ROLL_Y, z: -0.8 }, { x: dx, y: ROLL_Y, z: -1.1 }, 0.1, M.steel);
    b.cyl(0.2, 0.2, 0.2, M.red, dx, ROLL_Y, -1.2, 'z', 18);
    b.cyl(0.42, 0.42, 0.7, M.hop, dx, ROLL_Y, -1.8, 'z', 22);
    b.box(0.7, 0.5, 0.5, M.hop, dx, ROLL_Y - 0.4, -1.8);
    b.cyl(0.38, 0.38, 1.15, M.motor, dx, ROLL_Y, -2.75, 'z', 22);
    b.box(0.8, ROLL_Y - 0.3, 2.2, M.red, dx, (ROLL_Y - 0.3) / 2, -2.3);
  }
  const plaque = ctx.sign(g, name, 1.1, 0.28, PLAQUE_RED, 0, 1.95, 0.86);
  if (cut) ctx.cut.push([cut, [...L.fade, plaque.material]]);
  done();

  // The two studded rolls.
  const rolls = [];
  for (const side of [-1, 1]) {
    const ro = part(ctx, g, side * ROLL_X, ROLL_Y, 0);
    ro.b.cyl(ROLL_R, ROLL_R, 1.15, M.steel, 0, 0, 0, 'z', 36);
    ro.b.cyl(0.15, 0.15, 1.6, M.dk, 0, 0, 0, 'z', 14);
    for (let i = 0; i < 26; i++) {
      const a = i * 2 * Math.PI / 26 + (side > 0 ? 0.12 : 0);
      for (let j = 0; j < 7; j++) {
        ro.b.box(0.035, 0.035, 0.035, M.dk, ROLL_R * Math.cos(a), ROLL_R * Math.sin(a), -0.49 + j * 0.163, 0, 0, a);
      }
    }
    for (let q = 0; q < 5; q++) {
      const a = q * 2 * Math.PI / 5;
      for (const ez of [-0.585, 0.585]) ro.b.cyl(0.03, 0.03, 0.04, M.steel, 0.27 * Math.cos(a), 0.27 * Math.sin(a), ez, 'z', 6);
    }
    ro.done();
    rolls.push(ro.g);
  }

  const P = particleSet(ctx, g, ROCKS, 1, 5, (_, c, i) => {
    c[i] = R(); c[i + 1] = R() - 0.5; c[i + 2] = (R() - 0.5) * 1.05; c[i + 3] = R(); c[i + 4] = R() * 6;
  });
  animate(ctx, (t) => {
    rolls[0].rotation.z = -2.4 * t;
    rolls[1].rotation.z = 2.4 * t;
    const c = P.c;
    for (let n = 0; n < P.n; n++) {
      const i = 5 * n, r = c[i + 3];
      const u = fract(0.55 * t + c[i]);
      let h, w, s;
      if (u < 0.6) {
        h = lerp(3.5, 1.28, u / 0.6); s = 0.06;
        if (h > 2.4) w = 0.62 * clamp((h - 1.9) / 1.2, 0.3, 1);
        else {
          const d = Math.min(0.4, h - ROLL_Y);
          w = Math.max(0.02, 0.86 - 2 * Math.sqrt(Math.max(0, ROLL_R * ROLL_R - d * d))) * 0.5 + (h > 1.62 ? 0.12 : 0);
        }
      } else {
        const m = (u - 0.6) / 0.4;
        h = lerp(1.28, -1, m * m); w = 0.05 + 0.2 * m; s = 0.03;
      }
      const sp = c[i + 4] + 5 * u;
      placeInstance(P.mesh, n, 2 * c[i + 1] * w, h, c[i + 2] * (h > 2 ? 1 : 0.95), sp, 0.7 * sp, 0.3 * sp, s * (0.7 + 0.6 * r));
    }
    P.mesh.instanceMatrix.needsUpdate = true;
  });
  return g;
}
