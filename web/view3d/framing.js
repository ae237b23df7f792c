// Camera framing and the sun's shadow box that follows it.
import { clamp } from './easing.js';

export const SUN_DISTANCE_M = 240;

// Shadow box half-size and normal bias for a camera `distance` from its target.
export function shadowFrame(distance, out = {}) {
  out.half = clamp(0.72 * distance, 16, 170);
  out.normalBias = Math.max(0.03, 0.0022 * out.half);
  return out;
}

// Camera position for a target, azimuth and elevation in degrees, distance.
export function orbitPosition(target, azDeg, elDeg, distance, out = { x: 0, y: 0, z: 0 }) {
  const a = azDeg * Math.PI / 180;
  const e = elDeg * Math.PI / 180;
  out.x = target.x + distance * Math.sin(a) * Math.cos(e);
  out.y = target.y + distance * Math.sin(e);
  out.z = target.z + distance * Math.cos(a) * Math.cos(e);
  return out;
}
