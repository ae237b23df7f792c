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

// The wheel and the fingers zoom out to 600 m, or as far as the last preset
// view of the whole plant stood (with some room) when the plant needed more;
// `cam.reach` holds that view's distance.
export const REACH_OVER_VIEW = 1.25;
const clampDist = (cam, d) => clamp(d, DIST_MIN_M, Math.max(DIST_MAX_M, (cam.reach ?? 0) * REACH_OVER_VIEW));

// The overview looks from the front left, slightly down, at the plant; it
// frames what the plant is made of (machines up to their tops, belt ends,
// stockpiles, the raw pile, the dump deck, the control room) as large as the
// stage allows, clear of the toolbar and the labels above and the hint line
// below, and stands the plant on the lower edge of that window so that no
// band of empty ground lies in front of it.
export const OVERVIEW_AZ_DEG = -25;
export const OVERVIEW_EL_DEG = 26;
// Other views tried, [azimuth, elevation]: higher up, for a plant that spans
// the stage's width but little of its height; lower and more across its
// length, for a long plant. One is taken when its picture covers clearly
// more of the stage than the usual view's.
export const HIGH_VIEW = [-25, 36];
export const LONG_VIEW = [-14, 19];
export const LONG_PLANT_RATIO = 3;    // x extent over z extent
export const OVERVIEW_GAIN = 1.15;
export const OVERVIEW_HEIGHT_M = 12;  // of the plan extent, when no points are given
// The window the plant's picture must keep to, in the stage's normalised
// coordinates (−1 … 1 across and up).
export const OVERVIEW_WINDOW = { x: 0.92, bottom: -0.82, top: 0.68 };
export const TOP_WINDOW = { x: 0.92, bottom: -0.84, top: 0.8 };
export const TOP_EL_DEG = 89;
export const MACHINE_LOW_M = 3;       // a machine counts at least this tall
export const FEEDER_DECK_M = 12;      // dump deck with its truck, behind a feeder's footprint
export const LOADER_M = 8;            // raw heap and excavator, behind a first mobile plant's
export const RAW_PILE = { dx: -3, r: 5.5, h: 3.6 };  // the raw-material pile beside its spot (Y.raw)
export const ROOM_HALF_M = [5.5, 4.4];  // the control room's slab, unturned (x, z)
export const ROOM_TOP_M = 5.2;
const FIT_ROUNDS = 6;

// Points [x, y, z] that outline a layout result Y: each machine's plan
// rectangle (with what stands behind it) at the ground and at its top, both
// ends of each belt, each stockpile's foot (four points) and apex, the raw
// pile and the control room's block.
export const plantPoints = (Y) => plantParts(Y).flat();

// The same points, one list per thing (machine, belt, pile, room).
export function plantParts(Y) {
  const parts = [];
  (Y?.geo ?? []).forEach((g, i) => {
    const p = Y.P?.[i];
    if (!p || !g?.box) return;
    const top = Math.max(MACHINE_LOW_M, g.top ?? 0);
    // A feeder's dump deck with its truck, the first mobile plant's raw heap
    // with the excavator, stand behind the footprint.
    const x0 = g.box[0] - (g.kind === 'feeder' ? FEEDER_DECK_M : g.kind === 'mobile' && i === 0 ? LOADER_M : 0);
    parts.push(blockPoints([p.x + x0, p.x + g.box[1], p.z + g.box[2], p.z + g.box[3]], top));
  });
  for (const b of Y?.B ?? []) parts.push([[b.a.x, b.a.y, b.a.z], [b.b.x, b.b.y, b.b.z]]);
  const pile = (x, z, r, h) => parts.push([[x - r, 0, z], [x + r, 0, z], [x, 0, z - r], [x, 0, z + r], [x, h, z]]);
  for (const q of Y?.piles ?? []) pile(q.x, q.z, q.r, q.h);
  const raw = Y?.raw ?? Y?.geo?.raw;
  if (raw && Number.isFinite(raw.x)) pile(raw.x + RAW_PILE.dx, raw.z, RAW_PILE.r, RAW_PILE.h);
  if (Y?.room) parts.push(roomBlock(Y.room));
  return parts;
}

// The corners of the control room's block.
export function roomBlock(room) {
  const odd = ((room.r ?? 0) % 2) === 1;
  const hx = ROOM_HALF_M[odd ? 1 : 0], hz = ROOM_HALF_M[odd ? 0 : 1];
  return blockPoints([room.x - hx, room.x + hx, room.z - hz, room.z + hz], ROOM_TOP_M);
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
  return { r: [ca, 0, -sa], u: [-sa * se, ce, -ca * se], f: [-sa * ce, -se, -ca * ce] };
}

