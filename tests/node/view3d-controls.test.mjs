// The 3D view's camera, grid and label rules, without a browser.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const at = (f) => import(path.join(siteDir, 'view3d', f));
const {
  createCamera, planView, stepView, pictureViews, hiddenPiles, plantPoints, startTransition, advanceTransition, easeOutCubic, orbit, pan, wheelZoom, zoomBy,
} = await at('cameraState.js');
const { snapToGrid } = await at('grid.js');
const { orbitPosition } = await at('framing.js');
const THREE = await import('three');
const { placeLabels, beltLabel, labelText, RANK_SELECTED, RANK_PILE } = await at('labelLayout.js');
const { hazeFor } = await at('environment.js');

const near = (a, b, eps = 1e-9) => Math.abs(a - b) <= eps;
const EMPTY_BOX = [-20, 20, -15, 15];

// Where points fall on a stage of aspect `a` seen from a camera record:
// normalised device coordinates, x and y in −1 … 1 when on the stage.
function onStage(view, a, points) {
  const cam = new THREE.PerspectiveCamera(view.fov ?? 32, a, 0.5, 3000);
  const p = orbitPosition(view.target, view.az, view.el, view.dist);
  cam.position.set(p.x, p.y, p.z);
  cam.lookAt(view.target.x, view.target.y, view.target.z);
  cam.updateMatrixWorld();
  const v = new THREE.Vector3();
  const r = { x0: Infinity, x1: -Infinity, y0: Infinity, y1: -Infinity };
  for (const [x, y, z] of points) {
    v.set(x, y, z).project(cam);
    r.x0 = Math.min(r.x0, v.x); r.x1 = Math.max(r.x1, v.x); r.y0 = Math.min(r.y0, v.y); r.y1 = Math.max(r.y1, v.y);
  }
  return r;
}

test('"全景" and "俯视" hold the whole plant, as large as the stage allows, at any size', () => {
  const block = ([x0, x1, z0, z1], h) => [x0, x1].flatMap((x) => [0, h].flatMap((y) => [[x, y, z0], [x, y, z1]]));
  const long = [0, 200, -10, 10];
  // [name, plan extent, stage aspect, outline points (else the block over the extent)]
  const cases = [
    ['empty plan, 16:9', EMPTY_BOX, 16 / 9, null],
    ['long line, wide stage', long, 2.6, null],
    ['long line, near-square stage', long, 1.1, null],
    ['deep plan, wide stage', [-8, 76, -3, 38], 2.6, null],
    ['stockpiles off a long line, 16:10 stage', [-22, 194, -27, 37], 1.6, null],
    ['tall plant', [0, 60, -10, 10], 1.6, [...block([0, 20, -5, 5], 22), ...block([40, 60, -5, 5], 4)]],
    // 40 steps laid out in line: 1.3 km, far beyond the wheel's 600 m.
    ['1.3 km plant, near-square stage', [-14, 1324, -31, 40], 1.05, null],
    ['1.3 km plant, wide stage', [-14, 1324, -31, 40], 2.4, null],
  ];
  for (const [name, box, a, points] of cases) {
    const pts = points ?? block(box, 12);
    const all = planView('all', box, a, points);
    const r = onStage(all, a, pts);
    // Clear of the toolbar above and the hint line below, standing on the
    // window's lower edge (no empty ground in front), and filling either
    // the width or the height.
    assert.ok(r.x0 >= -0.93 && r.x1 <= 0.93, `${name}: across ${r.x0.toFixed(2)} … ${r.x1.toFixed(2)}`);
    assert.ok(r.y0 >= -0.83 && r.y1 <= 0.69, `${name}: up ${r.y0.toFixed(2)} … ${r.y1.toFixed(2)}`);
    assert.ok(r.y0 < -0.8, `${name}: stands on the lower edge, ${r.y0.toFixed(2)}`);
    assert.ok(r.x0 < -0.9 || r.x1 > 0.9 || r.y1 > 0.66, `${name}: as large as the stage allows`);
    assert.ok(all.el >= 15 && all.el <= 40 && all.az < 0, `${name}: seen from the front left, ${all.az}, ${all.el}`);

    const top = planView('top', box, a, points);
    assert.deepEqual([top.az, top.el], [0, 89], name);
    const t = onStage(top, a, pts);
    assert.ok(t.x0 >= -0.93 && t.x1 <= 0.93 && t.y0 >= -0.85 && t.y1 <= 0.81, `${name}: top view ${JSON.stringify(t)}`);
    assert.ok(t.x0 < -0.9 || t.y1 > 0.78, `${name}: top view as large as the stage allows`);
  }
  assert.equal(planView('side', EMPTY_BOX, 1), null);
});

