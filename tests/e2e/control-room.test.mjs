// The control room dialog against the real host: opening on the first
// ready-made scheme, stop and start sequences at demo speed, trips by click
// with their interlocks, reset, emergency stop and the corridor selectors.
import test from 'node:test';
import assert from 'node:assert/strict';

import fs from 'node:fs';
import path from 'node:path';

import { startHost, launchBrowser, openShell, eventually, buildDir } from './harness.mjs';

const OPENING = '全线运行。可以点“一键停车”，再点“一键启动”看先后顺序；点大屏上的设备或皮带，可以试它出故障时谁会跟着停。';

// The dialog's view (numbering, sequencer state, hit boxes) and the page state.
const view = (page) => page.evaluate(async () => {
  const { controlRoomView } = await import('/control/controlRoom.js');
  const v = controlRoomView();
  return v && { numbering: v.numbering, seq: v.seq, hits: v.hits };
});

// Starts collecting every text the status line shows from now on.
const recordMessages = (page) => page.evaluate(() => {
  const el = document.getElementById('eMsg');
  window.__msgs = [];
  if (window.__watching === el) return;
  window.__watching = el;
  new MutationObserver(() => window.__msgs.push(el.textContent)).observe(el, { childList: true, characterData: true, subtree: true });
});
const messages = (page) => page.evaluate(() => window.__msgs);
const waitMessages = (page, count, timeout = 15000) =>
  eventually(async () => { const m = await messages(page); return m.length >= count && m; }, { timeout });

// Clicks the centre of a node's hit box on the canvas.
async function clickNode(page, id) {
  const v = await view(page);
  const hit = [...v.hits].reverse().find((h) => h.id === id);
  assert.ok(hit, 'no hit box for ' + id);
  const box = await page.locator('#eC').boundingBox();
  const k = box.width / 1920;
  await page.mouse.click(box.x + (hit.x + hit.w / 2) * k, box.y + (hit.y + hit.h / 2) * k);
}

