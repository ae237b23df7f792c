// The numbers behind a drawn conveyor: how full it looks, how many rocks it
// carries, where its trestles stand, its walkway sides and its plaque text.
import { clamp } from './easing.js';

// Design load per belt width [mm → t/h], only for the look of the material bed.
export const DESIGN_LOAD_TPH = { 650: 120, 800: 290, 1000: 450, 1200: 700, 1400: 1500, 1600: 2200 };
export const BELT_SPEED_MS = 1.6;
export const LITE_BELT_ROCKS = 0.45;

export function loadFactor(widthMm, tph) {
  const design = DESIGN_LOAD_TPH[widthMm] ?? DESIGN_LOAD_TPH[800];
  return clamp(1.15 * Math.sqrt(Math.max(0, tph) / design), 0.55, 1.3);
}

export const rocksPerMetre = (radius) => clamp(1.25 / radius, 8, 50);

export const beltRockCount = (lengthM, perMetre, lite) =>
  Math.round(lengthM * perMetre * (lite ? LITE_BELT_ROCKS : 1));

// Inside test of a plan rectangle [x−, x+, z−, z+].
const inside = (r, x, z) => x > r[0] && x < r[1] && z > r[2] && z < r[3];

// Fractions [l0, l1] of the segment between which trestles may stand: clear
// of the source station at the tail and of the target station at the head.
export function trestleRange(seg, rectOf) {
  const at = (f) => [seg.a.x + (seg.b.x - seg.a.x) * f, seg.a.z + (seg.b.z - seg.a.z) * f];
  let l0 = 0.12;
  const src = seg.i >= 0 ? rectOf(seg.i) : null;
  if (src) {
    for (let k = 0; 0.04 * k < 0.8 - 1e-9; k++) {
      const f = 0.04 * k;
      if (inside(src, ...at(f))) l0 = f + 0.06;
    }
  }
  let l1 = 0.93;
  const dst = seg.t >= 0 && seg.last && !seg.jn ? rectOf(seg.t) : null;
  if (dst) {
    for (let k = 0; 1 - 0.04 * k > 0.3 + 1e-9; k++) {
      const f = 1 - 0.04 * k;
      if (inside(dst, ...at(f))) l1 = Math.min(l1, f - 0.05);
    }
  }
  l0 = Math.min(l0, 0.8);
  l1 = Math.max(l0 + 0.1, l1);
  return [l0, l1];
}

// Trestles drawn: at most the belt's support count, about one per 9 m of range.
export const trestleCount = (lengthM, l0, l1, supports) =>
  Math.min(supports, Math.max(1, Math.round((l1 - l0) * lengthM / 9)));

// Fractions along the belt where the trestles stand.
export function trestleFractions(count, l0, l1) {
  if (count <= 0) return [];
  if (count === 1) return [(l0 + l1) / 2];
  return Array.from({ length: count }, (_, k) => l0 + (l1 - l0) * k / (count - 1));
}

// Walkway sides seen in the direction of travel: −1 left (−z), +1 right (+z).
export function walkSides(walk) {
  if (walk === 'N' || walk === false || walk == null) return [];
  if (walk === 'R') return [1];
  if (walk === 'B') return [-1, 1];
  return [-1];
}

// "B800×24m 15kW": width, length and drive of a belt record.
export const beltTag = (b) => `B${b.w}×${b.L}m ${b.kw}kW`;

// The plaque: label and tag on belts longer than 7 m, the label alone otherwise.
export function beltPlaque(label, tag, lengthM) {
  return lengthM > 7 && tag ? { text: `${label}  ${tag}`, w: 4.6, h: 0.62 } : { text: label, w: 1.5, h: 0.62 };
}

// Where the material leaving a belt's head lands: onto its pile, onto the
// next belt, into the target's bin, or a little below the head.
export function headStreamFloor(seg, headY, targetBinTop) {
  let floor;
  if (seg.kind === 'out' && !seg.jn) floor = headY - 2.4;
  else if (seg.jn || !seg.last) floor = headY - 1.1;
  else if (Number.isFinite(targetBinTop)) floor = targetBinTop - 1.2;
  else floor = headY - 1.3;
  return Math.max(0.4, floor);
}

// Horizontal speed factor of the head stream: product belts throw farther.
export const headStreamThrow = (seg) => (seg.kind === 'out' && !seg.jn ? 1.4 : 1);
