// The scheme list dialog against the real host: the preview pages, the guard
// for a scheme not yet in the library, and the PDF and spreadsheet files as
// saved into the export folder, checked with the PDF tools and LibreOffice.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { startHost, launchBrowser, openShell, exportDir, eventually, dataFile, coreCall } from './harness.mjs';
import { run, today, openList } from './docsTools.mjs';

const NOT_SAVED = '请先在“方案库”里保存这个方案，再导出清单';
const SAVED = '已保存到“文档\\KORVANTO Vude”：';
const NO_PICTURES = '布置图没能画出来，这份清单里没有布置图。';

const msg = (page) => page.textContent('#qMsg');

// A digest of the pixels of each preview page, or of the area [x, y, w, h] of each.
const pageDigests = (page, area = null) => page.evaluate((area) => [...document.querySelectorAll('#pages canvas')].map((c) => {
  const [x, y, w, h] = area ?? [0, 0, c.width, c.height];
  const d = c.getContext('2d').getImageData(x, y, w, h).data;
  let digest = 0;
  for (let k = 0; k < d.length; k += 7) digest = (digest * 31 + d[k]) >>> 0;
  return digest;
}), area);

// Darkest and lightest grey of a page rendered by pdftoppm.
function greyRange(pdf, pageNo, dir) {
  const out = path.join(dir, 'p' + pageNo);
  run('pdftoppm', ['-gray', '-r', '20', '-f', String(pageNo), '-l', String(pageNo), '-singlefile', pdf, out]);
  const pgm = fs.readFileSync(out + '.pgm');
  // Header "P5\n<w> <h>\n255\n", then one byte a pixel.
  let at = 0;
  for (let lines = 0; lines < 3; at++) if (pgm[at] === 0x0a) lines++;
  let lo = 255, hi = 0;
  for (let k = at; k < pgm.length; k++) { lo = Math.min(lo, pgm[k]); hi = Math.max(hi, pgm[k]); }
  return [lo, hi];
}

// Reads a CSV text (every cell quoted) into rows of cells.
function parseCsv(text) {
  const rows = [];
  for (const line of text.replace(/^\uFEFF/, '').split(/\r?\n/)) {
    const cells = [];
    const re = /"((?:[^"]|"")*)"|([^,]*)/y;
    let at = 0;
    for (;;) {
      re.lastIndex = at;
      const m = re.exec(line);
      cells.push(m[1] !== undefined ? m[1].replaceAll('""', '"') : m[2]);
      at = re.lastIndex;
      if (line[at] !== ',') break;
      at++;
    }
    rows.push(cells);
  }
  return rows;
}

