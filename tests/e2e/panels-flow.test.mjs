// The flow panel against the real host: building a flow from the library and
// tuning it on the cards.
import test from 'node:test';
import assert from 'node:assert/strict';


import { shellFor, homeWithData, coreCall } from './harness.mjs';

const FEEDER = 'RGV-600×130';
const JAW = 'JKQ-1200×1500II';
const CONE = 'QMV-560';
const SCREEN = '3CSQ-2460';
const CONE2 = 'CKRB-1321II';

// What the cards show, card by card.
function cards(page) {
  return page.$$eval('#steps .card', (list) => list.map((c) => ({
    id: c.dataset.id,
    m: c.querySelector('select[data-f="m"]').value,
    n: Number(c.querySelector('.cnt .n').textContent),
    to: [...c.querySelectorAll('select[data-f="to"]')].map((s) => s.value),
    outs: [...c.querySelectorAll('select[data-f="to"]')].map((s) => s.getAttribute('aria-label')),
    mesh: [...c.querySelectorAll('input[data-f="mesh"]')].map((i) => Number(i.value)),
    load: c.querySelector('.load span').textContent,
    merge: c.querySelector('select[data-f="merge"]')?.value ?? null,
    text: c.textContent,
  })));
}

const summary = (page) => page.textContent('#sum');

async function add(page, m) {
  const n = await page.$$eval('#steps .card', (c) => c.length);
  await page.fill('#q', m);
  await page.click(`#series button[data-add="${m}"]`);
  await page.waitForFunction((k) => document.querySelectorAll('#steps .card').length === k, n + 1);
}

// Types into a card field and commits it with Enter, as a user does; the
// field then shows the stored value (its markup's value).
async function enter(page, selector, value) {
  const field = await page.$(selector);
  await field.fill(String(value));
  await field.press('Enter');
  await page.waitForFunction((f) => !f.isConnected || f.value === f.getAttribute('value'), field);
}

// As from the keyboard: the selector gets the focus (an outlet selector then
// lists every target), then the choice.
async function choose(page, selector, value) {
  await page.focus(selector);
  await page.selectOption(selector, value);
}

const card = (id) => `#steps .card[data-id="${id}"]`;

// The hint line once the notice of the last edit is on it.
async function hint(page, text) {
  await page.waitForFunction((t) => document.getElementById('hint').textContent === t, text, { timeout: 3000 }).catch(() => {});
  return page.textContent('#hint');
}

