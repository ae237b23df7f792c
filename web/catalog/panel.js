// The equipment library "选设备": search, category chips, the catalog grouped
// by series, and "加入" that appends a model to the flow.
import { state, hooks, recompute, escapeHtml } from '../shell/state.js';
import { showTab, isNarrow } from '../shell/tabs.js';
import { allRecords, invalidateCatalog } from './catalogCache.js';
import { categories, thumbUrl } from './kinds.js';
import { describeModel } from './describeModel.js';
import { normaliseSearch, matchesSearch } from './search.js';
import { openProductEditor } from './productEditor.js';
import { runEdit } from '../flow/edits.js';

export const NO_MATCH = '没有这个型号，可以点下面“加新产品”。';

let category = ''; // '' = every category
const opened = new Set(); // series group keys the user opened
// The list is one stop of the Tab key: of its buttons only the current one
// is in the tab order, and the arrow keys move between them. The current
// button is remembered by what it names, so it survives a re-render.
let current = null; // e.g. 'g:QMV|', 'add:QMV-560'

const groupKey = (r) => r.sid + '|' + (r.sid === 'mine' ? r.cat : '');
const byId = (id) => document.getElementById(id);

function chipsHtml() {
  return [['', '全部'], ...categories().map((c) => [c, c])]
    .map(([c, t]) => `<button type="button" class="chip" data-cat="${escapeHtml(c)}" aria-pressed="${c === category}">${escapeHtml(t)}</button>`)
    .join('');
}

export function refreshLibrary() {
  const list = byId('series');
  if (!list) return;
  const needle = normaliseSearch(byId('q')?.value ?? '');
  const groups = new Map();
  for (const r of allRecords()) {
    if (category && r.cat !== category) continue;
    if (!matchesSearch(r, needle)) continue;
    const key = groupKey(r);
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(r);
  }
  if (!groups.size) {
    list.innerHTML = `<p class="none">${escapeHtml(NO_MATCH)}</p>`;
    return;
  }
  let html = '';
  for (const [key, recs] of groups) {
    const first = recs[0];
    const mine = first.sid === 'mine';
    const open = !!needle || opened.has(key);
    html += `<div class="sg${open ? ' open' : ''}"><button type="button" class="sgh" data-g="${escapeHtml(key)}" aria-expanded="${open}">`
      + `<img src="${escapeHtml(thumbUrl(first))}" alt="" loading="lazy" width="48" height="36">`
      + `<span class="sgt"><b>${escapeHtml(mine ? '自己加的' : first.sid)}</b> ${escapeHtml(mine ? first.cat : first.series)}`
      + `<small>${recs.length} 个型号</small></span><i class="car" aria-hidden="true"></i></button>`;
    if (open) {
      html += '<ul class="ml">' + recs.map((r) => `<li><div class="mi"><b>${escapeHtml(r.m)}</b>`
        + `<small>${escapeHtml(describeModel(r))}</small>`
        + (r.mine ? `<button type="button" class="lk" data-edit="${escapeHtml(r.m)}">改资料</button>` : '')
        + `</div><button type="button" class="add" data-add="${escapeHtml(r.m)}">加入</button></li>`).join('') + '</ul>';
    }
    html += '</div>';
  }
  const hadFocus = list.contains(document.activeElement);
  list.innerHTML = html;
  rove(list, hadFocus);
}

const ITEM = 'button[data-g], button[data-add], button[data-edit]';

function itemName(b) {
  if (b.dataset.g != null) return 'g:' + b.dataset.g;
  if (b.dataset.add != null) return 'add:' + b.dataset.add;
  return 'edit:' + b.dataset.edit;
}

// Gives the current button (else the first) the list's one tab stop; with
// `focus` the keyboard focus goes there too, as after a re-render that
// replaced the focused button.
function rove(list, focus) {
  const items = [...list.querySelectorAll(ITEM)];
  const on = items.find((b) => itemName(b) === current) ?? items[0];
  for (const b of items) b.tabIndex = b === on ? 0 : -1;
  if (on && focus) on.focus();
}

function onListKey(e) {
  const list = byId('series');
  const items = [...list.querySelectorAll(ITEM)];
  const k = items.indexOf(document.activeElement);
  if (k < 0) return;
  const to = { ArrowDown: k + 1, ArrowUp: k - 1, Home: 0, End: items.length - 1 }[e.key];
  if (to == null) return;
  e.preventDefault();
  const b = items[Math.max(0, Math.min(items.length - 1, to))];
  current = itemName(b);
  rove(list, true);
  b.scrollIntoView({ block: 'nearest' });
}

function addModel(m) {
  const hadFocus = !!byId('series')?.contains(document.activeElement);
  const step = runEdit('addStep', { m });
  const id = step?.id ?? state.scheme.steps.at(-1)?.id;
  state.selected = id ?? null;
  state.reframe = true;
  recompute();
  if (isNarrow()) showTab('flow');
  requestAnimationFrame(() => {
    document.querySelector('#steps .card.sel')?.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
  });
  // On a narrow window the library gives way to the flow: the keyboard
  // follows to the new card's model selector.
  if (hadFocus && byId('series')?.offsetParent === null) {
    document.querySelector('#steps .card.sel select[data-f="m"]')?.focus();
  }
}

// Plugged in once at start by the page shell.
export function wire() {
  const cats = byId('cats');
  if (cats) {
    cats.innerHTML = chipsHtml();
    cats.addEventListener('click', (e) => {
      const b = e.target.closest('button[data-cat]');
      if (!b) return;
      category = b.dataset.cat;
      for (const c of cats.querySelectorAll('.chip')) c.setAttribute('aria-pressed', String(c === b));
      refreshLibrary();
    });
  }
  byId('q')?.addEventListener('input', refreshLibrary);
  byId('series')?.addEventListener('keydown', onListKey);
  byId('series')?.addEventListener('focusin', (e) => {
    const b = e.target.closest?.(ITEM);
    if (!b || itemName(b) === current) return;
    current = itemName(b);
    rove(byId('series'), false);
  });
  byId('series')?.addEventListener('click', (e) => {
    const g = e.target.closest('button[data-g]');
    if (g) {
      const key = g.dataset.g;
      if (opened.has(key)) opened.delete(key); else opened.add(key);
      refreshLibrary();
      return;
    }
    const add = e.target.closest('button[data-add]');
    if (add) { addModel(add.dataset.add); return; }
    const edit = e.target.closest('button[data-edit]');
    if (edit) openProductEditor(edit.dataset.edit);
  });
  byId('bN')?.addEventListener('click', () => openProductEditor(null));
  if (!byId('libCss')) {
    document.head.append(Object.assign(document.createElement('link'), { id: 'libCss', rel: 'stylesheet', href: './catalog/library.css' }));
  }
  // The shell calls this after it laid the user's products over the catalog
  // again, so the page's copy of the catalog is stale by then.
  hooks.refreshLibrary = () => { invalidateCatalog(); refreshLibrary(); };
}
