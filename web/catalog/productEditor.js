// The product editor (dialog "dN"): the user's own machines, and the price of
// a built-in one. Saving stores the record under `products`; the store's
// listener lays it over the catalog and refreshes everything else.
import { state, store, productKey, escapeHtml } from '../shell/state.js';
import { lookup, isBuiltIn } from './catalogCache.js';
import { productKinds, kindInfo } from './kinds.js';
import { callOr } from '../shell/core.js';
import { productFromForm, storedProductProblem, NUMBER_FIELDS } from './productRecord.js';

export const MSG_BUILT_IN = '样本里的产品这里只改价格，其他参数按样本。';
export const MSG_OWN = '三维外形按类型画，大小按重量和功率估。';
export const MSG_IN_USE = '当前方案正在用这个产品，先从流程里去掉';
export const MSG_NOT_SYNCED = '存到这台电脑了，没能同步';

const SETTING_KINDS = new Set(['jaw', 'cone', 'impact']);

// A number field's attributes from its limits; the checks that give the
// messages are the record's own, so the browser's bubbles never show.
const numberAttrs = (name, step = 'any') => {
  const { min, max } = NUMBER_FIELDS[name];
  return `type="number" min="${min}"${max != null ? ` max="${max}"` : ''} step="${step}"`;
};

// [field, label, input attributes, kinds it is shown for (all when absent)]
const FIELDS = [
  ['m', '型号', 'type="text" required maxlength="40"'],
  ['series', '产品名称', 'type="text" maxlength="30"'],
  ['kind', '三维外形用哪一类', null],
  ['q0', '产量从（吨/时）', numberAttrs('q0')],
  ['q1', '产量到（吨/时）', numberAttrs('q1') + ' required'],
  ['f', '最大进料（mm）', numberAttrs('f')],
  ['c0', '排料口最小（mm）', numberAttrs('c0'), SETTING_KINDS],
  ['c1', '排料口最大（mm）', numberAttrs('c1'), SETTING_KINDS],
  ['W', '筛面宽（米）', numberAttrs('W'), new Set(['screen'])],
  ['l', '筛面长（米）', numberAttrs('l'), new Set(['screen'])],
  ['k', '筛层', numberAttrs('k', 1), new Set(['screen'])],
  ['p', '功率（kW，两台电机写 2×220）', 'type="text" maxlength="40"'],
  ['w', '重量（吨）', numberAttrs('w')],
];

let editing = null; // model name being edited, or null for a new product
let form = null;

const field = (name) => form.elements['n_' + name];

function build() {
  const body = document.getElementById('dNb');
  if (!body || form) return;
  const rows = FIELDS.map(([name, label, attrs, kinds]) => {
    const input = name === 'kind'
      ? `<select name="n_kind" id="n_kind">${productKinds().map((k) => `<option value="${k.kind}">${escapeHtml(k.name)}</option>`).join('')}</select>`
      : `<input name="n_${name}" id="n_${name}" ${attrs} autocomplete="off">`;
    const req = attrs?.includes('required') ? ' class="req"' : '';
    return `<label class="pf"${kinds ? ` data-kinds="${[...kinds].join(' ')}"` : ''}><span${req}>${escapeHtml(label)}</span>${input}</label>`;
  }).join('');
  body.innerHTML = `<form id="nF" class="pform" novalidate>${rows}<input type="hidden" name="n_price" id="n_price">`
    + `<div class="pbtns"><button type="submit" class="pri" id="nSave">保存</button>`
    + `<button type="button" id="nDel" hidden>删除这个产品</button>`
    + `<button type="button" id="nRestore" hidden>恢复样本数据</button></div>`
    + `<p id="nMsg" class="pmsg" role="status"></p></form>`;
  form = body.querySelector('form');
  field('kind').addEventListener('change', applyKind);
  form.addEventListener('submit', (e) => { e.preventDefault(); save(); });
  form.addEventListener('input', (e) => e.target.setCustomValidity?.(''));
  form.querySelector('#nDel').addEventListener('click', remove);
  form.querySelector('#nRestore').addEventListener('click', restore);
}

