// The scheme library dialog against the real host, reading the data file on disk.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';

import { startHost, launchBrowser, openPage, tempHome, homeWithData, dataFile, coreCall } from './harness.mjs';

const preset = (i) => coreCall('buildPreset', { i });

const readData = (home) => JSON.parse(fs.readFileSync(dataFile(home), 'utf8'));

// Waits until the data file on disk satisfies `ok` (the page saves 250 ms after a change).
async function onDisk(home, ok, what) {
  const until = Date.now() + 5000;
  let last = null;
  while (Date.now() < until) {
    try { last = readData(home); if (ok(last)) return last; } catch { /* being replaced */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(`data file never showed ${what}: ${JSON.stringify(last)?.slice(0, 400)}`);
}

const names = (data) => Object.values(data.schemes ?? {}).map((e) => e.s.name).sort();

async function ready(page) {
  await page.waitForFunction(() => document.body.dataset.ready === '1');
}

async function openLibrary(page) {
  await page.click('#bS');
  await page.waitForSelector('#dS[open] #mine');
}

const msg = (page) => page.textContent('#sMsg');

let browser;
test.before(async () => { browser = await launchBrowser(); });
test.after(async () => { await browser?.close(); });

async function session(t, home) {
  const host = await startHost({ home });
  const { page, context, errors } = await openPage(browser, host);
  t.after(async () => { await context.close(); await host.stop(); });
  await ready(page);
  return { host, page, errors };
}

test('save, save again, save a copy; delete the scheme in use; all survives reload and restart', async (t) => {
  const home = tempHome();
  const { page, host } = await session(t, home);
  const name = await page.inputValue('#nm');
  await openLibrary(page);
  await page.click('#sSave');
  assert.equal(await msg(page), '已保存为新方案：' + name);
  await page.click('#sSave');
  assert.equal(await msg(page), '已保存：' + name);
  await page.click('#sCopy');
  assert.equal(await msg(page), '已保存为新方案：' + name + ' 副本');
  assert.equal(await page.inputValue('#nm'), name + ' 副本');
  await onDisk(home, (d) => names(d).length === 2, 'two entries');
  assert.deepEqual(names(readData(home)), [name, name + ' 副本'].sort());

  // The copy is in use: the row says so; deleting it needs two clicks.
  const inUse = page.locator('#mine .row.inuse');
  assert.match(await inUse.textContent(), /（正在用）/);
  const del = inUse.locator('button[data-act="delete"]');
  await del.click();
  assert.equal(await del.textContent(), '确定删除');
  await del.click();
  assert.equal(await msg(page), '已删除');
  assert.equal(await page.inputValue('#nm'), name + ' 副本');   // stays on screen
  await page.click('#sSave');
  assert.match(await msg(page), /^已保存为新方案：/);           // a new entry, not the deleted one
  await onDisk(home, (d) => names(d).length === 2, 'two entries after delete and save');

  await page.reload();
  await ready(page);
  await openLibrary(page);
  assert.equal(await page.locator('#mine .row').count(), 2);
  await page.keyboard.press('Escape');
  await host.stop();
  const again = await session(t, home);
  await openLibrary(again.page);
  assert.equal(await again.page.locator('#mine .row').count(), 2);
  assert.equal(await again.page.locator('#mine .row.inuse').count(), 0); // no scheme in use after a restart
});

test('folders: new, duplicate refused, own-name rename, filing by view, delete a folder of three', async (t) => {
  const home = tempHome();
  const { page } = await session(t, home);
  const answers = [];
  page.on('dialog', async (d) => {
    const a = answers.shift();
    if (d.type() === 'confirm') { a.seen = d.message(); await d.accept(); } else await d.accept(a);
  });
  await openLibrary(page);
  answers.push('  客户甲  ');
  await page.click('#fAdd');
  assert.equal(await msg(page), '已新建文件夹：客户甲');
  assert.equal(await page.textContent('#fT'), '客户甲');
  answers.push('客户甲');
  await page.click('#fAdd');
  assert.equal(await msg(page), '已经有叫“客户甲”的文件夹了');
  answers.push('客户甲');
  await page.click('#fRen');
  assert.equal(await msg(page), '文件夹已改名为：客户甲');

  // Saved while the folder is shown: filed there, three times as copies.
  await page.click('#sSave');
  assert.match(await msg(page), /（文件夹：客户甲）$/);
  await page.click('#sCopy');
  await page.click('#sCopy');
  assert.equal(await page.locator('#mine .row').count(), 3);

  // Saved from the ready-made view: unfiled.
  await page.click('#fds button[data-view="pre"]');
  // The ready-made view has neither a search field nor folder buttons.
  for (const id of ['#sQ', '#fAdd', '#fRen', '#fDel']) assert.equal(await page.isHidden(id), true, id);
  await page.click('#mine .row[data-pre="1"] button');
  await page.waitForSelector('#dS:not([open])', { state: 'attached' });
  await openLibrary(page);
  await page.click('#sSave');
  assert.doesNotMatch(await msg(page), /文件夹/);
  const saved = await onDisk(home, (d) => Object.keys(d.schemes ?? {}).length === 4, 'four entries');
  const fid = Object.keys(saved.folders)[0];
  assert.equal(Object.values(saved.schemes).filter((e) => e.f === fid).length, 3);

  const confirmAnswer = {};
  answers.push(confirmAnswer);
  await page.click(`#fds button[data-view="${fid}"]`);
  await page.click('#fDel');
  assert.equal(confirmAnswer.seen, '删除文件夹“客户甲”？里面的 3 个方案会移到“未归类”，不会删掉。');
  assert.equal(await msg(page), '文件夹已删除');
  assert.equal(await page.textContent('#fT'), '全部方案');
  await page.click('#fds button[data-view=""]');
  assert.equal(await page.locator('#mine .row').count(), 4);
  const after = await onDisk(home, (d) => !Object.keys(d.folders ?? {}).length, 'the folder gone');
  assert.ok(Object.values(after.schemes).every((e) => e.f === ''));
});

test('rename: Escape and empty text keep the name; Enter renames the scheme in use', async (t) => {
  const home = tempHome();
  const { page } = await session(t, home);
  const name = await page.inputValue('#nm');
  await openLibrary(page);
  await page.click('#sSave');
  const field = '#mine .rnIn';
  await page.click('#mine button[data-act="rename"]');
  await page.fill(field, '改了不要');
  await page.press(field, 'Escape');
  assert.equal(await page.isVisible('#dS'), true);     // Escape ends the editing, not the dialog
  assert.equal(await page.textContent('#mine .rowN'), name);
  await page.click('#mine button[data-act="rename"]');
  await page.fill(field, '   ');
  await page.press(field, 'Enter');
  assert.equal(await page.textContent('#mine .rowN'), name);
  await page.click('#mine button[data-act="rename"]');
  await page.fill(field, '  二期方案 ');
  await page.press(field, 'Enter');
  assert.equal(await msg(page), '已改名为：二期方案');
  assert.equal(await page.inputValue('#nm'), '二期方案');
  await onDisk(home, (d) => names(d)[0] === '二期方案' && d.draft?.name === '二期方案', 'the new name in entry and draft');
});

test('search, a missing folder and a scheme the catalog cannot evaluate', async (t) => {
  const good = preset(0);
  const broken = { ...preset(1), name: 'abc 坏的' };
  broken.steps[0].m = '不存在的型号-1';
  const home = homeWithData(JSON.stringify({
    schemes: {
      c1: { s: { ...good, name: 'ABC 方案' }, t: 2, f: 'fgone' },
      c2: { s: { ...good, name: '石灰石线' }, t: 3, f: '' },
      c3: { s: broken, t: 4, f: '' },
    },
    folders: {},
    keepMe: { any: 1 },
  }));
  const { page } = await session(t, home);
  await openLibrary(page);
  assert.equal(await page.locator('#mine .row').count(), 2);            // the broken one is not listed
  assert.match(await page.textContent('#fds button[data-view="all"]'), /2$/);
  await page.fill('#sQ', 'abc');
  assert.deepEqual(await page.locator('#mine .rowN').allTextContents(), ['ABC 方案']);
  await page.fill('#sQ', 'zzz');
  assert.equal(await page.textContent('#mine'), '没有找到。');
  await page.fill('#sQ', '');
  await page.click('#fds button[data-view=""]');
  const row = page.locator('#mine .row[data-id="c1"]');
  assert.equal(await row.locator('select option:checked').textContent(), '未归类');
  await page.click('#sSave');                                           // any write keeps what it does not list
  const d = await onDisk(home, (x) => Object.keys(x.schemes).length === 4, 'the new entry');
  assert.equal(d.schemes.c3.s.name, 'abc 坏的');
  assert.deepEqual(d.keepMe, { any: 1 });
  // Saving the entry of the missing folder again names no folder and keeps what it stored.
  await page.click('#mine .row[data-id="c1"] button[data-act="open"]');
  await page.waitForSelector('#dS:not([open])', { state: 'attached' });
  await openLibrary(page);
  await page.click('#sSave');
  assert.equal(await msg(page), '已保存：ABC 方案');
  const again = await onDisk(home, (x) => x.schemes.c1.t !== 2, 'the entry saved again');
  assert.equal(again.schemes.c1.f, 'fgone');
});

test('a copy keeps its name across a reload, and copies of copies stay within 40 characters', async (t) => {
  const home = tempHome();
  const host = await startHost({ home });
  const { page, context } = await openPage(browser, host, { width: 1061, height: 800 });
  t.after(async () => { await context.close(); await host.stop(); });
  await ready(page);
  const name = await page.inputValue('#nm');
  await openLibrary(page);
  await page.click('#sCopy');
  assert.equal(await page.inputValue('#nm'), name + ' 副本');
  // No edit after the copy: the draft must already hold the new name.
  await onDisk(home, (d) => d.draft?.name === name + ' 副本', 'the copy name in the draft');
  await page.reload();
  await ready(page);
  assert.equal(await page.inputValue('#nm'), name + ' 副本');

  await page.fill('#nm', '甲'.repeat(38));
  await page.press('#nm', 'Tab');
  await openLibrary(page);
  await page.click('#sCopy');
  await page.click('#sCopy');
  const copied = await page.inputValue('#nm');
  assert.equal(copied, '甲'.repeat(37) + ' 副本');
  await onDisk(home, (d) => Object.values(d.schemes).every((e) => e.s.name.length <= 40) && d.draft?.name === copied, 'names within 40');

  // The in-use mark of its row is one piece on one line, however narrow the dialog.
  const mark = page.locator('#mine .row.inuse .inU');
  assert.equal(await mark.textContent(), '（正在用）');
  const split = await mark.evaluate((m) => {
    const d = document.getElementById('dS');
    const widths = [];
    for (let w = 420; w <= 880; w += 6) {
      d.style.width = w + 'px';
      if (m.getClientRects().length !== 1) widths.push(w);
    }
    d.style.width = '';
    return widths;
  });
  assert.deepEqual(split, [], 'dialog widths at which the mark breaks');
});