// The view from azimuth `az`, elevation `el` that holds every point within
// the window `win` (normalised stage coordinates) of a stage of aspect `a`,
// as near as that allows: centred across, standing on the window's bottom
// edge (or centred up and down when `centre`). Starts at the points' middle
// and moves the target across the picture until the picture sits right.
export function fitView(pts, az, el, a, win, { centre = false } = {}) {
  const ax = cameraAxes(az, el);
  const t = Math.tan(FOV_DEG * Math.PI / 360);
  const xr = t * a * win.x, yb = t * win.bottom, yt = t * win.top;
  const target = { x: 0, y: 0, z: 0 };
  for (const [x, y, z] of pts) { target.x += x; target.y += y; target.z += z; }
  const n = Math.max(1, pts.length);
  target.x /= n; target.y /= n; target.z /= n;
  // The picture's extent [x0, x1, y0, y1] (tangent units) from distance d,
  // with the depths of its outermost points.
  const pic = { x0: 0, x1: 0, y0: 0, y1: 0, fx: 0, fy: 0, ok: true };
  const picture = (d) => {
    pic.x0 = pic.y0 = Infinity; pic.x1 = pic.y1 = -Infinity; pic.ok = true;
    for (const [x, y, z] of pts) {
      const vx = x - target.x, vy = y - target.y, vz = z - target.z;
      const F = d + ax.f[0] * vx + ax.f[1] * vy + ax.f[2] * vz;
      if (F <= DIST_MIN_M / 4) { pic.ok = false; return pic; }
      const X = (ax.r[0] * vx + ax.r[2] * vz) / F, Y = (ax.u[0] * vx + ax.u[1] * vy + ax.u[2] * vz) / F;
      if (X < pic.x0) pic.x0 = X;
      if (X > pic.x1) { pic.x1 = X; pic.fx = F; }
      if (Y < pic.y0) { pic.y0 = Y; pic.fy = F; }
      if (Y > pic.y1) pic.y1 = Y;
    }
    return pic;
  };
  const fits = (d) => picture(d).ok && pic.x1 - pic.x0 <= 2 * xr && pic.y1 - pic.y0 <= yt - yb;
  let d = DIST_MIN_M;
  for (let round = 0; round < FIT_ROUNDS; round++) {
    // The nearest distance at which the picture's size fits the window ...
    let lo = DIST_MIN_M, hi = Math.max(2 * DIST_MIN_M, d);
    while (!fits(hi)) hi *= 2;
    if (fits(lo)) hi = lo;
    for (let k = 0; k < 40 && hi - lo > 1e-3 * hi; k++) {
      const m = (lo + hi) / 2;
      if (fits(m)) hi = m; else lo = m;
    }
    d = hi;
    // ... and the target moved across so that it sits centred across and on
    // the window's lower edge (or centred up and down).
    picture(d);
    const sx = ((pic.x0 + pic.x1) / 2) * pic.fx;
    const sy = (centre ? (pic.y0 + pic.y1 - yb - yt) / 2 : pic.y0 - yb) * pic.fy;
    for (let k = 0; k < 3; k++) target[k === 0 ? 'x' : k === 1 ? 'y' : 'z'] += sx * ax.r[k] + sy * ax.u[k];
  }
  // The shifts change the perspective a little: step back until it fits.
  for (let k = 0; k < 20 && !inside(picture(d), xr, yb, yt); k++) d *= 1.01;
  return { target, az, el, dist: d };
}

const inside = (p, xr, yb, yt) => p.ok && p.x0 >= -xr * 1.0001 && p.x1 <= xr * 1.0001 && p.y0 >= yb * 1.0001 && p.y1 <= yt * 1.0001;

