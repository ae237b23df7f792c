// The page state and the one edit cycle every change goes through.
//
// Panels edit `state.scheme` (in place, or with `applyScheme` for a scheme an
// editing operation of the core returned) and then call `recompute()`.
// Nothing else evaluates or re-renders on its own.
//
// How a panel plugs in:
//   registerRender(fn)   fn() runs after every successful evaluation, in
//                        registration order (the flow panel registers its
//                        card renderer first). Read `state.evaluation`.
//   hooks.refreshLibrary      re-renders the equipment library list
//   hooks.closeMergePrompt    closes an open merge question (loadScheme, undo)
//   hooks.schemeLibraryOpen() / hooks.renderSchemeLibrary(collection name)
//                             the scheme library dialog, re-rendered on store changes
//   hooks.moveMode            () → true while the 3D view's move mode is on
//   hooks.frameStep(id)       frames the camera on a step (3D view)
//   hooks.stopVideoPreview()  stops the video preview when its dialog closes
//   hooks.openControlRoom()   opens the control room dialog (header button, the room in 3D)
//   hooks.sceneKit            a scene kit for the video to draw with, ahead of the scene's own `kit`
// The scene (3D view, or the plan view while there is none) is set with
// `setScene({ rebuild(evaluation, { reframe }), idleHint, framesCamera, fixedHint })`:
// only a scene that `framesCamera` uses up the reframe flag; a `fixedHint`
// stays on the hint line whatever happens (the 3D view could not start). A
// scene that can draw camera views for the scheme list also offers
// `layoutViewSource()` (docs/layoutSnapshots.js).
import { call, callOr, defaultSchemeName, whenCoreLoaded } from './core.js';
import { store, deepCopy } from './store.js';
import { createUndoStack } from './undoStack.js';

export const NOTICE_MS = 9000;
export const REBUILD_DELAY_MS = 160;
export const EVAL_FAILED = '这样搭配算不出来，请改一下出料去向';
export let DEFAULT_SCHEME_NAME = ''; // the core's, from the moment it is loaded
whenCoreLoaded(() => { DEFAULT_SCHEME_NAME = defaultSchemeName(); });
const HINT_EMPTY = '从产品库加第一台设备，一般先加给料机';
const HINT_MOVE = '按住设备或料堆拖到新位置，皮带机自动重排。两台挨着放，可以合并进料或出料';
const HINT_IDLE = '拖动转角度，右键或双指平移，滚轮放大';

export const state = {
  scheme: null,       // the scheme record being edited
  evaluation: null,   // its evaluation record {S, F, Y, T, kw, bkw, n}
  selected: null,     // id of the selected step, "room", or null
  inUse: null,        // id of the saved-scheme entry the scheme belongs to, or null
  reframe: true,      // the next scene rebuild shows the overview
  video: false,       // a video is being generated
};

export const hooks = {
  refreshLibrary: null,
  closeMergePrompt: null,
  schemeLibraryOpen: null,
  renderSchemeLibrary: null,
  moveMode: null,
  frameStep: null,
  stopVideoPreview: null,
  openControlRoom: null,
  sceneKit: null,
};

const undoStack = createUndoStack();
const renderers = [];
let summaryRenderer = null;
let scene = null;
let rebuildTimer = null;
let notice = '';
let noticeTimer = null;

const el = (id) => globalThis.document?.getElementById(id) ?? null;

export function registerRender(fn) { renderers.push(fn); }
export function setSummaryRenderer(fn) { summaryRenderer = fn; }
export function setScene(s) { scene = s; }
export function getScene() { return scene; }
export const undoDepth = () => undoStack.size;
export const canRedo = () => undoStack.canRedo();

export function isValidScheme(value) {
  return callOr(false, 'isValidScheme', { value }) === true;
}

export function newScheme() { return call('newScheme', {}); }

// Replaces the content of the current scheme with that of `next`, keeping the
// record itself (panels and the evaluation hold it).
export function applyScheme(next) {
  const s = state.scheme;
  for (const k of Object.keys(s)) delete s[k];
  Object.assign(s, deepCopy(next));
  return s;
}

// Unit counts are whole and at least 1; anything unreadable counts as 1.
export function normaliseCounts(scheme) {
  for (const step of Array.isArray(scheme.steps) ? scheme.steps : []) {
    const n = Math.trunc(Number(step.n));
    step.n = Number.isFinite(n) && n >= 1 ? n : 1;
  }
  return scheme;
}

export function writeHeaderInputs() {
  const s = state.scheme;
  if (!s) return;
  const put = (id, v) => { const f = el(id); if (f) f.value = v ?? ''; };
  put('nm', s.name);
  put('rock', s.rock);
  put('tph', s.tph);
  put('top', s.top);
}

