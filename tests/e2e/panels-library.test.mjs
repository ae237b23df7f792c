// The equipment library and the product editor against the real host.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';

import { shellFor, dataFile } from './harness.mjs';

// The library panel is what these pages test: they run without the 3D view,
// whose software rendering here would only slow every step down.
const PANEL_PAGE = { webgl: false };

// The stored data file once the page's debounced save has gone out.
async function storedProducts(home, want) {
  for (let t = 0; t < 40; t++) {
    try {
      const products = JSON.parse(fs.readFileSync(dataFile(home), 'utf8')).products ?? {};
      if (want(products)) return products;
    } catch { /* not written yet */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  return JSON.parse(fs.readFileSync(dataFile(home), 'utf8')).products ?? {};
}

const ownCone = (products) => Object.values(products).find((p) => p.m === '我的圆锥');

test('library search, chips and groups', async (t) => {
  const { page, errors } = await shellFor(t, PANEL_PAGE);

  const groups = () => page.$$eval('#series .sgh', (bs) => bs.map((b) => [b.querySelector('b').textContent, b.getAttribute('aria-expanded')]));
  const shown = () => page.$$eval('#series .ml b', (bs) => bs.map((b) => b.textContent));
  // Collapsed at start, every series listed.
  const all = await groups();
  assert.equal(all.length, 26);
  assert.ok(all.every(([, open]) => open === 'false'));

  const cases = [
    ['qmv560', ['QMV-560']],
    ['QMV 560', ['QMV-560']],
    ['600x180', ['RGV-600×180']],
  ];
  for (const [text, want] of cases) {
    await page.fill('#q', text);
    assert.deepEqual(await shown(), want, text);
  }
  await page.fill('#q', '圆锥');
  assert.deepEqual((await groups()).map(([code]) => code), ['QMC', 'QMV', 'MCT', 'CKR', 'SKV', 'MKQ']);
  assert.ok((await groups()).every(([, open]) => open === 'true'));
  await page.fill('#q', 'no-such-model');
  assert.equal(await page.textContent('#series'), '没有这个型号，可以点下面“加新产品”。');

  // A chip filters by category; a group opens on click and stays open.
  await page.fill('#q', '');
  await page.click('#cats button:has-text("筛分")');
  assert.deepEqual((await groups()).map(([code]) => code), ['CSQ', 'ZXL']);
  await page.click('#series .sgh:has-text("ZXL")');
  assert.equal((await shown()).length, 7);
  assert.match(await page.textContent('#series .ml li'), /ZXL-1860.*吨\/时/);
  await page.click('#cats button:has-text("全部")');
  assert.equal((await groups()).length, 26);
  assert.equal((await shown()).length, 7); // ZXL still open
  assert.deepEqual(errors, []);
});

test('product editor: defaults, name clash and a product in use', async (t) => {
  const { host, page, errors } = await shellFor(t, PANEL_PAGE);

  await page.click('#bN');
  assert.equal(await page.textContent('#nT'), '加新产品');
  assert.equal(await page.textContent('#nMsg'), '三维外形按类型画，大小按重量和功率估。');
  assert.equal(await page.isVisible('#n_c0'), true); // a new product is a cone
  assert.equal(await page.isVisible('#n_W'), false);
  await page.selectOption('#n_kind', 'screen');
  assert.equal(await page.isVisible('#n_W'), true);
  assert.equal(await page.isVisible('#n_c0'), false);
  await page.selectOption('#n_kind', 'cone');

  // Only "产量到" given.
  await page.fill('#n_m', '我的圆锥');
  await page.fill('#n_q1', '500');
  await page.click('#nSave');
  await page.waitForFunction(() => !document.getElementById('dN').open);
  const stored = ownCone(await storedProducts(host.home, ownCone));
  assert.deepEqual(stored, { m: '我的圆锥', series: '圆锥破碎机', kind: 'cone', q: [300, 500], price: 0, c: [13, 32.5] });

  // An own screen with no deck data, listed in a group of its own category.
  await page.click('#bN');
  await page.selectOption('#n_kind', 'screen');
  await page.fill('#n_m', '我的筛');
  await page.fill('#n_q1', '400');
  await page.click('#nSave');
  await page.waitForFunction(() => !document.getElementById('dN').open);
  const screen = Object.values(await storedProducts(host.home, (p) => Object.values(p).some((x) => x.m === '我的筛'))).find((p) => p.m === '我的筛');
  assert.deepEqual([screen.W, screen.l, screen.k, screen.q], [2.4, 6, 2, [240, 400]]);
  await page.fill('#q', '我的');
  assert.deepEqual(await page.$$eval('#series .sgh .sgt', (g) => g.map((x) => x.firstChild.textContent + x.childNodes[1].textContent)),
    ['自己加的 圆锥破', '自己加的 筛分']);
  assert.match(await page.textContent('#series .ml li:has-text("我的筛")'), /^我的筛2 层，2\.4 × 6 米，240–400 吨\/时/);

  // It is listed under its own heading and can be added to the flow.
  await page.fill('#q', '我的圆锥');
  assert.match(await page.textContent('#series .sgh'), /自己加的 圆锥破\s*1 个型号/);
  assert.match(await page.textContent('#series .ml li'), /300–500 吨\/时/);
  const before = await page.$$eval('#steps .card', (c) => c.length);
  await page.click('#series button[data-add="我的圆锥"]');
  await page.waitForFunction((n) => document.querySelectorAll('#steps .card').length === n + 1, before);
  assert.equal(await page.$eval('#steps .card.sel select[data-f="m"]', (s) => s.value), '我的圆锥');

  // A name that is taken is refused, the dialog stays open.
  await page.click('#bN');
  await page.fill('#n_m', 'QMV-560');
  await page.fill('#n_q1', '100');
  await page.click('#nSave');
  assert.equal(await page.textContent('#nMsg'), '这个型号已经有了，换一个名字');
  assert.equal(await page.$eval('#dN', (d) => d.open), true);
  await page.keyboard.press('Escape');

  // Deleting the product the flow uses is refused.
  await page.click('#series button[data-edit="我的圆锥"]');
  assert.equal(await page.textContent('#nT'), '我的圆锥');
  assert.equal(await page.inputValue('#n_q0'), '300');
  assert.equal(await page.isVisible('#nDel'), true);
  await page.click('#nDel');
  assert.equal(await page.textContent('#nMsg'), '当前方案正在用这个产品，先从流程里去掉');
  assert.equal(await page.$eval('#dN', (d) => d.open), true);
  assert.ok(ownCone(await storedProducts(host.home, ownCone)));
  await page.keyboard.press('Escape');

  // Once the flow no longer uses it, it can go.
  await page.click('#steps .card.sel button[data-a="del"]');
  await page.click('#series button[data-edit="我的圆锥"]');
  await page.click('#nDel');
  await page.waitForFunction(() => !document.getElementById('dN').open);
  assert.equal(ownCone(await storedProducts(host.home, (p) => !ownCone(p))), undefined);
  assert.equal(await page.textContent('#series'), '没有这个型号，可以点下面“加新产品”。');
  assert.deepEqual(errors, []);
});

test('on a narrow window "加入" switches to the flow and shows the new card', async (t) => {
  const { page, errors } = await shellFor(t, { ...PANEL_PAGE, width: 1000, height: 800 });
  await page.click('#tabs button[data-tab="lib"]');
  await page.fill('#q', 'WSQ-915');
  await page.click('#series button[data-add="WSQ-915"]');
  assert.equal(await page.$eval('#main', (m) => m.dataset.tab), 'flow');
  const sel = await page.$eval('#steps .card.sel', (c) => c.querySelector('select[data-f="m"]').value);
  assert.equal(sel, 'WSQ-915');
  await page.waitForFunction(() => {
    const r = document.querySelector('#steps .card.sel').getBoundingClientRect();
    return r.top >= 0 && r.bottom <= innerHeight + 1;
  }, null, { timeout: 3000 });
  assert.deepEqual(errors, []);
});

test('the library list is one tab stop with the arrow keys inside; its buttons keep the focus', async (t) => {
  const { page, errors } = await shellFor(t);
  const active = () => page.evaluate(() => {
    const a = document.activeElement;
    return a.id || (a.dataset.g != null ? 'g:' + a.dataset.g : a.dataset.add != null ? 'add:' + a.dataset.add : a.dataset.cat != null ? 'cat' : a.tagName);
  });
  assert.equal(await page.getByRole('searchbox', { name: '搜型号' }).count(), 1, 'the search field has a name');

  // From the search field: the chips, then the whole list in one stop, then "加新产品".
  const chips = await page.locator('#cats button').count();
  await page.focus('#q');
  for (let k = 0; k < chips; k++) await page.keyboard.press('Tab');
  assert.equal(await active(), 'cat');
  await page.keyboard.press('Tab');
  const firstGroup = await active();
  assert.match(firstGroup, /^g:/);
  await page.keyboard.press('Tab');
  assert.equal(await active(), 'bN');

  // Inside: Down and Up move; a group opened by Enter keeps the focus, and so does "加入".
  await page.keyboard.press('Shift+Tab');
  assert.equal(await active(), firstGroup);
  await page.keyboard.press('ArrowDown');
  const second = await active();
  assert.match(second, /^g:/);
  assert.notEqual(second, firstGroup);
  await page.keyboard.press('Enter');
  assert.equal(await active(), second);
  assert.equal(await page.getAttribute(`#series button[data-g="${second.slice(2)}"]`, 'aria-expanded'), 'true');
  await page.keyboard.press('ArrowDown');
  const add = await active();
  assert.match(add, /^add:/);
  const n = await page.locator('#steps .card').count();
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('#steps .card').count(), n + 2, 'a second Enter adds again');
  assert.equal(await active(), add);
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Space');
  assert.equal(await active(), second, 'a group closed by Space keeps the focus');
  assert.equal(await page.getAttribute(`#series button[data-g="${second.slice(2)}"]`, 'aria-expanded'), 'false');
  // Only one button of the list is in the tab order at any time.
  assert.equal(await page.locator('#series button[tabindex="0"]').count(), 1);
  assert.deepEqual(errors, []);
});

test('the product editor refuses bad entries in Chinese', async (t) => {
  const { host, page, errors } = await shellFor(t);
  await page.click('#bN');
  const refused = async (text, fieldId) => {
    await page.click('#nSave');
    assert.equal(await page.textContent('#nMsg'), text);
    assert.equal(await page.$eval('#dN', (d) => d.open), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), fieldId);
    // The browser's own bubble carries the same Chinese text.
    assert.equal(await page.$eval('#' + fieldId, (f) => f.validationMessage), text);
  };
  await refused('请填型号', 'n_m');
  await page.fill('#n_m', '我的反击破');
  await refused('请填产量到（吨/时），至少 1', 'n_q1');
  await page.fill('#n_q1', '300');
  await page.fill('#n_p', 'abc');
  await refused('功率要写成数字，比如 160，两台电机写 2×220', 'n_p');
  await page.fill('#n_p', '2×160');
  await page.fill('#n_f', '0');
  await refused('“最大进料（mm）”不能小于 1', 'n_f');
  await page.fill('#n_f', '400');
  await page.click('#nSave');
  await page.waitForFunction(() => !document.getElementById('dN').open);
  const p = Object.values(await storedProducts(host.home, (x) => Object.values(x).some((r) => r.m === '我的反击破'))).find((r) => r.m === '我的反击破');
  assert.equal(p.p, '2×160');
  assert.deepEqual(errors, []);
});
