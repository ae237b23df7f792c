// The control screen as a texture source for the 3D control room: one
// canvas showing the plant with everything running, redrawn only when the
// clock passes a half second.
//
//   const screen = createControlScreenCanvas(evaluation, { lite });
//   screen.canvas            1920 × 1080 (1280 × 720 when `lite`)
//   screen.update(seconds)   redraws when the half-second count changed;
//                            true when it did (mark the texture for upload)
//
// A plant too big for one 16:9 screen has a taller screen; the wall shows
// its title bar over a window of the rest that walks along the start order,
// a few seconds on each piece of equipment, the way an operator pages
// through a big plant.
//
// The numbering is made once, at creation (once per scene build).
import { call } from '../shell/core.js';
import { SCREEN_H, SCREEN_W, controlScreenHeight, drawControlScreen } from './drawControlScreen.js';
import { allOn } from './equipmentStates.js';

export const SCREEN_SIZE = Object.freeze({ full: [1920, 1080], lite: [1280, 720] });
export const DWELL_S = 4;           // seconds the wall stays on each piece of equipment
const TITLE_BAR_H = 84;             // logical px kept at the top of the window

function makeCanvas(w, h) {
  return typeof OffscreenCanvas === 'function' && !globalThis.document
    ? new OffscreenCanvas(w, h)
    : Object.assign(document.createElement('canvas'), { width: w, height: h });
}

// The logical y the window centres on at `seconds`: the screen position of
// the piece of equipment whose turn it is (its diagram box or belt tag, the
// first hit box drawn for it).
function focusY(order, hits, seconds, scale) {
  if (!order.length) return 0;
  const id = order[Math.floor(seconds / DWELL_S) % order.length];
  const hit = hits.find((h) => h.id === id);
  return hit ? (hit.y + hit.h / 2) / scale : 0;
}

// Top (logical px) of the part of a screen `fullH` tall that the wall shows
// below the title bar so that `centre` sits in the middle of it.
function windowTop(centre, fullH) {
  const top = centre - SCREEN_H / 2 - TITLE_BAR_H / 2;
  return Math.max(0, Math.min(fullH - SCREEN_H, top));
}

export function createControlScreenCanvas(evaluation, { lite = false, canvas = null } = {}) {
  const [w, h] = lite ? SCREEN_SIZE.lite : SCREEN_SIZE.full;
  const c = canvas ?? makeCanvas(w, h);
  c.width = w;
  c.height = h;
  const ctx = c.getContext('2d');
  const numbering = call('numberEquipment', { scheme: evaluation.S });
  const fullH = controlScreenHeight(evaluation, numbering);
  const scale = w / SCREEN_W;
  const bar = Math.round(TITLE_BAR_H * scale);
  // Paints the screen from logical line `originY` into the canvas rows
  // [y0, y1); answers the hit boxes.
  const paint = (originY, y0, y1, time) => {
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, y0, w, y1 - y0);
    ctx.clip();
    const hits = drawControlScreen(ctx, w, fullH * scale, evaluation, numbering, allOn, time, { originY });
    ctx.restore();
    return hits;
  };
  let halves = null;
  return {
    canvas: c,
    numbering,
    update(seconds) {
      const now = Math.floor(seconds * 2);
      if (now === halves) return false;
      halves = now;
      if (fullH <= SCREEN_H) {
        drawControlScreen(ctx, w, h, evaluation, numbering, allOn, now / 2);
        return true;
      }
      // The title bar as it is, then the window below it.
      const hits = paint(0, 0, bar, now / 2);
      const top = windowTop(focusY(numbering.order, hits, now / 2, scale), fullH);
      paint(top, bar, h, now / 2);
      return true;
    },
  };
}