// Shows the fields of the chosen kind only; hidden fields take no part in checks.
function applyKind() {
  const kind = field('kind').value;
  for (const l of form.querySelectorAll('label[data-kinds]')) {
    const show = l.dataset.kinds.split(' ').includes(kind);
    l.hidden = !show;
    for (const i of l.querySelectorAll('input')) i.disabled = !show || form.dataset.builtin === '1';
  }
}

const msg = (text) => { form.querySelector('#nMsg').textContent = text; };
const dialog = () => document.getElementById('dN');

function fill(r) {
  const set = (name, v) => { field(name).value = v == null ? '' : String(v); };
  set('m', r?.m);
  set('series', r?.series);
  field('kind').value = productKinds().some((k) => k.kind === r?.kind) ? r.kind : 'cone';
  set('q0', r?.q?.[0]);
  set('q1', r?.q?.[1]);
  set('f', r?.f);
  set('c0', r?.c?.[0]);
  set('c1', r?.c?.[1]);
  set('W', r?.W);
  set('l', r?.l);
  set('k', r?.k);
  set('p', r?.p);
  set('w', r?.w);
  set('price', r?.price ? r.price : '');
}

export function openProductEditor(model) {
  build();
  if (!form) return;
  const r = model ? lookup(model) : null;
  editing = r ? r.m : null;
  const builtIn = !!editing && isBuiltIn(editing);
  document.getElementById('nT').textContent = editing ?? '加新产品';
  fill(r);
  form.dataset.builtin = builtIn ? '1' : '';
  for (const el of form.elements) if (el.name && el.name !== 'n_price') el.disabled = builtIn;
  applyKind();
  msg(builtIn ? MSG_BUILT_IN : MSG_OWN);
  form.querySelector('#nDel').hidden = !(editing && r.mine && !builtIn);
  form.querySelector('#nRestore').hidden = !(builtIn && r.mine);
  const d = dialog();
  if (d && !d.open) d.showModal();
  if (!builtIn) field('m').focus();
}

// A number field the browser cannot read reports an empty value; it is
// handed on as unreadable so that the check refuses it.
function values() {
  const v = {};
  for (const [name] of FIELDS) {
    const f = field(name);
    v[name] = f.disabled ? '' : f.validity?.badInput ? '?' : f.value;
  }
  v.price = field('price').value;
  return v;
}

function close() {
  const d = dialog();
  if (d?.open) d.close();
}

function put(id, record) {
  try { return store.putRecord('products', id, record) !== false; } catch (e) { console.error('products', e); return false; }
}

function powerKw(p) {
  return callOr(0, 'powerKw', { p });
}

// A refused entry: the message on the status line and beside the field,
// and the field focused.
function refuse(name, text) {
  msg(text);
  const f = name ? field(name) : null;
  if (!f) return;
  f.setCustomValidity(text);
  f.reportValidity();
  f.focus();
}

const kindName = (kind) => kindInfo(kind)?.name ?? null;

// The editor's checks on a product that did not come through the form (one
// a scheme file brings): the message naming it, or null.
export const productProblem = (product) => storedProductProblem(product, { kindName, powerKw });

function save() {
  for (const el of form.elements) el.setCustomValidity?.('');
  const result = productFromForm(values(), {
    editing,
    isBuiltIn,
    isRegistered: (m) => lookup(m) !== null,
    kindName,
    powerKw,
  });
  if (result.error) { refuse(result.field, result.error); return; }
  if (!put(productKey(result.product.m), result.product)) { msg(MSG_NOT_SYNCED); return; }
  close();
}

function remove() {
  if (!editing) return;
  if (state.scheme?.steps?.some((s) => s.m === editing)) { msg(MSG_IN_USE); return; }
  store.deleteRecord('products', productKey(editing));
  close();
}

function restore() {
  if (!editing) return;
  store.deleteRecord('products', productKey(editing));
  close();
}
