// One frame of the video: the plant's animation at the frame time, the
// machines the narration talks about cut open, the camera on its path.
//
// The scene kit it drives needs: update(t), setCut(f) calling f(key) for
// every cut-away entry (keys "m" + step index; keys ending in "_" stay
// solid), setCam(target point, azimuth°, elevation°, distance m, fov°)
// and draw(); a point type of its own through V(x, y, z), when it has one.
import { call } from '../shell/core.js';

export const FRAME_RATE = 25;
export const FIELD_OF_VIEW = 32;  // [degrees]
const CUT_OPEN_S = 0.6;           // a shell fades open over this long from its start
const CUT_CLOSE_S = 0.5;          // and shut over this long up to its end

const clamp01 = (x) => (x < 0 ? 0 : x > 1 ? 1 : x);
const smooth = (x) => { const v = clamp01(x); return v * v * (3 - 2 * v); };

// How far the shell of step i is faded open at time t.
export function cutOpacity(cut, t) {
  if (!cut) return 0;
  return smooth((t - cut.a) / CUT_OPEN_S) * (1 - smooth((t - (cut.b - CUT_CLOSE_S)) / CUT_CLOSE_S));
}

// Cut windows by step index, looked up once per script.
const byStep = new WeakMap();
function cutsOf(script) {
  let m = byStep.get(script);
  if (!m) {
    m = new Map();
    for (const c of script.cuts ?? []) m.set(c.i, c);
    byStep.set(script, m);
  }
  return m;
}

// The frame being drawn; setCut's callback reads it (one function for all frames).
let current = null;
let currentT = 0;
function cutOf(key) {
  if (typeof key !== 'string' || key.endsWith('_') || key[0] !== 'm') return 0;
  return cutOpacity(cutsOf(current).get(Number(key.slice(1))), currentT);
}

// One target point per kit: the kit's own vector type when it makes one
// (`V`), so that setCam may hand it to the 3D library as it is.
const targets = new WeakMap();
function targetFor(kit) {
  let v = targets.get(kit);
  if (!v) {
    v = typeof kit.V === 'function' ? kit.V(0, 0, 0) : { x: 0, y: 0, z: 0 };
    targets.set(kit, v);
  }
  return v;
}

// The camera of the script at time t: {target, az, el, d}.
export function cameraOf(script, t) {
  return call('cameraAt', { camera: script.camera, t });
}

export function renderFrame(kit, script, t) {
  kit.update(t);
  current = script;
  currentT = t;
  kit.setCut(cutOf);
  const c = cameraOf(script, t);
  const target = targetFor(kit);
  target.x = c.target.x;
  target.y = c.target.y;
  target.z = c.target.z;
  kit.setCam(target, c.az, c.el, c.d, FIELD_OF_VIEW);
  kit.draw();
}
