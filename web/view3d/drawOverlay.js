// The label overlay over the 3D canvas: machine numbers and models, the
// control room, belt data and product names, each on a small box with a
// leader line down to what it names. Redrawn after every frame.
//
// `createOverlay` wires it once; `drawOverlay()` redraws; `placedLabels()`
// tells what the last drawing placed (text and box in CSS pixels).
import * as THREE from 'three';
import {
  LABEL_FONT, LABEL_H_PX, LABEL_PAD_PX, LEADER_FROM_PX, STEP_COLOUR, PILE_COLOUR, TOP_LIMIT_PX, RISE_PX,
  RANK_SELECTED, RANK_ROOM, RANK_PILE, RANK_BELT, beltLabel, stepLabel, labelText, placeLabels,
} from './labelLayout.js';

export const SELECTED_FILL = '#d6001c';
export const BOX_FILL = 'rgba(255,255,255,.95)';
export const ROOM_LABEL_Y_M = 5;
const LEADER_COLOUR = '#fff';
const CORNER_PX = 4;

let ov = null; // { canvas, ctx, kit, ratio, W, H, opts, cache, placed, items }
const _v = new THREE.Vector3();
const _p = { x: 0, y: 0, ok: false };
const _q = { x: 0, y: 0, ok: false };
// A machine whose top is above the stage (a close view) is named where its
// body comes into the picture: the anchor slides down its vertical until
// the box fits under the stage's top.
const LOWEST_ANCHOR_PX = TOP_LIMIT_PX + RISE_PX + 14;
// Shares of a rank that order piles by size and belts by length among their kind.
const PILE_RANK_PER_M = 1e-3;
const BELT_RANK_PER_M = 1e-5;

// opts: evaluation() → current evaluation, selected() → selection,
// labels() / belts() → the view flags, productName(pr) → a pile's name.
export function createOverlay(canvas, kit, opts) {
  ov = { canvas, ctx: canvas.getContext('2d'), kit, ratio: 1, W: 0, H: 0, opts, key: null, items: [], placed: [] };
  return ov;
}

export function sizeOverlay(w, h, ratio) {
  if (!ov) return;
  ov.W = w; ov.H = h; ov.ratio = ratio;
  ov.canvas.width = Math.round(w * ratio);
  ov.canvas.height = Math.round(h * ratio);
}

// CSS-pixel position of a world point on the stage; `ok` false behind the camera.
export function screenOf(x, y, z, out = _p) {
  const cam = ov?.kit.cam;
  out.ok = false;
  if (!cam) return out;
  _v.set(x, y, z).applyMatrix4(cam.matrixWorldInverse);
  if (_v.z >= 0) return out;
  _v.set(x, y, z).project(cam);
  out.x = (_v.x + 1) / 2 * ov.W;
  out.y = (1 - _v.y) / 2 * ov.H;
  out.ok = true;
  return out;
}