test('a flow built from the library chains itself, and every card control shows', async (t) => {
  const { page, errors } = await shellFor(t);

  // Start from nothing.
  while (await page.$('#steps .card')) await page.click('#steps .card button[data-a="del"]');
  assert.match(await page.textContent('#steps'), /^还没有设备。/);

  for (const m of [FEEDER, JAW, CONE, SCREEN, CONE2]) await add(page, m);
  let c = await cards(page);
  assert.deepEqual(c.map((x) => x.m), [FEEDER, JAW, CONE, SCREEN, CONE2]);
  const [f, j, k, s, k2] = c.map((x) => x.id);
  assert.deepEqual(c.map((x) => x.to), [[j], [k], [s], [k2, 'P', 'P', 'P'], [s]]);
  assert.deepEqual(c[3].outs, ['31.5 mm 以上 去哪', '10–31.5 mm 去哪', '5–10 mm 去哪', '5 mm 以下 去哪']);
  assert.equal(await page.$eval('#steps .card.sel', (e) => e.dataset.id), k2); // the last one added
  assert.equal(await page.isDisabled(`${card(f)} button[data-a="up"]`), true);
  assert.equal(await page.isDisabled(`${card(k2)} button[data-a="down"]`), true);

  // "+" and "−": more units, more capacity and more machines in the summary.
  let sum = await summary(page);
  await page.click(`${card(j)} button[data-a="plus"]`);
  c = await cards(page);
  assert.equal(c[1].n, 2);
  assert.notEqual(await summary(page), sum);
  const cap = (text) => Number(text.match(/能做 ([\d,]+)/)[1].replace(/,/g, ''));
  const jawCap2 = cap(c[1].load);
  await page.click(`${card(j)} button[data-a="minus"]`);
  c = await cards(page);
  assert.equal(c[1].n, 1);
  assert.ok(Math.abs(cap(c[1].load) * 2 - jawCap2) <= 1);
  await page.click(`${card(f)} button[data-a="plus"]`); // a feeder stays single
  assert.equal((await cards(page))[0].n, 1);

  // Setting: limited to the range, capacity follows.
  sum = await summary(page);
  const jawCap = cap(c[1].load);
  await enter(page, `${card(j)} input[data-f="css"]`, 100);
  assert.equal(await page.inputValue(`${card(j)} input[data-f="css"]`), '150');
  assert.ok(cap((await cards(page))[1].load) < jawCap);
  assert.notEqual(await summary(page), sum);

  // Apertures: 0 → 5, 0.2 → 0.5, and kept coarsest first.
  const mesh = (d) => `${card(s)} input[aria-label="第 ${d} 层筛网"]`;
  await enter(page, mesh(2), 0);
  assert.deepEqual((await cards(page))[3].mesh, [31.5, 5, 5]);
  await enter(page, mesh(3), 0.2);
  assert.deepEqual((await cards(page))[3].mesh, [31.5, 5, 0.5]);
  sum = await summary(page);
  await enter(page, mesh(2), 40);
  c = await cards(page);
  assert.deepEqual(c[3].mesh, [40, 31.5, 0.5]);
  assert.deepEqual(c[3].outs, ['40 mm 以上 去哪', '31.5–40 mm 去哪', '0.5–31.5 mm 去哪', '0.5 mm 以下 去哪']);
  assert.notEqual(await summary(page), sum);

  // An outlet joined to the next one: one product less.
  sum = await summary(page);
  await choose(page, `${card(s)} select[data-j="1"][data-f="to"]`, '+');
  assert.deepEqual((await cards(page))[3].to, [k2, '+', 'P', 'P']);
  assert.notEqual(await summary(page), sum);

  // Two cones of one model dropped side by side: the merge question, then the card's selector.
  await add(page, CONE2);
  c = await cards(page);
  const k3 = c[5].id;
  await page.evaluate(async (pair) => (await import('./flow/panel.js')).openMergePrompt(pair), [k2, k3]);
  assert.equal(await page.textContent('[role="alertdialog"][aria-label="是否合并"] h4'), `两台 ${CONE2} 挨在一起，要合并吗？`);
  assert.deepEqual(await page.$$eval('[aria-label="是否合并"] button', (b) => b.map((x) => x.textContent)).then((l) => l[0]), '进料、出料都合并');
  sum = await summary(page);
  await page.click('[aria-label="是否合并"] button:has-text("进料、出料都合并")');
  assert.equal(await page.$('[aria-label="是否合并"]'), null);
  c = await cards(page);
  assert.equal(c[4].merge, 'a');
  assert.match(c[4].text, new RegExp(`和第 6 步 ${CONE2} 共用料仓和出料皮带`));
  assert.notEqual(await summary(page), sum);

  sum = await summary(page);
  await choose(page, `${card(k2)} select[data-f="merge"]`, 'i');
  c = await cards(page);
  assert.equal(c[4].merge, 'i');
  assert.match(c[4].text, /共用一个料仓，出料分开/);
  assert.notEqual(await summary(page), sum);

  // A typed process name, and the generated one back when it is cleared.
  const title = `${card(j)} input[data-f="title"]`;
  assert.equal(await page.inputValue(title), '粗碎');
  await enter(page, title, '  一段破碎  ');
  assert.equal(await page.inputValue(title), '一段破碎');
  await enter(page, title, '');
  assert.equal(await page.inputValue(title), '粗碎');

  // Moving cards: the primary pair stays, different machines swap cards only.
  const order = async () => (await cards(page)).map((x) => x.id);
  const idsBefore = await order();
  await page.click(`${card(j)} button[data-a="down"]`);
  assert.equal(await hint(page, '给料机和第一台破碎机的位置不能换'), '给料机和第一台破碎机的位置不能换');
  assert.deepEqual(await order(), idsBefore);
  await page.click(`${card(k)} button[data-a="down"]`);
  assert.equal(await hint(page, '只换了卡片顺序，料的去向没变，要改请选“出料去”'), '只换了卡片顺序，料的去向没变，要改请选“出料去”');
  assert.deepEqual(await order(), [f, j, s, k, k2, k3]);
  assert.deepEqual((await cards(page))[3].to, [s]);

  // A surge bin between the jaw and the cone, sized for the jaw's output.
  await page.click(`${card(j)} button[data-a="bin"]`);
  c = await cards(page);
  assert.equal(c.length, 7);
  const bin = c[2];
  assert.match(bin.m, /^中间料仓 \d+ 方$/);
  assert.deepEqual([c[1].to, bin.to], [[bin.id], [k]]);
  assert.equal(await page.$eval('#steps .card.sel', (e) => e.dataset.id), bin.id);
  assert.equal(await hint(page, `已加上 ${bin.m}，大小可以在卡片里换`), `已加上 ${bin.m}，大小可以在卡片里换`);

  // Another model of fewer decks keeps the coarser apertures and the undersize outlet.
  await choose(page, `${card(s)} select[data-f="m"]`, '2CSQ-2460');
  const screen = (await cards(page)).find((x) => x.id === s);
  assert.equal(screen.m, '2CSQ-2460');
  assert.deepEqual(screen.mesh, [40, 31.5]);
  assert.deepEqual(screen.to, [k2, '+', 'P']);
  assert.deepEqual(screen.outs, ['40 mm 以上 去哪', '31.5–40 mm 去哪', '31.5 mm 以下 去哪']);
  assert.deepEqual(errors, []);
});