// A stored record as the core reads it: unit counts, splits, throughput and
// positions brought into their ranges, so the cards show what is computed.
function readStored(record) {
  try {
    return call('normaliseUnits', { scheme: record });
  } catch (e) {
    console.error('normaliseUnits', e);
    return normaliseCounts(deepCopy(record));
  }
}

export function loadScheme(record) {
  hooks.closeMergePrompt?.();
  state.scheme = readStored(record);
  state.selected = null;
  undoStack.clear();
  writeHeaderInputs();
  recompute(true);
}

// The flow panel keeps its scroll position by itself: the cards are updated
// in place. Reading and restoring `scrollTop` around the render would force
// the browser to lay out the whole card list in the middle of every edit.
export function recompute(immediate = false) {
  let ev;
  try {
    ev = call('evaluatePlant', { scheme: state.scheme });
  } catch (e) {
    console.error('evaluatePlant', e);
    setHint(EVAL_FAILED);
    return false;
  }
  ev.S = state.scheme;
  state.evaluation = ev;
  const snapshot = JSON.stringify(state.scheme);
  undoStack.push(snapshot);
  const u = el('vU');
  if (u) u.disabled = !undoStack.canUndo();
  const r = el('vY');
  if (r) r.disabled = !undoStack.canRedo();
  for (const fn of renderers) {
    try { fn(); } catch (e) { console.error('render', e); }
  }
  try { summaryRenderer?.(); } catch (e) { console.error('summary', e); }
  store.writeDraft(state.scheme, snapshot);
  scheduleRebuild(immediate);
  return true;
}

export function undo() { return stepThroughHistory(undoStack.back(), '已撤销上一步'); }

// Redo takes the same road as undo: the restored scheme is not a new edit,
// so the rest of the redo list stays.
export function redo() { return stepThroughHistory(undoStack.forward(), '已恢复刚才撤销的一步'); }

function stepThroughHistory(text, message) {
  hooks.closeMergePrompt?.();
  if (text === null) return false;
  state.scheme = JSON.parse(text);
  if (state.selected && state.selected !== 'room'
      && !state.scheme.steps?.some((s) => s.id === state.selected)) state.selected = null;
  writeHeaderInputs();
  notify(message);
  recompute(true);
  return true;
}

function scheduleRebuild(immediate) {
  if (rebuildTimer !== null) clearTimeout(rebuildTimer);
  rebuildTimer = setTimeout(() => rebuildScene({ inSteps: true }), immediate ? 0 : REBUILD_DELAY_MS);
}

// Also run directly (the scheme list wants the scene of the current scheme
// now): a rebuild still pending is then dropped. A scheduled rebuild may run
// `inSteps` (the 3D view builds in short tasks, the page answering between them).
export function rebuildScene({ inSteps = false } = {}) {
  if (rebuildTimer !== null) clearTimeout(rebuildTimer);
  rebuildTimer = null;
  if (!scene || state.video || !state.evaluation) return;
  try {
    scene.rebuild(state.evaluation, { reframe: state.reframe, inSteps });
  } catch (e) {
    console.error('scene', e);
    return;
  }
  if (scene.framesCamera) state.reframe = false;
  refreshHint();
}

export function setHint(text) {
  const h = el('hint');
  if (h) h.textContent = text;
}

// A message that stays on the hint line until it is taken back (saves that
// fail); it goes before every other hint.
let standing = '';
export function setStandingHint(text) {
  standing = text ? String(text) : '';
  el('hint')?.classList.toggle('warn', standing !== '');
  refreshHint();
}

export function refreshHint() {
  // Saves that fail matter more than the missing 3D view; an action's notice
  // shows over that message for its nine seconds, then the message is back.
  if (standing) setHint(standing);
  else if (scene?.fixedHint && notice) setHint(notice);
  else if (scene?.fixedHint) setHint(scene.fixedHint);
  else if (!state.scheme?.steps?.length) setHint(HINT_EMPTY);
  else if (notice) setHint(notice);
  else if (hooks.moveMode?.()) setHint(HINT_MOVE);
  else setHint(scene?.idleHint ?? HINT_IDLE);
}

export function notify(text) {
  notice = String(text ?? '');
  if (noticeTimer !== null) clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => {
    noticeTimer = null;
    notice = '';
    // Let the expired message go; text another Part wrote since then stays.
    if (el('hint')?.textContent === text) refreshHint();
  }, NOTICE_MS);
}

export const currentNotice = () => notice;

// One import for panels: the store and the text helpers travel with the state.
export { store, deepCopy };
export { productKey } from './store.js';
export { escapeHtml, formatInt } from './text.js';
