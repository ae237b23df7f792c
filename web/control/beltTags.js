// Where the belt-number tags sit along their routes: spread evenly along the
// route, nudged along it or off it until they clear the tags already placed,
// the machine boxes and the stockpiles with their names.
import { pointAlong } from './diagramRoutes.js';

export const TAG_W = 46;
export const TAG_H = 30;
export const TAG_HIT_W = 52;
export const TAG_HIT_H = 40;

const TAG_CLEAR_X = 52;       // tags closer than this horizontally ...
const TAG_CLEAR_Y = 32;       // ... and vertically collide
const BOX_CLEAR_X = 25;       // beyond half a box's width
const BOX_CLEAR_Y = 46;
const NUDGE_STEPS = 20;
const NUDGE = 0.025;          // of the route's length per step
const OFFSETS = [0, -32, 32];
const ENDS = [0.04, 0.96];    // tags keep off the route's ends
// A candidate's cost: each clash, a place off the line, each nudge along it.
const SCORE = { perClash: 100, offLine: 8, perStep: 0.4 };
const AREA_CLEAR = 4;         // between a tag's edge and a pile or its name

// Tags for the `count` belts of one route. `placed` holds the tags of the
// routes done before (and receives these); `boxes` are the machine boxes
// { x, y, w }; `areas` rectangles { x, y, w, h } (top left corner) a tag
// must not touch, such as a pile's triangle and its name. Returns [{ x, y }]
// in belt order.
export function placeTags(route, count, placed, boxes, areas = []) {
  const out = [];
  let previous = 0;
  const halfW = TAG_W / 2 + AREA_CLEAR;
  const halfH = TAG_H / 2 + AREA_CLEAR;
  const collisions = (x, y) => {
    let clashes = 0;
    for (const tag of placed) if (Math.abs(tag.x - x) < TAG_CLEAR_X && Math.abs(tag.y - y) < TAG_CLEAR_Y) clashes++;
    for (const box of boxes) if (Math.abs(box.x - x) < box.w / 2 + BOX_CLEAR_X && Math.abs(box.y - y) < BOX_CLEAR_Y) clashes++;
    for (const area of areas) if (x + halfW > area.x && x - halfW < area.x + area.w && y + halfH > area.y && y - halfH < area.y + area.h) clashes++;
    return clashes;
  };
  for (let u = 0; u < count; u++) {
    const preferred = (u + 1) / (count + 1);
    let best = null;
    for (let step = 0; step <= NUDGE_STEPS; step++) {
      if (best && best.hits === 0) break;
      const fractions = step === 0 ? [preferred] : [preferred - step * NUDGE, preferred + step * NUDGE];
      for (const fraction of fractions) {
        if (fraction < ENDS[0] || fraction > ENDS[1] || fraction < previous) continue;
        const at = pointAlong(route, fraction);
        for (const dy of OFFSETS) {
          const hits = collisions(at.x, at.y + dy);
          const score = SCORE.perClash * hits + (dy ? SCORE.offLine : 0) + SCORE.perStep * step;
          if (!best || score < best.score) best = { x: at.x, y: at.y + dy, fraction, hits, score };
        }
      }
    }
    const tag = best ? { x: best.x, y: best.y } : pointAlong(route, preferred);
    previous = best ? best.fraction : preferred;
    placed.push(tag);
    out.push(tag);
  }
  return out;
}
