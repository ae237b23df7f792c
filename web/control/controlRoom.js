// The control room dialog "电控房": the simulated central-control screen of
// the current scheme with its start/stop buttons, the start order, and the
// belts with their corridor sides.
//
// The numbering made at opening stays in use while the dialog is open; the
// sequencer state lives only as long as the dialog does. Every sequencer
// step is a call of the core, which answers the new state and its message.
import { call } from '../shell/core.js';
import { state, hooks, recompute, escapeHtml, notify, refreshHint, EVAL_FAILED } from '../shell/state.js';
import { SCREEN_W, controlScreenHeight, drawControlScreen } from './drawControlScreen.js';
import { createScreenViewport } from './screenViewport.js';
import { stateIn } from './equipmentStates.js';
import { CORRIDOR_SIDES, corridorsAllOn } from './corridorSides.js';

export const OPENING_MESSAGE = '全线运行。可以点“一键停车”，再点“一键启动”看先后顺序；点大屏上的设备或皮带，可以试它出故障时谁会跟着停。';
export const NOTE = '这是按方案算出来的模拟画面，没有接真实设备。启动间隔是参考值，以电控设计为准；圆锥等主机要先开油泵，油压油温正常了再开主电机。';
export const DEMO_SPEED = 10;      // plant seconds per real second
export const MAX_FRAME_S = 0.1;    // a stalled tab does not skip sequence steps
// A screen up to this many times the 16:9 height opens whole; a taller one
// opens at the dialog's width, from the top.
const WHOLE_UP_TO = 1.25;

const BUTTONS = [
  ['eUp', '一键启动', 'startAll'],
  ['eDn', '一键停车', 'stopAll'],
  ['eRs', '故障复位', 'resetFaults'],
  ['eEs', '急停', 'emergencyStop'],
];

const $ = (id) => document.getElementById(id);

// What the open dialog works on; null while it is closed.
let room = null;
let generation = 0;
let viewport = null;

function dialog() { return $('dE'); }

function body() {
  return `<div class="eView" id="eV"><canvas id="eC" width="1920" height="1080" aria-label="集中控制大屏：点设备或皮带试故障"></canvas></div>
<div class="eBar">
<div class="eAct">${BUTTONS.map(([id, label]) => `<button type="button" id="${id}"${id === 'eEs' ? ' class="stop"' : ''}>${label}</button>`).join('')}<span class="eZoom"><span class="eHint">滚轮缩放，拖动平移</span><button type="button" id="eFit">适合窗口</button></span></div>
<p id="eMsg" role="status" aria-live="polite"></p>
</div>
<p class="eNote">${escapeHtml(NOTE)}</p>
<h4>启动顺序</h4>
<table id="eO"></table>
<h4>皮带机</h4>
<div class="eWalk"><button type="button" id="eAL">走廊全部放左边</button><button type="button" id="eAR">走廊全部放右边</button></div>
<table id="eB"></table>`;
}

const kw = (v) => Math.round((Number(v) || 0) * 10) / 10;

function fillOrder() {
  const byId = new Map(room.numbering.N.map((n) => [n.id, n]));
  const rows = room.numbering.order.map((id) => {
    const n = byId.get(id);
    const what = n.b ? n.m : n.m + (n.n > 1 ? ' × ' + n.n : '');
    return `<tr data-id="${escapeHtml(n.id)}"><td class="num">${n.ord}</td><td><b>${escapeHtml(n.no)}</b></td><td>${escapeHtml(n.name)}</td>`
      + `<td>${escapeHtml(what)}</td><td class="num">${kw(n.kw) ? kw(n.kw) + ' kW' : '—'}</td><td class="num">${n.gap} 秒</td></tr>`;
  });
  $('eO').innerHTML = '<thead><tr><th class="num">顺序</th><th>编号</th><th>设备</th><th>参数</th><th class="num">功率</th><th class="num">间隔</th></tr></thead>'
    + `<tbody>${rows.join('')}</tbody>`;
}

function fillBelts() {
  const belts = state.evaluation?.Y?.B ?? [];
  const rows = belts.map((b) => {
    const options = CORRIDOR_SIDES.map(([v, label]) => `<option value="${v}"${b.walk === v ? ' selected' : ''}>${label}</option>`).join('');
    return `<tr><td><b>${escapeHtml(b.id)}</b></td><td>${escapeHtml(b.use)}</td><td>${escapeHtml(b.ft)}</td>`
      + `<td class="num">${escapeHtml(b.w)} mm</td><td class="num">${escapeHtml(b.L)} 米</td><td class="num">${kw(b.kw)} kW</td>`
      + `<td><select data-key="${escapeHtml(b.key)}" aria-label="${escapeHtml(b.id)} 皮带走廊">${options}</select></td></tr>`;
  });
  $('eB').innerHTML = '<thead><tr><th>编号</th><th>用途</th><th>从哪到哪</th><th class="num">带宽</th><th class="num">长度</th><th class="num">功率</th><th>走廊</th></tr></thead>'
    + `<tbody>${rows.join('')}</tbody>`;
}

