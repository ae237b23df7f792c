// Rock particles: the three lumpy rock shapes, instanced rock sets, and the
// falling and sliding streams built from them.
import * as THREE from 'three';
import { mulberry32 } from './random.js';

export const STONE_COLOURS = ['#a59d90', '#8f887d', '#b8afa1', '#9a9389', '#7f7a72'];
export const GRAVITY = 9.8;

// A polyhedron made lumpy: every distinct vertex position gets one factor
// f = lo + span·u and becomes (1.15·f·x, 0.85·f·y, f·z).
export function lumpy(g, seed, lo = 0.72, span = 0.5) {
  const R = mulberry32(seed);
  const p = g.attributes.position;
  const factor = new Map();
  for (let k = 0; k < p.count; k++) {
    const key = `${p.getX(k).toFixed(4)},${p.getY(k).toFixed(4)},${p.getZ(k).toFixed(4)}`;
    let f = factor.get(key);
    if (f === undefined) { f = lo + span * R(); factor.set(key, f); }
    p.setXYZ(k, 1.15 * f * p.getX(k), 0.85 * f * p.getY(k), f * p.getZ(k));
  }
  g.computeVertexNormals();
  return g;
}

// The three rock shapes: lumpy icosahedra, coarse to fine.
export function makeRockShapes() {
  return [[1, 5], [0, 6], [0, 7]].map(([detail, seed]) => lumpy(new THREE.IcosahedronGeometry(1, detail), seed));
}

// Flight time of a rock thrown up at vy falling `drop` metres.
export function streamFlightTime(vy, drop) {
  return (vy + Math.sqrt(vy * vy + 2 * GRAVITY * Math.max(0, drop))) / GRAVITY;
}

const STONES = STONE_COLOURS.map((c) => new THREE.Color(c));
const _m = new THREE.Matrix4();
const _q = new THREE.Quaternion();
const _e = new THREE.Euler();
const _p = new THREE.Vector3();
const _s = new THREE.Vector3();

// Writes instance k's matrix from position, Euler angles and uniform scale.
export function placeInstance(mesh, k, x, y, z, rx, ry, rz, s) {
  _q.setFromEuler(_e.set(rx, ry, rz));
  _m.compose(_p.set(x, y, z), _q, _s.set(s, s, s));
  mesh.setMatrixAt(k, _m);
}

// The kit's rock builders; `R` is the kit's shared generator.
export function makeRockKit(R, shapes, material) {
  function rocks(parent, count, shape = 1) {
    const mesh = new THREE.InstancedMesh(shapes[shape] ?? shapes[1], material, Math.max(0, count | 0));
    mesh.userData.sharedGeometry = true;
    mesh.userData.rock = { shape: shapes[shape] ? shape : 1, heap: false };
    mesh.castShadow = true;
    mesh.receiveShadow = true;
    mesh.frustumCulled = false;
    if (mesh.count > 0) {
      const col = new Float32Array(mesh.count * 3);
      for (let k = 0; k < mesh.count; k++) STONES[Math.floor(R() * 5)].toArray(col, 3 * k);
      mesh.instanceColor = new THREE.InstancedBufferAttribute(col, 3);
    }
    parent.add(mesh);
    return mesh;
  }

  // Rocks thrown from `o` with velocity `v`, landing on height `floor`, looping.
  function stream(ctx, o, v, floor, count, size, spread = 0.5, shape = 1) {
    const mesh = rocks(ctx.g, count, shape);
    const T = streamFlightTime(v.y, o.y - floor);
    const n = mesh.count;
    const c = new Float32Array(n * 5); // phase, dx, dz, scale, spin
    for (let k = 0; k < n; k++) {
      c[5 * k] = R();
      c[5 * k + 1] = (R() - 0.5) * spread;
      c[5 * k + 2] = (R() - 0.5) * spread;
      c[5 * k + 3] = size * (0.6 + 0.7 * R());
      c[5 * k + 4] = (R() - 0.5) * 12;
    }
    const ox = o.x, oy = o.y, oz = o.z, vx = v.x, vy = v.y, vz = v.z;
    const frame = (t) => {
      for (let k = 0; k < n; k++) {
        const i = 5 * k;
        const tau = (((t / T + c[i]) % 1) + 1) % 1 * T;
        const sp = c[i + 4] * tau;
        placeInstance(mesh, k, ox + vx * tau + c[i + 1], oy + vy * tau - 4.9 * tau * tau, oz + vz * tau + c[i + 2],
          sp, 0.7 * sp, 0.3 * sp, c[i + 3]);
      }
      mesh.instanceMatrix.needsUpdate = true;
    };
    frame(20);
    ctx.up.push(frame);
    return mesh;
  }

  // Rocks gliding along the polyline `pts` at `speed` m/s, looping. `width`
  // is a number or a pair widening from the first value to the second.
  function slide(ctx, pts, count, size, width, speed = 3, shape = 1, jitter = 0) {
    const mesh = rocks(ctx.g, count, shape);
    const segs = pts.length - 1;
    const cum = new Float32Array(pts.length);
    for (let k = 1; k < pts.length; k++) {
      cum[k] = cum[k - 1] + Math.hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y, pts[k].z - pts[k - 1].z);
    }
    const total = cum[segs] || 1;
    const [w0, w1] = Array.isArray(width) ? width : [width, width];
    const n = mesh.count;
    const c = new Float32Array(n * 6); // phase, lateral, x offset, lift, scale, spin
    for (let k = 0; k < n; k++) {
      c[6 * k] = R();
      c[6 * k + 1] = R() - 0.5;
      c[6 * k + 2] = (R() - 0.5) * jitter;
      c[6 * k + 3] = R() * 1.2 * size;
      c[6 * k + 4] = size * (0.6 + 0.7 * R());
      c[6 * k + 5] = (R() - 0.5) * 10;
    }
    const frame = (t) => {
      for (let k = 0; k < n; k++) {
        const i = 6 * k;
        const s = ((c[i] * total + speed * t) % total + total) % total;
        let j = 0;
        while (j < segs - 1 && cum[j + 1] < s) j++;
        const a = pts[j], b = pts[j + 1];
        const f = (s - cum[j]) / ((cum[j + 1] - cum[j]) || 1);
        const w = w0 + (w1 - w0) * (s / total);
        const sp = c[i + 5] * s;
        placeInstance(mesh, k,
          a.x + (b.x - a.x) * f + c[i + 2],
          a.y + (b.y - a.y) * f + c[i + 3],
          a.z + (b.z - a.z) * f + c[i + 1] * w,
          sp, 0.6 * sp, 0.4 * sp, c[i + 4]);
      }
      mesh.instanceMatrix.needsUpdate = true;
    };
    frame(20);
    ctx.up.push(frame);
    return mesh;
  }

  return { rocks, stream, slide };
}
