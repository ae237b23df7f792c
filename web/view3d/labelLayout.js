// Where the overlay's labels go: each box starts above its anchor and climbs
// past the boxes already placed, so that names never cover one another.
// Pure: anchors in CSS pixels in, placed boxes out.

export const LABEL_FONT = '700 14px "PingFang SC","Microsoft YaHei","Noto Sans CJK SC",sans-serif';
export const LABEL_H_PX = 25;
export const LABEL_PAD_PX = 18;       // added to the text width
export const EDGE_PX = 4;             // a box keeps this far inside the stage
export const SIDE_SLACK_PX = 40;      // anchors this far outside left or right still count
export const TOP_SLACK_PX = 40;       // anchors this close to the top are dropped
export const RISE_PX = 34;            // box centre above its anchor
export const STEP_PX = 27;            // one climb past an overlapping box
export const OVERLAP_Y_PX = 26;
export const CLIMBS = 4;
export const CLIMBS_WITH_BELTS = 9;
export const TOP_LIMIT_PX = 52;       // a box centre above this is dropped
export const LEADER_FROM_PX = 12;     // leaders start this far below the centre

export const STEP_COLOUR = '#12314c';
export const PILE_COLOUR = '#8a5b00';
export const BELT_COLOURS = { ret: '#b1121f', out: '#8a5b00', main: '#1f5fa8' };

export const labelText = (title, sub) => (sub ? `${title}  ${sub}` : title);

export function beltLabel(b) {
  return { title: `${b.id} B${b.w} × ${b.L} m`, sub: `${b.kw} kW`, colour: BELT_COLOURS[b.kind] ?? BELT_COLOURS.main };
}

export function stepLabel(i, step) {
  return { title: `M${i + 1} ${step.m}`, sub: step.n > 1 ? `× ${step.n}` : '', colour: STEP_COLOUR };
}

// Which labels go first when there is no room for all: the selected one,
// then machines by the size of their footprint, then the control room, the
// stockpiles and the belts. Higher first.
export const RANK_SELECTED = Infinity;
export const RANK_ROOM = -1;
export const RANK_PILE = -2;
export const RANK_BELT = -3;
const byRank = (a, b) => b.rank - a.rank;

// items: { px, py, w (box width), rank } in list order; stage W × H.
// The items are sorted by rank in place; each kept item gets its box centre
// cx, cy and is appended to `out` (emptied first, reused frame after frame).
// A label is drawn whole or not at all: one that would stick out of the
// stage, or still overlap a more important one after its climbs, is left out.
export function placeLabels(items, W, H, { belts = false } = {}, out = []) {
  const climbs = belts ? CLIMBS_WITH_BELTS : CLIMBS;
  out.length = 0;
  items.sort(byRank);
  for (let k = 0; k < items.length; k++) {
    const it = items[k];
    if (!(it.px >= -SIDE_SLACK_PX && it.px <= W + SIDE_SLACK_PX && it.py >= TOP_SLACK_PX && it.py <= H)) continue;
    const half = it.w / 2;
    if (it.w > W - 2 * EDGE_PX) continue;
    it.cx = Math.min(Math.max(it.px, half + EDGE_PX), W - half - EDGE_PX);
    it.cy = it.py - RISE_PX;
    for (let n = 0; n < climbs && overlapsAny(it, out); n++) it.cy -= STEP_PX;
    if (it.cy < TOP_LIMIT_PX || it.cy + LABEL_H_PX / 2 > H - EDGE_PX) continue;
    if (overlapsAny(it, out)) continue;
    out.push(it);
  }
  return out;
}

function overlapsAny(it, placed) {
  for (let k = 0; k < placed.length; k++) {
    const o = placed[k];
    if (Math.abs(o.cx - it.cx) < (o.w + it.w) / 2 && Math.abs(o.cy - it.cy) < OVERLAP_Y_PX) return true;
  }
  return false;
}
