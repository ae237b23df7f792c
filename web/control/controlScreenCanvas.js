// The control screen as a texture source for the 3D control room: one
// canvas showing the plant with everything running, redrawn only when the
// clock passes a half second.
//
//   const screen = createControlScreenCanvas(evaluation, { lite });
//   screen.canvas            1920 × 1080 (1280 × 720 when `lite`)
//   screen.update(seconds)   redraws when the half-second count changed;
//                            true when it did (mark the texture for upload)
//
// The numbering is made once, at creation (once per scene build).
import { call } from '../shell/core.js';
import { drawControlScreen } from './drawControlScreen.js';
import { allOn } from './equipmentStates.js';

export const SCREEN_SIZE = Object.freeze({ full: [1920, 1080], lite: [1280, 720] });

export function createControlScreenCanvas(evaluation, { lite = false, canvas = null } = {}) {
  const [w, h] = lite ? SCREEN_SIZE.lite : SCREEN_SIZE.full;
  const c = canvas ?? (typeof OffscreenCanvas === 'function' && !globalThis.document
    ? new OffscreenCanvas(w, h)
    : Object.assign(document.createElement('canvas'), { width: w, height: h }));
  c.width = w;
  c.height = h;
  const ctx = c.getContext('2d');
  const numbering = call('numberEquipment', { scheme: evaluation.S });
  let halves = null;
  return {
    canvas: c,
    numbering,
    update(seconds) {
      const now = Math.floor(seconds * 2);
      if (now === halves) return false;
      halves = now;
      drawControlScreen(ctx, w, h, evaluation, numbering, allOn, now / 2);
      return true;
    },
  };
}
