// Shape helpers of the machine models: lathed shells with a fading front
// wedge and their section faces, extruded outlines, four-sided funnels, coil
// springs, bolt rings, and the model frame every builder starts from.
import * as THREE from 'three';
import { PALETTE } from '../palette.js';
import { livery } from './liveries.js';

const TAU = Math.PI * 2;

// The model's group at (x, y, z) scaled by k, with its own batch for the
// static parts; `done()` merges the batch into the group.
export function modelFrame(ctx, x, y, z, k = 1) {
  const g = ctx.grp(ctx.g, x, y, z);
  g.scale.setScalar(k);
  const b = new ctx.Batch();
  return { g, b, done: () => b.build(g) };
}

// A moving part: a group in `parent` at (x, y, z) with its own batch.
export function part(ctx, parent, x = 0, y = 0, z = 0) {
  const g = ctx.grp(parent, x, y, z);
  const b = new ctx.Batch();
  return { g, b, done: () => b.build(g) };
}

// The palette materials of a livery and fading copies of them for the front
// shell; `fade` collects every fading material for the cut entry.
export function liveryMats(ctx, kind, look) {
  const { body, trim } = livery(kind, look);
  const fade = [];
  const ghostOf = (name) => {
    const [c, m, r, e] = PALETTE[name];
    const mat = twoSidedGhost(ctx.ghost(c, m, r, e));
    fade.push(mat);
    return mat;
  };
  return { body: ctx.M[body], trim: ctx.M[trim], bodyName: body, trimName: trim, ghostOf, fade };
}

// Surface of revolution of profile points [r, h] over angles a0 … a1 (angle 0
// faces +z, as the rock paths measure it).
export function lathe(profile, segs, a0 = 0, a1 = TAU) {
  const pts = profile.map(([r, h]) => new THREE.Vector2(Math.max(r, 1e-4), h));
  return new THREE.LatheGeometry(pts, segs, a0, a1 - a0);
}

// A shell drawn over the back arc in `mat` and over the front wedge of
// ±half rad in `front` (which fades), added to the batch.
export function shell(b, profile, mat, front, half, backSegs = 44, frontSegs = 20) {
  const back = lathe(profile, backSegs, half, TAU - half);
  b.add(back, mat);
  back.dispose();
  if (front) {
    const f = lathe(profile, frontSegs, -half, half);
    b.add(f, front);
    f.dispose();
  }
}

// A flat face of the closed outline [r, h] in the half-plane at angle a.
export function sectionFace(b, outline, mat, a) {
  const s = new THREE.Shape(outline.map(([r, h]) => new THREE.Vector2(r, h)));
  const geo = new THREE.ShapeGeometry(s);
  geo.rotateY(a - Math.PI / 2);
  b.add(geo, mat);
  geo.dispose();
}

// An outline [x, y] extruded `depth` along +z from z0.
export function extruded(b, outline, depth, mat, z0 = 0, holes = []) {
  const s = new THREE.Shape(outline.map(([x, y]) => new THREE.Vector2(x, y)));
  for (const h of holes) s.holes.push(h);
  const geo = new THREE.ExtrudeGeometry(s, { depth, bevelEnabled: false, curveSegments: 20 });
  geo.translate(0, 0, z0);
  b.add(geo, mat);
  geo.dispose();
}

// A disc (or ring) of radius r, `width` thick along z, centred on z = zc,
// with round holes of radius hr on radius hR.
export function disc(b, r, width, mat, zc = 0, { inner = 0, holes = 0, hr = 0, hR = 0, x = 0, y = 0 } = {}) {
  const s = new THREE.Shape();
  s.absarc(0, 0, r, 0, TAU, false);
  if (inner > 0) {
    const p = new THREE.Path();
    p.absarc(0, 0, inner, 0, TAU, true);
    s.holes.push(p);
  }
  for (let k = 0; k < holes; k++) {
    const a = TAU * k / holes;
    const p = new THREE.Path();
    p.absarc(hR * Math.cos(a), hR * Math.sin(a), hr, 0, TAU, true);
    s.holes.push(p);
  }
  const geo = new THREE.ExtrudeGeometry(s, { depth: width, bevelEnabled: false, curveSegments: 28 });
  geo.translate(x, y, zc - width / 2);
  b.add(geo, mat);
  geo.dispose();
}

// A four-sided cone from radius r0 at the top to r1 at the bottom (corner
// radius, as a four-segment cylinder), h high, its top at y; sides face ±x, ±z.
export function funnel(b, r0, r1, h, mat, x, y, z, open = true) {
  const geo = new THREE.CylinderGeometry(r0, r1, h, 4, 1, open);
  geo.rotateY(Math.PI / 4);
  geo.translate(x, y - h / 2, z);
  b.add(geo, mat);
  geo.dispose();
}