test('a merge tick that makes material circulate is taken back', async (t) => {
  // The second ready-made plant: primary jaw, coarse cones, screen with a cone
  // closed circuit, a shaping VSI and a finishing screen.
  const draft = coreCall('buildPreset', { i: 1 });
  const home = homeWithData(JSON.stringify({ draft }));
  const { page, errors } = await shellFor(t, { home });
  assert.deepEqual((await cards(page)).map((c) => c.id), draft.steps.map((s) => s.id));

  // The VSI's discharge merged with the primary jaw's would send the jaw's
  // product round the VSI circuit for ever: refused, nothing changed.
  const vsi = card('k5');
  await page.click(`${vsi} details.mm summary`);
  const box = `${vsi} input[aria-label="出料和 M2 JRV-1315 合并"]`;
  await page.waitForSelector(box);  // the table's rows are written on its toggle event, a task later
  const before = await cards(page);
  const sum = await summary(page);
  await page.click(box);
  assert.equal(await hint(page, '和 M2 JRV-1315 合并后料会转圈出不来，没有改'), '和 M2 JRV-1315 合并后料会转圈出不来，没有改');
  assert.deepEqual(await cards(page), before);
  assert.equal(await summary(page), sum);
  assert.equal(await page.isChecked(box), false);
  assert.equal(await page.$eval(`${vsi} details.mm`, (d) => d.open), true); // the table stays open

  // A feed merge of the coarse cone with the fine cone goes through.
  const coarse = card('k2');
  await page.click(`${coarse} details.mm summary`);
  await page.check(`${coarse} input[aria-label="进料和 M5 QMV-560 合并"]`);
  assert.equal(await hint(page, '进料已和 M5 QMV-560 合并'), '进料已和 M5 QMV-560 合并');
  assert.match(await page.textContent(`${coarse} details.mm summary`), /进料和 M5/);
  assert.equal(await page.isChecked(`${coarse} input[aria-label="进料和 M5 QMV-560 合并"]`), true);
  assert.notDeepEqual(await cards(page), before);
  assert.deepEqual(errors, []);
});