// The preset view over a plan extent [x−, x+, z−, z+] for a stage of aspect
// `a` (width ÷ height): "all" or "top", framing `points` (plantPoints), or
// without them the block over the extent. Null for another mode.
export function planView(mode, box, a, points = null) {
  const pts = points?.length ? points : blockPoints(box, OVERVIEW_HEIGHT_M);
  if (mode === 'all') {
    let best = fitView(pts, OVERVIEW_AZ_DEG, OVERVIEW_EL_DEG, a, OVERVIEW_WINDOW);
    let most = pictureArea(pts, best, a) * OVERVIEW_GAIN;
    const [x0, x1, z0, z1] = box;
    const others = x1 - x0 > LONG_PLANT_RATIO * (z1 - z0) ? [LONG_VIEW, HIGH_VIEW] : [HIGH_VIEW];
    for (const [az, el] of others) {
      const v = fitView(pts, az, el, a, OVERVIEW_WINDOW);
      const area = pictureArea(pts, v, a);
      if (area > most) { best = v; most = area; }
    }
    return best;
  }
  if (mode === 'top') return fitView(pts, 0, TOP_EL_DEG, a, TOP_WINDOW, { centre: true });
  return null;
}

// The share of the stage the points' picture covers (its convex hull) from a view.
export function pictureArea(pts, view, a) {
  const ax = cameraAxes(view.az, view.el);
  const t = Math.tan(FOV_DEG * Math.PI / 360);
  const flat = pts.map(([x, y, z]) => {
    const vx = x - view.target.x, vy = y - view.target.y, vz = z - view.target.z;
    const F = view.dist + ax.f[0] * vx + ax.f[1] * vy + ax.f[2] * vz;
    return [(ax.r[0] * vx + ax.r[2] * vz) / F / (t * a), (ax.u[0] * vx + ax.u[1] * vy + ax.u[2] * vz) / F / t];
  });
  return hullArea(flat) / 4;
}

// Area of the convex hull of points [x, y] (monotone chain).
export function hullArea(points) {
  if (points.length < 3) return 0;
  const P = points.slice().sort((p, q) => p[0] - q[0] || p[1] - q[1]);
  const cross = (o, p, q) => (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0]);
  const chain = (list) => {
    const h = [];
    for (const p of list) {
      while (h.length >= 2 && cross(h[h.length - 2], h[h.length - 1], p) <= 0) h.pop();
      h.push(p);
    }
    h.pop();
    return h;
  };
  const hull = chain(P).concat(chain(P.reverse()));
  let A = 0;
  for (let k = 0; k < hull.length; k++) {
    const p = hull[k], q = hull[(k + 1) % hull.length];
    A += p[0] * q[1] - q[0] * p[1];
  }
  return Math.abs(A) / 2;
}

// The scheme list's pictures of the plant (`takeLayoutSnapshots`): one view
// of the whole plant, or, for a long one, one of each half; each framed like
// the overview but fuller (the pictures carry no labels), and turned a
// little where that brings a stockpile out from behind a machine.
export const PICTURE_WINDOW = { x: 0.95, bottom: -0.92, top: 0.86 };
export const PICTURE_HALVES_FROM_M = 75;   // x extent from which the plant is shown in two halves
export const PICTURE_HALF_OVERLAP_M = 6;
export const PICTURE_VIEWS = { whole: [-20, 24], left: [-16, 20], right: [-14, 25] };
// Turns [azimuth, elevation] tried in order until no stockpile is hidden; a
// turn must bring out about a pile's marks (below) per 12° to be taken.
export const PICTURE_TURNS_DEG = [[0, 0], [-12, 0], [12, 0], [-24, 0], [24, 0], [0, 12], [-36, 0], [36, 0], [-48, 0], [48, 0]];
export const PICTURE_TURN_COST = 0.12;  // per degree, in hidden pile marks
// A plant longer than this is pictured as it lies: its stockpiles are small
// in the picture, and a turned view would look down the line.
export const PICTURE_TURNS_UP_TO_M = 300;
const SIGHT_SAMPLES = 24;

// Plan rectangles of the stations of Y, each with its top: [x0, x1, z0, z1, top].
function stationBlocks(Y) {
  const out = [];
  (Y?.geo ?? []).forEach((g, i) => {
    const p = Y.P?.[i];
    if (p && g?.box) out.push([p.x + g.box[0], p.x + g.box[1], p.z + g.box[2], p.z + g.box[3], Math.max(MACHINE_LOW_M, g.top ?? 0)]);
  });
  return out;
}

