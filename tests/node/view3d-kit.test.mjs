// The scene kit's pure parts: random numbers, camera and shadow framing,
// cut-away, particle streams, batching and the ground fitted under a plant.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const at = (f) => import(path.join(siteDir, 'view3d', f));
const THREE = await import('three');
const { mulberry32, sharedGenerator } = await at('random.js');
const { shadowFrame } = await at('framing.js');
const { cutOpacity, cutDepthWrite, applyCut } = await at('cutAway.js');
const { streamFlightTime } = await at('rocks.js');
const { Batch, TR } = await at('Batch.js');
const { plantExtent, groundFit } = await at('groundFit.js');
const { rockSize, halve } = await at('particleSizes.js');

const near = (a, b, eps = 1e-9) => Math.abs(a - b) <= eps;

test('Mulberry32 gives the same sequence for a seed, and the shared generator restarts', () => {
  const cases = [
    [42, [0.6011037519, 0.4482905590, 0.8524657935]],
    [0, [0.2664292087, 0.0003297457]],
  ];
  for (const [seed, want] of cases) {
    const R = mulberry32(seed);
    for (const w of want) assert.ok(near(R(), w, 5e-11), `seed ${seed}`);
  }
  const R = sharedGenerator(42);
  const first = [R(), R()];
  R();
  R.seed(42);
  assert.deepEqual([R(), R()], first);
});

test('the shadow box follows the camera distance within its bounds', () => {
  const cases = [[10, 16, 0.0352], [100, 72, 0.1584], [500, 170, 0.374], [5, 16, 0.0352]];
  for (const [d, half, bias] of cases) {
    const f = shadowFrame(d);
    assert.ok(near(f.half, half, 1e-9), `half at ${d}`);
    assert.ok(near(f.normalBias, bias, 1e-9), `bias at ${d}`);
  }
  // The normal bias never drops under the sun's own 0.03.
  assert.equal(shadowFrame(0).normalBias, 0.0352);
});

test('a cut-away fades the listed materials and stops depth writing from 0.3 open', () => {
  for (const [f, opacity, depth] of [[0.3, 0.718, false], [0.29, 0.7274, true], [0, 1, true], [1, 0.06, false]]) {
    assert.ok(near(cutOpacity(f), opacity, 1e-12), String(f));
    assert.equal(cutDepthWrite(f), depth, String(f));
  }
  const shell = new THREE.MeshStandardMaterial({ transparent: true });
  const other = new THREE.MeshStandardMaterial({ transparent: true });
  applyCut([['m2', [shell]], ['m3', [other]]], (key) => (key === 'm2' ? 0.5 : 0));
  assert.ok(near(shell.opacity, 0.53, 1e-12));
  assert.equal(shell.depthWrite, false);
  assert.equal(other.opacity, 1);
  assert.equal(other.depthWrite, true);
});

test('a stream rock thrown up lands after its flight time', () => {
  assert.ok(near(streamFlightTime(0.3, 2.4), 0.7311, 5e-5));
  // Dropped from rest: the free-fall time √(2h/g).
  assert.ok(near(streamFlightTime(0, 4.9), 1, 1e-12));
});

test('a batch merges per material under its transform stack', () => {
  const a = new THREE.MeshBasicMaterial();
  const b = new THREE.MeshBasicMaterial();
  const batch = new Batch();
  batch.push(TR(10, 0, 0));
  batch.box(2, 2, 2, a, 0, 1, 0);
  batch.push(TR(0, 0, 5, 0, Math.PI / 2, 0));
  batch.box(4, 1, 1, a); // turned a quarter about y: 4 m along z
  batch.pop();
  batch.cyl(1, 1, 2, b, 0, 0, 0, 'x');
  batch.pop();
  batch.beam({ x: 0, y: 0, z: 0 }, { x: 0, y: 3, z: 0 }, 0.2, b);
  const g = batch.build(new THREE.Group());
  assert.equal(g.children.length, 2, 'one mesh per material');
  const boxOf = (m) => { m.geometry.computeBoundingBox(); return m.geometry.boundingBox; };
  const [ma, mb] = g.children;
  const ba = boxOf(ma);
  assert.ok(near(ba.min.x, 9, 1e-6) && near(ba.max.x, 11, 1e-6));
  assert.ok(near(ba.min.z, -1, 1e-6) && near(ba.max.z, 7, 1e-6), 'the turned box runs along z');
  const bb = boxOf(mb);
  assert.ok(near(bb.max.x, 11, 1e-6) && near(bb.max.y, 3, 1e-6), 'cylinder laid along x, beam upright');
  assert.ok(ma.castShadow && ma.receiveShadow);
});