test('the merge question fits the pair, and its answers change the flow', async (t) => {
  // feeder → jaw → coarse cone → screen, the top deck to a fine cone, the undersize to a second screen.
  let draft = coreCall('newScheme', {});
  for (const m of [FEEDER, JAW, 'QMC-560', SCREEN, CONE, SCREEN]) draft = coreCall('addStep', { scheme: draft, m }).scheme;
  const [, , coarse, s1, fine, s2] = draft.steps.map((s) => s.id);
  const home = homeWithData(JSON.stringify({ draft }));
  const { page, errors } = await shellFor(t, { home });

  // A click on a card's text selects it in place; a click into one of its fields does not.
  const sel = () => page.$eval('#steps .card.sel', (e) => e.dataset.id).catch(() => null);
  const evaluation = () => page.evaluate(async () => {
    const { state } = await import('./shell/state.js');
    const same = globalThis.lastEvaluation === state.evaluation;
    globalThis.lastEvaluation = state.evaluation;
    return same;
  });
  await evaluation();
  await page.click(`${card(fine)} .load span`);
  assert.equal(await sel(), fine);
  assert.equal(await evaluation(), true); // no edit cycle for a selection
  await page.click(`${card(s1)} input[data-f="title"]`);
  assert.equal(await sel(), fine);

  const prompt = '[role="alertdialog"][aria-label="是否合并"]';
  const open = (pair) => page.evaluate(async (p) => (await import('./flow/panel.js')).openMergePrompt(p), pair);
  const both = '合并进料：共用一个料仓和进料皮带。合并出料：共用一条出料皮带。';
  const cases = [
    [[coarse, fine], 'QMC-560 和 QMV-560 挨在一起，要合并吗？',
      both + '粗、细圆锥一般只合并出料：前面来的料进粗圆锥，筛上的料进细圆锥。',
      ['只合并出料', '只合并进料', '进料、出料都合并', '不合并']],
    [[s1, s2], `两台 ${SCREEN} 挨在一起，要合并吗？`, '合并后共用进料和出料皮带。', ['合并', '不合并']],
    // The jaw feeds the cone and the cone does not discharge onto a screen whose top deck comes back: no outlet merge.
    [[draft.steps[1].id, coarse], `${JAW} 和 QMC-560 挨在一起，要合并吗？`, both, ['进料、出料都合并', '只合并进料', '不合并']],
  ];
  for (const [pair, head, text, buttons] of cases) {
    await open(pair);
    assert.equal(await page.$$eval(prompt, (l) => l.length), 1); // a new question replaces the open one
    assert.equal(await page.textContent(`${prompt} h4`), head);
    assert.equal(await page.textContent(`${prompt} p`), text);
    assert.deepEqual(await page.$$eval(`${prompt} button`, (b) => b.map((x) => x.textContent)), buttons);
    assert.equal(await page.$eval(`${prompt} button`, (b) => b === document.activeElement && b.classList.contains('pri')), true);
  }

  const scheme = () => page.evaluate(async () => JSON.parse(JSON.stringify((await import('./shell/state.js')).state.scheme)));
  const step = async (id) => (await scheme()).steps.find((s) => s.id === id);
  // "不合并" on the screens: the pair is not offered again.
  await open([s1, s2]);
  await page.click(`${prompt} button:has-text("不合并")`);
  assert.equal(await page.$(prompt), null);
  assert.equal((await step(s1)).np, s2);

  // "只合并出料" on the cone pair: one discharge belt, the coarse cone selected.
  await open([coarse, fine]);
  await page.click(`${prompt} button:has-text("只合并出料")`);
  assert.equal(await hint(page, 'QMC-560 和 QMV-560 出料已合并，进料分开'), 'QMC-560 和 QMV-560 出料已合并，进料分开');
  const [a, b] = [await step(coarse), await step(fine)];
  assert.deepEqual([a.to, a.sh], [b.to, b.sh]);
  assert.equal(await page.$eval('#steps .card.sel', (e) => e.dataset.id), coarse);

  // A refused grouping says so at once and changes nothing.
  const before = await scheme();
  await open([s1, fine]);
  await page.click(`${prompt} button:has-text("进料、出料都合并")`);
  assert.equal(await page.textContent('#hint'), '这两台不能合并');
  assert.deepEqual(await scheme(), before);
  assert.deepEqual(errors, []);
});

