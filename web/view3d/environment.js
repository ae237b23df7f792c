// Sky dome and the prefiltered environment every palette material reflects.
import * as THREE from 'three';
import { skyTex } from './textures.js';

export const SKY_NAME = 'sky';
export const SKY_RADIUS_M = 1200;
// Haze and far plane for plants seen from near by: the haze starts and ends
// where it always did; a plant seen from farther pushes both out, so that
// the plant itself stays clear and only the ground beyond it fades.
export const FOG_NEAR_M = 220;
export const FOG_FAR_M = 900;
export const FOG_NEAR_OVER_REACH = 0.85;
export const FOG_FAR_OVER_REACH = 2.2;
export const FAR_M = 2500;
export const FAR_OVER_FOG = 1.5;     // the ground is fully hazed before it is clipped
export const SKY_OVER_FAR = 0.9;     // the dome (round the camera) inside the far plane
export const NEAR_M = 0.5;
export const NEAR_OVER_GAP = 0.02;   // of the distance to the plant's nearest corner
export const PLANT_TOP_M = 40;       // the plant's block reaches this high for the haze

export function createSky() {
  const mat = new THREE.MeshBasicMaterial({ map: skyTex(), side: THREE.BackSide, fog: false, toneMapped: false, depthWrite: false });
  const dome = new THREE.Mesh(new THREE.SphereGeometry(SKY_RADIUS_M, 24, 24), mat);
  dome.name = SKY_NAME;
  dome.renderOrder = -1;
  return dome;
}

// Fog, near and far planes and sky size for a camera whose nearest and
// farthest plant corners lie `nearM` and `farM` metres away.
export function hazeFor(nearM, farM, out = {}) {
  out.fogNear = Math.max(FOG_NEAR_M, FOG_NEAR_OVER_REACH * farM);
  out.fogFar = Math.max(FOG_FAR_M, FOG_FAR_OVER_REACH * farM);
  out.far = Math.max(FAR_M, FAR_OVER_FOG * out.fogFar);
  out.near = Math.max(NEAR_M, NEAR_OVER_GAP * nearM);
  out.sky = SKY_OVER_FAR * out.far;
  return out;
}

const _haze = {};
// Before every drawing of the scene (the page's frames, the pictures, the
// video): haze, clipping planes and sky dome follow the camera, measured
// against the current plant's block, so that no view of the plant reaches
// beyond the haze or the sky. `plan()` → the current plan record or none.
export function followCamera(scene, plan) {
  const dome = scene.getObjectByName(SKY_NAME);
  scene.onBeforeRender = (renderer, sc, camera) => {
    const box = plan()?.box;
    if (!box || !camera.isPerspectiveCamera) return;
    const p = camera.position;
    let near = 0, far = 0;
    // Per axis, the gap to the block (0 inside it) and the reach to its far side.
    const gx = Math.max(box[0] - p.x, 0, p.x - box[1]), rx = Math.max(Math.abs(p.x - box[0]), Math.abs(p.x - box[1]));
    const gy = Math.max(-p.y, 0, p.y - PLANT_TOP_M), ry = Math.max(Math.abs(p.y), Math.abs(p.y - PLANT_TOP_M));
    const gz = Math.max(box[2] - p.z, 0, p.z - box[3]), rz = Math.max(Math.abs(p.z - box[2]), Math.abs(p.z - box[3]));
    near = Math.hypot(gx, gy, gz);
    far = Math.hypot(rx, ry, rz);
    const h = hazeFor(near, far, _haze);
    if (sc.fog) { sc.fog.near = h.fogNear; sc.fog.far = h.fogFar; }
    if (camera.near !== h.near || camera.far !== h.far) {
      camera.near = h.near;
      camera.far = h.far;
      camera.updateProjectionMatrix();
    }
    if (dome) {
      dome.position.copy(p);
      dome.scale.setScalar(h.sky / SKY_RADIUS_M);
      dome.updateMatrixWorld();
    }
  };
}

// Rendered once from a small scene: sky half-sphere, ground disc and the sun's glow.
export function createEnvironment(renderer) {
  const env = new THREE.Scene();
  const basic = (colour, k = 1) => new THREE.MeshBasicMaterial({
    color: new THREE.Color(colour).multiplyScalar(k), side: THREE.DoubleSide,
  });
  env.add(new THREE.Mesh(new THREE.SphereGeometry(50, 32, 16, 0, Math.PI * 2, 0, Math.PI / 2), basic('#bcd3e6')));
  env.add(new THREE.Mesh(new THREE.CircleGeometry(50, 32).rotateX(-Math.PI / 2), basic('#8d8a84')));
  const glow = new THREE.Mesh(new THREE.SphereGeometry(9, 16, 12), basic('#fff2dc', 7));
  glow.position.set(20, 32, 18);
  env.add(glow);
  const pmrem = new THREE.PMREMGenerator(renderer);
  const target = pmrem.fromScene(env, 0.03);
  pmrem.dispose();
  env.traverse((o) => { if (o.isMesh) { o.geometry.dispose(); o.material.dispose(); } });
  return target.texture;
}
