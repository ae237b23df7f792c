import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const { summaryModel } = await import(path.join(siteDir, 'shell/summary.js'));

// Only the fields the summary reads.
const evaluation = {
  n: 7,
  kw: 1234.4,
  bkw: 101.2,
  T: { total: 86.5, rows: [] },
  F: { bad: false },
  Y: {
    B: [{ L: 23 }, { L: 41 }, { L: 9 }],
    piles: [
      { pr: { name: '0–5 mm 机制砂', lo: 0, q: 80.4 } },
      { pr: null },
      {},
      { pr: { name: '10–20 mm 石子', lo: 10, q: 1200.6 } },
      { pr: { name: '20–31.5 mm 石子', lo: 20, q: 55 } },
    ],
  },
};

test('the summary totals machines, power, belts and steel', () => {
  const m = summaryModel(evaluation);
  assert.deepEqual(m.cells, [
    ['主机', '7 台'],
    ['总功率', '1,336 kW'],
    ['皮带机', '3 条 73 米'],
    ['钢结构', '87 吨'],
  ]);
  assert.equal(m.bad, false);
});

test('products come from the piles, coarsest first, piles without a product skipped', () => {
  const m = summaryModel(evaluation);
  assert.deepEqual(m.products, [
    { label: '20–31.5 mm 石子', q: '55 吨/时' },
    { label: '10–20 mm 石子', q: '1,201 吨/时' },
    { label: '0–5 mm 机制砂', q: '80 吨/时' },
  ]);
});

test('an empty plant shows zeros and no products; the runaway flag is passed on', () => {
  const m = summaryModel({ n: 0, kw: 0, bkw: 0, T: { total: 0 }, F: { bad: true }, Y: { B: [], piles: [] } });
  assert.deepEqual(m.cells.map((c) => c[1]), ['0 台', '0 kW', '0 条 0 米', '0 吨']);
  assert.deepEqual(m.products, []);
  assert.equal(m.bad, true);
});