// A coil spring of radius r and length len standing on its foot at (x, y, z).
const springCache = new Map();
function springGeometry(r, len) {
  const key = `${r},${len}`;
  let g = springCache.get(key);
  if (!g) {
    const turns = 6;
    const curve = new THREE.Curve();
    curve.getPoint = (t, out = new THREE.Vector3()) => {
      const a = TAU * turns * t;
      return out.set(r * Math.cos(a), len * t, r * Math.sin(a));
    };
    g = new THREE.TubeGeometry(curve, turns * 12, r * 0.22, 5, false).toNonIndexed();
    springCache.set(key, g);
  }
  return g;
}
export function spring(b, r, len, mat, x, y, z) {
  b.add(springGeometry(r, len), mat, new THREE.Matrix4().makeTranslation(x, y, z));
}

// n bolt heads on a circle of radius R at height y, over the angles a0 … a1.
export function boltRing(b, n, R, y, mat, a0 = 0, a1 = TAU, size = 0.045) {
  const full = Math.abs(a1 - a0 - TAU) < 1e-9;
  for (let k = 0; k < n; k++) {
    const a = a0 + (a1 - a0) * (full ? k / n : (k + 0.5) / n);
    b.cyl(size, size, size * 1.1, mat, R * Math.sin(a), y, R * Math.cos(a), 'y', 6);
  }
}

// A rubber belt strand between two pulleys (circles in the xy plane at z):
// the two outer tangents, as thin boxes.
export function beltStrands(b, [x0, y0, r0], [x1, y1, r1], z, width, mat) {
  const dx = x1 - x0, dy = y1 - y0, d = Math.hypot(dx, dy);
  const base = Math.atan2(dy, dx), off = Math.acos(Math.max(-1, Math.min(1, (r0 - r1) / d)));
  for (const sgn of [1, -1]) {
    const a = base + sgn * off;
    const p = { x: x0 + r0 * Math.cos(a), y: y0 + r0 * Math.sin(a), z };
    const q = { x: x1 + r1 * Math.cos(a), y: y1 + r1 * Math.sin(a), z };
    b.beam(p, q, 0.04, mat, width);
  }
}

// A box whose long axis runs from (x0, y0) to (x1, y1) in the xy plane, its
// thickness t across and depth d along z, centred on z.
export function slab(b, x0, y0, x1, y1, t, d, mat, z = 0) {
  const len = Math.hypot(x1 - x0, y1 - y0);
  b.box(len, t, d, mat, (x0 + x1) / 2, (y0 + y1) / 2, z, 0, 0, Math.atan2(y1 - y0, x1 - x0));
}

// A palette material drawn from both sides (for lathed shells whose inside
// shows when the front opens): one kept copy per palette entry and kit.
const twoSided = new WeakMap();
export function both(ctx, mat) {
  if (mat.side === THREE.DoubleSide) return mat;
  let m = twoSided.get(mat);
  if (!m) {
    m = mat.clone();
    m.side = THREE.DoubleSide;
    m.userData.keep = true;
    twoSided.set(mat, m);
  }
  return m;
}

// A fading shell seen from both sides in one pass: its inside shows once
// it has opened, and one pass keeps the draw count of a plant down.
function twoSidedGhost(m) {
  m.side = THREE.DoubleSide;
  m.forceSinglePass = true;
  return m;
}

// Identical static parts as one instanced mesh named `name` (so the scene
// can be read by what it shows): `place(k, D)` sets D's transform for part k.
export function instanced(ctx, parent, name, geometry, mat, n, place, shared = false) {
  const m = new THREE.InstancedMesh(geometry, mat, n);
  m.name = name;
  m.castShadow = true;
  m.receiveShadow = true;
  if (shared) m.userData.sharedGeometry = true;
  const D = new THREE.Object3D();
  for (let k = 0; k < n; k++) {
    D.position.set(0, 0, 0); D.rotation.set(0, 0, 0); D.scale.set(1, 1, 1);
    place(k, D);
    D.updateMatrix();
    m.setMatrixAt(k, D.matrix);
  }
  m.instanceMatrix.needsUpdate = true;
  m.computeBoundingSphere();
  parent.add(m);
  return m;
}

export function springGeo(r, len) { return springGeometry(r, len); }

// A material of the models' own (liner, lining, glass, water …) made once per
// kit and kept through rebuilds.
const ownMats = new WeakMap();
export function ownMat(ctx, key, make) {
  let table = ownMats.get(ctx.M);
  if (!table) { table = new Map(); ownMats.set(ctx.M, table); }
  let m = table.get(key);
  if (!m) { m = make(); m.userData.keep = true; table.set(key, m); }
  return m;
}
