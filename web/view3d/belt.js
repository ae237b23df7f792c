// One trussed conveyor from tail to head: truss, idlers, belt and material
// bed, pulleys, drive, walkway, trestles, moving rocks and its plaque. Static
// parts go into the context's batch (the plant's, so the whole conveyor
// system is one mesh per material); pulleys are collected in `ctx.pulleys`
// and drawn as one instanced set by the plant.
import * as THREE from 'three';
import { BELT_SPEED_MS, beltRockCount, trestleFractions, walkSides, beltPlaque } from './beltFacts.js';

export const PULLEY_RADIUS_M = 0.27;
const TEX_SPAN_M = BELT_SPEED_MS / 0.8; // one texture repeat per 2 m: scrolls with the belt

const _x = new THREE.Vector3();
const _y = new THREE.Vector3();
const _z = new THREE.Vector3();
const UP = new THREE.Vector3(0, 1, 0);

// Extrudes a cross-section (points [z, y] across the belt) along x from 0 to L.
function trough(section, L) {
  const n = section.length;
  const pos = [];
  const uv = [];
  for (let k = 0; k < n - 1; k++) {
    const [z0, y0] = section[k];
    const [z1, y1] = section[k + 1];
    const v0 = k / (n - 1), v1 = (k + 1) / (n - 1);
    const u1 = L / TEX_SPAN_M;
    pos.push(0, y0, z0, L, y0, z0, L, y1, z1, 0, y0, z0, L, y1, z1, 0, y1, z1);
    uv.push(0, v0, u1, v0, u1, v1, 0, v0, u1, v1, 0, v1);
  }
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.Float32BufferAttribute(pos, 3));
  g.setAttribute('uv', new THREE.Float32BufferAttribute(uv, 2));
  g.computeVertexNormals();
  return g;
}