test('the control room dialog', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openShell(browser, host, { width: 1440, height: 900 });
  await page.click('#bE');
  await page.waitForSelector('#dE[open]');
  const { numbering } = await view(page);
  const byId = new Map(numbering.N.map((n) => [n.id, n]));
  const node = (id) => byId.get(id);

  await t.test('opens with every node running, the start order and the belts listed', async () => {
    assert.equal(await page.textContent('#eMsg'), OPENING);
    const v = await view(page);
    assert.ok(Object.values(v.seq.st).every((s) => s === 'on'));
    assert.ok(v.hits.length > 0, 'the frame loop has drawn');
    const order = await page.$$eval('#eO tbody tr', (rows) => rows.map((r) => r.cells[1].textContent));
    assert.deepEqual(order, numbering.order.map((id) => node(id).no));
    const belts = await page.$$eval('#eB tbody tr', (rows) => rows.length);
    assert.equal(belts, numbering.N.filter((n) => n.b).length);
    const note = await page.textContent('#dE .eNote');
    assert.match(note, /^这是按方案算出来的模拟画面/);
  });

  await t.test('stop runs from the feeder backwards, start brings up only the stopped nodes in start order', async () => {
    const back = [...numbering.order].reverse();
    await recordMessages(page);
    await page.click('#eDn');
    const stops = await waitMessages(page, 3);
    assert.equal(stops[0], `停 ${node(back[0]).no} ${node(back[0]).m}，等 10 秒让后面的料走空（演示按 10 倍速）`);
    for (let k = 0; k < 3; k++) assert.match(stops[k], new RegExp(`^停 ${node(back[k]).no} `));
    await recordMessages(page);
    await page.click('#eUp');
    const run = (await view(page)).seq.run;
    assert.equal(run.dir, 'start');
    const expected = run.ids;
    assert.ok(expected.length >= 3, 'the nodes stopped so far');
    assert.deepEqual(expected, numbering.order.filter((id) => expected.includes(id)), 'in start order');
    const starts = await waitMessages(page, expected.length + 1, 20000);
    expected.forEach((id, k) => {
      const n = node(id);
      assert.equal(starts[k], `第 ${n.ord} 步：启动 ${n.no} ${n.m}，等 ${n.gap} 秒确认运行正常（演示按 10 倍速）`);
    });
    assert.equal(starts[expected.length], '全线启动完成，可以给料了。');
    assert.ok(Object.values((await view(page)).seq.st).every((s) => s === 'on'));
  });

  await t.test('a cone tripped inside its circuit stops the screen and the circuit belts; start waits for a reset', async () => {
    const cone = numbering.N.find((n) => n.c === 'crusher' && n.name === '细碎');
    await clickNode(page, cone.id);
    const msg = await page.textContent('#eMsg');
    const locked = numbering.up[cone.id].map((id) => node(id).no);
    assert.equal(msg, `${cone.no} ${cone.m} 故障停。给它送料的 ${locked.join('、')} 马上联锁停，免得堆料；后面的继续开，把皮带上的料走空。`);
    const screen = numbering.N.find((n) => n.c === 'screen');
    assert.ok(locked.includes(screen.no), 'the screen of the circuit locks');
    const st = (await view(page)).seq.st;
    assert.equal(st[cone.id], 'trip');
    assert.equal(st[screen.id], 'lock');
    await page.click('#eUp');
    assert.equal(await page.textContent('#eMsg'), '先点“故障复位”，再启动');
    await page.click('#eRs');
    assert.equal(await page.textContent('#eMsg'), '故障已复位。点“一键启动”，只启动停着的设备。');
    assert.equal((await view(page)).seq.st[cone.id], 'off');
  });

  await t.test('a click on a table row trips that node; emergency stop stops everything', async () => {
    // Reopening gives a plant running again.
    await page.click('#dE [data-close]');
    await page.click('#bE');
    const belt = node(numbering.order[0]);
    const v = await view(page);
    const row = v.hits.filter((h) => h.id === belt.id).at(-1);
    assert.ok(row.x >= 1176, 'the last hit box of a node is its table row');
    await clickNode(page, belt.id);
    const locked = numbering.up[belt.id].map((id) => node(id).no);
    assert.equal(await page.textContent('#eMsg'),
      `${belt.no} ${belt.m} 故障停。给它送料的 ${locked.join('、')} 马上联锁停，免得堆料；后面的继续开，把皮带上的料走空。`);
    const feeder = numbering.N.find((n) => n.c === 'feeder');
    await clickNode(page, feeder.id);
    assert.equal(await page.textContent('#eMsg'), `${feeder.no} 现在没有运行，先启动再试故障`, 'the feeder is locked already');
    await page.click('#eEs');
    assert.equal(await page.textContent('#eMsg'), '急停：全线同时停。再启动前先检查皮带上有没有压料。');
    assert.ok(Object.values((await view(page)).seq.st).every((s) => s === 'off'));
  });

  await t.test('corridor selectors write the scheme and re-evaluate it', async () => {
    const first = numbering.N.find((n) => n.b);
    await page.selectOption(`#eB select[data-key="${first.key}"]`, 'B');
    const after = await page.evaluate(async (key) => {
      const { state } = await import('/shell/state.js');
      return { walk: state.scheme.walk[key], belt: state.evaluation.Y.B.find((b) => b.key === key).walk };
    }, first.key);
    assert.deepEqual(after, { walk: 'B', belt: 'B' });
    assert.equal(await page.inputValue(`#eB select[data-key="${first.key}"]`), 'B');
    await page.click('#eAR');
    const { walk, belts } = await page.evaluate(async () => {
      const { state } = await import('/shell/state.js');
      return { walk: state.scheme.walk, belts: state.evaluation.Y.B.map((b) => ({ key: b.key, L: b.L, walk: b.walk })) };
    });
    assert.deepEqual(Object.keys(walk).sort(), belts.map((b) => b.key).sort());
    for (const b of belts) assert.equal(b.walk, b.L >= 6 ? 'R' : 'N', b.key);
    const shown = await page.$$eval('#eB select', (s) => s.map((x) => x.value));
    assert.deepEqual(shown, belts.map((b) => b.walk));
    assert.equal((await view(page)).numbering.order.join(), numbering.order.join(), 'the numbering stays while open');
  });

  await t.test('closing forgets the sequencer; reopening starts with everything on', async () => {
    await page.click('#dE [data-close]');
    assert.equal(await view(page), null);
    await page.click('#bE');
    await page.waitForSelector('#dE[open]');
    assert.equal(await page.textContent('#eMsg'), OPENING);
    assert.ok(Object.values((await view(page)).seq.st).every((s) => s === 'on'));
    await page.click('#eUp');
    assert.equal(await page.textContent('#eMsg'), '已经全线运行');
    await page.click('#dE [data-close]');
  });

  await t.test('a scheme without steps opens nothing', async () => {
    await page.evaluate(async () => {
      const { loadScheme, newScheme } = await import('/shell/state.js');
      loadScheme(newScheme());
    });
    await page.click('#bE');
    await page.waitForTimeout(100);
    assert.equal(await page.$('#dE[open]'), null);
  });

  assert.deepEqual(errors.map(String), []);
});

