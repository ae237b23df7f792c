// The interactive side of the 3D view: the camera's preset views and its
// orbit, pan and zoom; clicks that select a machine, open a belt's panel or
// the control room; move mode; turning; the reset to the automatic layout;
// the view bar. Wired once on the stage by `wireViewControls`.
import { state, hooks, recompute, notify, setHint, refreshHint } from '../shell/state.js';
import { runEdit } from '../flow/edits.js';
import { markSelected, renderCards, scrollSelectedIntoView } from '../flow/panel.js';
import {
  createCamera, planView, plantPoints, stepView, startTransition, advanceTransition, orbit, pan, zoomBy, wheelZoom,
} from './cameraState.js';
import { aim, pickMachine, pickRoom, pickBelt } from './picking.js';
import { createOverlay, sizeOverlay, drawOverlay } from './drawOverlay.js';
import { makeSizeStage } from './sizeStage.js';
import { openBeltPanel } from './beltPanel.js';
import { startDrag, moveDrag, endDrag, cancelDrag, dragging, BELT_OVER_MACHINE_M } from './moveMode.js';

export const CLICK_SLOP_PX = 5;
export const RESET_ID = 'vR';
export const RESET_TEXT = '恢复自动布置';
export const TURN_NOTHING = '先点一下要转的设备';
export const TURN_FIXED = '给料机和第一台破碎机的方向是固定的';
// Presses on these are left to them.
const OWN_PRESS = 'button, select, input, label, .mergeQ, #ask, #bp, dialog';

const flags = { labels: true, belts: false, move: false };
let ctl = null; // { view, stage, canvas, cam }

export const viewFlags = () => ({ ...flags });

// Starts a flight to "all", "top" or "step" (the selected step).
export function frameView(mode) {
  const plan = ctl?.view.plan();
  if (!plan) return false;
  let to = null;
  if (mode === 'step') {
    const i = state.scheme?.steps?.findIndex((s) => s.id === state.selected) ?? -1;
    if (i >= 0) to = stepView(plan.dz?.Y, i);
  } else {
    const w = ctl.stage.clientWidth, h = ctl.stage.clientHeight;
    to = planView(mode, plan.box, w && h ? w / h : 16 / 9, plantPoints(plan.dz?.Y));
    // The wheel may zoom out as far as the whole plant needs.
    if (to) ctl.cam.reach = to.dist;
  }
  if (!to) return false;
  startTransition(ctl.cam, to);
  return true;
}

export function showResetButton() {
  const bar = document.getElementById('bar');
  if (!bar || document.getElementById(RESET_ID)) return;
  const b = document.createElement('button');
  b.id = RESET_ID;
  b.type = 'button';
  b.className = 'b';
  b.textContent = RESET_TEXT;
  b.addEventListener('click', resetLayout);
  bar.append(b);
}

// Whether the scheme holds a position put by hand: a machine's, a
// stockpile's or the control room's.
export function anyPinned(S) {
  return !!S && ((S.steps ?? []).some((s) => Number.isFinite(s.x) || (s.pp && Object.keys(s.pp).length))
    || Number.isFinite(S.room?.x));
}

// Forgets every hand-made position (the room keeps its turn).
export function resetLayout() {
  const S = state.scheme;
  if (!S) return;
  for (const s of S.steps ?? []) { delete s.x; delete s.z; delete s.pp; }
  if (S.room) { delete S.room.x; delete S.room.z; }
  state.reframe = true;
  document.getElementById(RESET_ID)?.remove();
  recompute(true);
}

function say(text) { notify(text); setHint(text); }

export function rotateSelected() {
  const ev = state.evaluation, S = state.scheme;
  if (!ev || !S) return;
  const Y = ev.Y ?? {};
  if (state.selected === 'room' && Y.room) {
    S.room = { ...(S.room ?? {}), x: Y.room.x, z: Y.room.z, r: ((Y.room.r ?? 0) + 1) % 4 };
    recompute();
    return;
  }
  const i = S.steps.findIndex((s) => s.id === state.selected);
  if (i < 0) { say(TURN_NOTHING); return; }
  if (Y.geo?.[i]?.kind === 'feeder' || (Y.prim && i <= 1)) { say(TURN_FIXED); return; }
  runEdit('turnStep', { id: S.steps[i].id });
  recompute();
}

function selectStep(id) {
  state.selected = id;
  markSelected(id);
}

// A click (press and release in one place, no drag).
function click(cx, cy) {
  openBeltPanel(null);
  const ev = state.evaluation;
  if (!ev || !ctl.view.plan() || !aim(ctl.view.kit.cam, ctl.canvas, cx, cy)) return;
  const Y = ev.Y ?? {};
  const hit = clickTarget(Y);
  if (hit?.kind === 'room') {
    selectStep('room');
    hooks.openControlRoom?.();
  } else if (hit?.kind === 'belt') {
    openBeltPanel(hit.b);
  } else if (hit?.kind === 'machine') {
    state.selected = ev.S.steps[hit.i].id;
    renderCards();
    scrollSelectedIntoView();
  }
}

// What a click along the current ray means: the room when nothing hit is
// nearer, a belt clearly nearer than any machine, else a machine.
export function clickTarget(Y) {
  const m = pickMachine(Y), room = pickRoom(Y), belt = pickBelt(Y.B);
  if (room && (!m || room.d < m.d) && (!belt || room.d < belt.d)) return { kind: 'room' };
  if (belt && (!m || belt.d < m.d - BELT_OVER_MACHINE_M)) return { kind: 'belt', b: belt.b };
  return m ? { kind: 'machine', i: m.i } : null;
}

