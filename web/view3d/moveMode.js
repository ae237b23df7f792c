// Move mode of the 3D view: machines, stockpiles and the control room are
// dragged to new places on the half-metre grid, and a sideways drag across a
// belt picks its walkway side. Only a release writes to the scheme (then one
// immediate recompute, so every drag is one undo step); until then the
// dragged object moves in the current plant and the rest stays put.
import { state, recompute, notify, setHint } from '../shell/state.js';
import { runEdit } from '../flow/edits.js';
import { openMergePrompt } from '../flow/mergePrompt.js';
import { aim, groundPoint, pickMachine, pickPile, pickRoom, pickBelt, sideOffset } from './picking.js';
import { snapToGrid } from './grid.js';
import { neighboursOf } from './neighbours.js';
import { setCorridor, sideLabel } from './beltPanel.js';

export const SIDE_SWITCH_M = 0.8;       // a corridor drag must cross this far
export const BELT_OVER_MACHINE_M = 1;   // a belt must be this much nearer than a machine
export const SPLIT_GAP_M = 6;           // a member farther from its head leaves the group
export const MERGE_GAP_M = 3;
export const SPLIT_TEXT = '已分开，各走各的进料和出料';

let drag = null;

export const dragging = () => drag !== null;

const neighbours = (i, gap) => neighboursOf(state.scheme, state.evaluation.Y, i, gap);

// The steps dragged along with step i: the step itself (with a primary pair
// the feeder's empty group too) and its group members.
function movedSteps(S, Y, i) {
  const id = S.steps[i]?.id;
  const list = [i];
  if (Y.prim && i === 1) list.push(0);
  S.steps.forEach((s, k) => { if (id && s.par === id && k !== i) list.push(k); });
  return list;
}

// What a press along the current ray would take hold of: { kind: "pile",
// pile } | { kind: "room" } | { kind: "belt", b } | { kind: "machine", i } | null.
// A pile in front of a machine wins; a belt must be clearly nearer than a machine.
export function pressTarget(Y) {
  const m = pickMachine(Y), pile = pickPile(Y.piles);
  if (pile && (!m || pile.d < m.d)) return { kind: 'pile', pile: pile.pile };
  const room = pickRoom(Y), belt = pickBelt(Y.B);
  if (room && (!m || room.d < m.d) && (!belt || room.d < belt.d)) return { kind: 'room' };
  if (belt && (!m || belt.d < m.d - BELT_OVER_MACHINE_M)) return { kind: 'belt', b: belt.b };
  return m ? { kind: 'machine', i: m.i } : null;
}

// Press in move mode at (cx, cy); true when a drag starts.
// ctx: { kit, plan, canvas, select(id), showResetButton, openBeltPanel, refreshHint }
export function startDrag(ctx, cx, cy) {
  const ev = state.evaluation, plan = ctx.plan();
  if (!ev || !plan || !aim(ctx.kit.cam, ctx.canvas, cx, cy)) return false;
  const Y = ev.Y ?? {};
  const hit = pressTarget(Y);
  if (!hit) return false;
  if (hit.kind === 'belt') {
    const off = sideOffset(hit.b);
    if (off === null) return false;
    drag = { kind: 'belt', b: hit.b, off0: off, side: null };
    return true;
  }
  const g0 = groundPoint(0);
  if (!g0) return false;
  if (hit.kind === 'pile') {
    const p = hit.pile;
    drag = { kind: 'pile', pile: p, g0, start: { x: p.x, z: p.z }, obj: p.obj, to: null };
  } else if (hit.kind === 'room') {
    drag = { kind: 'room', g0, start: { x: Y.room.x, z: Y.room.z }, obj: plan.room,
      obj0: plan.room ? { x: plan.room.position.x, z: plan.room.position.z } : null, to: null };
    ctx.select('room');
  } else {
    const p = Y.P[hit.i];
    drag = { kind: 'machine', i: hit.i, g0, start: { x: p.x, z: p.z }, moved: movedSteps(ev.S, Y, hit.i), to: null };
    ctx.select(ev.S.steps[hit.i].id);
  }
  return true;
}

export function moveDrag(ctx, cx, cy) {
  if (!drag || !aim(ctx.kit.cam, ctx.canvas, cx, cy)) return;
  if (drag.kind === 'belt') {
    const off = sideOffset(drag.b);
    if (off === null || Math.abs(off - drag.off0) <= SIDE_SWITCH_M) return;
    const side = off > drag.off0 ? 'R' : 'L';
    if (side !== drag.side) {
      drag.side = side;
      setHint(`松手后，${drag.b.id} 皮带的走廊放在${sideLabel(side)}`);
    }
    return;
  }
  const g = groundPoint(0);
  if (!g) return;
  drag.to = { x: snapToGrid(drag.start.x + g.x - drag.g0.x), z: snapToGrid(drag.start.z + g.z - drag.g0.z) };
  place(ctx, drag.to.x - drag.start.x, drag.to.z - drag.start.z);
}

