// The belt parameter panel in the corner of the 3D view, and the walkway
// corridor choice it offers (also reached by dragging across a belt).
import { state, recompute, escapeHtml, formatInt } from '../shell/state.js';

export const CORRIDOR_SIDES = [['L', '左边'], ['R', '右边'], ['B', '两边都有'], ['N', '不要']];
export const sideLabel = (side) => CORRIDOR_SIDES.find(([k]) => k === side)?.[1] ?? side;
export const BELT_PANEL_NOTE = '左右按料走的方向看。点“挪设备和料堆”后，也可以按住皮带往一边拖';

// Stores the walkway side of a belt (a new `walk` map) and recomputes at once.
export function setCorridor(key, side) {
  if (!state.scheme || !key) return;
  state.scheme.walk = { ...(state.scheme.walk ?? {}), [key]: side };
  recompute(true);
}

export const beltLine = (b) =>
  `带宽 ${b.w} mm，长 ${b.L} 米，${b.kw} kW，${formatInt(b.qq)} 吨/时`;

export function openBeltPanel(b) {
  document.getElementById('bp')?.remove();
  const stage = document.getElementById('stage');
  if (!b || !stage) return null;
  const el = document.createElement('div');
  el.id = 'bp';
  el.setAttribute('role', 'dialog');
  el.setAttribute('aria-label', `${b.id} 皮带参数`);
  const opts = CORRIDOR_SIDES.map(([k, t]) =>
    `<option value="${k}"${k === b.walk ? ' selected' : ''}>${escapeHtml(t)}</option>`).join('');
  el.innerHTML = `<div class="bph"><b>${escapeHtml(b.id)} ${escapeHtml(b.use ?? '')}</b>`
    + `<button type="button" class="x" aria-label="关闭">✕</button></div>`
    + `<div class="bpf">${escapeHtml(b.ft ?? '')}</div>`
    + `<div class="bpl">${escapeHtml(beltLine(b))}</div>`
    + `<label class="bpw"><span>走廊</span><select aria-label="走廊">${opts}</select></label>`
    + `<p class="bpn">${escapeHtml(BELT_PANEL_NOTE)}</p>`;
  el.querySelector('button.x').addEventListener('click', () => openBeltPanel(null));
  el.querySelector('select').addEventListener('change', (e) => setCorridor(b.key, e.target.value));
  stage.append(el);
  return el;
}
