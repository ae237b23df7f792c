// Scheme files between two computers: export on one host, open on another
// with its own home, product clashes, refusals, dropping a file, vude-eval.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {
  startHost, launchBrowser, openShell, tempHome, homeWithData, dataFile, exportDir, coreCall, evalProgram,
  eventually,
} from './harness.mjs';

const CONE = '我的圆锥 500';
const key = (m) => coreCall('productKey', { m });
// An own cone as the product editor stores it, with a key from a later build.
const cone = (high = 500) => ({
  m: CONE, series: '圆锥破碎机', kind: 'cone', q: [0.6 * high, high], c: [13, 32.5], p: '315', price: 0,
  ...(high === 500 ? { fromLater: { kept: true } } : {}),
});

// The second ready-made scheme with the own cone in place of its QMV-560,
// and keys a later build may have written.
function sendersScheme() {
  const s = coreCall('buildPreset', { i: 1 });
  for (const st of s.steps) if (st.m === 'QMV-560') { st.m = CONE; st.later = [1, 2]; }
  s.laterKey = { a: 1 };
  return s;
}

// Numbers to 9 significant digits: the native and the WebAssembly maths
// libraries differ in the last bits.
const canon = (v) => JSON.parse(JSON.stringify(v, (k, x) => (typeof x === 'number' ? Number(x.toPrecision(9)) : x)));

const readData = (home) => JSON.parse(fs.readFileSync(dataFile(home), 'utf8'));

// The figures a user compares: machines, power, belts, steel and products.
const figures = (ev) => ({
  n: ev.n, kw: ev.kw, bkw: ev.bkw, belts: ev.Y.B.map((b) => b.L), steel: ev.T.total,
  products: ev.Y.piles.map((p) => p.pr ?? null),
});

const pageState = (page) => page.evaluate(async () => {
  const m = await import('/shell/state.js');
  const ev = m.state.evaluation;
  return {
    scheme: JSON.parse(JSON.stringify(m.state.scheme)), depth: m.undoDepth(), inUse: m.state.inUse,
    ev: JSON.parse(JSON.stringify({ F: ev.F, Y: ev.Y, T: ev.T, kw: ev.kw, bkw: ev.bkw, n: ev.n })),
  };
});

async function openLibrary(page) {
  await page.click('#bS');
  await page.waitForSelector('#dS[open] #mine');
}

const msg = (page) => page.textContent('#sMsg');

async function chooseFile(page, file) {
  await page.setInputFiles('#sFile', file);
  await page.waitForFunction(() => !/^(|正在准备…)$/.test(document.getElementById('sMsg').textContent));
}

// Waits for the data file on disk to satisfy `ok` (the page saves 250 ms after a change).
const onDisk = (home, ok) => eventually(() => { const d = readData(home); return ok(d) && d; });

let browser;
test.before(async () => { browser = await launchBrowser(); });
test.after(async () => { await browser?.close(); });

async function session(t, home) {
  const host = await startHost({ home });
  const opened = await openShell(browser, host);
  t.after(async () => { await opened.context.close(); await host.stop(); });
  return opened;
}

// The sender: the second ready-made scheme with the own cone, exported.
async function exported(t, { name } = {}) {
  const scheme = sendersScheme();
  if (name) scheme.name = name;
  const home = homeWithData(JSON.stringify({ products: { [key(CONE)]: cone() }, draft: scheme }));
  const { page, errors } = await session(t, home);
  await openLibrary(page);
  await page.click('#sExp');
  await page.waitForFunction(() => /^已导出/.test(document.getElementById('sMsg').textContent));
  const files = fs.readdirSync(exportDir(home));
  assert.equal(files.length, 1);
  return { page, errors, home, text: await msg(page), file: path.join(exportDir(home), files[0]), state: await pageState(page) };
}