// Moves the dragged object's drawn groups by (dx, dz) from where they were built.
function place(ctx, dx, dz) {
  const plan = ctx.plan();
  if (!plan) return;
  if (drag.kind === 'pile') drag.obj?.position.set(drag.start.x + dx, 0, drag.start.z + dz);
  else if (drag.kind === 'room') { if (drag.obj && drag.obj0) drag.obj.position.set(drag.obj0.x + dx, 0, drag.obj0.z + dz); }
  else if (drag.kind === 'machine') {
    const P = state.evaluation?.Y?.P ?? [];
    for (const k of drag.moved) if (plan.st[k] && P[k]) plan.st[k].position.set(P[k].x + dx, 0, P[k].z + dz);
  }
}

// Escape or a lost pointer: everything goes back, the scheme is untouched.
export function cancelDrag(ctx) {
  if (!drag) return;
  if (drag.kind !== 'belt') place(ctx, 0, 0);
  drag = null;
  ctx.refreshHint?.();
}

export function endDrag(ctx) {
  const d = drag;
  drag = null;
  if (!d) return;
  const S = state.scheme;
  const moved = d.to && (d.to.x !== d.start.x || d.to.z !== d.start.z);
  switch (d.kind) {
    case 'belt':
      if (d.side) {
        notify(`${d.b.id} 皮带的走廊已放到${sideLabel(d.side)}`);
        setCorridor(d.b.key, d.side);
      } else {
        ctx.refreshHint?.();
        ctx.openBeltPanel(d.b);
      }
      return;
    case 'room':
      if (!moved) return;
      S.room = { ...(S.room ?? {}), x: d.to.x, z: d.to.z };
      break;
    case 'pile': {
      if (!moved) return;
      const src = S.steps[d.pile.i];
      if (!src) { place(ctx, 0, 0); return; }
      src.pp = { ...(src.pp ?? {}), [d.pile.j]: { x: d.to.x, z: d.to.z } };
      break;
    }
    case 'machine':
      if (!moved) { recompute(true); return; }
      dropMachine(d);
      break;
    default: return;
  }
  ctx.showResetButton();
  recompute(true);
}

// A machine dropped at d.to: it and its members take the new place, every
// other placed machine keeps where it stands, and a drop beside a machine of
// the same kind offers merging.
export function dropMachine(d) {
  const S = state.scheme, Y = state.evaluation.Y;
  const steps = S.steps;
  const pair = !!Y.prim && d.i <= 1;
  const w = Y.prim && d.i === 1 ? 0 : d.i;
  if (Y.prim && d.i === 1) { delete steps[1].x; delete steps[1].z; }
  const dx = d.to.x - d.start.x, dz = d.to.z - d.start.z;
  const W = steps[w];
  steps.forEach((s, k) => {
    if (k === w || (Y.prim && k === 1) || !Y.P[k]) return;
    if (W.id && s.par === W.id) { s.x = Y.P[k].x + dx; s.z = Y.P[k].z + dz; return; }
    if (s.x === undefined || s.x === null) { s.x = Y.P[k].x; s.z = Y.P[k].z; }
  });
  W.x = d.to.x;
  W.z = d.to.z;
  // The layout result sees the drop until the next evaluation.
  steps.forEach((s, k) => { if (Y.P[k] && Number.isFinite(s.x)) Y.P[k] = { x: s.x, z: s.z }; });
  if (Y.prim && d.i === 1) Y.P[1] = { x: d.to.x, z: d.to.z };
  if (pair) { openMergePrompt(null); return; }

  if (W.par) {
    const head = steps.findIndex((s) => s.id === W.par);
    if (!neighbours(w, SPLIT_GAP_M).includes(head)) {
      runEdit('leaveGroup', { id: W.id, remember: false });
      notify(SPLIT_TEXT);
    }
  }
  const me = state.scheme.steps[w];
  const other = neighbours(w, MERGE_GAP_M).map((k) => state.scheme.steps[k]).find((o) => {
    const k = state.scheme.steps.indexOf(o);
    if (!o || k === 0 || (Y.prim && k === 1)) return false;
    if (me.np === o.id || o.np === me.id) return false;
    if (me.par && (o.id === me.par || o.par === me.par)) return false;
    return o.par !== me.id;
  });
  openMergePrompt(other ? [me.id, other.id] : null);
}
