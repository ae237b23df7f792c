// The flow panel: the list of step cards in "搭流程" and every control on them.
// `wire()` once at start (the page shell does it); the edit cycle calls `renderCards`.
import { callOr } from '../shell/core.js';
import {
  state, hooks, recompute, notify, escapeHtml, formatInt, applyScheme, registerRender,
} from '../shell/state.js';
import { lookup, modelsOfKind } from '../catalog/catalogCache.js';
import { thumbUrl } from '../catalog/kinds.js';
import { SECTIONS, cardParts, emptyHtml, outletOptionsHtml, renderContext } from './cardMarkup.js';
import { cardFacts } from './cardFacts.js';
import {
  apertureValue, clampSetting, splitValue, unitRef,
} from './cardText.js';
import { runEdit, stepById, indexOfStep } from './edits.js';
import { openMergePrompt } from './mergePrompt.js';
import { morph } from './morph.js';

const openTables = new Set(); // step ids whose "选多台合并" is open
let facts = [];
// Card sections the user just worked in: rebuilt even when their markup is
// unchanged, so a refused or normalised entry shows the stored value again.
const touched = new Set();
// Replacing a section that holds the focused field makes the browser report
// that field's change once more; while rendering, such events are ignored.
let rendering = false;

const list = () => document.getElementById('steps');

