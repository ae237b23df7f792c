// What lies under the pointer in the 3D view: a ray from the camera through
// the pointer, met with the ground, the machines' plan boxes, the control
// room, the stockpiles and the belt lines. Every answer carries `d`, the
// distance from the camera, so callers can weigh one hit against another.
import * as THREE from 'three';

export const MACHINE_MIN_H_M = 3;
export const ROOM_HALF_X_M = 5.2;
export const ROOM_HALF_Z_M = 3.6;
export const ROOM_H_M = 5;
export const PILE_HALF = 0.7;      // × pile radius
export const PILE_H = 0.75;        // × pile height
export const BELT_BELOW_M = 0.2;
export const BELT_NEAR_M = 1;      // + BELT_NEAR_PER_M × distance from the camera
export const BELT_NEAR_PER_M = 0.004;
export const BELT_REPLACE_M = 0.5;

const ray = new THREE.Ray();
const _ndc = new THREE.Vector2();
const _box = new THREE.Box3();
const _hit = new THREE.Vector3();
const _pt = new THREE.Vector3();
const _caster = new THREE.Raycaster();

// Aims the ray through client point (cx, cy) of `canvas`; false without a size.
export function aim(cam, canvas, cx, cy) {
  const r = canvas.getBoundingClientRect();
  if (!r.width || !r.height) return false;
  _ndc.set((cx - r.left) / r.width * 2 - 1, 1 - (cy - r.top) / r.height * 2);
  cam.updateMatrixWorld();
  _caster.setFromCamera(_ndc, cam);
  ray.copy(_caster.ray);
  return true;
}

export const currentRay = () => ray;

// Where the ray meets the horizontal plane at height y, when ahead of the camera.
export function groundPoint(y = 0) {
  const dy = ray.direction.y;
  if (Math.abs(dy) < 1e-9) return null;
  const t = (y - ray.origin.y) / dy;
  if (!(t > 0)) return null;
  return { x: ray.origin.x + ray.direction.x * t, z: ray.origin.z + ray.direction.z * t };
}

function boxHit(x0, x1, y0, y1, z0, z1) {
  _box.min.set(x0, y0, z0);
  _box.max.set(x1, y1, z1);
  return ray.intersectBox(_box, _hit) ? _hit.distanceTo(ray.origin) : null;
}

// Plan rectangle [x0, x1, z0, z1] of step i: its footprint at its position.
export function stepRectAt(Y, i) {
  const b = Y.geo?.[i]?.box, p = Y.P?.[i];
  return b && p ? [p.x + b[0], p.x + b[1], p.z + b[2], p.z + b[3]] : null;
}

// The nearest machine: { i, d } or null. The feeder of a primary pair is
// part of the primary crusher's box.
export function pickMachine(Y) {
  let best = null;
  const n = Y?.geo?.length ?? 0;
  for (let i = 0; i < n; i++) {
    if (Y.prim && i === 0) continue;
    const r = stepRectAt(Y, i);
    if (!r) continue;
    const d = boxHit(r[0], r[1], 0, Math.max(MACHINE_MIN_H_M, Y.geo[i].top ?? 0), r[2], r[3]);
    if (d !== null && (!best || d < best.d)) best = { i, d };
  }
  return best;
}

export function pickRoom(Y) {
  const room = Y?.room;
  if (!room) return null;
  const odd = ((room.r ?? 0) % 2) === 1;
  const hx = odd ? ROOM_HALF_Z_M : ROOM_HALF_X_M, hz = odd ? ROOM_HALF_X_M : ROOM_HALF_Z_M;
  const d = boxHit(room.x - hx, room.x + hx, 0, ROOM_H_M, room.z - hz, room.z + hz);
  return d === null ? null : { d };
}

// The nearest stockpile: { k (index in the list), pile, d } or null.
export function pickPile(piles) {
  let best = null;
  (piles ?? []).forEach((p, k) => {
    const h = PILE_HALF * p.r;
    const d = boxHit(p.x - h, p.x + h, 0, PILE_H * p.h, p.z - h, p.z + h);
    if (d !== null && (!best || d < best.d)) best = { k, pile: p, d };
  });
  return best;
}

// The belt whose line passes nearest the ray: { b, d } or null. Points along
// each segment count when within a reach that grows with the distance.
export function pickBelt(B) {
  let best = null;
  for (const b of B ?? []) {
    let near = null;
    for (let s = 1; s <= 49; s++) {
      const f = s / 50;
      _pt.set(b.a.x + (b.b.x - b.a.x) * f, b.a.y + (b.b.y - b.a.y) * f - BELT_BELOW_M, b.a.z + (b.b.z - b.a.z) * f);
      const dc = _pt.distanceTo(ray.origin);
      if (ray.distanceToPoint(_pt) < BELT_NEAR_M + BELT_NEAR_PER_M * dc && (near === null || dc < near)) near = dc;
    }
    if (near !== null && (!best || near < best.d - BELT_REPLACE_M)) best = { b, d: near };
  }
  return best;
}

// Signed side offset of the ray's meeting point with the plane at the belt's
// mean height: positive to the right of the direction of travel.
export function sideOffset(b) {
  const g = groundPoint((b.a.y + b.b.y) / 2);
  if (!g) return null;
  const dx = b.b.x - b.a.x, dz = b.b.z - b.a.z, l = Math.hypot(dx, dz) || 1;
  // Travelling along +x, right hand is +z (the walkway convention of the belts).
  return ((g.x - b.a.x) * -dz + (g.z - b.a.z) * dx) / l;
}
