// The batching builder: static geometry is collected per material under a
// stack of transforms and merged into one mesh per material.
import * as THREE from 'three';
import { atlasSlot } from './paletteAtlas.js';

const _m = new THREE.Matrix4();
const _n = new THREE.Matrix3();
const _v = new THREE.Vector3();
const _a = new THREE.Vector3();
const _up = new THREE.Vector3();
const _side = new THREE.Vector3();
const _q = new THREE.Quaternion();
const _e = new THREE.Euler();
const _s = new THREE.Vector3();

// A transform (x, y, z, rx, ry, rz, scale) with rotations in Euler order "YZX".
export function TR(x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0, s = 1, out = new THREE.Matrix4()) {
  _q.setFromEuler(_e.set(rx, ry, rz, 'YZX'));
  return out.compose(_v.set(x, y, z), _q, _s.set(s, s, s));
}

// Geometries reused by box / cyl so the batch reads their arrays only.
const BOX = new THREE.BoxGeometry(1, 1, 1).toNonIndexed();
const cylCache = new Map();
function unitCylinder(rt, rb, segs, open) {
  const key = `${rt},${rb},${segs},${open}`;
  let g = cylCache.get(key);
  if (!g) {
    g = new THREE.CylinderGeometry(rt, rb, 1, segs, 1, open).toNonIndexed();
    if (cylCache.size > 400) cylCache.clear();
    cylCache.set(key, g);
  }
  return g;
}

export class Batch {
  constructor() {
    this.stack = [new THREE.Matrix4()];
    this.parts = new Map(); // material → { pos: [], nor: [], uv: [] } (arrays of Float32Array chunks)
  }

  get top() { return this.stack[this.stack.length - 1]; }

  push(transform) {
    this.stack.push(new THREE.Matrix4().multiplyMatrices(this.top, transform));
    return this;
  }

  pop() { if (this.stack.length > 1) this.stack.pop(); return this; }

  // Copies `geometry` transformed by the top of the stack (times `transform`).
  add(geometry, material, transform) {
    const g = geometry.index ? geometry.toNonIndexed() : geometry;
    _m.copy(this.top);
    if (transform) _m.multiply(transform);
    _n.getNormalMatrix(_m);
    const p = g.attributes.position.array;
    const nrm = g.attributes.normal?.array;
    const uv = g.attributes.uv?.array;
    const n = g.attributes.position.count;
    const pos = new Float32Array(n * 3);
    const nor = new Float32Array(n * 3);
    const uvs = uv ? uv.slice(0, n * 2) : new Float32Array(n * 2);
    const e = _m.elements;
    const ne = _n.elements;
    for (let k = 0, i = 0; k < n; k++, i += 3) {
      const x = p[i], y = p[i + 1], z = p[i + 2];
      pos[i] = e[0] * x + e[4] * y + e[8] * z + e[12];
      pos[i + 1] = e[1] * x + e[5] * y + e[9] * z + e[13];
      pos[i + 2] = e[2] * x + e[6] * y + e[10] * z + e[14];
      if (nrm) {
        const a = nrm[i], b = nrm[i + 1], c = nrm[i + 2];
        const nx = ne[0] * a + ne[3] * b + ne[6] * c;
        const ny = ne[1] * a + ne[4] * b + ne[7] * c;
        const nz = ne[2] * a + ne[5] * b + ne[8] * c;
        const l = 1 / (Math.sqrt(nx * nx + ny * ny + nz * nz) || 1);
        nor[i] = nx * l; nor[i + 1] = ny * l; nor[i + 2] = nz * l;
      }
    }
    if (g !== geometry) g.dispose();
    let part = this.parts.get(material);
    if (!part) { part = { pos: [], nor: [], uv: [], n: 0 }; this.parts.set(material, part); }
    part.pos.push(pos); part.nor.push(nor); part.uv.push(uvs); part.n += n;
    return this;
  }

  // A box w × h × d centred at (x, y, z), turned by TR.
  box(w, h, d, material, x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0) {
    const t = TR(x, y, z, rx, ry, rz);
    t.scale(_s.set(w, h, d));
    return this.add(BOX, material, t);
  }

  // A cylinder centred at (x, y, z) along "y", or laid down along "x" / "z".
  cyl(rt, rb, h, material, x = 0, y = 0, z = 0, axis = 'y', segs = 24, open = false) {
    const t = axis === 'x' ? TR(x, y, z, 0, 0, -Math.PI / 2)
      : axis === 'z' ? TR(x, y, z, Math.PI / 2, 0, 0) : TR(x, y, z);
    t.scale(_s.set(1, h, 1));
    return this.add(unitCylinder(rt, rb, segs, open), material, t);
  }

  // A box from point a to point b (objects with x, y, z), section t × depth.
  beam(a, b, t, material, depth = t) {
    _a.set(b.x - a.x, b.y - a.y, b.z - a.z);
    const len = _a.length();
    if (len < 1e-6) return this;
    _a.divideScalar(len);
    // Second axis perpendicular to the beam and to the vertical (or to x when vertical).
    _up.set(0, 1, 0);
    if (Math.abs(_a.y) > 0.98) _up.set(1, 0, 0);
    _side.crossVectors(_a, _up).normalize();
    _up.crossVectors(_side, _a).normalize();
    // Columns: beam axis → x, up → y, side → z.
    const t4 = new THREE.Matrix4().makeBasis(_a, _up, _side);
    t4.setPosition((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    t4.scale(_s.set(len, t, depth));
    return this.add(BOX, material, t4);
  }

  // One mesh per material, casting and receiving shadows, added to `group`.
  // The plain palette materials share one atlas mesh per face side.
  build(group) {
    const merged = new Map(); // atlas material → [[slot, part], …]
    for (const [material, part] of this.parts) {
      if (!part.n) continue;
      const joined = atlasSlot(material);
      if (joined) {
        if (!merged.has(joined.material)) merged.set(joined.material, []);
        merged.get(joined.material).push([joined.slot, part]);
        continue;
      }
      addMesh(group, material, part.n, part.pos, part.nor, part.uv, null);
    }
    for (const [material, parts] of merged) {
      const n = parts.reduce((sum, [, part]) => sum + part.n, 0);
      const slots = new Uint8Array(n);
      let o = 0;
      for (const [slot, part] of parts) { slots.fill(slot, o, o + part.n); o += part.n; }
      addMesh(group, material, n, parts.flatMap(([, p]) => p.pos), parts.flatMap(([, p]) => p.nor),
        parts.flatMap(([, p]) => p.uv), slots);
    }
    this.parts.clear();
    return group;
  }
}

function addMesh(group, material, n, pos, nor, uv, slots) {
  const geo = new THREE.BufferGeometry();
  geo.setAttribute('position', new THREE.BufferAttribute(concat(pos, n * 3), 3));
  geo.setAttribute('normal', new THREE.BufferAttribute(concat(nor, n * 3), 3));
  geo.setAttribute('uv', new THREE.BufferAttribute(concat(uv, n * 2), 2));
  if (slots) geo.setAttribute('slot', new THREE.BufferAttribute(slots, 1));
  geo.computeBoundingSphere();
  const mesh = new THREE.Mesh(geo, material);
  const seeThrough = material.transparent && !material.depthWrite;
  mesh.castShadow = !seeThrough;
  mesh.receiveShadow = true;
  if (seeThrough) mesh.renderOrder = 5;
  group.add(mesh);
}

function concat(chunks, length) {
  const out = new Float32Array(length);
  let o = 0;
  for (const c of chunks) { out.set(c, o); o += c.length; }
  return out;
}