test('the haze, the far plane and the sky reach past the plant, however far the camera stands', () => {
  // Near views keep the usual haze; far ones push it out past the plant.
  assert.deepEqual([hazeFor(0, 150).fogNear, hazeFor(0, 150).fogFar], [220, 900]);
  for (const [near, far] of [[0, 150], [40, 700], [600, 2200], [1900, 4500]]) {
    const h = hazeFor(near, far);
    assert.ok(h.fogNear >= 0.8 * far && h.fogFar > far, `${far} m: fog ${h.fogNear} … ${h.fogFar}`);
    assert.ok(h.far > h.fogFar && h.sky < h.far && h.sky > h.fogFar, `${far} m: far ${h.far}, sky ${h.sky}`);
    assert.ok(h.near < Math.max(0.5, near) + 1e-9, `${far} m: near plane ${h.near} before the plant`);
  }
});

test('the scheme list pictures turn until a machine no longer hides a stockpile', () => {
  // A tall screen station right in front of (to the +z of) a stockpile, as in
  // the ready-made plant whose 5–10 mm pile stood behind its screen.
  const Y = {
    P: [{ x: 0, z: 0 }, { x: 30, z: 0 }],
    geo: [{ box: [-4, 4, -4, 4], top: 8 }, { box: [-2, 9, -3, 3], top: 12 }],
    B: [{ a: { x: 4, y: 2, z: 0 }, b: { x: 28, y: 9, z: 0 } }],
    piles: [{ x: 34, z: -12, r: 6.4, h: 5 }, { x: 44, z: 14, r: 6, h: 5 }],
  };
  const box = [-4, 50, -19, 20];
  const plain = { ...planView('all', box, 1600 / 660, plantPoints(Y)), az: -20, el: 24 };
  const before = hiddenPiles(Y, plain);
  assert.ok(before >= 5, `the fixture hides most of the pile from the usual angle (${before} of 7 marks)`);
  const [view] = pictureViews(Y, box, 1600 / 660);
  assert.ok(hiddenPiles(Y, view) <= 2, `turned to ${view.az}°: ${hiddenPiles(Y, view)} marks hidden`);
  const r = onStage({ ...view }, 1600 / 660, plantPoints(Y));
  assert.ok(r.x0 >= -0.96 && r.x1 <= 0.96 && r.y0 >= -0.93 && r.y1 <= 0.87, 'the whole plant in the picture');
  // A long plant: two pictures, each holding whole machines.
  const long = { ...Y, P: [{ x: 0, z: 0 }, { x: 120, z: 0 }], piles: [] };
  assert.equal(pictureViews(long, [-4, 130, -4, 4], 1600 / 660).length, 2);
});