test('a scheme file opens on a computer without its products and evaluates the same', async (t) => {
  const sender = await exported(t);
  assert.equal(sender.text, '已导出：玄武岩骨料生产线.vude');
  assert.equal(path.basename(sender.file), '玄武岩骨料生产线.vude');
  const sent = JSON.parse(fs.readFileSync(sender.file, 'utf8'));
  assert.equal(sent.format, 'KORVANTO Vude 方案');
  assert.equal(sent.version, 1);
  assert.ok(Math.abs(Date.parse(sent.saved) - Date.now()) < 60000, sent.saved);
  assert.deepEqual(sent.products, { [key(CONE)]: cone() });
  // A later build's writer added a key of its own.
  fs.writeFileSync(sender.file, JSON.stringify({ ...sent, laterTop: ['x'] }));

  const home = tempHome();
  const { page, errors } = await session(t, home);
  await page.fill('#tph', '300');
  await page.press('#tph', 'Tab');
  await openLibrary(page);
  await chooseFile(page, sender.file);
  assert.equal(await msg(page), '已打开方案文件：玄武岩骨料生产线');
  const got = await pageState(page);
  assert.deepEqual(figures(got.ev), figures(sender.state.ev));
  assert.equal(got.depth, 1, 'undo starts afresh');
  assert.equal(got.inUse, null);
  assert.deepEqual(got.scheme.laterKey, { a: 1 });
  assert.equal(await page.inputValue('#nm'), '玄武岩骨料生产线');

  const data = await onDisk(home, (d) => d.products && d.draft?.name === '玄武岩骨料生产线');
  assert.deepEqual(data.products, { [key(CONE)]: cone() });
  assert.deepEqual(data.draft.steps.find((s) => s.m === CONE).later, [1, 2]);
  assert.deepEqual(data.schemes ?? {}, {}, 'not filed in the library until saved');

  // Saved here, it is an ordinary entry; exported again, every unknown key is still there.
  await page.click('#sSave');
  assert.equal(await msg(page), '已保存为新方案：玄武岩骨料生产线');
  await page.click('#sExp');
  await page.waitForFunction(() => /^已导出/.test(document.getElementById('sMsg').textContent));
  const again = JSON.parse(fs.readFileSync(path.join(exportDir(home), '玄武岩骨料生产线.vude'), 'utf8'));
  assert.deepEqual(again.laterTop, ['x']);
  assert.deepEqual(again.products, sent.products);
  assert.deepEqual(again.scheme.laterKey, { a: 1 });
  assert.deepEqual(errors, []);
  assert.deepEqual(sender.errors, []);

  await t.test('vude-eval prints the evaluation the page shows', () => {
    const r = spawnSync(evalProgram, [sender.file], { encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
    const ev = JSON.parse(r.stdout);
    assert.deepEqual(canon({ F: ev.F, Y: ev.Y, T: ev.T, kw: ev.kw, bkw: ev.bkw, n: ev.n }), canon(got.ev));
  });
});

test('a product-key clash keeps the user\'s product and brings the file\'s in as " (导入)"', async (t) => {
  const sender = await exported(t);
  const mine = cone(400);
  const home = homeWithData(JSON.stringify({ products: { [key(CONE)]: mine } }));
  const { page } = await session(t, home);
  await openLibrary(page);
  await chooseFile(page, sender.file);
  assert.equal(await msg(page), '已打开方案文件：玄武岩骨料生产线');
  const got = await pageState(page);
  const models = got.scheme.steps.map((s) => s.m);
  assert.ok(models.includes(CONE + ' (导入)'), models.join());
  assert.ok(!models.includes(CONE));
  assert.deepEqual(figures(got.ev), figures(sender.state.ev));

  const data = await onDisk(home, (d) => Object.keys(d.products).length === 2);
  assert.deepEqual(data.products[key(CONE)], mine);
  assert.deepEqual(data.products[key(CONE + ' (导入)')], { ...cone(), m: CONE + ' (导入)' });
  // The library panel lists both.
  await page.keyboard.press('Escape');
  await page.fill('#q', CONE);
  const listed = await page.locator('#series b').allTextContents();
  assert.ok(listed.includes(CONE) && listed.includes(CONE + ' (导入)'), listed.join());
});

test('refused files leave the scheme, the undo stack and the data file as they were', async (t) => {
  const sender = await exported(t);
  const sent = JSON.parse(fs.readFileSync(sender.file, 'utf8'));
  const dir = fs.mkdtempSync(path.join(tempHome(), 'files-'));
  const write = (name, content) => { const f = path.join(dir, name); fs.writeFileSync(f, content); return f; };
  const unknownModel = structuredClone(sent);
  unknownModel.scheme.steps[2].m = 'QMC-999';
  // The sent file with one change made to a copy of it.
  const changed = (change) => { const f = structuredClone(sent); change(f); return JSON.stringify(f); };
  const deep = (levels) => JSON.parse('['.repeat(levels) + ']'.repeat(levels));
  const coneOf = (f) => f.products[key(CONE)];
  const builtin = sent.scheme.steps[2].m;
  const odd = '方案文件坏了：里面有不能用的数：';
  const coneStep = `第 ${sent.scheme.steps.findIndex((st) => st.m === CONE) + 1} 步（${CONE}）的`;
  const bad = (f) => `方案文件没有打开：产品“${CONE}”：${f}`;
  const cases = [
    // [what, file, message]
    ['not JSON', write('a.vude', '这不是方案 {'), '这个文件不是方案文件'],
    ['JSON of another format', write('b.json', JSON.stringify({ schemes: {}, draft: sent.scheme })), '这个文件不是方案文件'],
    ['version 2', write('c.vude', JSON.stringify({ ...sent, version: 2 })), '这个方案文件来自更新的版本，请先升级'],
    ['an unknown model and no product for it', write('d.vude', JSON.stringify(unknownModel)),
      '方案文件坏了：第 3 步的设备“QMC-999”不在设备库里'],
    ['17 MB', write('e.vude', Buffer.alloc(17 * 1000 * 1000, 32)), '这个文件太大了（超过 16 MB），不是方案文件'],
    // Deeper than the data file could store it.
    ['nested 255 deep', write('f.vude', changed((f) => { f.scheme.memo = deep(253); })),
      '方案文件坏了：数据嵌套超过 254 层，不是本软件保存的记录'],
    ['nested 300 deep', write('g.vude', changed((f) => { f.scheme.memo = deep(298); })),
      '方案文件坏了：数据嵌套超过 254 层，不是本软件保存的记录'],
    ['tph as text', write('h.vude', changed((f) => { f.scheme.tph = 'NaN'; })), odd + '产量（吨/时）写成了文字，要填数字'],
    ['tph -1', write('i.vude', changed((f) => { f.scheme.tph = -1; })), odd + '产量（吨/时） -1 超出范围，最近能用的是 5'],
    ['tph 1e308', write('j.vude', changed((f) => { f.scheme.tph = 1e308; })),
      odd + '产量（吨/时） 1e+308 超出范围，最近能用的是 5000'],
    ['a count of 1e9', write('k.vude', changed((f) => { f.scheme.steps.find((st) => st.m === CONE).n = 1e9; })),
      odd + coneStep + '台数 1000000000 超出范围，最近能用的是 6'],
    ['capacity 1e308', write('l.vude', changed((f) => { coneOf(f).q = [1e308, 1e308]; })),
      bad('“产量从（吨/时）”不能大于 10000')],
    ['capacity below 0', write('m.vude', changed((f) => { coneOf(f).q = [-500, -300]; })),
      bad('“产量从（吨/时）”不能小于 0')],
    ['capacity as text', write('n.vude', changed((f) => { coneOf(f).q = ['NaN', 'NaN']; })),
      bad('“产量从（吨/时）”要填数字')],
    ['capacity the wrong way round', write('o.vude', changed((f) => { coneOf(f).q = [600, 300]; })),
      bad('“产量从”不能大于“产量到”')],
    ['price 1e308', write('p.vude', changed((f) => { coneOf(f).price = 1e308; })), bad('“价格”不能大于 1000000000')],
    ['power 1e308 kW', write('r.vude', changed((f) => { coneOf(f).p = '1e308'; })), bad('功率不能大于 20000 kW')],
    ['power as a number', write('s.vude', changed((f) => { coneOf(f).p = 315; })),
      bad('功率要写成文字，比如 160，两台电机写 2×220')],
    ['a price override of -1', write('q.vude', changed((f) => { f.products[key(builtin)] = { m: builtin, price: -1 }; })),
      `方案文件没有打开：产品“${builtin}”：“价格”不能小于 0`],
  ];

  const home = tempHome();
  const { page, errors } = await session(t, home);
  await page.fill('#tph', '300');
  await page.press('#tph', 'Tab');
  const before = await pageState(page);
  assert.equal(before.depth, 2);
  const disk = (await onDisk(home, (d) => d.draft?.tph === 300)) && fs.readFileSync(dataFile(home), 'utf8');
  await openLibrary(page);
  for (const [what, file, says] of cases) {
    await chooseFile(page, file);
    assert.equal(await msg(page), says, what);
    assert.deepEqual(await pageState(page), before, what);
  }
  await new Promise((r) => setTimeout(r, 400)); // past the store's save delay
  assert.equal(fs.readFileSync(dataFile(home), 'utf8'), disk);
  assert.deepEqual(errors, []);
});

test('export names and failures; a scheme file dropped onto the page opens, other files and drops under a dialog do nothing', async (t) => {
  const sender = await exported(t, { name: '×××' });
  // Nothing of the name is left for a file name: the export gets the fallback base.
  assert.equal(path.basename(sender.file), '导出文件.vude');
  assert.equal(sender.text, '已导出：×××.vude');
  const text = fs.readFileSync(sender.file, 'utf8');
  // The export folder cannot be made (a file stands in its place): the line says so.
  fs.rmSync(exportDir(sender.home), { recursive: true });
  fs.writeFileSync(exportDir(sender.home), 'in the way');
  await sender.page.click('#sExp');
  await sender.page.waitForFunction(() => document.getElementById('sMsg').textContent === '没能保存，请再点一次');

  const { page } = await session(t, tempHome());
  const drop = (name, content, on = 'body') => page.evaluate(([n, c, sel]) => {
    const dt = new DataTransfer();
    dt.items.add(new File([c], n));
    const target = document.querySelector(sel);
    const over = new DragEvent('dragover', { dataTransfer: dt, bubbles: true, cancelable: true });
    target.dispatchEvent(over);
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    return over.defaultPrevented; // the browser does not navigate to the file
  }, [name, content, on]);
  const before = await pageState(page);

  assert.equal(await drop('照片.png', text), true);
  assert.equal(await page.locator('dialog[open]').count(), 0);
  await page.click('#bN'); // the product editor is open: a drop there is not a scheme to open
  assert.equal(await drop('a.vude', text, '#dN'), true);
  assert.deepEqual((await pageState(page)).scheme, before.scheme);
  await page.keyboard.press('Escape');

  assert.equal(await drop('方案.vude', text, '#stage'), true);
  await page.waitForSelector('#dS[open]');
  await page.waitForFunction(() => /^已打开方案文件/.test(document.getElementById('sMsg').textContent));
  assert.equal(await msg(page), '已打开方案文件：×××');
  assert.deepEqual(figures((await pageState(page)).ev), figures(sender.state.ev));
});
