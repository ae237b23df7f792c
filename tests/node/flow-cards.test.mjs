import test from 'node:test';
import assert from 'node:assert/strict';

import { cardsHtml, outletOptionsHtml, renderContext } from '../../web/flow/cardMarkup.js';
import {
  apertureValue, barPercent, clampSetting, loadClass, loadStatus, outletLabel,
  splitValue, storageMinutes,
} from '../../web/flow/cardText.js';
import { escapeHtml, formatInt } from '../../web/shell/text.js';

const records = {
  'RGV-600×130': { m: 'RGV-600×130', sid: 'RGV', kind: 'feeder' },
  'JKQ-1200×1500II': { m: 'JKQ-1200×1500II', sid: 'JKQ', kind: 'jaw', c: [150, 350] },
  'QMV-560': { m: 'QMV-560', sid: 'QMV', kind: 'cone', ch: [{ n: 'EC 特粗', f: 217 }, { n: 'MF 中细', f: 87 }] },
  '3CSQ-2460': { m: '3CSQ-2460', sid: 'CSQ', kind: 'screen', k: 3 },
  '中间料仓 60 方': { m: '中间料仓 60 方', sid: 'HBQ', kind: 'mbin', vol: 60 },
};
const idle = { q: 0, cap: 0, r: 0, all: 0, by: 0, warn: [] };

// feeder → jaw → cone → screen, the screen's top deck back to the cone, and a bin.
function fixture(overrides = {}) {
  const steps = [
    { id: 'a', m: 'RGV-600×130', n: 1, to: ['b'] },
    { id: 'b', m: 'JKQ-1200×1500II', n: 1, to: ['c'], css: 190 },
    { id: 'c', m: 'QMV-560', n: 1, to: ['d'], ch: 1, css: 19 },
    { id: 'd', m: '3CSQ-2460', n: 1, to: ['c', 'P', 'P', 'P'], mesh: [10, 5, 3] },
    { id: 'e', m: '中间料仓 60 方', n: 1, to: ['P'] },
  ];
  const st = [
    { ...idle, q: 200, cap: 560, r: 0.36, all: 200, st: 'ok' },
    { ...idle, q: 152.3, cap: 532, r: 0.29, all: 200, by: 0.2385, st: 'ok' },
    { ...idle, q: 330, cap: 327, r: 1.01, st: 'tight', warn: [['tight', '产量偏紧：要处理 330 吨，最多 327 吨']] },
    { ...idle, q: 420, cap: 650, r: 0.65, st: 'ok' },
    { ...idle, warn: [['bad', '没有料进来，请在前面的设备里把出料接到这一步']] },
  ];
  return {
    scheme: { steps }, F: { st, bad: false }, Y: { prim: false, shared: [] },
    facts: steps.map(() => ({ title: 'x', range: null, cands: [], nbrs: [], same: [], partners: [] })),
    lookup: (m) => records[m] ?? null,
    modelsOfKind: (kind) => Object.values(records).filter((r) => r.kind === kind),
    selected: 'c', openTables: new Set(), esc: escapeHtml, fmt: formatInt, thumb: (r) => `img/${r.sid}.webp`,
    ...overrides,
  };
}

// The markup of card i.
const card = (html, id) => html.split('<article').find((a) => a.includes(`data-id="${id}"`)) ?? '';

