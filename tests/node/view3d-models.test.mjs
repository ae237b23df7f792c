// Machine model facts that need no renderer: rock particle sizes and shapes,
// the lite-mode counts and the liveries.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const at = (f) => import(path.join(siteDir, 'view3d', f));
const { rockSize, rockShape, halve } = await at('particleSizes.js');
const { livery } = await at('models/liveries.js');

test('a lump size in mm becomes a rock radius in metres and a rock shape', () => {
  const cases = [
    // [size mm, radius m, shape]
    [20, 0.055827, 1],
    [100, 0.11, 1], // 0.11 is not above 0.11: still the middle shape
    [300, 0.181741, 0],
    [1, 0.022, 2], // the floor
    [500, 0.2, 0], // the ceiling
    [0, 0.055827, 1], // missing or zero counts as 20 mm
    [undefined, 0.055827, 1],
    [null, 0.055827, 1],
  ];
  for (const [d, r, shape] of cases) {
    assert.ok(Math.abs(rockSize(d) - r) < 5e-7, `${d} mm → ${rockSize(d)}`);
    assert.equal(rockShape(rockSize(d)), shape, `${d} mm`);
  }
  for (const [r, shape] of [[0.18, 0], [0.11, 1], [0.1101, 0], [0.05, 2], [0.0501, 1], [0.022, 2]]) {
    assert.equal(rockShape(r), shape, String(r));
  }
});

test('lite mode halves particle counts, never below 8; full mode keeps them', () => {
  for (const [n, lite] of [[22, 11], [10, 8], [15, 8], [17, 9], [170, 85], [8, 8], [3, 8]]) {
    assert.equal(halve(n, true), lite, `lite ${n}`);
    assert.equal(halve(n, false), n, `full ${n}`);
  }
});

test('body and trim colours by machine kind and look', () => {
  const cases = [
    ['jaw', undefined, 'white', 'red'], ['jaw', 'orange', 'org', 'org2'],
    ['cone', undefined, 'white', 'red'], ['cone', 'multi', 'white', 'white'],
    ['cone', 'multio', 'org', 'org2'], ['cone', 'spring', 'org', 'org2'],
    ['impact', undefined, 'org', 'org2'],
    ['vsi', undefined, 'white', 'red'], ['vsi', 'orange', 'org', 'org2'],
    ['hpgr', undefined, 'yel', 'red'],
    ['screen', undefined, 'yel', 'red'], ['screen', 'linear', 'yel', 'red'],
    ['feeder', undefined, 'white', 'red'], ['feeder', 'apron', 'org', 'org2'],
    ['mobile', undefined, 'org', 'org2'], ['mscreen', undefined, 'org', 'org2'],
  ];
  for (const [kind, look, body, trim] of cases) {
    assert.deepEqual(livery(kind, look), { body, trim }, `${kind} ${look ?? '(none)'}`);
  }
});
