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
const AREA_CLEAR = 4;         // between a tag's edge and a pile or its name

// Tags for the `count` belts of one route. `placed` holds the tags of the
// routes done before (and receives these); `boxes` are the machine boxes
// { x, y, w }; `areas` rectangles { x, y, w, h } (top left corner) a tag
// must not touch, such as a pile's triangle and its name. Returns [{ x, y }]
// in belt order.
export function placeTags(route, count, placed, boxes, areas = []) {
  const out = [];
  let previous = 0;
  const collisions = (x, y) => {
    let c = 0;
    for (const t of placed) if (Math.abs(t.x - x) < TAG_CLEAR_X && Math.abs(t.y - y) < TAG_CLEAR_Y) c++;
    for (const b of boxes) if (Math.abs(b.x - x) < b.w / 2 + BOX_CLEAR_X && Math.abs(b.y - y) < BOX_CLEAR_Y) c++;
    const halfW = TAG_W / 2 + AREA_CLEAR;
    const halfH = TAG_H / 2 + AREA_CLEAR;
    for (const a of areas) if (x + halfW > a.x && x - halfW < a.x + a.w && y + halfH > a.y && y - halfH < a.y + a.h) c++;
    return c;
  };
  for (let u = 0; u < count; u++) {
    const preferred = (u + 1) / (count + 1);
    let best = null;
    for (let p = 0; p <= NUDGE_STEPS; p++) {
      if (best && best.hits === 0) break;
      const fractions = p === 0 ? [preferred] : [preferred - p * NUDGE, preferred + p * NUDGE];
      for (const f of fractions) {
        if (f < ENDS[0] || f > ENDS[1] || f < previous) continue;
        const at = pointAlong(route, f);
        for (const dy of OFFSETS) {
          const hits = collisions(at.x, at.y + dy);
          const score = 100 * hits + (dy ? 8 : 0) + 0.4 * p;
          if (!best || score < best.score) best = { x: at.x, y: at.y + dy, f, hits, score };
        }
      }
    }
    const tag = best ? { x: best.x, y: best.y } : pointAlong(route, preferred);
    previous = best ? best.f : preferred;
    placed.push(tag);
    out.push(tag);
  }
  return out;
}
