// The machines standing right beside step i in a layout result whose
// positions may have been moved by hand since it was computed (a drop in
// move mode is judged before the plant is laid out again).
import { stepRectAt } from './picking.js';

export const SIDE_BY_SIDE_M = 1.5; // overlap along one axis that makes two machines stand side by side

// Gap between two intervals, negative when they overlap.
const gap = (a0, a1, b0, b1) => Math.max(a0 - b1, b0 - a1);

export function neighboursOf(scheme, Y, i, maxGap = 3) {
  const steps = scheme?.steps ?? [];
  const gi = Y?.geo?.[i], ri = stepRectAt(Y, i);
  if (!gi || !ri || (!Number.isFinite(gi.yp) && gi.kind !== 'screen')) return [];
  const found = [];
  (Y.geo ?? []).forEach((gj, j) => {
    if (j === i) return;
    const rj = stepRectAt(Y, j);
    if (!rj) return;
    const sameModel = steps[j]?.m === steps[i]?.m;
    if (!sameModel && !(Number.isFinite(gi.yp) && Number.isFinite(gj.yp))) return;
    const gx = gap(ri[0], ri[1], rj[0], rj[1]), gz = gap(ri[2], ri[3], rj[2], rj[3]);
    if (gx < maxGap && gz < maxGap && Math.min(gx, gz) < -SIDE_BY_SIDE_M) found.push([Math.max(gx, gz), j]);
  });
  return found.sort((a, b) => a[0] - b[0]).map(([, j]) => j);
}
