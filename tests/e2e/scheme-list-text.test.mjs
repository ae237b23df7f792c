// The scheme list PDF as a customer reads it with the usual PDF tools: its
// text can be searched and copied (every table row in reading order, the text
// under a cell's rectangle being the cell's text), the invisible text layer
// changes nothing of the look and little of the size, and each document of a
// day gets a number of its own.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { startHost, launchBrowser, openShell, exportDir, eventually } from './harness.mjs';
import { run, today, openList } from './docsTools.mjs';

const SAVED = '已保存到“文档\\KORVANTO Vude”：';
// The page at 150 dpi is the canvas itself: 1240 × 1754 pixels.
const DPI = '150';
// The machine table's column widths, in proportion over the 1084 pixels from x 78.
const MACHINE_COLUMNS = [52, 340, 260, 150, 80];

// The layout mode sets words on a grid of character columns and may drop a
// narrow space ("5 秒" comes out "5秒"): spaces inside a cell are optional here;
// the copying check below holds them exact.
const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').replace(/ /g, '\\s*');
const nonEmpty = (lines, from, step) => {
  for (let k = from; k >= 0 && k < lines.length; k += step) if (lines[k].trim()) return lines[k];
  return '';
};

// Each row of `rows` in the `pdftotext -layout` lines, after the rows before
// it: the one-line cells in column order on one line; of the cells with two
// lines (model and series), the first lines on the line above it and the
// second lines on the line below, in column order too. Returns the problems.
function rowsInReadingOrder(lines, rows, label) {
  const problems = [];
  let at = 0;
  for (const row of rows) {
    const cells = row.filter((c) => c !== '').map((c) => c.split('\n'));
    const single = cells.filter((c) => c.length === 1).map((c) => c[0]);
    const double = cells.filter((c) => c.length === 2);
    const middle = new RegExp(single.map(escape).join('.*?'));
    const above = new RegExp(double.map((c) => escape(c[0])).join('.*?'));
    const below = new RegExp(double.map((c) => escape(c[1])).join('.*?'));
    let found = -1;
    for (let k = at; k < lines.length && found < 0; k++) {
      if (middle.test(lines[k]) && above.test(nonEmpty(lines, k - 1, -1)) && below.test(nonEmpty(lines, k + 1, 1))) found = k;
    }
    if (found < 0) problems.push(`${label}: ${JSON.stringify(row)} not found in reading order after line ${at + 1}`);
    else at = found + 1;
  }
  return problems;
}

async function loadPreset(page, index) {
  await page.click('#bS');
  await page.waitForSelector('#dS[open] #mine');
  await page.click('#fds button[data-view="pre"]');
  await page.click(`#mine .row[data-pre="${index}"] button`);
  await page.waitForSelector('#dS:not([open])', { state: 'attached' });
  await page.click('#bS');
  await page.click('#sSave');
  await page.keyboard.press('Escape');
  await page.waitForSelector('#dS:not([open])', { state: 'attached' });
}

async function closeList(page) {
  await page.keyboard.press('Escape');
  await page.waitForSelector('#dQ:not([open])', { state: 'attached' });
}

// What the page knows of the open list: the content the core wrote, the first
// page's table rules, and the same pages written as a PDF without text.
function listFacts(page) {
  return page.evaluate(async () => {
    const { call } = await import('./shell/core.js');
    const { state } = await import('./shell/state.js');
    const { layoutSchemeList } = await import('./docs/composeSchemeList.js');
    const { canvasMeasure } = await import('./docs/paintPage.js');
    const { documentSettings } = await import('./docs/documentSettings.js');
    const { writePdf } = await import('./docs/writePdf.js');
    const { bytesToBase64 } = await import('./docs/base64.js');
    const content = call('schemeListContent', { scheme: state.scheme });
    const measure = canvasMeasure(document.createElement('canvas').getContext('2d'));
    const [first] = layoutSchemeList(content, documentSettings({ no: document.getElementById('qN').value }), [], measure);
    const rects = first.ops.filter((o) => o.op === 'rect');
    const header = rects.find((o) => o.fill === '#1d466b' && o.h === 46);
    const rules = rects.filter((o) => o.fill === '#cbd9e6' && o.y > header.y).map((o) => o.y + 1);
    const plain = await writePdf([...document.querySelectorAll('#pages canvas')]);
    const plainPdf = bytesToBase64(new Uint8Array(await plain.arrayBuffer()));
    return { content, headerBottom: header.y + header.h, rules, plainPdf, name: state.scheme.name };
  });
}

