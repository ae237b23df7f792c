// Level of detail for the rock sets: a set whose rocks stand only a few
// pixels tall on the screen is drawn with a coarse rock of eight faces, one
// of a pixel or two with four, and casts no shadow (the shadow map could not
// resolve it anyway); heaps smaller than a pixel a rock are left to the heap
// surface under them, and rocks of less than a pixel are not drawn. Close up
// every rock keeps its own shape and shadow.
import * as THREE from 'three';
import { lumpy } from './rocks.js';

export const FULL_DETAIL_PX = 3;
export const COARSE_DETAIL_PX = 1.5;
export const HEAP_HIDDEN_PX = 0.8;
// Below this radius a rock covers less than a pixel: not drawn at all.
export const UNSEEN_PX = 0.5;

// Octahedra made lumpy like the full rocks, one per rock shape.
export function makeCoarseRocks() {
  return [11, 12, 13].map((seed) => lumpy(new THREE.OctahedronGeometry(1, 0), seed, 0.8, 0.35));
}

// Tetrahedra for rocks a pixel or two across.
export function makeTinyRocks() {
  return [14, 15, 16].map((seed) => lumpy(new THREE.TetrahedronGeometry(1.2, 0), seed, 0.8, 0.35));
}

// Size on the screen [px] of radius r seen from `distance` metres.
export function screenRadiusPx(r, distance, fovDeg, heightPx) {
  return r * heightPx / (2 * Math.tan(fovDeg * Math.PI / 360) * Math.max(0.5, distance));
}

const _c = new THREE.Vector3();
const _s = new THREE.Vector3();
const _m = new THREE.Matrix4();

// The rock sets of a plant's root group, each with what its detail is chosen
// from; their bounds also let the renderer skip sets outside the picture.
export function collectRockSets(root) {
  const sets = [];
  root.updateMatrixWorld(true);
  root.traverse((o) => {
    if (!o.isInstancedMesh || !o.userData.rock || o.count === 0) return;
    if (!o.userData.rock.bounded) {
      o.computeBoundingSphere();
      // Moving rocks cover their whole path in any one frame; a margin for the rest.
      o.boundingSphere.radius = o.boundingSphere.radius * 1.1 + 0.5;
      o.frustumCulled = true;
      o.userData.rock.bounded = true;
    }
    o.getMatrixAt(0, _m);
    _s.setFromMatrixScale(_m);
    sets.push({ mesh: o, r: Math.max(_s.x, _s.y, _s.z), centre: new THREE.Vector3(), sphereR: 0, placed: false });
  });
  return sets;
}

// Picks each set's shape for the camera; allocates nothing.
export function chooseRockDetail(sets, cam, heightPx, full, coarse, tiny) {
  for (let k = 0; k < sets.length; k++) {
    const set = sets[k];
    const mesh = set.mesh;
    if (!mesh.parent) continue;
    // Sets in shaking or turning groups move little: their place is taken once.
    if (!set.placed) {
      set.centre.copy(mesh.boundingSphere.center).applyMatrix4(mesh.matrixWorld);
      set.sphereR = mesh.boundingSphere.radius * mesh.matrixWorld.getMaxScaleOnAxis();
      set.placed = true;
    }
    const d = _c.copy(set.centre).sub(cam.position).length() - set.sphereR;
    const px = screenRadiusPx(set.r, d, cam.fov, heightPx);
    const shape = mesh.userData.rock.shape;
    const near = px >= FULL_DETAIL_PX;
    mesh.geometry = near ? full[shape] : px >= COARSE_DETAIL_PX ? coarse[shape] : tiny[shape];
    mesh.castShadow = near;
    mesh.visible = px >= (mesh.userData.rock.heap ? HEAP_HIDDEN_PX : UNSEEN_PX);
  }
}