// How much of the stockpiles of Y the stations hide from a view: of seven
// points on the side of each pile that faces the camera (low and half way
// up, left, middle and right as seen, and near the top), those whose sight
// line towards the camera passes through a station's block.
const PILE_MARKS = [[-0.6, 0.25], [0, 0.25], [0.6, 0.25], [-0.6, 0.6], [0, 0.6], [0.6, 0.6], [0, 0.92]];
export function hiddenPiles(Y, view, piles = Y?.piles ?? []) {
  const blocks = stationBlocks(Y), belts = Y?.B ?? [];
  const a = view.az * Math.PI / 180, e = view.el * Math.PI / 180;
  const cx = view.target.x + view.dist * Math.sin(a) * Math.cos(e);
  const cy = view.target.y + view.dist * Math.sin(e);
  const cz = view.target.z + view.dist * Math.cos(a) * Math.cos(e);
  let hidden = 0;
  const rx = Math.cos(a), rz = -Math.sin(a), fx = Math.sin(a), fz = Math.cos(a);
  for (const q of piles) {
    for (const [side, up] of PILE_MARKS) {
      const rho = q.r * (1 - up), front = Math.sqrt(1 - side * side);
      const px = q.x + rho * (side * rx + front * fx), py = q.h * up, pz = q.z + rho * (side * rz + front * fz);
      let blocked = false;
      for (let k = 1; k <= SIGHT_SAMPLES && !blocked; k++) {
        const f = k / SIGHT_SAMPLES * 0.5;  // the nearer half of the way is where machines stand
        const x = px + (cx - px) * f, y = py + (cy - py) * f, z = pz + (cz - pz) * f;
        for (const b of blocks) {
          if (x > b[0] && x < b[1] && z > b[2] && z < b[3] && y < b[4]) { blocked = true; break; }
        }
        for (let j = 0; j < belts.length && !blocked; j++) blocked = nearBelt(belts[j], x, y, z);
      }
      if (blocked) hidden++;
    }
  }
  return hidden;
}

// Whether a point lies within a conveyor's truss (about 1 m of its line,
// from its walkway down to its bottom chord).
const BELT_REACH_M = 1.1;
function nearBelt(b, x, y, z) {
  const dx = b.b.x - b.a.x, dz = b.b.z - b.a.z, len2 = dx * dx + dz * dz;
  const s = len2 > 0 ? Math.min(1, Math.max(0, ((x - b.a.x) * dx + (z - b.a.z) * dz) / len2)) : 0;
  const px = b.a.x + dx * s, pz = b.a.z + dz * s, py = b.a.y + (b.b.y - b.a.y) * s;
  return Math.hypot(x - px, z - pz) < BELT_REACH_M && y < py + 0.4 && y > py - BELT_REACH_M;
}

// Views { target, az, el, dist } for pictures of aspect `a` of a plant
// whose plan extent is `box` and layout result Y.
export function pictureViews(Y, box, a) {
  const parts = plantParts(Y);
  const whole = parts.length ? parts.flat() : blockPoints(box, OVERVIEW_HEIGHT_M);
  const turns = box[1] - box[0] > PICTURE_TURNS_UP_TO_M ? PICTURE_TURNS_DEG.slice(0, 1) : PICTURE_TURNS_DEG;
  const best = (pts, [az, el], piles = Y?.piles) => {
    let pick = null, fewest = Infinity;
    for (const [turn, rise] of turns) {
      const v = fitView(pts, az + turn, el + rise, a, PICTURE_WINDOW);
      const n = hiddenPiles(Y, v, piles);
      const cost = n + PICTURE_TURN_COST * (Math.abs(turn) + Math.abs(rise));
      if (cost < fewest) { pick = v; fewest = cost; }
      if (n === 0) break;
    }
    return pick;
  };
  const [x0, x1] = box;
  if (x1 - x0 > PICTURE_HALVES_FROM_M && parts.length) {
    // Each half holds whole things: those whose middle lies on its side.
    const mid = (x0 + x1) / 2;
    const middle = (pts) => pts.reduce((s, p) => s + p[0], 0) / pts.length;
    const onLeft = (x) => x <= mid + PICTURE_HALF_OVERLAP_M, onRight = (x) => x >= mid - PICTURE_HALF_OVERLAP_M;
    const half = (side) => parts.filter((pts) => side(middle(pts))).flat();
    const piles = (side) => (Y?.piles ?? []).filter((q) => side(q.x));
    return [best(half(onLeft), PICTURE_VIEWS.left, piles(onLeft)), best(half(onRight), PICTURE_VIEWS.right, piles(onRight))];
  }
  return [best(whole, PICTURE_VIEWS.whole)];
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
  cam.dist = clampDist(cam, cam.dist * factor);
}

export function wheelZoom(cam, deltaY) {
  zoomBy(cam, Math.exp(WHEEL_ZOOM * deltaY));
}
