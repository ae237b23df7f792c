import test from 'node:test';
import assert from 'node:assert/strict';

import { normaliseSearch, matchesSearch } from '../../web/catalog/search.js';
import { describeModel } from '../../web/catalog/describeModel.js';
import { productFromForm, NAME_TAKEN, POWER_UNREADABLE } from '../../web/catalog/productRecord.js';
import { loadSiteCore } from './core.mjs';

test('search ignores case, blanks, dashes and the multiplication sign', () => {
  const cone = { m: 'QMV-560', series: '单缸液压圆锥破碎机' };
  const grizzly = { m: 'RGV-600×180', series: '棒条式振动喂料机' };
  const cases = [
    ['qmv560', cone, true],
    ['QMV 560', cone, true],
    ['  qmv-560 ', cone, true],
    ['600x180', grizzly, true],
    ['600×180', grizzly, true],
    ['圆锥', cone, true],
    ['圆锥', grizzly, false],
    ['x', cone, true], // nothing left to look for: everything matches
    ['-', grizzly, true],
    ['qmv-675', cone, false],
  ];
  for (const [text, record, want] of cases)
    assert.equal(matchesSearch(record, normaliseSearch(text)), want, `${text} / ${record.m}`);
});

test('model descriptions', () => {
  const cases = [
    [{ q: [96, 160], p: '11/15' }, '96–160 吨/时，11/15 kW'],
    [{ q: [0, 380], vol: 30, p: '2.2' }, '容积 30 立方米，380 吨/时，2.2 kW'],
    [{ q: [1250, 1250], p: '' }, '1250 吨/时'],
    [{ k: 2, W: 2.4, l: 6, q: [450, 650], p: '22' }, '2 层，2.4 × 6 米，450–650 吨/时，22 kW'],
    [{ dia: 800, q: [50, 80], p: '2×90' }, '辊径 800 mm，50–80 吨/时，2 × 90 kW'],
    [{ q: [260, 400], p: '2×220' }, '260–400 吨/时，2 × 220 kW'],
    [{ q: [600, 800], p: '2×22/2×30' }, '600–800 吨/时，2 × 22/2×30 kW'],
    [{ ch: [{ t: [[10, 110, 135], [51, 350, 440]] }], p: '220' }, '110–440 吨/时，按排料口，220 kW'],
    [{ ch: [{ t: [[16, 115, 202]] }, { t: [[13, 102, 102], [38, 185, 231]] }], p: '250' },
      '102–231 吨/时，2 种腔型，250 kW'],
  ];
  for (const [record, want] of cases) assert.equal(describeModel(record), want);
});

const KIND_NAMES = {
  feeder: '给料机', jaw: '颚式破碎机', cone: '圆锥破碎机', impact: '反击/锤式破碎机',
  vsi: '立轴冲击破/制砂机', hpgr: '高压辊磨机', screen: '振动筛', washer: '洗砂机',
};
const kindName = (k) => KIND_NAMES[k] ?? null;

test('own products get the editor defaults', () => {
  const free = { isBuiltIn: () => false, isRegistered: () => false, kindName };
  const cases = [
    [{ m: '我的圆锥', kind: 'cone', q1: '500' },
      { m: '我的圆锥', series: '圆锥破碎机', kind: 'cone', q: [300, 500], price: 0, c: [13, 32.5] }],
    [{ m: 'J1', kind: 'jaw', q1: '300', c0: '100' },
      { m: 'J1', series: '颚式破碎机', kind: 'jaw', q: [180, 300], price: 0, c: [100, 250] }],
    [{ m: 'J2', kind: 'jaw', q1: '300', c0: '100', c1: '90', f: '600', w: '20', p: '110' },
      { m: 'J2', series: '颚式破碎机', kind: 'jaw', q: [180, 300], f: 600, p: '110', w: 20, price: 0, c: [100, 101] }],
    [{ m: 'S1', kind: 'screen', q1: '400', series: '我的筛' },
      { m: 'S1', series: '我的筛', kind: 'screen', q: [240, 400], price: 0, W: 2.4, l: 6, k: 2 }],
    [{ m: 'S2', kind: 'screen', q1: '400', k: '2.6', W: '3', l: '7' },
      { m: 'S2', series: '振动筛', kind: 'screen', q: [240, 400], price: 0, W: 3, l: 7, k: 3 }],
    [{ m: 'V1', kind: 'vsi', q0: '100', q1: '200' },
      { m: 'V1', series: '立轴冲击破/制砂机', kind: 'vsi', q: [100, 200], price: 0, po: [['2×200', 100, 200]], use: '制砂' }],
    [{ m: 'H1', kind: 'hpgr', q1: '100', price: '12000' },
      { m: 'H1', series: '高压辊磨机', kind: 'hpgr', q: [60, 100], price: 12000, dia: 1000 }],
    [{ m: 'W1', kind: 'washer', q0: '0', q1: '90' },
      { m: 'W1', series: '洗砂机', kind: 'washer', q: [0, 90], price: 0 }],
  ];
  for (const [fields, want] of cases) assert.deepEqual(productFromForm(fields, free), { product: want }, fields.m);
});

