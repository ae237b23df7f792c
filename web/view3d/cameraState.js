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

// The overview looks from the front left, slightly down, at the middle of
// the plan; it frames what the plant is made of (machines up to their tops,
// belt ends, stockpiles), leaving room for the toolbar and the labels above
// and the hint line below.
export const OVERVIEW_AZ_DEG = -25;
export const OVERVIEW_EL_DEG = 26;
export const OVERVIEW_HEIGHT_M = 12;  // of the plan extent, when no points are given
export const OVERVIEW_FILL_X = 0.92;  // share of the stage width the plant may span
export const OVERVIEW_FILL_Y = 0.75;  // share of the stage height
export const OVERVIEW_LOWER = 0.1;    // plant picture centre below the stage centre (× half height)
export const MACHINE_LOW_M = 3;       // a machine counts at least this tall
export const FEEDER_DECK_M = 12;      // dump deck with its truck, behind a feeder's footprint
export const LOADER_M = 8;            // raw heap and excavator, behind a first mobile plant's
const FIT_ROUNDS = 3;

// Points [x, y, z] that outline a layout result Y: each machine's plan
// rectangle (with what stands behind it) at the ground and at its top, both
// ends of each belt, each stockpile's foot (four points) and apex.
export function plantPoints(Y) {
  const pts = [];
  (Y?.geo ?? []).forEach((g, i) => {
    const p = Y.P?.[i];
    if (!p || !g?.box) return;
    const top = Math.max(MACHINE_LOW_M, g.top ?? 0);
    // A feeder's dump deck with its truck, the first mobile plant's raw heap
    // with the excavator, stand behind the footprint.
    const x0 = g.box[0] - (g.kind === 'feeder' ? FEEDER_DECK_M : g.kind === 'mobile' && i === 0 ? LOADER_M : 0);
    for (const x of [x0, g.box[1]]) for (const z of [g.box[2], g.box[3]]) {
      pts.push([p.x + x, 0, p.z + z], [p.x + x, top, p.z + z]);
    }
  });
  for (const b of Y?.B ?? []) pts.push([b.a.x, b.a.y, b.a.z], [b.b.x, b.b.y, b.b.z]);
  for (const q of Y?.piles ?? []) {
    pts.push([q.x - q.r, 0, q.z], [q.x + q.r, 0, q.z], [q.x, 0, q.z - q.r], [q.x, 0, q.z + q.r], [q.x, q.h, q.z]);
  }
  return pts;
}

// The corners of the block over a plan extent, up to `h`.
function blockPoints([x0, x1, z0, z1], h) {
  const pts = [];
  for (const x of [x0, x1]) for (const y of [0, h]) for (const z of [z0, z1]) pts.push([x, y, z]);
  return pts;
}

// Camera axes for azimuth `az` and elevation `el` [degrees]: right, up and
// forward (into the picture), as the orbit in framing.js places the camera.
function cameraAxes(az, el) {
  const a = az * Math.PI / 180, e = el * Math.PI / 180;
  const sa = Math.sin(a), ca = Math.cos(a), se = Math.sin(e), ce = Math.cos(e);
  return { r: [ca, 0, -sa], u: [-sa * se, ce, -ca * se], f: [-sa * ce, -se, -ca * ce], ce };
}

// The distance at which every point seen at `target` lies within the
// tangents tx, ty of the half angles, and the height of the points' picture
// centre then (in tangent units).
function fitPoints(pts, target, ax, tx, ty) {
  let d = 0;
  for (const [x, y, z] of pts) {
    const vx = x - target.x, vy = y - target.y, vz = z - target.z;
    const X = ax.r[0] * vx + ax.r[2] * vz;
    const Y = ax.u[0] * vx + ax.u[1] * vy + ax.u[2] * vz;
    const F = ax.f[0] * vx + ax.f[1] * vy + ax.f[2] * vz;
    d = Math.max(d, Math.abs(X) / tx - F, Math.abs(Y) / ty - F);
  }
  let y0 = Infinity, y1 = -Infinity;
  for (const [x, y, z] of pts) {
    const vx = x - target.x, vy = y - target.y, vz = z - target.z;
    const F = ax.f[0] * vx + ax.f[1] * vy + ax.f[2] * vz;
    const Y = (ax.u[0] * vx + ax.u[1] * vy + ax.u[2] * vz) / (d + F);
    if (Y < y0) y0 = Y;
    if (Y > y1) y1 = Y;
  }
  return { d, cy: pts.length ? (y0 + y1) / 2 : 0 };
}

// The preset view over a plan extent [x−, x+, z−, z+] for a stage of aspect
// `a` (width ÷ height): "all" or "top". "all" frames `points` (plantPoints),
// or without them the block over the extent. Null for another mode.
export function planView(mode, box, a, points = null) {
  const [x0, x1, z0, z1] = box;
  const Lx = x1 - x0, Lz = z1 - z0, cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
  if (mode === 'all') {
    const pts = points?.length ? points : blockPoints(box, OVERVIEW_HEIGHT_M);
    const ax = cameraAxes(OVERVIEW_AZ_DEG, OVERVIEW_EL_DEG);
    const t = Math.tan(FOV_DEG * Math.PI / 360);
    const tx = t * a * OVERVIEW_FILL_X, ty = t * OVERVIEW_FILL_Y;
    const target = { x: cx, y: MACHINE_LOW_M, z: cz };
    let fit = fitPoints(pts, target, ax, tx, ty);
    // Raise or lower the target until the plant's picture sits where it should
    // (a plant wide for its stage would otherwise leave empty ground in front).
    for (let n = 1; n < FIT_ROUNDS; n++) {
      target.y = Math.max(0, target.y + (fit.cy + OVERVIEW_LOWER * t) * fit.d / ax.ce);
      fit = fitPoints(pts, target, ax, tx, ty);
    }
    return { target, az: OVERVIEW_AZ_DEG, el: OVERVIEW_EL_DEG, dist: clampDist(fit.d) };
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