// Most of what a card escapes is plain (figures, step ids, model names) and
// passes as it is; a 40-step list escapes some ten thousand values per edit.
const SPECIAL = /[&<>"']/;
const esc = (v) => (typeof v === 'number' ? String(v)
  : typeof v === 'string' && !SPECIAL.test(v) ? v : escapeHtml(v));
const positions = () => state.evaluation?.Y?.P ?? [];

// Rebuilds the list from the current scheme and evaluation. Cards are kept by
// step id and only the sections whose markup changed are patched, node by
// node: laying out form controls is what costs, and most edits change a few
// numbers.
export function renderCards() {
  const el = list();
  if (!el) return;
  const scheme = state.scheme;
  const evaluation = state.evaluation;
  const layout = evaluation?.Y;
  facts = cardFacts(scheme, lookup, { prim: !!layout?.prim, P: layout?.P ?? null, geo: layout?.geo ?? null, open: openTables });
  const ctx = renderContext({
    scheme, F: evaluation?.F, Y: layout, facts, lookup, modelsOfKind,
    selected: state.selected, openTables, esc, fmt: formatInt, thumb: thumbUrl,
  });
  rendering = true;
  try {
    if (ctx.steps.length) place(el, ctx); else el.innerHTML = emptyHtml(escapeHtml);
    // A selector the user is in keeps its whole list (the render may have changed it).
    const focused = document.activeElement;
    if (focused instanceof HTMLSelectElement && el.contains(focused)) fillOutletList(focused, ctx);
  } finally {
    rendering = false;
    touched.clear();
  }
}

// Writes the whole option list into an outlet selector (they carry only their
// current choice, see cardMarkup.js), each time the user goes to open one.
function fillOutletList(sel, renderCtx = null) {
  if (!(sel instanceof HTMLSelectElement) || sel.dataset.f !== 'to') return;
  const card = sel.closest('.card');
  const el = list();
  const i = card && el ? [...el.children].indexOf(card) : -1;
  const step = state.scheme?.steps?.[i];
  const j = Number(sel.dataset.j);
  if (!step || step.id !== card.dataset.id || !(j < (step.to?.length ?? 0))) return;
  const ctx = renderCtx ?? renderContext({ scheme: state.scheme, Y: state.evaluation?.Y, facts, lookup, modelsOfKind, esc, fmt: formatInt });
  const html = outletOptionsHtml(ctx, i, j);
  // Unchanged since the last fill and not cut back by a render since: leave it.
  if (sel.filledWith === html && sel.options.length > 1) return;
  sel.innerHTML = html;
  sel.filledWith = html;
  sel.value = step.to[j];
}

function onOpenControl(e) {
  if (e.target instanceof HTMLSelectElement) fillOutletList(e.target);
}

function place(el, ctx) {
  const old = new Map();
  for (const card of el.children) if (card.dataset.id) old.set(card.dataset.id, card);
  const cards = ctx.steps.map((_, i) => {
    const { id, sel, parts } = cardParts(ctx, i);
    // A stored scheme may repeat an id; each of its steps still gets a card.
    let card = old.get(id);
    old.delete(id);
    if (!card) {
      card = document.createElement('article');
      card.className = 'card';
      card.dataset.id = id;
      for (let k = 0; k < SECTIONS; k++) card.append(Object.assign(document.createElement('div'), { className: 'sec' }));
      card.parts = [];
    }
    parts.forEach((html, k) => {
      const worked = touched.has(id + ':' + k);
      if (card.parts[k] === html && !worked) return;
      if (card.parts[k] === undefined) card.children[k].innerHTML = html;
      else morph(card.children[k], html, worked ? null : card.parts[k]); // a worked-in section is brought back whole
      card.parts[k] = html;
    });
    card.classList.toggle('sel', sel);
    return card;
  });
  for (const card of old.values()) card.remove();
  for (const node of [...el.children]) if (!node.dataset.id) node.remove();
  cards.forEach((card, i) => { if (el.children[i] !== card) el.insertBefore(card, el.children[i] ?? null); });
}

// Remembers the card section an event came from (see `touched`).
function touch(target) {
  const sec = target.closest('.sec');
  const card = sec?.closest('.card');
  if (!card) return;
  touched.add(card.dataset.id + ':' + [...card.children].indexOf(sec));
}

export function scrollSelectedIntoView() {
  const card = list()?.querySelector('.card.sel');
  card?.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
}

// Marks the card of `id` as selected without rebuilding the list.
export function markSelected(id) {
  for (const c of list()?.querySelectorAll('.card') ?? []) c.classList.toggle('sel', c.dataset.id === id);
}

function settingRangeOf(step) {
  return callOr(null, 'settingRange', { step });
}

function finish(step) {
  if (step) state.selected = step.id;
  recompute();
}

// Every step within its model's unit limit whatever a button did (feeders,
// bins and stations run as one unit).
function keepUnitLimits() {
  for (const step of state.scheme.steps) {
    const limit = lookup(step.m)?.nmax;
    if (limit && step.n > limit) step.n = limit;
  }
}

function onChange(e) {
  const control = e.target;
  const card = control.closest('.card');
  const field = control.dataset.f;
  if (rendering || !control.isConnected || !card || !field) return;
  touch(control);
  const step = stepById(card.dataset.id);
  if (!step) return;
  const i = indexOfStep(step.id);
  const j = Number(control.dataset.j ?? 0);
  switch (field) {
    case 'title': {
      const title = control.value.trim().slice(0, 10);
      if (title) step.title = title; else delete step.title;
      break;
    }
    case 'm':
      runEdit('changeModel', { id: step.id, m: control.value });
      break;
    case 'use':
      step.use = control.value;
      break;
    case 'css': {
      const range = facts[i]?.range ?? settingRangeOf(step);
      if (range) step.css = clampSetting(control.value, range);
      break;
    }
    case 'ch':
    case 'po': {
      step[field] = Number(control.value);
      const range = settingRangeOf(step);
      if (range && step.css != null) step.css = clampSetting(step.css, range);
      break;
    }
    case 'mesh': {
      const mesh = [...(step.mesh ?? [])];
      mesh[j] = apertureValue(control.value);
      step.mesh = mesh.sort((a, b) => b - a);
      delete step.pn;
      break;
    }
    case 'to': {
      step.to[j] = control.value;
      if (step.par && !step.sep) {
        const head = stepById(step.par);
        if (head) head.to[j] = control.value;
      }
      break;
    }
    case 'share':
      runEdit('setBeltShare', { id: step.id, j, on: control.checked, P: positions() });
      break;
    case 'split': {
      if (!Array.isArray(step.split)) step.split = step.to.map(() => 0);
      step.split[j] = splitValue(control.value);
      break;
    }
    case 'merge': {
      const msg = runEdit('setGroupMode', { id: step.id, partner: control.dataset.p, mode: control.value, P: positions() });
      if (msg) notify(msg);
      break;
    }
    case 'r':
      runEdit('turnStep', { id: step.id, turn: Number(control.value) });
      break;
    case 'd':
      runEdit('setRowDirection', { id: step.id, d: Number(control.value) });
      break;
    case 'mm':
      mergeCheck(step, control);
      return;
    default:
      return;
  }
  finish(step);
}

// A tick in "选多台合并": applied, then undone again when it makes material
// circulate without end where the plant settled before.
function mergeCheck(step, box) {
  const other = stepById(box.dataset.x);
  if (!other) return;
  const kind = box.dataset.k;
  const on = box.checked;
  const otherRef = unitRef(indexOfStep(other.id), other.m);
  const copy = JSON.stringify(state.scheme);
  const wasBad = !!state.evaluation?.F?.bad;
  let ok = false;
  try {
    ok = !!runEdit('applyMergeChoice', { id: step.id, x: other.id, j: Number(box.dataset.j), kind, on, P: positions() });
  } catch (e) {
    console.error('applyMergeChoice', e);
  }
  if (ok && !wasBad) {
    ok = !callOr({ bad: true }, 'massBalance', { scheme: state.scheme }).bad;
  }
  if (!ok) {
    applyScheme(JSON.parse(copy));
    notify(`和 ${otherRef} 合并后料会转圈出不来，没有改`);
  } else {
    notify(`${kind === 'i' ? '进料' : '出料'}${on ? '已和' : '已不和'} ${otherRef} 合并`);
  }
  finish(step);
}

function move(step, i, k) {
  const steps = state.scheme.steps;
  const neighbour = steps[k];
  if (!neighbour) return;
  let res = null;
  if (!(state.evaluation?.Y?.prim && (i < 2 || k < 2))) res = runEdit('moveCard', { i, k });
  if (res === 'row') runEdit('swapInGroup', { id: step.id });
  const msg = {
    flow: `${step.m} 和 ${neighbour.m} 已对调，料的先后也换了`,
    row: `${step.m} 和 ${neighbour.m} 已对调位置`,
    list: '只换了卡片顺序，料的去向没变，要改请选“出料去”',
  }[res] ?? '给料机和第一台破碎机的位置不能换';
  notify(msg);
}

// A tool button lives in a card section that the edit re-renders, so the
// focused button is replaced. The keyboard focus goes to its counterpart in
// the new markup: the same button of the same card (of the card now in that
// place after a removal), else a neighbouring control of that card.
function focusCounterpart({ id, a, j, i }) {
  const el = list();
  if (!el || (document.activeElement && document.activeElement !== document.body && el.contains(document.activeElement))) return;
  const cards = [...el.querySelectorAll('.card')];
  const card = cards.find((c) => c.dataset.id === id) ?? cards[Math.min(i, cards.length - 1)];
  if (!card) return;
  const same = `button[data-a="${a}"]` + (j != null ? `[data-j="${j}"]` : '');
  const near = { up: 'button[data-a="down"]', down: 'button[data-a="up"]', bin: `select[data-f="to"][data-j="${j}"]` }[a];
  for (const sel of [same, near, 'button[data-a], select, input']) {
    const c = sel && [...card.querySelectorAll(sel)].find((x) => !x.disabled);
    if (c) { c.focus(); return; }
  }
}

function onClick(e) {
  const target = e.target;
  const card = target.closest('.card');
  if (!card) return;
  const step = stepById(card.dataset.id);
  if (!step) return;
  const i = indexOfStep(step.id);
  const btn = target.closest('button[data-a]');
  if (!btn) {
    if (target.closest('input, select, label, textarea, summary, details table')) return;
    if (state.selected === step.id) return;
    state.selected = step.id;
    markSelected(step.id);
    hooks.frameStep?.(step.id);
    return;
  }
  const rec = lookup(step.m);
  let select = step;
  let scroll = false;
  const focused = document.activeElement === btn
    ? { id: step.id, a: btn.dataset.a, j: btn.dataset.j ?? null, i } : null;
  switch (btn.dataset.a) {
    case 'up': move(step, i, i - 1); break;
    case 'down': move(step, i, i + 1); break;
    case 'del':
      runEdit('removeStep', { id: step.id });
      state.reframe = true;
      select = null;
      if (state.selected === step.id) state.selected = null;
      break;
    case 'plus': step.n = Math.min(step.n + 1, rec?.nmax ?? step.n); break;
    case 'minus': step.n = Math.max(1, step.n - 1); break;
    case 'swap': runEdit('swapInGroup', { id: step.id }); break;
    case 'bin': {
      const j = Number(btn.dataset.j);
      const q = state.evaluation?.F?.st?.[i]?.outs?.[j]?.q ?? 0;
      const bin = runEdit('insertBin', { id: step.id, j, q, P: positions() });
      const binStep = bin?.id ? stepById(bin.id) : null;
      if (binStep) {
        select = binStep;
        notify(`已加上 ${binStep.m}，大小可以在卡片里换`);
      }
      state.reframe = true;
      scroll = true;
      break;
    }
    default: return;
  }
  keepUnitLimits();
  finish(select);
  if (focused) focusCounterpart(focused);
  if (scroll) scrollSelectedIntoView();
}

// A multi-merge table's rows are written only while it is open (a long plant
// would otherwise carry a table of every other machine on every card).
function onToggle(e) {
  const d = e.target;
  if (!(d instanceof HTMLDetailsElement) || !d.classList.contains('mm')) return;
  if (d.open === openTables.has(d.dataset.id)) return;
  if (d.open) openTables.add(d.dataset.id); else openTables.delete(d.dataset.id);
  renderCards();
}

export function wire() {
  const el = list();
  if (el && !el.dataset.wired) {
    el.dataset.wired = '1';
    el.addEventListener('change', onChange);
    el.addEventListener('click', onClick);
    el.addEventListener('toggle', onToggle, true);
    el.addEventListener('pointerdown', onOpenControl);
    el.addEventListener('focusin', onOpenControl);
  }
  if (!document.getElementById('flowCss')) {
    const link = Object.assign(document.createElement('link'), { id: 'flowCss', rel: 'stylesheet', href: './flow/flow.css' });
    document.head.append(link);
  }
  hooks.closeMergePrompt = () => openMergePrompt(null);
  registerRender(renderCards);
}

export { openMergePrompt };