// The screen of three ready-made schemes drawn in the browser with its real
// fonts: names do not run into each other or out of their boxes. The
// pictures land in build/screens for a look.
test('the control screen of ready-made schemes 1, 2 and 6 keeps every text clear', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openShell(browser, host, { width: 1440, height: 900 });
  const out = path.join(buildDir, 'screens');
  fs.mkdirSync(out, { recursive: true });
  for (const n of [1, 2, 6]) {
    const r = await page.evaluate(async (i) => {
      const { call } = await import('/shell/core.js');
      const { loadScheme, state } = await import('/shell/state.js');
      const { drawControlScreen } = await import('/control/drawControlScreen.js');
      const { allOn } = await import('/control/equipmentStates.js');
      loadScheme(call('buildPreset', { i }));
      const canvas = Object.assign(document.createElement('canvas'), { width: 1920, height: 1080 });
      const ctx = canvas.getContext('2d');
      const texts = [];
      const fillText = ctx.fillText.bind(ctx);
      ctx.fillText = (text, x, y) => {
        const m = ctx.measureText(text);
        texts.push({ text, x, y, w: m.width, h: m.actualBoundingBoxAscent + m.actualBoundingBoxDescent, align: ctx.textAlign, color: ctx.fillStyle });
        fillText(text, x, y);
      };
      const numbering = call('numberEquipment', { scheme: state.scheme });
      const hits = drawControlScreen(ctx, 1920, 1080, state.evaluation, numbering, allOn, 0);
      return { texts, hits, steps: state.scheme.steps.length, png: canvas.toDataURL('image/png') };
    }, n - 1);
    fs.writeFileSync(path.join(out, `control-${n}.png`), Buffer.from(r.png.split(',')[1], 'base64'));
    const inDiagram = r.texts.filter((x) => x.x < 1160 && x.y > 140 && x.align === 'center');
    const rect = (x) => ({ x: x.x - x.w / 2, y: x.y - x.h / 2, w: x.w, h: x.h, text: x.text });
    const over = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    const boxes = r.hits.slice(0, r.steps);
    const labels = inDiagram.map(rect);
    for (let a = 0; a < labels.length; a++)
      for (let b = a + 1; b < labels.length; b++)
        assert.ok(!over(labels[a], labels[b]), `scheme ${n}: "${labels[a].text}" runs into "${labels[b].text}"`);
    // Every machine's two lines sit inside its box.
    for (const box of boxes) {
      const inside = labels.filter((l) => l.x + l.w / 2 > box.x && l.x + l.w / 2 < box.x + box.w && l.y + l.h / 2 > box.y && l.y + l.h / 2 < box.y + box.h);
      assert.equal(inside.length, 2, `scheme ${n}: ${box.id} shows its model and its number`);
      for (const l of inside) assert.ok(l.x >= box.x && l.x + l.w <= box.x + box.w, `scheme ${n}: "${l.text}" leaves its box`);
    }
  }
  assert.deepEqual(errors.map(String), []);
});