function say(msg) {
  if (msg !== null && msg !== undefined) $('eMsg').textContent = msg;
}

// One sequencer call; its state replaces ours, its message the status line.
function step(name, extra = {}) {
  if (!room) return;
  let r;
  try {
    r = call(name, { scheme: room.scheme, seq: room.seq, ...extra });
  } catch (e) {
    say(e.message);
    return;
  }
  room.seq = r.seq;
  say(r.msg);
}

function frame(now, gen) {
  if (!room || gen !== generation || !dialog().open) return;
  const dt = room.last === null ? 0 : Math.min(MAX_FRAME_S, Math.max(0, (now - room.last) / 1000));
  room.last = now;
  if (room.seq.run) step('advance', { dt: DEMO_SPEED * dt });
  draw(now / 1000);
  requestAnimationFrame((t) => frame(t, gen));
}

function draw(time) {
  const canvas = $('eC');
  const ctx = canvas.getContext('2d');
  const seq = room.seq;
  // Only the part in view is painted (a big plant's screen is several times
  // taller than the dialog); the rest is painted when it comes into view.
  const shown = viewport.visibleRect();
  ctx.save();
  ctx.beginPath();
  ctx.rect(shown.x, shown.y, shown.w, shown.h);
  ctx.clip();
  room.hits = drawControlScreen(ctx, canvas.width, canvas.height, state.evaluation, room.numbering,
    (id) => stateIn(seq.st, id), time);
  ctx.restore();
}

function onCanvasClick(e) {
  if (!room || viewport?.dragged()) return;
  const canvas = e.currentTarget;
  const r = canvas.getBoundingClientRect();
  if (!r.width || !r.height) return;
  const x = (e.clientX - r.left) * (canvas.width / r.width);
  const y = (e.clientY - r.top) * (canvas.height / r.height);
  for (let i = room.hits.length - 1; i >= 0; i--) {
    const h = room.hits[i];
    if (x >= h.x && x <= h.x + h.w && y >= h.y && y <= h.y + h.h) {
      step('trip', { id: h.id });
      return;
    }
  }
}

function setCorridors(walk) {
  state.scheme.walk = walk;
  recompute(true);
  fillBelts();
}

function onChange(e) {
  const sel = e.target.closest?.('select[data-key]');
  if (!sel || !room) return;
  setCorridors({ ...(state.scheme.walk ?? {}), [sel.dataset.key]: sel.value });
}

function onClick(e) {
  const id = e.target.closest?.('button')?.id;
  const op = BUTTONS.find(([b]) => b === id);
  if (op) { step(op[2]); return; }
  if (id === 'eAL' || id === 'eAR') {
    setCorridors(corridorsAllOn(state.evaluation?.Y?.B ?? [], id === 'eAL' ? 'L' : 'R'));
    fillOrder();
  }
}

// What the open dialog shows (numbering, sequencer state, last hit boxes),
// or null while it is closed. Read only.
export function controlRoomView() {
  return room ? { numbering: room.numbering, seq: room.seq, hits: room.hits } : null;
}

export function openControlRoom() {
  const d = dialog();
  if (!d || !state.scheme?.steps?.length || !state.evaluation) return;
  let numbering;
  try {
    numbering = call('numberEquipment', { scheme: state.scheme });
  } catch (e) {
    console.error('numberEquipment', e);
    notify(EVAL_FAILED);
    refreshHint();
    return;
  }
  const st = {};
  for (const n of numbering.N) st[n.id] = 'on';
  room = { scheme: JSON.parse(JSON.stringify(state.scheme)), numbering, seq: { st, run: null }, hits: [], last: null };
  const b = $('dEb');
  if (!$('eC')) {
    b.innerHTML = body();
    $('eC').addEventListener('click', onCanvasClick);
    b.addEventListener('click', onClick);
    b.addEventListener('change', onChange);
    viewport = createScreenViewport($('eV'), $('eC'));
    $('eFit').addEventListener('click', () => viewport.fit());
  }
  // A plant too big for 1920 × 1080 gets a taller screen; the part not
  // shown is a wheel or a drag away.
  const canvas = $('eC');
  canvas.height = controlScreenHeight(state.evaluation, numbering) * (canvas.width / SCREEN_W);
  fillOrder();
  fillBelts();
  say(OPENING_MESSAGE);
  if (!d.open) d.showModal();
  d.scrollTop = 0;
  b.scrollTop = 0;
  if (canvas.height > canvas.width * 9 / 16 * WHOLE_UP_TO) viewport.fitWidth();
  else viewport.fit();
  const gen = ++generation;
  requestAnimationFrame((t) => frame(t, gen));
}

export function wire() {
  if (!document.getElementById('controlCss')) {
    document.head.append(Object.assign(document.createElement('link'), { id: 'controlCss', rel: 'stylesheet', href: './control/control.css' }));
  }
  const d = dialog();
  if (!d || d.dataset.wired) return;
  d.dataset.wired = '1';
  $('bE')?.addEventListener('click', openControlRoom);
  d.addEventListener('close', () => { room = null; });
  hooks.openControlRoom = openControlRoom;
}
