// The camera of the 3D view: where it looks from, the preset views it flies
// to and the orbit, pan and zoom a pointer or the wheel gives it.
//
// The record is the one `setCam` is fed with every frame:
//   { target {x, y, z}, az (degrees about the vertical), el (degrees above
//     the horizon), dist (metres from the target), fov, transition }
// `transition` is null or { from, to, k } while a preset view is flown to.
import { clamp, lerp } from './easing.js';

export const FOV_DEG = 32;
export const DIST_MIN_M = 8;
export const DIST_MAX_M = 600;
export const EL_MIN_DEG = 3;
export const EL_MAX_DEG = 89;
export const TRANSITION_S = 0.9;
export const ORBIT_AZ_PER_PX = 0.3;
export const ORBIT_EL_PER_PX = 0.25;
export const PAN_PER_M = 0.0011;
export const WHEEL_ZOOM = 0.0012;
export const STEP_VIEW_MAX_M = 40;

export function createCamera() {
  return { target: { x: 40, y: 4, z: 0 }, az: -25, el: 24, dist: 150, fov: FOV_DEG, transition: null };
}

const clampDist = (d) => clamp(d, DIST_MIN_M, DIST_MAX_M);

// The preset view over a plan extent [x−, x+, z−, z+] for a stage of aspect
// `a` (width ÷ height): "all" or "top". Null for another mode.
export function planView(mode, box, a) {
  const [x0, x1, z0, z1] = box;
  const Lx = x1 - x0, Lz = z1 - z0, cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
  if (mode === 'all') {
    return { target: { x: cx, y: 3, z: cz }, az: -25, el: 26,
      dist: Math.max(Lx * 0.98 / Math.min(1.75, a) * 1.72, Lz * 1.7) + 22 };
  }
  if (mode === 'top') {
    return { target: { x: cx, y: 0, z: cz }, az: 0, el: 89, dist: Math.max(Lx / a, Lz) * 1.9 + 14 };
  }
  return null;
}

// The close view of step i of a layout result Y; null when it has no
// position or footprint.
export function stepView(Y, i) {
  const p = Y?.P?.[i], g = Y?.geo?.[i];
  if (!p || !g?.box) return null;
  const [bx0, bx1, bz0, bz1] = g.box;
  const cx = (bx0 + bx1) / 2 * (g.primary ? 0.2 : 1);
  const y = Number.isFinite(g.yp) ? g.yp + 2 : Number.isFinite(g.yF) ? g.yF - 2 : 4;
  return { target: { x: p.x + cx, y, z: p.z }, az: -20, el: 16,
    dist: 12 + 1.35 * Math.min(STEP_VIEW_MAX_M, Math.max(bx1 - bx0, bz1 - bz0)) };
}

const copyView = (c) => ({ target: { x: c.target.x, y: c.target.y, z: c.target.z }, az: c.az, el: c.el, dist: c.dist });

export function startTransition(cam, to) {
  cam.transition = { from: copyView(cam), to, k: 0 };
}

export const easeOutCubic = (k) => 1 - (1 - k) ** 3;

// Advances a running transition by dt seconds; the camera stands at the
// eased mix of the two views, and at the end exactly at the target view.
export function advanceTransition(cam, dt) {
  const t = cam.transition;
  if (!t) return;
  t.k = Math.min(1, t.k + dt / TRANSITION_S);
  const e = easeOutCubic(t.k);
  cam.target.x = lerp(t.from.target.x, t.to.target.x, e);
  cam.target.y = lerp(t.from.target.y, t.to.target.y, e);
  cam.target.z = lerp(t.from.target.z, t.to.target.z, e);
  cam.az = lerp(t.from.az, t.to.az, e);
  cam.el = lerp(t.from.el, t.to.el, e);
  cam.dist = lerp(t.from.dist, t.to.dist, e);
  if (t.k >= 1) cam.transition = null;
}

export function orbit(cam, dx, dy) {
  cam.az -= ORBIT_AZ_PER_PX * dx;
  cam.el = clamp(cam.el + ORBIT_EL_PER_PX * dy, EL_MIN_DEG, EL_MAX_DEG);
}

// Moves the target against the pointer, as if the ground were held and
// pulled: dragging right moves the view left, dragging down moves it away.
export function pan(cam, dx, dy) {
  const f = cam.dist * PAN_PER_M;
  const a = cam.az * Math.PI / 180;
  const s = Math.sin(a), c = Math.cos(a);
  cam.target.x -= (dx * c + 1.2 * dy * s) * f;
  cam.target.z -= (-dx * s + 1.2 * dy * c) * f;
}

export function zoomBy(cam, factor) {
  cam.dist = clampDist(cam.dist * factor);
}

export function wheelZoom(cam, deltaY) {
  zoomBy(cam, Math.exp(WHEEL_ZOOM * deltaY));
}