test('TR turns in Euler order YZX', () => {
  const m = TR(0, 0, 0, 0.3, 0.5, 0.7);
  const e = new THREE.Euler().setFromRotationMatrix(m, 'YZX');
  assert.ok(near(e.x, 0.3, 1e-9) && near(e.y, 0.5, 1e-9) && near(e.z, 0.7, 1e-9));
});

test('the yard is fitted under the plant extent', () => {
  const box = plantExtent([], [], []);
  assert.deepEqual(box, [-20, 20, -15, 15]);
  const fit = groundFit(box);
  assert.deepEqual([fit.yard.w, fit.yard.d, fit.yard.x, fit.yard.z], [110, 78, 0, 2]);
  assert.deepEqual(fit.yard.repeat, [13.75, 9.75]);
  // A long plant: steps, belt ends and pile circles all count; hill and trees stretch.
  const wide = plantExtent([[0, 10, -4, 4], null],
    [{ a: { x: 10, z: 0 }, b: { x: 400, z: 3 } }], [{ x: 380, z: 20, r: 8 }]);
  assert.deepEqual(wide, [0, 400, -4, 28]);
  const f2 = groundFit(wide);
  assert.ok(near(f2.hill.sx, 470 / 330, 1e-12));
  assert.deepEqual([f2.hill.x, f2.hill.z, f2.tree.z], [175, -26 - 92, -28]);
});

test('the soil keeps its 2.4 km for small plants and grows round a long one', () => {
  // A plant 1.3 km long ran off the old 2.4 km soil square.
  for (const box of [[-20, 20, -15, 15], [0, 400, -4, 28], [-40, 1300, -60, 90], [-30, 30, -900, 400]]) {
    const { soil } = groundFit(box);
    const span = Math.max(box[1] - box[0], box[3] - box[2]);
    assert.ok(soil.size >= 2400, `${box}: ${soil.size}`);
    // From every edge of the plant, soil out to well over a plant's length.
    const half = soil.size / 2;
    for (const [edge, centre] of [[box[0], soil.x], [box[1], soil.x], [box[2], soil.z], [box[3], soil.z]]) {
      assert.ok(half - Math.abs(edge - centre) >= Math.min(2 * span, 1200 - span / 2), `${box}: edge ${edge}`);
    }
    assert.equal(soil.repeat * 40, soil.size, 'a soil tile stays 40 m');
  }
});

test('rock sizes and lite-mode counts', () => {
  for (const [d, r] of [[20, 0.0558], [100, 0.11], [300, 0.18], [1, 0.022], [0, 0.0558], [undefined, 0.0558]]) {
    assert.ok(near(rockSize(d), r, 2e-3), String(d));
  }
  assert.deepEqual([halve(22, true), halve(22, false), halve(10, true)], [11, 22, 8]);
});

test('a slow renderer gives the page three times its frame time between 3D frames', async () => {
  const { nextFrameAt } = await at('stage3d.js');
  // A 16 ms frame is drawn again at once; a 1.5 s software frame waits 4.5 s more.
  const cases = [[1000, 1016, 1016], [1000, 1050, 1050], [1000, 1051, 1204], [1000, 2500, 7000]];
  for (const [drawn, done, next] of cases) assert.equal(nextFrameAt(drawn, done), next, `${drawn} → ${done}`);
});
