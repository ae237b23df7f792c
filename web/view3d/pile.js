// Stockpile cones: a roughened cone with a rounded tip and rocks strewn over it.
import * as THREE from 'three';
import { clamp } from './easing.js';

export const PILE_ROCKS = 3400;
export const LITE_PILE_ROCKS = 1200;
// Cone grid [around, rings]: fine enough for the surface's shortest ripple (about 3 m).
export const PILE_GRID = { full: [96, 32], lite: [64, 16] };

// Rocks on a pile of radius r: scaled by its area between 0.5 and 1.2 times.
export const pileRockCount = (r, lite) =>
  Math.round((lite ? LITE_PILE_ROCKS : PILE_ROCKS) * clamp(r * r / 100, 0.5, 1.2));

// Surface height of a pile cone at plan offset (x, z) from its centre.
export function pileSurface(x, z, r, h) {
  const d = Math.hypot(x, z);
  const q = 1 - d / r;
  if (q <= 0) return 0;
  let y = h * q + (Math.sin(0.8 * x + 0.5 * z) * Math.cos(0.7 * z - 0.4 * x) + 0.4 * Math.sin(1.7 * x + 1.3 * z)) * 0.16 * Math.min(1, q * 8);
  if (q > 0.85) y -= (q - 0.85) * h * 0.5;
  return Math.max(0, y);
}

function coneGeometry(r, h, radial, rings) {
  const pos = new Float32Array((rings + 1) * (radial + 1) * 3);
  let o = 0;
  for (let i = 0; i <= rings; i++) {
    const rr = r * (1 - i / rings);
    for (let j = 0; j <= radial; j++) {
      const a = (j / radial) * Math.PI * 2;
      const x = Math.cos(a) * rr, z = Math.sin(a) * rr;
      pos[o++] = x; pos[o++] = pileSurface(x, z, r, h); pos[o++] = z;
    }
  }
  const idx = [];
  for (let i = 0; i < rings; i++) {
    for (let j = 0; j < radial; j++) {
      const p = i * (radial + 1) + j, q = p + radial + 1;
      idx.push(p, q, p + 1, p + 1, q, q + 1);
    }
  }
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(pos, 3));
  g.setIndex(idx);
  g.computeVertexNormals();
  return g;
}

// pile(ctx, x, z, r, h, rock radius) → the cone mesh (rocks beside it in ctx.g).
export function pile(ctx, x, z, r, h, rr) {
  const lite = ctx.opt.vude;
  const [around, rings] = lite ? PILE_GRID.lite : PILE_GRID.full;
  const cone = new THREE.Mesh(coneGeometry(r, h, around, rings), ctx.pileMat);
  cone.position.set(x, 0, z);
  cone.castShadow = true;
  cone.receiveShadow = true;
  ctx.g.add(cone);
  const R = ctx.R;
  const n = pileRockCount(r, lite);
  const mesh = ctx.rocks(ctx.g, n, 2);
  mesh.userData.rock.heap = true;
  const m = new THREE.Matrix4(), q = new THREE.Quaternion(), e = new THREE.Euler(), v = new THREE.Vector3(), s = new THREE.Vector3();
  const base = Math.max(rr, 0.04);
  for (let k = 0; k < n; k++) {
    const a = R() * Math.PI * 2;
    const rel = Math.sqrt(R()) * 1.04;
    const px = Math.cos(a) * rel * r, pz = Math.sin(a) * rel * r;
    const y = Math.max(0, h * (1 - rel) * 0.97);
    const size = base * (1.1 + 1.5 * R());
    q.setFromEuler(e.set(R() * 6.28, R() * 6.28, 0));
    mesh.setMatrixAt(k, m.compose(v.set(x + px, y, z + pz), q, s.set(size, size, size)));
  }
  mesh.instanceMatrix.needsUpdate = true;
  return cone;
}