test('name clashes and built-in models', () => {
  const builtIn = new Set(['QMV-560']);
  const registered = new Set(['QMV-560', '我的圆锥', '我的颚破']);
  const ctx = (editing) => ({ editing, isBuiltIn: (m) => builtIn.has(m), isRegistered: (m) => registered.has(m), kindName });
  const own = { m: '我的圆锥', kind: 'cone', q1: '500' };
  assert.deepEqual(productFromForm({ ...own, m: 'QMV-560' }, ctx(null)), { error: NAME_TAKEN, field: 'm' });
  assert.deepEqual(productFromForm(own, ctx(null)), { error: NAME_TAKEN, field: 'm' });
  assert.deepEqual(productFromForm({ ...own, m: '我的颚破' }, ctx('我的圆锥')), { error: NAME_TAKEN, field: 'm' });
  assert.equal(productFromForm(own, ctx('我的圆锥')).product.m, '我的圆锥'); // saving itself again
  // A built-in model keeps its data; only the price is stored.
  assert.deepEqual(productFromForm({ m: 'QMV-560', price: '380000', q1: '' }, ctx('QMV-560')),
    { product: { m: 'QMV-560', price: 380000 } });
  assert.deepEqual(productFromForm({ price: '' }, ctx('QMV-560')), { product: { m: 'QMV-560', price: 0 } });
  assert.match(productFromForm({ m: 'X', kind: 'cone', q0: '600', q1: '500' }, ctx(null)).error, /不能大于/);
});

test('the editor refuses, in Chinese and naming the field, what the record cannot take', async () => {
  const core = await loadSiteCore();
  const ctx = { isBuiltIn: () => false, isRegistered: () => false, kindName, powerKw: (p) => core.call('powerKw', { p }) };
  const cone = { m: '我的圆锥', kind: 'cone', q1: '500' };
  const cases = [
    [{ ...cone, m: '  ' }, { error: '请填型号', field: 'm' }],
    [{ ...cone, q1: '' }, { error: '请填产量到（吨/时），至少 1', field: 'q1' }],
    [{ ...cone, q1: '0.5' }, { error: '“产量到（吨/时）”不能小于 1', field: 'q1' }],
    [{ ...cone, q0: '-1' }, { error: '“产量从（吨/时）”不能小于 0', field: 'q0' }],
    [{ ...cone, f: '?' }, { error: '“最大进料（mm）”要填数字', field: 'f' }],
    [{ ...cone, kind: 'screen', W: '5' }, { error: '“筛面宽（米）”不能大于 4', field: 'W' }],
    [{ ...cone, kind: 'screen', l: '2' }, { error: '“筛面长（米）”不能小于 3', field: 'l' }],
    [{ ...cone, kind: 'screen', k: '5' }, { error: '“筛层”不能大于 4', field: 'k' }],
    [{ ...cone, p: 'abc' }, { error: POWER_UNREADABLE, field: 'p' }],
    [{ ...cone, p: '0' }, { error: POWER_UNREADABLE, field: 'p' }],
  ];
  for (const [fields, want] of cases) assert.deepEqual(productFromForm(fields, ctx), want, JSON.stringify(fields));
  // Power texts the catalog reads are kept as written.
  for (const p of ['160', '2×220', '2×22/2×30']) assert.equal(productFromForm({ ...cone, p }, ctx).product.p, p);
  // The limits themselves are allowed.
  assert.ok(productFromForm({ ...cone, kind: 'screen', W: '4', l: '3', k: '1', q0: '0', w: '0' }, ctx).product);
});