test('the scheme list dialog', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openShell(browser, host, { width: 1440, height: 900 });
  const folder = exportDir(host.home);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vude-list-'));
  t.after(() => fs.rmSync(work, { recursive: true, force: true }));

  await t.test('opens with the number of the day and A4 pages; an unsaved scheme is not exported', async () => {
    await openList(page);
    assert.equal(await page.inputValue('#qN'), `KFT${today()}-001`);
    const sizes = await page.$$eval('#pages canvas', (cs) => cs.map((c) => [c.width, c.height]));
    assert.ok(sizes.every(([w, h]) => w === 1240 && h === 1754), JSON.stringify(sizes));
    for (const button of ['#qPdf', '#qCsv']) {
      await page.click(button);
      assert.equal(await msg(page), NOT_SAVED);
    }
    assert.equal(fs.existsSync(folder) ? fs.readdirSync(folder).length : 0, 0, 'nothing written');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#dQ:not([open])', { state: 'attached' });
  });

  await t.test('ready-made scheme 2, saved in the library: PDF and spreadsheet land in the export folder', async () => {
    await page.click('#bS');
    await page.waitForSelector('#dS[open] #mine');
    await page.click('#fds button[data-view="pre"]');
    await page.click('#mine .row[data-pre="1"] button');
    await page.waitForSelector('#dS:not([open])', { state: 'attached' });
    await page.click('#bS');
    await page.click('#sSave');
    await page.keyboard.press('Escape');
    const name = await page.inputValue('#nm');

    await openList(page);
    // A typed customer recomposes the first page only: the pictures stay.
    // The first layout picture: under the title, across the content width.
    const picture = [78, 214, 1084, 447];
    const before = await pageDigests(page);
    const picturesBefore = await pageDigests(page, picture);
    await page.fill('#qC', '某某建材有限公司');
    await page.fill('#qN', 'KV-7 ');
    await eventually(async () => (await pageDigests(page))[0] !== before[0], { timeout: 5000 });
    await page.waitForFunction(() => document.getElementById('qMsg').textContent === '');
    const after = await pageDigests(page);
    assert.equal(after.length, before.length);
    assert.equal((await pageDigests(page, picture))[1], picturesBefore[1], 'the layout page is drawn with the same pictures');

    // Every text the message line shows while the PDF is made.
    await page.evaluate(() => {
      const el = document.getElementById('qMsg');
      window.qMsgs = [];
      new MutationObserver(() => window.qMsgs.push(el.textContent)).observe(el, { childList: true, characterData: true, subtree: true });
    });
    await page.click('#qPdf');
    const pdfName = `KV-7  ${name}.pdf`;
    await eventually(async () => (await msg(page)) === SAVED + pdfName, { timeout: 30000 });
    const shown = await page.evaluate(() => window.qMsgs);
    const progress = after.map((_, k) => `正在压缩第 ${k + 1} / ${after.length} 页…`);
    assert.deepEqual(shown, ['正在准备…', ...progress, SAVED + pdfName]);
    await page.click('#qCsv');
    await eventually(async () => (await msg(page)) === SAVED + name + '.csv', { timeout: 10000 });
    assert.deepEqual(fs.readdirSync(folder).sort(), [`KV-7 ${name}.pdf`, `${name}.csv`].sort(), 'names as the host cleans them');

    // The PDF: sound, A4, one 1240 × 1754 JPEG a page, every page drawn.
    const pdf = path.join(folder, `KV-7 ${name}.pdf`);
    run('qpdf', ['--check', pdf]);
    const info = run('pdfinfo', [pdf]);
    const pages = Number(/^Pages:\s+(\d+)/m.exec(info)[1]);
    assert.equal(pages, after.length);
    assert.match(info, /^Page size:\s+595 x 842 pts \(A4\)/m);
    const images = run('pdfimages', ['-list', pdf]).trim().split('\n').slice(2).map((l) => l.trim().split(/\s+/));
    assert.equal(images.length, pages);
    images.forEach((cells, k) => {
      assert.equal(Number(cells[0]), k + 1, 'one image on each page');
      assert.deepEqual([cells[3], cells[4], cells[8]], ['1240', '1754', 'jpeg']);
    });
    for (let k = 1; k <= pages; k++) {
      const [lo, hi] = greyRange(pdf, k, work);
      assert.ok(hi > 240 && lo < 120, `page ${k} is drawn (grey ${lo}…${hi})`);
    }

    // The spreadsheet: the scheme as the core writes it, opened by LibreOffice
    // with its Chinese intact.
    const csvPath = path.join(folder, `${name}.csv`);
    const bytes = fs.readFileSync(csvPath);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const saved = Object.values(JSON.parse(fs.readFileSync(dataFile(host.home), 'utf8')).schemes)[0].s;
    assert.equal(bytes.toString('utf8'), coreCall('writeSchemeCsv', { scheme: saved }));
    const mine = parseCsv(bytes.toString('utf8'));
    assert.equal(mine[0][0], name);

    const profile = path.join(work, 'lo-profile');
    const office = (args) => run('soffice', [`-env:UserInstallation=file://${profile}`, '--headless', ...args], { timeout: 120000 });
    // Comma-separated, double-quoted, UTF-8, from the first line: what the
    // import dialog offers for this file.
    office(['--infilter=CSV:44,34,76,1', '--convert-to', 'xlsx', '--outdir', work, csvPath]);
    const xlsx = path.join(work, `${name}.xlsx`);
    assert.ok(fs.statSync(xlsx).size > 0);
    office(['--convert-to', 'csv:Text - txt - csv (StarCalc):44,34,76', '--outdir', path.join(work, 'back'), xlsx]);
    const back = parseCsv(fs.readFileSync(path.join(work, 'back', `${name}.csv`), 'utf8'));
    // Every text cell comes back as written; numbers as the same numbers.
    mine.forEach((row, r) => row.forEach((cell, c) => {
      const got = back[r]?.[c] ?? '';
      if (cell !== '' && Number.isFinite(Number(cell))) assert.equal(Number(got), Number(cell), `row ${r + 1} cell ${c + 1}`);
      else assert.equal(got, cell, `row ${r + 1} cell ${c + 1}`);
    }));
    assert.ok(back.some((row) => row.includes('颚式破碎机')));
  });

  await t.test('layout pictures that cannot be drawn: the pages come without them, and the message line says so', async () => {
    if (await page.isVisible('#dQ[open]')) await page.keyboard.press('Escape');
    await page.evaluate(async () => {
      const { getScene } = await import('./shell/state.js');
      const scene = getScene();
      window.keptSource = Object.getOwnPropertyDescriptor(scene, 'layoutViewSource');
      scene.layoutViewSource = () => { throw new Error('context lost'); };
    });
    await page.click('#bQ');
    await page.waitForSelector('#dQ[open]');
    await eventually(async () => (await msg(page)) === NO_PICTURES, { timeout: 20000 });
    assert.ok(await page.$$eval('#pages canvas', (cs) => cs.length) >= 5);
    await page.evaluate(async () => {
      const { getScene } = await import('./shell/state.js');
      const scene = getScene();
      if (window.keptSource) Object.defineProperty(scene, 'layoutViewSource', window.keptSource);
      else delete scene.layoutViewSource;
    });
    await page.keyboard.press('Escape');
    await page.waitForSelector('#dQ:not([open])', { state: 'attached' });
  });

  await t.test('a scheme without machines has no list to open', async () => {
    if (await page.isVisible('#dQ[open]')) await page.keyboard.press('Escape');
    await page.click('#bS');
    await page.waitForSelector('#dS[open] #mine');
    await page.click('#sNew');
    if (await page.isVisible('#dS[open]')) await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('#steps .card'));
    await page.click('#bQ');
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await page.isVisible('#dQ[open]'), false);
  });

  assert.deepEqual(errors.map(String), []);
});