// belt(ctx, label, tail, head, width [m], frame material, rock radius,
//      rocks per metre, load factor, { sg, sc, l0, l1, legs, walk, tag, nosign })
export function belt(ctx, label, a, b, w, frame, rr, perM, G = 1, o = {}) {
  const { M, THREE: T } = ctx;
  const dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const L = Math.hypot(dx, dy, dz);
  const plan = Math.hypot(dx, dz) || 1;
  if (L < 0.3) return null;
  _x.set(dx, dy, dz).divideScalar(L);
  _z.crossVectors(_x, UP);
  if (_z.lengthSq() < 1e-8) _z.set(0, 0, 1);
  _z.normalize();
  _y.crossVectors(_z, _x).normalize();
  const basis = new T.Matrix4().makeBasis(_x, _y, _z).setPosition(a.x, a.y, a.z);
  const cosS = plan / L;
  const h = w / 2;
  const s = h + 0.24;
  const B = ctx.b;

  B.push(basis);
  // Truss: top and bottom chords on both sides, posts with alternating diagonals.
  const bays = Math.max(1, Math.round(L / 1.5));
  const x0 = -0.2, x1 = L - 0.1, bay = (x1 - x0) / bays;
  for (const side of [-s, s]) {
    B.box(x1 - x0, 0.08, 0.06, frame, (x0 + x1) / 2, -0.22, side);
    B.box(x1 - x0, 0.08, 0.06, frame, (x0 + x1) / 2, -0.98, side);
    for (let k = 0; k <= bays; k++) {
      const x = x0 + k * bay;
      B.box(0.05, 0.76, 0.05, frame, x, -0.6, side);
      if (k < bays) {
        const up = k % 2 === 0;
        B.beam({ x, y: up ? -0.98 : -0.22, z: side }, { x: x + bay, y: up ? -0.22 : -0.98, z: side }, 0.04, frame);
      }
    }
  }
  for (let x = 0.5; x < L; x += 1.5) B.box(0.05, 0.05, 2 * s, frame, x, -0.98, 0);
  // Carrying idlers (centre and two wing rolls) and return rolls.
  const cl = 0.8 * h, wl = 0.72 * h;
  const wz = 0.4 * h + 0.5 * wl * Math.cos(0.6), wy = 0.5 * wl * Math.sin(0.6) + 0.02;
  for (let x = 0.5; x < L - 0.2; x += 1.1) {
    B.cyl(0.06, 0.06, cl, M.zinc, x, -0.07, 0, 'z', 8);
    B.push(new T.Matrix4().makeRotationX(0.6).setPosition(x, wy - 0.07, wz));
    B.cyl(0.06, 0.06, wl, M.zinc, 0, 0, 0, 'z', 8);
    B.pop();
    B.push(new T.Matrix4().makeRotationX(-0.6).setPosition(x, wy - 0.07, -wz));
    B.cyl(0.06, 0.06, wl, M.zinc, 0, 0, 0, 'z', 8);
    B.pop();
    B.box(0.06, 0.1, 2 * s, M.dk, x, -0.2, 0);
  }
  for (let x = 1.2; x < L - 0.5; x += 3) B.cyl(0.055, 0.055, w + 0.2, M.zinc, x, -0.62, 0, 'z', 8);
  // Belt: troughed carrying strand, flat return strand, material bed.
  const top = trough([[-h, 0.2], [-0.42 * h, 0], [0.42 * h, 0], [h, 0.2]], L);
  B.add(top, ctx.beltMats.top);
  top.dispose();
  B.box(L, 0.02, w, M.belt, L / 2, -0.55, 0);
  const m = 0.62 * Math.sqrt(G);
  const bed = trough([[-h * m, 0.07], [-0.55 * h * m, 0.13 + 0.07 * G], [0, 0.16 + 0.12 * G],
    [0.55 * h * m, 0.13 + 0.07 * G], [h * m, 0.07]], L);
  B.add(bed, ctx.beltMats.bed);
  bed.dispose();
  // Bearing blocks at both pulleys; drive motor and gearbox at the head (−z side).
  for (const x of [0, L]) for (const side of [-1, 1]) B.box(0.22, 0.16, 0.14, M.dk, x, -0.27, side * (h + 0.13));
  B.box(0.9, 0.06, 0.7, M.grn, L - 0.2, -0.62, -(s + 0.55));
  B.cyl(0.2, 0.2, 0.55, M.motor, L - 0.5, -0.4, -(s + 0.55), 'x', 12);
  B.box(0.36, 0.36, 0.34, M.hop, L, -0.27, -(h + 0.42));
  // Skirt boards over the tail.
  for (const side of [-1, 1]) B.box(2.2, 0.3, 0.03, M.hop, 1.1, 0.3, side * 0.6 * h);
  // Walkways with handrails.
  for (const side of walkSides(o.walk)) {
    const zc = side * (s + 0.42 + 0.34);
    const wlen = L - 2.4;
    if (wlen <= 0.5) continue;
    B.box(wlen, 0.04, 0.68, M.zinc, 1.2 + wlen / 2, -0.62, zc);
    const ze = zc + side * 0.34;
    for (const yy of [0.1, 0.6]) B.box(wlen, 0.04, 0.04, M.rail, 1.2 + wlen / 2, -0.62 + yy + 0.5, ze);
    for (let x = 1.2; x <= 1.2 + wlen + 1e-6; x += 1.6) B.box(0.04, 1.1, 0.04, M.rail, x, -0.07, ze);
    for (let x = 1.5; x < 1.2 + wlen; x += 3) B.box(0.05, 0.05, 0.76, frame, x, -0.64, side * (s + 0.38));
  }
  B.pop();

  // Trestles: legs from the truss sides to splayed footings, cross-braced.
  const fr = trestleFractions(o.legs ?? Math.max(2, Math.round(L / 7)), o.l0 ?? 0.22, o.l1 ?? 0.95);
  for (const f of fr) {
    const px = a.x + dx * f, py = a.y + dy * f, pz = a.z + dz * f;
    const hb = py - (1.03 / cosS) * 0.98;
    if (hb < 0.5) continue;
    const spread = 0.09 * hb;
    const feet = [];
    for (const side of [-1, 1]) {
      const top = { x: px + _z.x * side * s, y: hb, z: pz + _z.z * side * s };
      const foot = { x: px + _z.x * side * (s + spread), y: 0.24, z: pz + _z.z * side * (s + spread) };
      B.beam(top, foot, 0.14, frame);
      B.box(0.6, 0.24, 0.6, M.conc, foot.x, 0.12, foot.z);
      feet.push([top, foot]);
    }
    const panels = Math.max(1, Math.round(hb / 2.2));
    const [[tA, fA], [tB, fB]] = feet;
    const lerpP = (p, q, t) => ({ x: p.x + (q.x - p.x) * t, y: p.y + (q.y - p.y) * t, z: p.z + (q.z - p.z) * t });
    for (let k = 0; k < panels; k++) {
      const u0 = k / panels, u1 = (k + 1) / panels;
      B.beam(lerpP(tA, fA, u0), lerpP(tB, fB, u1), 0.06, frame);
      B.beam(lerpP(tB, fB, u0), lerpP(tA, fA, u1), 0.06, frame);
      B.beam(lerpP(tA, fA, u1), lerpP(tB, fB, u1), 0.07, frame);
    }
  }

  // Pulleys at both ends, turning with the belt.
  ctx.pulleys?.push({ basis, x: 0, w: w + 0.12 }, { basis, x: L, w: w + 0.12 });

  // Moving material on the bed.
  const n = beltRockCount(L, perM, ctx.opt.vude);
  if (n > 0) rockBed(ctx, basis, L, h * m, G, rr, n);

  // Plaque beside the belt, facing +z of the world, reading left to right.
  if (!o.nosign && label) {
    const p = beltPlaque(label, o.tag, L);
    const f = o.sg ?? 0.5;
    const sideZ = _z.z >= 0 ? 1 : -1;
    const px = a.x + dx * f + _z.x * sideZ * (s + 0.08);
    const pz = a.z + dz * f + _z.z * sideZ * (s + 0.08);
    let ry = Math.atan2(-dz, dx);
    if (dx < -1e-6) ry += Math.PI;
    ctx.sign(ctx.g, p.text, p.w, p.h, o.sc ?? '#1f5fa8', px, a.y + dy * f - 0.6, pz, ry);
  }
  return { basis, L };
}

