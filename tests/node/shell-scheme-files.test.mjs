// The page's side of scheme files: reading a chosen file, the drop onto the
// page, and the product keys the core computes for received products.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const { readChosenFile, wireSchemeFileDrop } = await import(path.join(siteDir, 'shell/schemeFiles.js'));
const { productKey } = await import(path.join(siteDir, 'shell/store.js'));
const core = await loadSiteCore();

test('a chosen file over the limit is refused before it is read', async () => {
  const limit = core.call('schemeFileLimit');
  assert.equal(limit.bytes, 16 * 1024 * 1024);
  let reads = 0;
  const file = (size) => ({ size, text: async () => { reads++; return 'x'; } });
  assert.deepEqual(await readChosenFile(file(limit.bytes + 1), limit), { error: '这个文件太大了（超过 16 MB），不是方案文件' });
  assert.equal(reads, 0);
  assert.deepEqual(await readChosenFile(file(limit.bytes), limit), { text: 'x' });
  const failing = { size: 1, text: async () => { throw new Error('gone'); } };
  assert.match((await readChosenFile(failing, limit)).error, /读不出来/);
});

test('only an unhandled drop of a scheme file opens, and never while another dialog is open', () => {
  const target = new EventTarget();
  const opened = [];
  let open = true;
  wireSchemeFileDrop(target, { canOpen: () => open, open: (f) => opened.push(f.name) });
  const fire = (type, { names = [], types = ['Files'], handled = false } = {}) => {
    const e = new Event(type, { cancelable: true });
    e.dataTransfer = { types, files: names.map((name) => ({ name })), dropEffect: '' };
    if (handled) e.preventDefault(); // an element took it first (say, a picture drop zone)
    target.dispatchEvent(e);
    return e;
  };
  const cases = [
    // [what, drop, opens]
    ['a scheme file', { names: ['甲.vude'] }, ['甲.vude']],
    ['a .json file, upper-case extension', { names: ['乙.JSON'] }, ['乙.JSON']],
    ['the first scheme file among others', { names: ['照片.png', '丙.vude', '丁.vude'] }, ['丙.vude']],
    ['a picture', { names: ['照片.png'] }, []],
    ['a file an element handled', { names: ['甲.vude'], handled: true }, []],
    ['text dragged out of a field', { types: ['text/plain'] }, []],
  ];
  for (const [what, drop, opens] of cases) {
    opened.length = 0;
    fire('drop', drop);
    assert.deepEqual(opened, opens, what);
  }
  // Files dragged over the page are always taken, so the browser never leaves
  // the page for a dropped file; the pointer says whether it would open.
  assert.equal(fire('dragover', { names: ['x.pdf'] }).dataTransfer.dropEffect, 'copy');
  assert.equal(fire('dragover', { types: ['text/plain'] }).defaultPrevented, false);
  open = false;
  const over = fire('dragover', { names: ['x.vude'] });
  assert.deepEqual([over.defaultPrevented, over.dataTransfer.dropEffect], [true, 'none']);
  opened.length = 0;
  fire('drop', { names: ['x.vude'] });
  assert.deepEqual(opened, []);
});

test('the core keys received products as the page stores them', () => {
  const names = ['QMV-560', 'JKQ-1200×1500II', '我的圆锥 500 (导入)', '🪨 石', '长'.repeat(31), 'a'.repeat(89) + '长'];
  for (const m of names) assert.equal(core.call('productKey', { m }), productKey(m), m);
  assert.equal(productKey('QMV-560'), 'p514d562d353630');
});
