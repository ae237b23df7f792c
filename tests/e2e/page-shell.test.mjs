// The page shell against the real host: start-up, the edit cycle with undo,
// header normalisation and the draft on disk.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';

import { shellFor, homeWithData, dataFile, eventually } from './harness.mjs';


// Page-side helpers, run inside the page.
const shellState = (page) => page.evaluate(async () => {
  const m = await import('/shell/state.js');
  return { scheme: m.state.scheme, depth: m.undoDepth(), undoEnabled: !document.getElementById('vU').disabled };
});

const readJson = (file) => { try { return JSON.parse(fs.readFileSync(file, 'utf8')); } catch { return null; } };

test('first run, the edit cycle and undo', async (t) => {
  const { host, page, errors } = await shellFor(t);

  await t.test('a first run shows the first ready-made scheme with undo disabled', async () => {
    const s = await shellState(page);
    const preset = await page.evaluate(async () => (await import('/shell/core.js')).call('buildPreset', { i: 0 }));
    assert.equal(s.scheme.name, preset.name);
    assert.deepEqual(s.scheme.steps.map((x) => x.m), preset.steps.map((x) => x.m));
    assert.equal(s.depth, 1);
    assert.equal(s.undoEnabled, false);
    assert.equal(await page.inputValue('#nm'), preset.name);
    assert.equal(await page.inputValue('#tph'), String(preset.tph));
  });

  await t.test('the summary shows machines, power, belts, steel and products of the evaluation', async () => {
    const want = await page.evaluate(async () => {
      const { call } = await import('/shell/core.js');
      const { state } = await import('/shell/state.js');
      const { formatInt } = await import('/shell/text.js');
      const ev = call('evaluatePlant', { scheme: state.scheme });
      const prods = ev.Y.piles.filter((p) => p.pr).map((p) => p.pr)
        .sort((a, b) => b.lo - a.lo).map((pr) => (pr.name || call('sizeRangeLabel', { product: pr })) + ' ' + formatInt(pr.q) + ' 吨/时');
      return {
        cells: [`${ev.n} 台`, `${formatInt(ev.kw + ev.bkw)} kW`,
          `${ev.Y.B.length} 条 ${ev.Y.B.reduce((s, b) => s + b.L, 0)} 米`, `${Math.round(ev.T.total)} 吨`],
        prods,
      };
    });
    const cells = await page.$$eval('#sum .cell .v', (els) => els.map((e) => e.textContent));
    const labels = await page.$$eval('#sum .cell .k', (els) => els.map((e) => e.textContent));
    assert.deepEqual(labels, ['主机', '总功率', '皮带机', '钢结构']);
    assert.deepEqual(cells, want.cells);
    assert.ok(want.prods.length > 0, 'preset 1 makes products');
    const prods = await page.$$eval('#prods .pr', (els) => els.map((e) => e.textContent));
    assert.deepEqual(prods, want.prods);
  });

  await t.test('header inputs are normalised when committed', async () => {
    const cases = [
      ['#tph', '0', '100', 'tph', 100],
      ['#tph', '8000', '5000', 'tph', 5000],
      ['#tph', '3', '5', 'tph', 5],
      ['#tph', '', '100', 'tph', 100],
      ['#top', '0', '600', 'top', 600],
      ['#top', '5000', '2000', 'top', 2000],
      ['#nm', '   ', '破碎筛分生产线', 'name', '破碎筛分生产线'],
      ['#rock', '  石灰石 ', '石灰石', 'rock', '石灰石'],
    ];
    for (const [sel, typed, shown, member, stored] of cases) {
      await page.fill(sel, typed);
      await page.press(sel, 'Tab');
      assert.equal(await page.inputValue(sel), shown, `${sel} ${typed}`);
      assert.equal((await shellState(page)).scheme[member], stored, `${sel} ${typed}`);
    }
  });

  await t.test('an unchanged value adds no undo entry; undo steps back through the edits', async () => {
    await page.fill('#tph', '300');
    await page.press('#tph', 'Tab');
    const before = await shellState(page);
    assert.equal(before.undoEnabled, true);
    await page.fill('#tph', '300');
    await page.press('#tph', 'Tab');
    assert.equal((await shellState(page)).depth, before.depth);

    await page.fill('#tph', '450');
    await page.press('#tph', 'Tab');
    await page.click('#vU');
    assert.equal(await page.inputValue('#tph'), '300');
    assert.equal((await shellState(page)).scheme.tph, 300);
    await eventually(async () => (await page.textContent('#hint')) === '已撤销上一步');
  });

  await t.test('Ctrl+Z undoes, except while typing in a field or with a dialog open', async () => {
    await page.fill('#tph', '520');
    await page.press('#tph', 'Tab');
    const depth = (await shellState(page)).depth;

    const name = await page.inputValue('#nm');
    await page.click('#nm');
    await page.press('#nm', 'End');
    await page.keyboard.type('改');
    await page.keyboard.press('Control+z');
    let s = await shellState(page);
    assert.equal(s.depth, depth, 'Ctrl+Z in the name field leaves the undo stack alone');
    assert.equal(s.scheme.tph, 520);

    await page.evaluate(() => document.getElementById('dS').showModal());
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press('Control+z');
    assert.equal((await shellState(page)).scheme.tph, 520, 'nothing is undone behind a dialog');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.getElementById('dS').open), false);

    await page.fill('#nm', name);
    await page.click('#sum');
    await page.keyboard.press('Control+z');
    s = await shellState(page);
    assert.equal(s.depth, depth - 1);
    assert.notEqual(s.scheme.tph, 520);
  });

  await t.test('redo brings back what undo took, by key or button, until a new edit', async () => {
    const tph = async () => (await shellState(page)).scheme.tph;
    const redoEnabled = () => page.evaluate(() => !document.getElementById('vY').disabled);
    const setTph = async (v) => { await page.fill('#tph', String(v)); await page.press('#tph', 'Tab'); await page.click('#sum'); };
    await setTph(600);
    await setTph(700);
    assert.equal(await redoEnabled(), false);
    await page.keyboard.press('Control+z');
    assert.equal(await tph(), 600);
    assert.equal(await redoEnabled(), true);
    await page.keyboard.press('Control+Shift+Z');
    assert.equal(await tph(), 700);
    assert.equal(await page.textContent('#hint'), '已恢复刚才撤销的一步');
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+z');
    assert.notEqual(await tph(), 600);
    await page.keyboard.press('Control+y');
    assert.equal(await tph(), 600);
    await page.keyboard.press('Meta+Shift+Z');
    assert.equal(await tph(), 700);
    assert.equal(await redoEnabled(), false, 'nothing more to redo');

    // Same conditions as undo: not while typing, not behind a dialog.
    await page.keyboard.press('Control+z');
    await page.click('#nm');
    await page.keyboard.press('Control+y');
    assert.equal(await tph(), 600, 'Ctrl+Y in the name field redoes nothing');
    await page.evaluate(() => { document.getElementById('dS').showModal(); document.activeElement?.blur(); });
    await page.keyboard.press('Control+y');
    assert.equal(await tph(), 600, 'nothing is redone behind a dialog');
    await page.keyboard.press('Escape');
    await page.click('#vY');
    assert.equal(await tph(), 700, 'the button beside 撤销');

    // A new edit after undo clears what could have been redone.
    await page.keyboard.press('Control+z');
    await setTph(650);
    assert.equal(await redoEnabled(), false);
    await page.keyboard.press('Control+y');
    assert.equal(await tph(), 650);
  });

  await t.test('the automatic unit count sizes the machines to the throughput and says so', async () => {
    await page.fill('#tph', '1500');
    await page.press('#tph', 'Tab');
    const before = (await shellState(page)).scheme.steps.map((x) => x.n);
    await page.click('#bA');
    await eventually(async () => (await page.textContent('#hint')) === '台数已经按产量配好');
    const after = (await shellState(page)).scheme.steps.map((x) => x.n);
    assert.ok(after.reduce((a, b) => a + b) > before.reduce((a, b) => a + b), 'three times the feed needs more units');
    assert.equal(await page.textContent('#sum .cell .v'), after.reduce((a, b) => a + b) + ' 台');
  });

  await t.test('an edit the plant cannot be computed with keeps the last result on screen', async () => {
    const before = { sum: await page.textContent('#sum'), undo: (await shellState(page)).undoEnabled };
    const ok = await page.evaluate(async () => {
      const m = await import('/shell/state.js');
      m.state.scheme.steps.push({ id: 'zz9', m: '没有这个型号', n: 1, to: ['P'] });
      return m.recompute();
    });
    assert.equal(ok, false);
    assert.equal(await page.textContent('#hint'), '这样搭配算不出来，请改一下出料去向');
    assert.equal(await page.textContent('#sum'), before.sum);
    assert.equal((await shellState(page)).undoEnabled, before.undo);
    await page.evaluate(async () => {
      const m = await import('/shell/state.js');
      m.state.scheme.steps.pop();
      m.recompute();
    });
  });

  await t.test('the draft is written to the data file and survives a reload', async () => {
    await page.fill('#nm', '石灰石骨料线 300 吨');
    await page.press('#nm', 'Tab');
    const draft = await eventually(() => {
      const d = readJson(dataFile(host.home))?.draft;
      return d?.name === '石灰石骨料线 300 吨' && d;
    });
    assert.equal(draft.tph, (await shellState(page)).scheme.tph);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.ready);
    assert.equal(await page.inputValue('#nm'), '石灰石骨料线 300 吨');
    const s = await shellState(page);
    assert.equal(s.depth, 1, 'a reload starts a fresh undo stack');
    assert.equal(s.undoEnabled, false);
  });

  assert.deepEqual(errors, []);
});

test('a change still pending when the page goes away is sent as it closes', async (t) => {
  const { host, page } = await shellFor(t);
  await new Promise((r) => setTimeout(r, 400));
  await page.fill('#nm', '关窗前的名字');
  await page.press('#nm', 'Tab');
  await page.close();
  const d = await eventually(() => readJson(dataFile(host.home))?.draft?.name === '关窗前的名字');
  assert.ok(d);
});

test('a stored draft naming an unknown model is not loaded', async (t) => {
  const draft = { name: '旧方案', rock: '玄武岩', tph: 200, top: 600, steps: [{ id: 'a1', m: 'NO-SUCH-9000', n: 1, to: ['P'] }] };
  const home = homeWithData(JSON.stringify({ draft, keep: { me: [1, 2] } }));
  const { page } = await shellFor(t, { home });
  const s = await shellState(page);
  const preset = await page.evaluate(async () => (await import('/shell/core.js')).call('buildPreset', { i: 0 }));
  assert.equal(s.scheme.name, preset.name);
  const stored = await eventually(() => readJson(dataFile(home))?.draft?.name === preset.name && readJson(dataFile(home)));
  assert.deepEqual(stored.keep, { me: [1, 2] }, 'unknown keys of the data file are written back');
});

