// The quarry landscape, built once per kit: concrete yard, soil, benched
// quarry hill and a belt of trees. The plant assembly fits them to each plant.
import * as THREE from 'three';
import { mulberry32 } from './random.js';
import { clamp, sm } from './easing.js';
import { concreteTex, soilTex } from './textures.js';

export const YARD_SIZE_M = 100;
export const YARD_TEX_REPEAT_M = 8;

// Height of the benched hill at plan point (x, z) of its own grid.
export function hillHeight(x, z) {
  const J = Math.max(0, clamp((40 - z) / 110)
    + (0.13 * Math.sin(0.021 * x) + 0.06 * Math.sin(0.07 * x + 1)) * clamp((64 - z) / 50));
  if (J <= 0.02) return { y: -0.5, J, f: 0 };
  const T = 5 * J;
  const level = Math.floor(T);
  const f = T - level;
  const h = (level + sm(clamp(f / 0.28))) * 11 * (0.7 + 0.3 * Math.cos(0.008 * x));
  return { y: h + 0.35 * Math.sin(0.9 * x + z), J, f };
}

function makeHill() {
  const geo = new THREE.PlaneGeometry(620, 180, 155, 45);
  geo.rotateX(-Math.PI / 2);
  const p = geo.attributes.position;
  const col = new Float32Array(p.count * 3);
  const base = new THREE.Color('#b3a48c'), face = new THREE.Color('#8d8272');
  const top = new THREE.Color('#bdae92'), veg = new THREE.Color('#74804f');
  const c = new THREE.Color();
  for (let k = 0; k < p.count; k++) {
    const x = p.getX(k), z = p.getZ(k);
    const { y, J, f } = hillHeight(x, z);
    p.setY(k, y);
    c.copy(base).lerp(f < 0.28 ? face : top, 0.7);
    if (J > 0.95) c.lerp(veg, 0.7);
    col[3 * k] = c.r; col[3 * k + 1] = c.g; col[3 * k + 2] = c.b;
  }
  geo.setAttribute('color', new THREE.BufferAttribute(col, 3));
  geo.computeVertexNormals();
  const mesh = new THREE.Mesh(geo, new THREE.MeshLambertMaterial({ vertexColors: true }));
  mesh.scale.y = 1.25;
  mesh.receiveShadow = true;
  return mesh;
}

function makeTrees(lite) {
  const R = mulberry32(31);
  const count = lite ? 110 : 230;
  const trunkGeo = new THREE.CylinderGeometry(0.12, 0.2, 1, 6).translate(0, 0.5, 0);
  // Each crown blob a plain icosahedron shaded round (normals from the centre):
  // a quarter of the faces of a finer one, and as soft a crown from afar.
  const blobGeo = new THREE.IcosahedronGeometry(1, 0);
  blobGeo.attributes.normal.copy(blobGeo.attributes.position);
  const trunks = new THREE.InstancedMesh(trunkGeo, new THREE.MeshLambertMaterial({ color: '#5c4a37' }), count);
  const crowns = new THREE.InstancedMesh(blobGeo, new THREE.MeshLambertMaterial({ color: '#ffffff' }), count * 6);
  const m = new THREE.Matrix4(), q = new THREE.Quaternion(), v = new THREE.Vector3(), s = new THREE.Vector3();
  const colours = ['#6a7352', '#757d5b', '#5d6749'].map((h) => new THREE.Color(h));
  for (let k = 0; k < count; k++) {
    const x = -210 + 420 * R(), z = -30 + 28 * R(), h = 2.4 + 3 * R();
    trunks.setMatrixAt(k, m.compose(v.set(x, 0, z), q.identity(), s.set(1, h, 1)));
    for (let b = 0; b < 6; b++) {
      const r = 0.7 + 0.7 * R();
      const a = R() * Math.PI * 2, d = R() * 0.8;
      crowns.setMatrixAt(k * 6 + b, m.compose(v.set(x + Math.cos(a) * d, h - 0.3 + R() * 1.4, z + Math.sin(a) * d),
        q.identity(), s.set(r, r, r)));
      crowns.setColorAt(k * 6 + b, colours[Math.floor(R() * 3)]);
    }
  }
  const g = new THREE.Group();
  g.add(trunks, crowns);
  return g;
}

// The landscape record `GR`: { yard, yt, hill, tree, soil }, added to `scene`.
export function createLandscape(scene, lite) {
  const yt = concreteTex();
  const yard = new THREE.Mesh(new THREE.PlaneGeometry(YARD_SIZE_M, YARD_SIZE_M).rotateX(-Math.PI / 2),
    new THREE.MeshStandardMaterial({ map: yt, roughness: 0.95, metalness: 0, envMapIntensity: 0.3 }));
  yard.receiveShadow = true;
  const soil = new THREE.Mesh(new THREE.PlaneGeometry(2400, 2400).rotateX(-Math.PI / 2),
    new THREE.MeshLambertMaterial({ map: soilTex() }));
  soil.position.y = -0.06;
  soil.receiveShadow = true;
  const hill = makeHill();
  const tree = makeTrees(lite);
  scene.add(yard, soil, hill, tree);
  return { yard, yt, hill, tree, soil };
}