test('the scheme list PDF can be searched and copied', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openShell(browser, host, { width: 1440, height: 900 });
  const folder = exportDir(host.home);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vude-text-'));
  t.after(() => fs.rmSync(work, { recursive: true, force: true }));

  // Ready-made schemes 1, 2 and 6, one document each: numbers 001, 002, 003.
  const presets = [1, 2, 6];
  for (const [k, preset] of presets.entries()) {
    await t.test(`ready-made scheme ${preset}`, async () => {
      await loadPreset(page, preset - 1);
      await openList(page);
      const no = `KFT${today()}-${String(k + 1).padStart(3, '0')}`;
      assert.equal(await page.inputValue('#qN'), no, 'the next free number of the day');
      const facts = await listFacts(page);
      const fileName = `${no} ${facts.name}.pdf`;
      await page.click('#qPdf');
      await eventually(async () => (await page.textContent('#qMsg')) === SAVED + fileName, { timeout: 30000 });
      await closeList(page);
      const pdf = path.join(folder, fileName);
      const plain = path.join(work, `plain-${preset}.pdf`);
      fs.writeFileSync(plain, Buffer.from(facts.plainPdf, 'base64'));

      run('qpdf', ['--check', pdf]);
      const grown = fs.statSync(pdf).size / fs.statSync(plain).size - 1;
      assert.ok(grown > 0 && grown < 0.1, `the text makes the file ${(grown * 100).toFixed(1)} % larger`);
      t.diagnostic(`scheme ${preset}: ${fs.statSync(plain).size} → ${fs.statSync(pdf).size} bytes (+${(grown * 100).toFixed(2)} %)`);

      // The look: every page rendered with and without the text layer is the same picture.
      const pages = Number(/^Pages:\s+(\d+)/m.exec(run('pdfinfo', [pdf]))[1]);
      for (const [file, prefix] of [[pdf, 'with'], [plain, 'without']]) run('pdftoppm', ['-r', '40', '-gray', file, path.join(work, `${prefix}-${preset}`)]);
      const rendered = (prefix) => fs.readdirSync(work).filter((f) => f.startsWith(`${prefix}-${preset}-`)).sort();
      assert.equal(rendered('with').length, pages);
      rendered('with').forEach((f, n) => assert.ok(fs.readFileSync(path.join(work, f)).equals(fs.readFileSync(path.join(work, rendered('without')[n]))), `page ${n + 1} looks the same`));

      // Reading order: every row of the tables whose cells stay on their lines.
      const text = run('pdftotext', ['-layout', pdf, '-']);
      const lines = text.split('\n');
      const c = facts.content;
      const problems = [
        ...rowsInReadingOrder(lines, c.machines, 'machines'),
        ...rowsInReadingOrder(lines, c.capacity, 'capacity'),
        ...rowsInReadingOrder(lines, c.products, 'products'),
        ...rowsInReadingOrder(lines, c.belts, 'belts'),
        ...rowsInReadingOrder(lines, c.start, 'start order'),
        ...rowsInReadingOrder(lines, c.steel, 'steel'),
      ];
      assert.deepEqual(problems, []);
      assert.ok(text.includes(`总装机功率约 ${c.powerKw} kW。`), 'the total power');
      for (const title of [c.title, '产量核对', '钢结构重量估算', `${no} · 01 / ${String(pages).padStart(2, '0')}`]) assert.ok(text.includes(title), title);

      // Steel rows of one scheme never share a name.
      const names = c.steel.slice(0, -1).map((r) => r[0]);
      assert.equal(new Set(names).size, names.length, names.join(' / '));

      // Copying one cell: the text under each machine-table cell's rectangle is that cell's text.
      const total = MACHINE_COLUMNS.reduce((s, w) => s + w, 0);
      const edges = [78];
      MACHINE_COLUMNS.reduce((run, w) => { edges.push(78 + Math.round((1084 * (run + w)) / total)); return run + w; }, 0);
      const tops = [facts.headerBottom, ...facts.rules.slice(0, -1)];
      assert.equal(facts.rules.length, c.machines.length, 'one rule under each machine row');
      c.machines.forEach((row, r) => row.forEach((cell, col) => {
        const area = ['-x', edges[col], '-y', tops[r], '-W', edges[col + 1] - edges[col], '-H', facts.rules[r] - tops[r]].map(String);
        const under = run('pdftotext', ['-f', '1', '-l', '1', '-r', DPI, ...area, pdf, '-']);
        const got = under.split('\n').map((l) => l.trim()).filter(Boolean).join('\n');
        assert.equal(got, cell, `machine row ${r + 1}, column ${col + 1}`);
      }));
    });
  }

  await t.test('a number the user typed stays until a PDF carries it; then the next number of the day follows', async () => {
    await openList(page);
    await page.fill('#qN', 'KV-7');
    await closeList(page);
    await openList(page);
    assert.equal(await page.inputValue('#qN'), 'KV-7');
    const name = await page.evaluate(async () => (await import('./shell/state.js')).state.scheme.name);
    await page.click('#qPdf');
    await eventually(async () => (await page.textContent('#qMsg')) === `${SAVED}KV-7 ${name}.pdf`, { timeout: 30000 });
    await closeList(page);
    await openList(page);
    assert.equal(await page.inputValue('#qN'), `KFT${today()}-004`);
    await closeList(page);
  });

  assert.deepEqual(errors.map(String), []);
});
