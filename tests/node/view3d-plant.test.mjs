// The plant assembly's numbers: belt look and load, rocks, trestles, walkways,
// plaques, head streams, piles and crusher-unit cut keys.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const at = (f) => import(path.join(siteDir, 'view3d', f));
const {
  loadFactor, rocksPerMetre, beltRockCount, trestleRange, trestleCount, trestleFractions, walkSides,
  beltTag, beltPlaque, headStreamFloor,
} = await at('beltFacts.js');
const { pileRockCount, pileSurface } = await at('pile.js');
const { unitCutKey } = await at('stations/crusherStation.js');
const { turnPoint, screenBeltY } = await at('buildPlant.js');
const { call } = await loadSiteCore();

const near = (a, b, eps) => Math.abs(a - b) <= eps;

test('a belt bed is as full as its load against the design load of its width', () => {
  for (const [w, q, want] of [[800, 290, 1.15], [800, 10, 0.55], [1400, 1000, 0.939], [1600, 5000, 1.3]]) {
    assert.ok(near(loadFactor(w, q), want, 5e-4), `${w} mm at ${q} t/h`);
  }
});

test('rocks on a belt follow their size and the belt length, fewer in lite mode', () => {
  for (const [r, want] of [[0.05, 25], [0.2, 8], [0.022, 50]]) assert.ok(near(rocksPerMetre(r), want, 1e-9), String(r));
  assert.equal(beltRockCount(20, rocksPerMetre(0.05), false), 500);
  assert.equal(beltRockCount(20, rocksPerMetre(0.05), true), 225);
});

test('trestles: as many as the costed supports allow, spread over the free range', () => {
  const cases = [
    [18, 0.12, 0.93, 2, [0.12, 0.93]],
    [4, 0.12, 0.93, 1, [0.525]],
    [45, 0.18, 0.83, 3, [0.18, 0.505, 0.83]],
  ];
  for (const [L, l0, l1, count, fractions] of cases) {
    const n = trestleCount(L, l0, l1, call('supportCount', { L }));
    assert.equal(n, count, `${L} m`);
    trestleFractions(n, l0, l1).forEach((f, k) => assert.ok(near(f, fractions[k], 1e-12), `${L} m #${k}`));
  }
});

test('the trestle range keeps clear of the source and target stations', () => {
  // Source station around the tail, target station around the head of a 20 m belt.
  const rects = { 0: [-2, 2, -1, 1], 1: [18, 24, -1, 1] };
  const seg = { a: { x: 0, z: 0 }, b: { x: 20, z: 0 }, i: 0, t: 1, last: true, jn: false };
  const range = (s) => trestleRange(s, (i) => rects[i] ?? null);
  assert.deepEqual(range(seg).map((v) => +v.toFixed(6)), [0.14, 0.87]);
  // A belt that joins another belt, or is not the route's last, ignores the target.
  assert.deepEqual(range({ ...seg, jn: true }).map((v) => +v.toFixed(6)), [0.14, 0.93]);
  assert.deepEqual(range({ ...seg, last: false, i: -1 }), [0.12, 0.93]);
  // A belt lying inside its source all along still keeps 0.1 of range.
  const inside = trestleRange({ a: { x: 0, z: 0 }, b: { x: 1, z: 0 }, i: 0, t: 1, last: true },
    () => [-5, 5, -5, 5]);
  assert.deepEqual(inside.map((v) => +v.toFixed(6)), [0.8, 0.9]);
});

test('walkway sides seen in the direction of travel', () => {
  const cases = [['L', [-1]], ['R', [1]], ['B', [-1, 1]], ['N', []], [false, []], ['x', [-1]], ['', [-1]]];
  for (const [walk, sides] of cases) assert.deepEqual(walkSides(walk), sides, String(walk));
});

test('the belt plaque carries size and drive only on belts longer than 7 m', () => {
  const tag = beltTag({ w: 800, L: 24, kw: 15 });
  assert.equal(tag, 'B800×24m 15kW');
  assert.deepEqual(beltPlaque('3#', tag, 24), { text: '3#  B800×24m 15kW', w: 4.6, h: 0.62 });
  assert.deepEqual(beltPlaque('3#', tag, 7), { text: '3#', w: 1.5, h: 0.62 });
  assert.equal(beltPlaque('3#', '', 20).text, '3#');
});

test('head streams land on the pile, the next belt or the target bin', () => {
  const cases = [
    [{ kind: 'out', last: true }, 10, undefined, 7.6],
    [{ kind: 'out', last: true, jn: true }, 10, undefined, 8.9],
    [{ kind: 'main', last: false }, 10, 9, 8.9],
    [{ kind: 'main', last: true }, 13, 12.4, 11.2],
    [{ kind: 'main', last: true }, 10, undefined, 8.7],
    [{ kind: 'out', last: true }, 2, undefined, 0.4],
  ];
  for (const [seg, head, bin, want] of cases) {
    assert.ok(near(headStreamFloor(seg, head, bin), want, 1e-9), JSON.stringify([seg, head, bin]));
  }
});

test('piles carry rocks by their area, and stand on the ground with a rounded tip', () => {
  const cases = [[5.5, 1700, 600], [10, 3400, 1200], [12, 4080, 1440], [20, 4080, 1440]];
  for (const [r, full, lite] of cases) {
    assert.equal(pileRockCount(r, false), full, `r ${r}`);
    assert.equal(pileRockCount(r, true), lite, `r ${r} lite`);
  }
  assert.equal(pileSurface(6, 0, 6, 4), 0, 'edge on the ground');
  assert.equal(pileSurface(9, 0, 6, 4), 0, 'outside');
  // The tip is lowered by (1 − 0.85)·h·0.5 = 0.3 m against a sharp cone.
  assert.ok(near(pileSurface(0, 0, 6, 4), 4 - 0.3, 1e-9));
});

test('only the last unit of a crusher station with more than three units opens', () => {
  assert.deepEqual([0, 1, 2, 3].map((u) => unitCutKey('m2', u, 4)), ['m2_', 'm2_', 'm2_', 'm2']);
  assert.deepEqual([0, 1, 2].map((u) => unitCutKey('m2', u, 3)), ['m2', 'm2', 'm2']);
});

test('a screen chute finds the height of the belt under it', () => {
  // Screen at (10, 5), length 8 at 20°: its first side group discharges at
  // X = 8·cos 20° + 1.15 ≈ 8.668, over a belt along z climbing 1 → 3 m.
  const gr = { decks: [0, 1], j: 1 };
  const other = { decks: [2], j: 2 };
  const geo = { l: 8, ang: 20, outs: [{ y: 2.2 }, { y: 2.2 }, { y: 2.6 }], gr: [gr, other] };
  const X = 10 + 8 * Math.cos(20 * Math.PI / 180) + 1.15;
  const Y = {
    P: [{ x: 10, z: 5 }],
    B: [{ i: 0, j: 1, seg: 0, a: { x: X, y: 1, z: 5 }, b: { x: X, y: 3, z: 25 } }],
  };
  assert.ok(near(screenBeltY(Y, 0, geo, gr, 2), 1.2, 1e-9), 'unit 2 m along the belt');
  // A second group with no belt of its own falls back to its outlet height.
  assert.equal(screenBeltY(Y, 0, geo, other, 0), 2.6);
  // A turned screen: the chute point is turned with the record.
  assert.deepEqual(turnPoint(1, 3, 2), [2, -3]);
  assert.deepEqual(turnPoint(3, 3, 2), [-2, 3]);
});