test('load status, bar, colours and numeric fallbacks', () => {
  // The word follows the status the core judged the load by, whatever the ratio says.
  const status = [
    [{ q: 50, r: 1.03, st: 'over' }, '不够'], [{ q: 50, r: 0.93, st: 'tight' }, '偏紧'], [{ q: 50, r: 0.92, st: 'ok' }, '够用'],
    [{ q: 50, r: 1.5, st: 'ok' }, '够用'], [{ q: 0, r: 0, st: 'ok' }, '没料'], [{ q: 50, r: 0, cap: 0, st: 'unknown' }, '不明'],
  ];
  for (const [L, want] of status) assert.equal(loadStatus(L), want);
  assert.equal(loadClass([]), '');
  assert.equal(loadClass([['tight', 'a'], ['bad', 'b']]), 'bad');
  assert.equal(loadClass([['tight', 'a']]), 'tight');
  assert.deepEqual([barPercent(0), barPercent(0.456), barPercent(3)], [0, 46, 100]);
  assert.equal(storageMinutes(60, 200), 29);
  const apertures = [['0', 5], ['', 5], ['abc', 5], ['0.2', 0.5], ['-3', 0.5], ['40', 40]];
  for (const [v, want] of apertures) assert.equal(apertureValue(v), want, v);
  assert.deepEqual(['', 'x', '10', '500', '20'].map((v) => clampSetting(v, [13, 32.5])), [13, 13, 13, 32.5, 20]);
  assert.deepEqual(['', 'x', '-5', '35', '140'].map(splitValue), [0, 0, 0, 35, 100]);
});

test('screen outlets are labelled by size band', () => {
  assert.deepEqual([0, 1, 2].map((j) => outletLabel('screen', [10, 5], j)), ['10 mm 以上', '5–10 mm', '5 mm 以下']);
  assert.equal(outletLabel('jaw', undefined, 0), '出料去');
});

test('card contents follow the step and its load', () => {
  const html = cardsHtml(fixture());
  const feeder = card(html, 'a');
  const jaw = card(html, 'b');
  const cone = card(html, 'c');
  const screen = card(html, 'd');
  const bin = card(html, 'e');

  assert.match(feeder, /aria-label="往前移" disabled/);
  assert.doesNotMatch(feeder, /机器方向/); // feeders have no direction
  assert.match(bin, /aria-label="往后移" disabled/);
  assert.doesNotMatch(jaw, /disabled/);

  assert.match(cone, /class="card sel"/);
  assert.match(cone, /class="load tight"/);
  assert.match(cone, /<i style="width:100%;background:#e39a1b">/);
  assert.match(cone, /腔型（最大进料）.*<option value="1" selected>MF 中细，87 mm/);
  assert.match(jaw, /棒条先筛走约 48 吨细料，不进破碎机/);

  assert.match(bin, /没料/);
  assert.match(bin, /width:0%/);
  assert.match(bin, /class="warn bad">没有料进来/);
  assert.doesNotMatch(bin, /装满能存/);

  // Screen rows: labels, and no joining option on the undersize outlet.
  // A selector carries its current choice; the whole list is written when it is opened.
  const selects = [...screen.matchAll(/<select data-f="to" data-j="(\d)" aria-label="([^"]+)">(.*?)<\/select>/g)];
  assert.deepEqual(selects.map((m) => m[2]), ['10 mm 以上 去哪', '5–10 mm 去哪', '3–5 mm 去哪', '3 mm 以下 去哪']);
  assert.deepEqual(selects.map((m) => m[3]), ['<option value="c" selected>第 3 步 QMV-560</option>',
    ...Array(3).fill('<option value="P" selected>出成品，到料堆</option>')]);
  const full = [0, 1, 2, 3].map((j) => outletOptionsHtml(renderContext(fixture()), 3, j));
  assert.deepEqual(full.map((h) => h.includes('value="+"')), [true, true, true, false]);
  assert.match(full[0], /<option value="c" selected>第 3 步 QMV-560/);
  assert.doesNotMatch(full[0], /第 1 步/); // a feeder at the head is never a target
  assert.doesNotMatch(full[0], /第 4 步/); // nor the screen itself
  // The choice shown closed is the one the list selects, for every kind of target.
  const gone = fixture();
  gone.scheme.steps[1].to = ['x'];          // a step that is no more
  gone.scheme.steps[2].to = ['a'];          // the feeder at the head
  gone.scheme.steps[4].to = ['e'];          // itself
  gone.scheme.steps[3].to[3] = '+';         // the bottom deck has none below it
  const shownClosed = (id, j) => card(cardsHtml(gone), id).match(new RegExp(`data-f="to" data-j="${j}"[^>]*>(<option[^<]*</option>)</select>`))[1];
  const selectedInList = (i, j) => outletOptionsHtml(renderContext(gone), i, j).match(/<option[^>]* selected>[^<]*<\/option>/)[0];
  for (const [id, i, j] of [['b', 1, 0], ['c', 2, 0], ['e', 4, 0], ['d', 3, 3], ['d', 3, 0]])
    assert.equal(shownClosed(id, j), selectedInList(i, j), `${id} ${j}`);
  assert.match(shownClosed('b', 0), /（这一步已经没有了）/);
  // Deck outlets whose target differs from the top deck's may send part of it that way.
  assert.deepEqual([...screen.matchAll(/data-f="split" data-j="(\d)"/g)].map((m) => m[1]), ['1', '2']);

  // A bin between machines: offered behind the jaw, not behind the head feeder or into a bin.
  assert.match(jaw, /data-a="bin" data-j="0"/);
  assert.doesNotMatch(bin, /中间加一个料仓/);
});

