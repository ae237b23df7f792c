// The control room dialog against the real host: opening on the first
// ready-made scheme, stop and start sequences at demo speed, trips by click
// with their interlocks, reset, emergency stop and the corridor selectors.
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, launchBrowser, openShell, eventually } from './harness.mjs';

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