test('the step view looks at the platform, the screen feed or a default height', () => {
  const Y = {
    P: [{ x: 0, z: 0 }, { x: 10, z: 5 }, { x: 30, z: -2 }, { x: 50, z: 0 }, null],
    geo: [
      { box: [-20, 5, -4, 4], primary: true },
      { box: [-3, 5, -4, 4], yp: 9 },
      { box: [-2, 8, -3, 3], yF: 7 },
      { box: [-100, 0, -5, 5] },
      { box: [-1, 1, -1, 1] },
    ],
  };
  const cases = [
    [0, { x: -7.5 * 0.2, y: 4, z: 0 }, 12 + 1.35 * 25],
    [1, { x: 11, y: 11, z: 5 }, 12 + 1.35 * 8],
    [2, { x: 33, y: 5, z: -2 }, 12 + 1.35 * 10],
    [3, { x: 0, y: 4, z: 0 }, 12 + 1.35 * 40], // a huge box counts as 40 m
  ];
  for (const [i, target, dist] of cases) {
    const v = stepView(Y, i);
    assert.ok(near(v.target.x, target.x) && v.target.y === target.y && v.target.z === target.z, `step ${i} target`);
    assert.ok(near(v.dist, dist), `step ${i} distance`);
    assert.deepEqual([v.az, v.el], [-20, 16]);
  }
  assert.equal(stepView(Y, 4), null, 'no position, no view');
});

test('a flight eases out over 0.9 s and ends exactly at its view', () => {
  assert.equal(easeOutCubic(0.5), 0.875);
  const cam = createCamera();
  assert.deepEqual([cam.target, cam.az, cam.el, cam.dist], [{ x: 40, y: 4, z: 0 }, -25, 24, 150]);
  const to = { target: { x: 0, y: 0, z: 20 }, az: 15, el: 89, dist: 70 };
  startTransition(cam, to);
  advanceTransition(cam, 0.45);
  assert.ok(near(cam.target.x, 40 - 40 * 0.875) && near(cam.dist, 150 - 80 * 0.875) && near(cam.az, -25 + 40 * 0.875));
  assert.ok(cam.transition);
  for (let k = 0; k < 10; k++) advanceTransition(cam, 0.1);
  assert.equal(cam.transition, null);
  assert.deepEqual([cam.target, cam.az, cam.el, cam.dist], [to.target, 15, 89, 70]);
});

test('wheel, fingers and dragging keep the camera within its limits', () => {
  const cam = createCamera();
  wheelZoom(cam, 200);
  assert.ok(near(cam.dist, 150 * 1.2712, 0.01));
  for (let k = 0; k < 50; k++) wheelZoom(cam, 500);
  assert.equal(cam.dist, 600);
  for (let k = 0; k < 50; k++) zoomBy(cam, 0.5);
  assert.equal(cam.dist, 8);
  orbit(cam, 10, -1000);
  assert.deepEqual([cam.az, cam.el], [-28, 3]);
  orbit(cam, 0, 1000);
  assert.equal(cam.el, 89);
  // Seen from +z (azimuth 0): dragging right moves the target towards −x, dragging down away from the viewer.
  const c = createCamera();
  c.az = 0; c.dist = 100;
  pan(c, 10, 0);
  assert.ok(near(c.target.x, 40 - 1.1) && near(c.target.z, 0));
  pan(c, 0, 10);
  assert.ok(near(c.target.z, -1.32));
});

test('dragged things land on the half-metre grid', () => {
  for (const [v, want] of [[10 + 0.74, 10.5], [10 + 0.76, 11], [10.25, 10.5], [-3.26, -3.5], [0.2, 0]]) {
    assert.equal(snapToGrid(v), want, String(v));
  }
});

test('labels climb past each other, and the crowd above the limit is dropped', () => {
  const stack = (n) => Array.from({ length: n }, () => ({ px: 300, py: 300, w: 100, rank: 1 }));
  // Without belt labels a box climbs four times at most; one that would still
  // overlap is left out rather than drawn over another.
  assert.deepEqual(placeLabels(stack(6), 776, 400).map((l) => l.cy), [266, 239, 212, 185, 158]);
  const on = placeLabels(stack(10), 776, 400, { belts: true }).map((l) => l.cy);
  assert.deepEqual(on, [266, 239, 212, 185, 158, 131, 104, 77]);

  const one = (px, py, w = 100) => placeLabels([{ px, py, w, rank: 1 }], 776, 400);
  assert.equal(one(10, 300)[0].cx, 54);
  assert.equal(one(770, 300)[0].cx, 776 - 54);
  for (const [px, py] of [[-41, 300], [817, 300], [300, 39], [300, 401]]) assert.equal(one(px, py).length, 0, `${px}, ${py}`);
  assert.equal(one(300, 85).length, 0, 'a box whose centre would be above 52 px is dropped');
  assert.equal(one(300, 86).length, 1);
  assert.equal(one(300, 300, 770).length, 0, 'a box wider than the stage would be cut off');
  // Boxes side by side do not push each other.
  assert.deepEqual(placeLabels([{ px: 100, py: 300, w: 100, rank: 1 }, { px: 201, py: 300, w: 100, rank: 1 }], 776, 400)
    .map((l) => l.cy), [266, 266]);
});

