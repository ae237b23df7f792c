import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const { planModel, stationRect, roomRect } = await import(path.join(siteDir, 'layout/planView.js'));
const core = await loadSiteCore();

test('station rectangles are the footprint moved to the step position', () => {
  const Y = { geo: [{ box: [-9, 2, -4, 4] }, { box: [-1, 3, -2, 2] }, { box: [0, 1, 0, 1] }], P: [{ x: 0, z: 0 }, { x: 20, z: -5 }, null] };
  assert.deepEqual(stationRect(Y, 0), [-9, 2, -4, 4]);
  assert.deepEqual(stationRect(Y, 1), [19, 23, -7, -3]);
  assert.equal(stationRect(Y, 2), null, 'an unplaced step has no rectangle');
});

test('the control room is 13 × 10 m, turned on odd quarter turns', () => {
  assert.deepEqual(roomRect({ x: 0, z: 0 }), [-6.5, 6.5, -5, 5]);
  assert.deepEqual(roomRect({ x: 10, z: 20, r: 1 }), [5, 15, 13.5, 26.5]);
  assert.deepEqual(roomRect({ x: 10, z: 20, r: 2 }), [3.5, 16.5, 15, 25]);
  assert.equal(roomRect(null), null);
});

test('the plan holds every station, belt, pile and the room inside its extent', () => {
  const ev = {
    S: { steps: [{ id: 'k0', m: 'F1', n: 1 }, { id: 'k1', m: 'C1', n: 2 }] },
    Y: {
      geo: [{ kind: 'feeder', n: 1, box: [-9, 2, -4, 4] }, { kind: 'cone', n: 2, box: [-2, 2, -2, 2] }],
      P: [{ x: 0, z: 0 }, { x: 30, z: 0 }],
      B: [{ a: { x: 1, y: 1, z: 0 }, b: { x: 28, y: 6, z: 0 }, kind: 'main' }, { a: { x: 31, y: 1, z: 0 }, b: { x: 45, y: 5, z: 12 }, kind: 'out' }],
      piles: [{ x: 48, z: 14, r: 6, pr: { name: '石子' } }],
      raw: { x: -14, z: 0 },
      room: { x: 10, z: -20, r: 0 },
    },
  };
  const m = planModel(ev);
  assert.deepEqual(m.stations.map((s) => [s.tag, s.id, s.kind, s.n]), [['M1', 'k0', 'feeder', 1], ['M2', 'k1', 'cone', 2]]);
  assert.equal(m.belts.length, 2);
  assert.deepEqual(m.extent, [-18, 54, -25, 20]);
});

test('a real evaluation gives a plan with one station per placed step', () => {
  const ev = core.call('evaluatePlant', { scheme: core.call('buildPreset', { i: 1 }) });
  const m = planModel(ev);
  assert.equal(m.stations.length, ev.Y.P.filter((p) => p && Number.isFinite(p.x)).length);
  assert.equal(m.belts.length, ev.Y.B.length);
  const [x0, x1, z0, z1] = m.extent;
  for (const s of m.stations) assert.ok(s.rect[0] >= x0 && s.rect[1] <= x1 && s.rect[2] >= z0 && s.rect[3] <= z1);
});

test('a click finds the topmost station under it, by its own part for a primary crusher', async () => {
  const { stationAt } = await import(path.join(siteDir, 'layout/planView.js'));
  const m = planModel({
    S: { steps: [{ id: 'f' }, { id: 'j' }, { id: 'c' }] },
    Y: {
      geo: [{ kind: 'feeder', box: [-10, 2, -4, 4] }, { kind: 'jaw', primary: true, box: [-13, 4, -4.6, 4.6] }, { kind: 'cone', box: [-2, 2, -2, 2] }],
      P: [{ x: 0, z: 0 }, { x: 0, z: 0 }, { x: 30, z: 0 }],
    },
  });
  const id = (x, z) => m.stations[stationAt(m.stations, x, z)]?.id ?? null;
  const cases = [[-6, 0, 'f'], [1, 0, 'j'], [3.5, 4.4, 'j'], [30, 1.5, 'c'], [20, 0, null], [-6, 6, null]];
  for (const [x, z, want] of cases) assert.equal(id(x, z), want, `${x}, ${z}`);
});

test('labels never cover each other or what other labels name; the least important give way', async () => {
  const { placeLabels } = await import(path.join(siteDir, 'layout/labelPlacement.js'));
  const box = (x, y, s = 20) => [x - s / 2, x + s / 2, y - s / 2, y + s / 2];
  const overlap = (a, b) => Math.abs(a.x - b.x) * 2 < a.w + b.w && Math.abs(a.y - b.y) * 2 < a.h + b.h;
  const rects = (placed) => placed.map(({ label: l, x, y }) => ({ text: l.text, x, y, w: l.w, h: l.h }));

  // Two names of the same spot: the second goes to a side of what it names.
  const two = rects(placeLabels([
    { text: 'M6', w: 24, h: 18, prio: 4, box: box(100, 100), owner: 'a' },
    { text: '电控房', w: 40, h: 15, prio: 3, box: box(100, 100, 30), owner: 'room' },
  ]));
  assert.deepEqual(two.map((l) => l.text), ['M6', '电控房']);
  assert.ok(!overlap(two[0], two[1]), JSON.stringify(two));
  assert.deepEqual([two[1].x, two[1].y], [100, 100 + 15 + 3 + 7.5], 'below first');

  // A pile's name does not go over another station; it takes a free side.
  const station = { box: [104, 150, 80, 120], owner: 's1' };
  const [pile] = rects(placeLabels([{ text: '20–31.5 mm', w: 60, h: 14, prio: 2, box: box(100, 100, 10), owner: 'p', inside: false }],
    [station], [0, 300, 0, 300]));
  assert.ok(pile && !overlap(pile, { x: 127, y: 100, w: 46, h: 40 }), JSON.stringify(pile));
  assert.ok(pile.x < 100, 'to the left, the only free side');

  // No room anywhere: the less important name is left out, a kept one is drawn anyway.
  const crowd = placeLabels([
    { text: 'name', w: 30, h: 14, prio: 0, box: box(50, 50), owner: 'x', sides: false },
    { text: 'M1', w: 24, h: 18, prio: 4, box: box(50, 50), owner: 'x', sides: false },
    { text: 'M2', w: 24, h: 18, prio: 4, box: box(50, 50), owner: 'y', sides: false, keep: true },
  ]);
  assert.deepEqual(crowd.map((p) => p.label.text), ['M1', 'M2']);

  // Labels stay inside the bounds (clear of the toolbar and the hint line).
  const [edge] = rects(placeLabels([{ text: '0–5 mm', w: 40, h: 14, prio: 2, box: box(150, 290), owner: 'p', inside: false }], [], [0, 300, 40, 280]));
  assert.ok(edge.y + edge.h / 2 <= 280 && edge.y - edge.h / 2 >= 40, JSON.stringify(edge));
});