test('keyboard focus stays on the card control it was on', async (t) => {
  const { page, errors } = await shellFor(t);
  const focused = () => page.evaluate(() => {
    const a = document.activeElement;
    return { card: a.closest('.card')?.dataset.id ?? null, a: a.dataset.a ?? null, f: a.dataset.f ?? null, j: a.dataset.j ?? null };
  });
  const c = await cards(page);
  const cone = c.find((x) => /^Q|^C|^M/.test(x.m) && x.to.length === 1 && x.n < 5) ?? c[2];

  // "+" twice by Enter, then "−" by Space: each press reaches the re-rendered button.
  await page.focus(`${card(cone.id)} button[data-a="plus"]`);
  await page.keyboard.press('Enter');
  assert.deepEqual(await focused(), { card: cone.id, a: 'plus', f: null, j: null });
  await page.keyboard.press('Enter');
  assert.equal((await cards(page)).find((x) => x.id === cone.id).n, cone.n + 2, 'the second Enter works too');
  await page.focus(`${card(cone.id)} button[data-a="minus"]`);
  await page.keyboard.press('Space');
  assert.deepEqual(await focused(), { card: cone.id, a: 'minus', f: null, j: null });

  // "↓" moves the card; the focus moves with it.
  const first = c[2].id;
  await page.focus(`${card(first)} button[data-a="down"]`);
  await page.keyboard.press('Enter');
  const moved = await focused();
  assert.equal(moved.card, first);
  assert.ok(['down', 'up'].includes(moved.a), JSON.stringify(moved));

  // "中间加一个料仓": the outlet now goes to the new bin; the focus stays on that outlet's row.
  const bin = await page.$eval('#steps button[data-a="bin"]', (b) => ({ card: b.closest('.card').dataset.id, j: b.dataset.j }));
  const before = (await cards(page)).length;
  await page.focus(`${card(bin.card)} button[data-a="bin"][data-j="${bin.j}"]`);
  await page.keyboard.press('Enter');
  assert.equal((await cards(page)).length, before + 1);
  assert.deepEqual(await focused(), { card: bin.card, a: null, f: 'to', j: bin.j });

  // "✕": the focus goes to the card that takes its place.
  const list = await cards(page);
  await page.focus(`${card(list[3].id)} button[data-a="del"]`);
  await page.keyboard.press('Enter');
  assert.deepEqual(await focused(), { card: list[4].id, a: 'del', f: null, j: null });
  assert.deepEqual(errors, []);
});

test('a jaw whose whole feed falls through the grizzly says so instead of asking for a connection', async (t) => {
  const { page } = await shellFor(t);
  await page.evaluate(async ([feeder, jaw]) => {
    const { loadScheme } = await import('/shell/state.js');
    loadScheme({ name: '小石块', rock: '石灰石', tph: 150, top: 50, steps: [
      { id: 'f', m: feeder, n: 1, to: ['j'] }, { id: 'j', m: jaw, n: 1, to: ['P'] }] });
  }, [FEEDER, JAW]);
  const text = await page.textContent(card('j'));
  assert.match(text, /来料都比棒条缝细，全从棒条漏下去了，这台破碎机没有料可破/);
  assert.match(text, /棒条先筛走约 150 吨细料，不进破碎机/);
  assert.doesNotMatch(text, /没有料进来/);
  assert.equal(await page.$eval(`${card('j')} .load`, (l) => l.className.includes('bad')), false, 'nothing is wrong with the connection');
});