test('a bin with a load shows how long it lasts', () => {
  const f = fixture();
  f.F.st[4] = { ...idle, q: 200, cap: 670, r: 0.3 };
  assert.match(card(cardsHtml(f), 'e'), /装满能存约 29 分钟的料，仓底配振动喂料机/);
});

test('merge controls name the partner and the current mode', () => {
  const f = fixture();
  f.scheme.steps.push({ id: 'g', m: 'QMV-560', n: 1, to: ['d'], par: 'c', sep: 1 });
  f.F.st.push({ ...idle });
  f.facts.push({ title: 'x', cands: [], same: [], partners: [] });
  f.facts[2].grouped = true;
  f.facts[2].cands = [
    { k: 1, after: false, feed: { on: false, ok: false }, j: -1, out: { on: false, ok: false, why: '它的料就进本机' } },
    { k: 5, after: true, feed: { on: true, ok: true }, j: -1, out: { on: false, ok: true } },
  ];
  // A closed multi-merge table carries its summary, and its rows once opened.
  assert.match(card(cardsHtml(f), 'c'), /选多台合并 <small>进料和 M6<\/small><\/summary><\/details>/);
  f.openTables.add('c');
  const cone = card(cardsHtml(f), 'c');
  assert.match(cone, /data-f="merge" data-p="g".*<option value="i" selected>只合并进料/);
  assert.match(cone, /和第 6 步 QMV-560 共用一个料仓，出料分开/);
  assert.match(cone, /<details class="mm" data-id="c" open><summary>选多台合并 <small>进料和 M6<\/small>/);
  assert.match(cone, /前面的设备.*M2 JKQ-1200×1500II<small class="why">它的料就进本机<\/small><\/td><td>–<\/td><td>–/);
  assert.match(cone, /后面的设备.*aria-label="进料和 M6 QMV-560 合并"/);
  assert.match(cone, /排列/);
  assert.match(cone, /对调位置/);

  // A head with several members names them all; a full member shows "a" towards its head.
  f.scheme.steps.push({ id: 'h', m: 'QMV-560', n: 1, to: ['d'], par: 'c' });
  f.F.st.push({ ...idle });
  f.facts.push({});
  const html = cardsHtml(f);
  assert.match(card(html, 'c'), /和第 6 步 QMV-560、第 7 步 QMV-560 共用一个料仓，出料分开/);
  assert.match(card(html, 'h'), /data-p="c".*<option value="a" selected>.*和第 3 步 QMV-560 共用料仓和出料皮带/);
});

test('belt sharing lists at most three partners', () => {
  const f = fixture();
  const more = ['p', 'q', 'r', 's'].map((id) => ({ id, m: 'QMV-560', n: 1, to: ['c'] }));
  f.scheme.steps.push(...more);
  for (const _ of more) { f.F.st.push({ ...idle }); f.facts.push({}); }
  f.scheme.steps[3].to = ['c', 'P', 'P', 'P'];
  f.facts[3].same = [more.map((s) => ({ X: s.id, a: 0, on: false })), [], [], []];
  assert.match(card(cardsHtml(f), 'd'), /和第 6 步 QMV-560、第 7 步 QMV-560、第 8 步 QMV-560等 共用皮带/);
  f.scheme.steps[3].sh = ['c', 0, 0, 0];
  f.facts[3].same[0][2].on = true;
  f.Y.shared = [{ t: 2, mem: [3, 7], full: false }];
  const shared = card(cardsHtml(f), 'd');
  assert.match(shared, /checked> 和第 8 步 QMV-560 共用皮带/);
  assert.match(shared, /没对齐，只共用后半段/);
});

