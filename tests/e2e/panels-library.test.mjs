// The equipment library and the product editor against the real host.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';

import { startHost, launchBrowser, openPage, dataFile } from './harness.mjs';

// The library panel is what these pages test: they run without the 3D view,
// whose software rendering here would only slow every step down.
const PANEL_PAGE = { webgl: false };

async function ready(page) {
  await page.waitForFunction(() => document.body.dataset.ready === '1', null, { timeout: 20000 });
}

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
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openPage(browser, host, PANEL_PAGE);
  await ready(page);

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
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openPage(browser, host, PANEL_PAGE);
  await ready(page);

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
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openPage(browser, host, { ...PANEL_PAGE, width: 1000, height: 800 });
  await ready(page);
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