function setFlag(id, name, on) {
  flags[name] = on;
  const b = document.getElementById(id);
  b?.classList.toggle('on', on);
  b?.setAttribute('aria-pressed', String(on));
}

function toggleMove() {
  if (dragging()) cancelDrag(dragCtx());
  setFlag('vM', 'move', !flags.move);
  ctl.stage.classList.toggle('mv', flags.move);
  if (flags.move && anyPinned(state.scheme)) showResetButton();
  refreshHint();
}

const dragCtx = () => ({
  kit: ctl.view.kit, plan: ctl.view.plan, canvas: ctl.canvas,
  select: selectStep, showResetButton, openBeltPanel, refreshHint,
});

// Pointer table: id → { x, y, sx, sy, pan, drag }.
const pointers = new Map();

function onDown(e) {
  if (e.target.closest?.(OWN_PRESS)) return;
  ctl.cam.transition = null;
  try { ctl.stage.setPointerCapture(e.pointerId); } catch { /* pointer already gone */ }
  const p = { x: e.clientX, y: e.clientY, sx: e.clientX, sy: e.clientY, pan: e.button === 1 || e.button === 2 || e.shiftKey, drag: false };
  pointers.set(e.pointerId, p);
  if (pointers.size >= 2) for (const q of pointers.values()) q.multi = true;
  if (flags.move && pointers.size === 1 && e.button === 0) p.drag = startDrag(dragCtx(), e.clientX, e.clientY);
}

function onMove(e) {
  const p = pointers.get(e.pointerId);
  if (!p) return;
  const dx = e.clientX - p.x, dy = e.clientY - p.y;
  if (p.drag) {
    p.x = e.clientX; p.y = e.clientY;
    moveDrag(dragCtx(), e.clientX, e.clientY);
    return;
  }
  if (dragging()) return;
  if (pointers.size >= 2) {
    // Two fingers: spacing zooms, the midpoint pans by half its movement.
    const [a, b] = [...pointers.values()];
    const before = Math.hypot(a.x - b.x, a.y - b.y);
    p.x = e.clientX; p.y = e.clientY;
    const after = Math.hypot(a.x - b.x, a.y - b.y);
    if (before > 0 && after > 0) zoomBy(ctl.cam, before / after);
    pan(ctl.cam, dx / 2, dy / 2);
    return;
  }
  p.x = e.clientX; p.y = e.clientY;
  if (p.pan || e.shiftKey) pan(ctl.cam, dx, dy); else orbit(ctl.cam, dx, dy);
}

function onUp(e) {
  const p = pointers.get(e.pointerId);
  if (!p) return;
  const single = pointers.size === 1;
  pointers.delete(e.pointerId);
  if (p.drag) { endDrag(dragCtx()); return; }
  if (single && !p.multi && Math.hypot(e.clientX - p.sx, e.clientY - p.sy) <= CLICK_SLOP_PX) click(e.clientX, e.clientY);
}

function onCancel(e) {
  const p = pointers.get(e.pointerId);
  pointers.delete(e.pointerId);
  if (p?.drag) cancelDrag(dragCtx());
}

function onWheel(e) {
  e.preventDefault();
  ctl.cam.transition = null;
  wheelZoom(ctl.cam, e.deltaY);
}

// view: the stage's 3D view (createStage3d); its camera record becomes ours.
export function wireViewControls(view, { stage, canvas, overlayCanvas, lowPower, productName }) {
  if (!document.getElementById('view3dCss')) {
    document.head.append(Object.assign(document.createElement('link'), { id: 'view3dCss', rel: 'stylesheet', href: './view3d/view3d.css' }));
  }
  const cam = createCamera();
  view.view = cam;
  ctl = { view, stage, canvas, cam };
  createOverlay(overlayCanvas, view.kit, {
    evaluation: () => state.evaluation, selected: () => state.selected,
    labels: () => flags.labels, belts: () => flags.belts, productName,
  });
  const sizeStage = makeSizeStage({ stage, kit: view.kit, lowPower, overlay: sizeOverlay, busy: () => state.video });
  view.sizeStage = sizeStage;
  sizeStage();
  view.onFrame = (dt) => advanceTransition(cam, dt);
  view.onOverlay = drawOverlay;
  view.onReframe = () => frameView('all');
  view.onBuilt = () => {
    openBeltPanel(null);
    // Nothing left to reset (an undo took the last hand-made position back).
    if (!anyPinned(state.scheme)) document.getElementById(RESET_ID)?.remove();
  };

  stage.addEventListener('pointerdown', onDown);
  stage.addEventListener('pointermove', onMove);
  stage.addEventListener('pointerup', onUp);
  stage.addEventListener('pointercancel', onCancel);
  stage.addEventListener('lostpointercapture', onCancel);
  stage.addEventListener('wheel', onWheel, { passive: false });
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && dragging()) {
      // The release that follows ends the cancelled drag; it is no click.
      for (const p of pointers.values()) { p.drag = false; p.multi = true; }
      cancelDrag(dragCtx());
    }
  });

  const on = (id, fn) => document.getElementById(id)?.addEventListener('click', fn);
  on('vA', () => frameView('all'));
  on('vT', () => frameView('top'));
  on('vM', toggleMove);
  on('vD', rotateSelected);
  on('vL', () => setFlag('vL', 'labels', !flags.labels));
  on('vB', () => setFlag('vB', 'belts', !flags.belts));
  hooks.moveMode = () => flags.move;
  hooks.frameStep = () => frameView('step');
  return { frameView, sizeStage };
}

export { openBeltPanel, drawOverlay };