test('an empty flow explains how to start', () => {
  assert.match(cardsHtml(fixture({ scheme: { steps: [] } })), /还没有设备。点“选设备”加一台给料机/);
});

test('configuration rows follow the kind of machine', () => {
  const more = {
    'IMV-1320V': { m: 'IMV-1320V', sid: 'IMV', kind: 'impact', c: [25, 75] },
    'KLZ-1100': { m: 'KLZ-1100', sid: 'KLZ', kind: 'vsi', use: '制砂', po: [['2×220', 260, 400], ['2×250', 290, 470]] },
    'MCT300': { m: 'MCT300', sid: 'MCT', kind: 'cone', ch: [{ n: '标准', f: 200 }] },
  };
  // [step, setting range the core answered, patterns the card must show, patterns it must not]
  const cases = [
    [{ m: 'IMV-1320V', css: 40 }, [25, 75], [/出料粒度 25–75 mm<\/span><input type="number" data-f="css" min="25" max="75"[^>]*value="40"/], [/排料口/]],
    [{ m: 'JKQ-1200×1500II', css: 190 }, [150, 350], [/排料口 150–350 mm/], [/出料粒度/, /腔型/]],
    [{ m: 'KLZ-1100', po: 1 }, null,
      [/电机<\/span><select data-f="po"><option value="0">2×220 kW，260–400 吨<\/option><option value="1" selected>2×250 kW，290–470 吨/,
        /用来<\/span><select data-f="use"><option value="整形">整形<\/option><option value="制砂" selected>/],
      [/排料口/]],
    [{ m: 'KLZ-1100', use: '整形' }, null, [/<option value="整形" selected>整形/], []],
    [{ m: 'MCT300', css: 19 }, [10, 51], [/排料口 10–51 mm/], [/腔型/]],
  ];
  for (const [step, range, want, not] of cases) {
    const f = fixture();
    f.lookup = (m) => more[m] ?? records[m] ?? null;
    f.modelsOfKind = (kind) => [...Object.values(records), ...Object.values(more)].filter((r) => r.kind === kind);
    f.scheme.steps[2] = { id: 'c', n: 1, to: ['d'], ...step };
    f.facts[2].range = range;
    const html = card(cardsHtml(f), 'c');
    for (const re of want) assert.match(html, re, step.m);
    for (const re of not) assert.doesNotMatch(html, re, step.m);
  }
});

test('direction and bin controls leave out the primary pair', () => {
  const f = fixture({ Y: { prim: true, shared: [] } });
  f.scheme.steps[0].to = ['b'];
  const html = cardsHtml(f);
  // The feeder of a primary pair gets no bin behind it, the primary crusher no direction.
  assert.doesNotMatch(card(html, 'a'), /中间加一个料仓/);
  assert.doesNotMatch(card(html, 'b'), /机器方向/);
  assert.match(card(html, 'c'), /机器方向.*<option value="0" selected>横着/);
  // A group member's outlet belongs to its group: no bin of its own.
  f.scheme.steps.push({ id: 'g', m: 'QMV-560', n: 1, to: ['d'], par: 'c' });
  f.F.st.push({ ...idle });
  f.facts.push({ grouped: true });
  const member = card(cardsHtml(f), 'g');
  assert.doesNotMatch(member, /中间加一个料仓/);
  assert.match(member, /对调位置/);
  assert.match(card(cardsHtml(fixture()), 'a'), /中间加一个料仓/); // without a primary pair the feeder may get one
});