// The label records of one plan; rebuilt when the plan, the belt flag or the
// selection changes. Each anchor follows its drawn group (dragged objects).
function labelItems(plan, ev, belts, selected) {
  const items = [];
  const ctx = ov.ctx;
  ctx.font = LABEL_FONT;
  const add = (title, sub, colour, x, y, z, obj, id, rank, slides = false) => {
    const text = labelText(title, sub);
    const sel = id !== null && id === selected;
    items.push({ text, colour, x, y, z, obj, ox: obj?.position.x ?? 0, oz: obj?.position.z ?? 0, slides,
      sel, rank: sel ? RANK_SELECTED : rank, w: ctx.measureText(text).width + LABEL_PAD_PX, px: 0, py: 0, cx: 0, cy: 0 });
  };
  const S = ev.S ?? {}, Y = ev.Y ?? {}, steps = S.steps ?? [];
  (Y.geo ?? []).forEach((g, i) => {
    const p = Y.P?.[i], step = steps[i];
    if (!p || !g?.box || !step) return;
    const { title, sub, colour } = stepLabel(i, step);
    const obj = plan.st?.[i] ?? null;
    const area = (g.box[1] - g.box[0]) * (g.box[3] - g.box[2]);
    if (Y.prim && i === 0) {
      const fk = g.fk ?? Y.geo[1]?.fk ?? 1;
      add(`M1 ${step.m}`, '', colour, p.x - 8 * fk, 9 * fk, p.z, obj, step.id, area, true);
    } else if (g.primary) {
      add(title, sub, colour, p.x, (g.yj ?? 0) + (g.E?.[5] ?? 0), p.z, obj, step.id, area, true);
    } else {
      add(title, sub, colour, p.x + (g.box[0] + g.box[1]) / 2, g.top ?? 0, p.z, obj, step.id, area, true);
    }
  });
  if (Y.room) add('电控房', '', STEP_COLOUR, Y.room.x, ROOM_LABEL_Y_M, Y.room.z, plan.room, 'room', RANK_ROOM);
  if (belts) {
    for (const b of Y.B ?? []) {
      const { title, sub, colour } = beltLabel(b);
      add(title, sub, colour, (b.a.x + b.b.x) / 2, (b.a.y + b.b.y) / 2, (b.a.z + b.b.z) / 2, null, null,
        RANK_BELT + Math.min(99, b.L ?? 0) * BELT_RANK_PER_M);
    }
  }
  for (const p of Y.piles ?? []) {
    const name = (p.pr && ov.opts.productName?.(p.pr)) || '成品';
    add(name, '', PILE_COLOUR, p.x, p.h, p.z, p.obj ?? null, null, RANK_PILE + Math.min(99, p.r) * PILE_RANK_PER_M);
  }
  return items;
}

export function drawOverlay() {
  if (!ov) return;
  const { ctx, canvas, opts } = ov;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  ov.placed.length = 0;
  const ev = opts.evaluation();
  const plan = ov.kit.plan();
  if (!opts.labels() || !ev || !plan) return;
  const belts = !!opts.belts(), selected = opts.selected();
  if (ov.key?.plan !== plan || ov.key.belts !== belts || ov.key.selected !== selected || ov.key.ev !== ev) {
    ov.items = labelItems(plan, ev, belts, selected);
    ov.key = { plan, belts, selected, ev };
  }
  ov.kit.cam.updateMatrixWorld();
  const visible = ov.visible ??= [];
  visible.length = 0;
  for (const it of ov.items) {
    const dx = it.obj ? it.obj.position.x - it.ox : 0, dz = it.obj ? it.obj.position.z - it.oz : 0;
    const s = screenOf(it.x + dx, it.y, it.z + dz);
    if (!s.ok) continue;
    it.px = s.x; it.py = s.y;
    if (it.slides && s.y < LOWEST_ANCHOR_PX) {
      const g = screenOf(it.x + dx, 0, it.z + dz, _q);
      if (g.ok && g.y > LOWEST_ANCHOR_PX) {
        const f = (LOWEST_ANCHOR_PX - it.py) / (g.y - it.py);
        it.px += (g.x - it.px) * f;
        it.py = LOWEST_ANCHOR_PX;
      }
    }
    visible.push(it);
  }
  placeLabels(visible, ov.W, ov.H, { belts }, ov.placed);

  ctx.setTransform(ov.ratio, 0, 0, ov.ratio, 0, 0);
  ctx.strokeStyle = LEADER_COLOUR;
  ctx.lineWidth = 2;
  ctx.beginPath();
  for (const it of ov.placed) {
    ctx.moveTo(it.px, it.cy + LEADER_FROM_PX);
    ctx.lineTo(it.px, it.py);
  }
  ctx.stroke();
  ctx.font = LABEL_FONT;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  for (const it of ov.placed) {
    ctx.fillStyle = it.sel ? SELECTED_FILL : BOX_FILL;
    ctx.beginPath();
    ctx.roundRect(it.cx - it.w / 2, it.cy - LABEL_H_PX / 2, it.w, LABEL_H_PX, CORNER_PX);
    ctx.fill();
    ctx.fillStyle = it.sel ? '#fff' : it.colour;
    ctx.fillText(it.text, it.cx, it.cy + 0.5);
  }
}

// What the last drawing placed: text, box [left, top, width, height] and anchor.
export function placedLabels() {
  return (ov?.placed ?? []).map((it) => ({
    text: it.text, box: [it.cx - it.w / 2, it.cy - LABEL_H_PX / 2, it.w, LABEL_H_PX], anchor: [it.px, it.py], sel: it.sel,
  }));
}