test('crowded labels are thinned by importance, never overlap and are never cut off', () => {
  // Two at one spot with no room to climb: the larger machine's stays, whatever the order.
  const pair = [{ px: 300, py: 90, w: 120, rank: 5 }, { px: 310, py: 90, w: 120, rank: 40 }];
  assert.deepEqual(placeLabels(pair, 600, 400).map((l) => l.rank), [40]);
  const R = (() => { let s = 7; return () => ((s = (s * 16807) % 2147483647) / 2147483647); })();
  // [name, stage W × H, labels { px, py, w, rank, sel }]
  const row = (n, W, y, w) => Array.from({ length: n }, (_, k) => ({ px: 20 + (W - 40) * k / (n - 1), py: y, w, rank: 100 - k }));
  const cases = [
    ['40 machines in a row on a narrow stage', 616, 490, row(40, 616, 260, 130)],
    ['40 machines in a row, wide stage', 1600, 660, row(40, 1600, 420, 150)],
    ['a heap of 60 at random', 700, 500, Array.from({ length: 60 }, () => ({
      px: -60 + R() * 820, py: 20 + R() * 500, w: 60 + R() * 170, rank: R() < 0.2 ? RANK_PILE : R() * 200 }))],
    ['wide labels on a small stage', 320, 300, Array.from({ length: 12 }, (_, k) => ({ px: 30 * k, py: 150 + 10 * k, w: 150 + 20 * k, rank: k }))],
  ];
  for (const [name, W, H, items] of cases) {
    items[items.length - 1].rank = RANK_SELECTED;  // the selected label comes last in the list
    const sel = items[items.length - 1];
    const placed = placeLabels(items, W, H).map((l) => ({ ...l }));
    assert.ok(placed.length > 0, name);
    for (const l of placed) {
      const [x0, y0, x1, y1] = [l.cx - l.w / 2, l.cy - 12.5, l.cx + l.w / 2, l.cy + 12.5];
      assert.ok(x0 >= 0 && x1 <= W && y0 >= 0 && y1 <= H, `${name}: box ${x0.toFixed(0)}…${x1.toFixed(0)} cut off`);
    }
    for (let a = 0; a < placed.length; a++) {
      for (let b = a + 1; b < placed.length; b++) {
        const p = placed[a], q = placed[b];
        const overlap = Math.abs(p.cx - q.cx) < (p.w + q.w) / 2 && Math.abs(p.cy - q.cy) < 25;
        assert.ok(!overlap, `${name}: boxes ${a} and ${b} overlap`);
      }
    }
    const inRange = sel.px >= -40 && sel.px <= W + 40 && sel.py >= 40 && sel.py <= H && sel.w <= W - 8;
    if (inRange && sel.py - 34 >= 52) assert.equal(placed[0].rank, RANK_SELECTED, `${name}: the selected label is kept first`);
    for (let k = 1; k < placed.length; k++) assert.ok(placed[k - 1].rank >= placed[k].rank, `${name}: placed by rank`);
  }
});

test('a belt label names the belt, its size and its drive', () => {
  const l = beltLabel({ id: '3#', w: 800, L: 24, kw: 15, kind: 'out' });
  assert.equal(labelText(l.title, l.sub), '3# B800 × 24 m  15 kW');
  assert.equal(l.colour, '#8a5b00');
  assert.equal(beltLabel({ id: '1#', w: 650, L: 5, kw: 4, kind: 'ret' }).colour, '#b1121f');
});