// Rocks lying on the bed and travelling with the belt at 1.6 m/s. Only the
// translation of each instance changes per frame.
function rockBed(ctx, basis, L, halfBed, G, rr, n) {
  const R = ctx.R;
  // Coarse rocks get the finely faceted shape; all others the middle one.
  const mesh = ctx.rocks(ctx.g, n, rr > 0.11 ? 0 : 1);
  const start = new Float32Array(n), off = new Float32Array(n), ht = new Float32Array(n);
  const mtx = new THREE.Matrix4(), q = new THREE.Quaternion(), e = new THREE.Euler(), sc = new THREE.Vector3(), o0 = new THREE.Vector3();
  const rot = new THREE.Matrix4();
  for (let k = 0; k < n; k++) {
    start[k] = k * L / n + R() * 0.3;
    off[k] = (R() + R() - 1) * halfBed;
    ht[k] = 0.14 + 0.12 * G - 0.35 * Math.abs(off[k]) + (R() - 0.3) * 0.5 * rr;
    const r = rr * (0.55 + 0.75 * R());
    q.setFromEuler(e.set(R() * 6.28, R() * 6.28, R() * 6.28));
    rot.compose(o0, q, sc.set(r, r, r));
    mtx.multiplyMatrices(basis, rot);
    mesh.setMatrixAt(k, mtx);
  }
  const el = basis.elements;
  const arr = mesh.instanceMatrix.array;
  const frame = (t) => {
    const shift = BELT_SPEED_MS * t;
    for (let k = 0; k < n; k++) {
      const x = (start[k] + shift) % L;
      const y = ht[k], z = off[k];
      const i = 16 * k;
      arr[i + 12] = el[0] * x + el[4] * y + el[8] * z + el[12];
      arr[i + 13] = el[1] * x + el[5] * y + el[9] * z + el[13];
      arr[i + 14] = el[2] * x + el[6] * y + el[10] * z + el[14];
    }
    mesh.instanceMatrix.needsUpdate = true;
  };
  frame(20);
  ctx.up.push(frame);
  return mesh;
}

// The pulleys collected in `list` ({ basis, x, w }) as one instanced set in
// `ctx.g`, turning with the belts; nothing is made when the list is empty.
const _pT = new THREE.Matrix4();
const _pRz = new THREE.Matrix4();
const _pS = new THREE.Matrix4();
const _pM = new THREE.Matrix4();
let pulleyShape = null;
export function turningPulleys(ctx, list) {
  if (!list.length) return null;
  pulleyShape ??= new THREE.CylinderGeometry(PULLEY_RADIUS_M, PULLEY_RADIUS_M, 1, 16).rotateX(Math.PI / 2);
  const mesh = new THREE.InstancedMesh(pulleyShape, ctx.M.rub, list.length);
  mesh.userData.sharedGeometry = true;
  mesh.castShadow = true;
  mesh.frustumCulled = false;
  ctx.g.add(mesh);
  const frame = (t) => {
    _pRz.makeRotationZ(-BELT_SPEED_MS / PULLEY_RADIUS_M * t);
    for (let k = 0; k < list.length; k++) {
      const p = list[k];
      _pT.makeTranslation(p.x, -PULLEY_RADIUS_M, 0);
      _pS.makeScale(1, 1, p.w);
      _pM.multiplyMatrices(p.basis, _pT).multiply(_pRz).multiply(_pS);
      mesh.setMatrixAt(k, _pM);
    }
    mesh.instanceMatrix.needsUpdate = true;
  };
  frame(20);
  ctx.up.push(frame);
  return mesh;
}
