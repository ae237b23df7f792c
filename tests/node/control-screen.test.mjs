// The control screen drawn on a recording 2D context: what it says, where it
// puts its hit boxes, and the route and tag geometry underneath.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const core = await loadSiteCore();
const { drawControlScreen } = await import(path.join(siteDir, 'control/drawControlScreen.js'));
const { routeBetween, branchTo, pointAlong } = await import(path.join(siteDir, 'control/diagramRoutes.js'));
const { placeTags } = await import(path.join(siteDir, 'control/beltTags.js'));
const { STATE_COLOR, allOn } = await import(path.join(siteDir, 'control/equipmentStates.js'));

// A 2D context that keeps every text and rectangle drawn, with the style in
// force; text is measured as 0.6 × the font size per character.
function recordingContext() {
  const texts = [];
  const rects = [];
  const ctx = {
    texts, rects, font: '10px sans-serif', fillStyle: '#000', strokeStyle: '#000', lineWidth: 1,
    textAlign: 'left', textBaseline: 'alphabetic', lineDashOffset: 0,
    save() {}, restore() {}, setTransform() {}, beginPath() {}, closePath() {}, moveTo() {}, lineTo() {},
    roundRect() {}, fill() {}, stroke() {}, setLineDash() {},
    measureText(t) { return { width: String(t).length * 0.6 * parseFloat(/(\d+(\.\d+)?)px/.exec(this.font)[1]) }; },
    fillText(text, x, y) { texts.push({ text: String(text), x, y, color: this.fillStyle, font: this.font }); },
    fillRect(x, y, w, h) { rects.push({ x, y, w, h, color: this.fillStyle }); },
  };
  return ctx;
}

function plantOf(i) {
  const scheme = core.call('buildPreset', { i });
  const ev = core.call('evaluatePlant', { scheme });
  return { ev, numbering: core.call('numberEquipment', { scheme }) };
}

test('the title bar tells the line state, the power and the output', () => {
  const { ev, numbering } = plantOf(2);
  const ids = numbering.N.map((n) => n.id);
  const some = new Set(ids.slice(0, 3));
  const cases = [
    ['everything runs', allOn, '全线运行', STATE_COLOR.on, ev.S.tph],
    ['three run', (id) => (some.has(id) ? 'on' : 'off'), `已启动 3 / ${ids.length}`, STATE_COLOR.starting, 0],
    ['one tripped, the rest running', (id) => (id === ids[5] ? 'trip' : 'on'), '故障停车', STATE_COLOR.trip, 0],
    ['one tripped, the rest stopped', (id) => (id === ids[5] ? 'trip' : 'off'), '故障停车', STATE_COLOR.trip, 0],
    ['nothing runs', () => 'starting', '全线停止', '#9db0c0', 0],
  ];
  for (const [what, stateOf, status, color, tph] of cases) {
    const ctx = recordingContext();
    drawControlScreen(ctx, 1920, 1080, ev, numbering, stateOf, 0);
    const line = ctx.texts.find((t) => t.x === 1888 && t.y === 30);
    assert.equal(line?.text, status, what);
    assert.equal(line.color, color, what);
    const power = ctx.texts.find((t) => t.x === 1888 && t.y === 62).text;
    assert.match(power, new RegExp(`^装机 ${Math.round(numbering.kw)} kW　实时约 \\d+ kW　产量 ${tph} t/h$`), what);
  }
  const title = recordingContext();
  drawControlScreen(title, 1920, 1080, ev, numbering, allOn, 0);
  assert.ok(title.texts.some((t) => t.text === ev.S.name + '　集中控制'));
});

// Text extent as the recording context measures it.
function textBox(t) {
  const px = parseFloat(/(\d+(\.\d+)?)px/.exec(t.font)[1]);
  return { x: t.x - (t.text.length * 0.6 * px) / 2, y: t.y - px / 2, w: t.text.length * 0.6 * px, h: px };
}
const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

for (const i of [0, 1, 5]) {
  test(`ready-made scheme ${i + 1}: every machine, belt and pile drawn, nothing over anything else`, () => {
    const { ev, numbering } = plantOf(i);
    const ctx = recordingContext();
    const hits = drawControlScreen(ctx, 960, 540, ev, numbering, allOn, 0);
    const machines = ev.S.steps.length;
    const belts = ev.Y.B.length;
    const raw = ev.Y.B.filter((b) => b.i < 0).length;
    // Drawing order: boxes, tags (every belt but the raw-material one), then the table rows.
    const boxes = hits.slice(0, machines);
    const tags = hits.slice(machines, machines + belts - raw);
    const rows = hits.slice(machines + belts - raw);
    assert.deepEqual(boxes.map((h) => h.id), ev.S.steps.map((_, k) => 'm' + k));
    assert.deepEqual(tags.map((h) => h.id).sort(), ev.Y.B.flatMap((b, k) => (b.i < 0 ? [] : ['b' + k])).sort());
    for (const t of tags) assert.deepEqual([t.w, t.h], [26, 20], 'a 52 × 40 tag at half scale');
    assert.deepEqual(rows.map((h) => h.id), numbering.N.map((n) => n.id));
    for (const r of rows) assert.deepEqual([r.x, r.w], [1176 / 2, 720 / 2]);
    // Machine boxes apart; tags clear of each other (46 × 30 drawn) and of the boxes.
    for (let a = 0; a < boxes.length; a++)
      for (let b = a + 1; b < boxes.length; b++) assert.ok(!overlap(boxes[a], boxes[b]), `${boxes[a].id} over ${boxes[b].id}`);
    const drawn = tags.map((t) => ({ id: t.id, x: t.x + 3, y: t.y + 5, w: 23, h: 15 }));
    for (let a = 0; a < drawn.length; a++) {
      for (let b = a + 1; b < drawn.length; b++) assert.ok(!overlap(drawn[a], drawn[b]), `${drawn[a].id} over ${drawn[b].id}`);
      for (const m of boxes) assert.ok(!overlap(drawn[a], m), `${drawn[a].id} over ${m.id}`);
    }
    // Pile names: one per pile, none running into another.
    const piles = ev.Y.piles.length;
    const names = ctx.texts.filter((t) => t.color === '#f0cf86');
    assert.equal(names.length, piles);
    const nameBoxes = names.map(textBox);
    for (let a = 0; a < nameBoxes.length; a++)
      for (let b = a + 1; b < nameBoxes.length; b++) assert.ok(!overlap(nameBoxes[a], nameBoxes[b]), `${names[a].text} over ${names[b].text}`);
  });
}

test('load bars turn yellow above 92 % and red and full above 102 %', () => {
  const { ev, numbering } = plantOf(2);
  const bars = (r) => {
    const nb = structuredClone(numbering);
    nb.N[0].r = r;
    const ctx = recordingContext();
    drawControlScreen(ctx, 1920, 1080, ev, nb, allOn, 3.7);
    // The first data row's bar: the first bar-filled rect in the load column after the header.
    const inLoad = ctx.rects.filter((x) => x.x === 1696);
    return { back: inLoad[0], fill: inLoad[1] };
  };
  for (const [r, color, full] of [[0.5, STATE_COLOR.on, false], [0.95, STATE_COLOR.starting, false], [1.05, STATE_COLOR.trip, true]]) {
    const { back, fill } = bars(r);
    assert.equal(back.w, 92);
    assert.equal(fill.color, color, `ratio ${r}`);
    assert.equal(fill.w === 92, full, `ratio ${r}`);
  }
  // A stopped machine shows no load.
  const ctx = recordingContext();
  drawControlScreen(ctx, 1920, 1080, ev, numbering, () => 'off', 0);
  assert.ok(ctx.rects.filter((x) => x.x === 1696 && x.w !== 92).every((x) => x.w === 0));
});

test('routes between boxes follow where the two sit', () => {
  const F = 200;
  const grid = () => {
    const used = new Map();
    return {
      colX: (c) => 100 + F * c,
      bandTop: (band) => 300 * band,
      count(name, key) { const k = name + key; const v = used.get(k) ?? 0; used.set(k, v + 1); return v; },
    };
  };
  const box = (c, y, member = false) => ({ x: 100 + F * c, y, w: 120, member });
  const cases = [
    // [what, U, V, S y, E y, expected polyline]
    ['into a side machine: under both boxes', { m: 0, c: 1, low: false }, { m: 0, c: 1, low: true }, 100, 192,
      [[300, 129], [300, 192 + 29 + 26], [300, 192 + 29 + 26], [300, 221]]],
    ['to the next column: straight across', { m: 0, c: 0, low: false }, { m: 0, c: 1, low: false }, 100, 100,
      [[160, 100], [240, 100]]],
    ['from below, to the right', { m: 0, c: 0, low: true }, { m: 0, c: 2, low: false }, 192, 100,
      [[160, 192], [400, 192], [400, 100], [440, 100]]],
    ['from below, to the left', { m: 0, c: 2, low: true }, { m: 0, c: 1, low: false }, 192, 100,
      [[440, 192], [200, 192], [200, 100], [240, 100]]],
    ['into a later band', { m: 0, c: 3, low: false }, { m: 1, c: 0, low: false }, 100, 400,
      [[760, 100], [794, 100], [794, 308], [0, 308], [0, 400], [40, 400]]],
    ['further right in the band: over the top', { m: 0, c: 0, low: false }, { m: 0, c: 3, low: false }, 100, 100,
      [[144, 71], [144, 45], [684, 45], [684, 71]]],
  ];
  for (const [what, U, V, sy, ey, want] of cases) {
    const got = routeBetween(box(U.c, sy), U, box(V.c, ey), V, 0, 1, grid());
    assert.deepEqual(got.map((p) => [p.x, p.y]), want, what);
  }
  // A group member's run to the left leaves from below, near its left corner:
  // its left edge is where the branch into it ends, and a run leaving there
  // would read as the branch's belt going on.
  const member = box(2, 192, true);
  const head = box(2, 100);
  const into = branchTo(head, member, { m: 0, c: 2, low: false }, grid());
  assert.deepEqual(into.at(-1), { x: 440, y: 192 }, 'the branch ends at the left edge');
  const out = routeBetween(member, { m: 0, c: 2, low: true }, box(1, 100), { m: 0, c: 1, low: false }, 0, 1, grid());
  assert.deepEqual(out.map((p) => [p.x, p.y]), [[456, 221], [456, 239], [200, 239], [200, 100], [240, 100]]);
  // Parallel runs under one band stack apart.
  const g = grid();
  const U = { m: 0, c: 1, low: false };
  const V = { m: 0, c: 1, low: true };
  const first = routeBetween(box(1, 100), U, box(1, 192), V, 0, 1, g);
  const second = routeBetween(box(1, 100), U, box(1, 192), V, 0, 1, g);
  assert.equal(second[1].y - first[1].y, 20);
  assert.equal(second[0].x - first[0].x, 16);
  // A run into a box's bottom and one leaving that bottom keep apart, or
  // the first would seem to run on along the second.
  const runs = grid();
  const low = { m: 0, c: 1, low: true };
  const entering = routeBetween(box(1, 100), U, box(1, 192), low, 0, 1, runs).at(-1);
  const leaving = routeBetween(box(1, 192), low, box(2, 284), { m: 0, c: 2, low: true }, 1, 2, runs)[0];
  assert.deepEqual([entering.y, leaving.y], [221, 221], 'both at the bottom of step 1');
  assert.ok(Math.abs(entering.x - leaving.x) >= 16, `entering at ${entering.x}, leaving at ${leaving.x}`);
});

test('belt tags spread along their route and step aside for boxes and other tags', () => {
  const route = [{ x: 0, y: 0 }, { x: 400, y: 0 }];
  const placed = [];
  const two = placeTags(route, 2, placed, []);
  assert.deepEqual(two.map((t) => [Math.round(t.x), t.y]), [[133, 0], [267, 0]]);
  // A box in the middle: the tag moves off the line or along it, clear of the box.
  const box = { x: 200, y: 0, w: 100 };
  const [aside] = placeTags(route, 1, [], [box]);
  assert.ok(Math.abs(aside.x - 200) >= 75 || Math.abs(aside.y) >= 46, JSON.stringify(aside));
  // A second route over the same spot keeps off the tags already placed.
  const [other] = placeTags(route, 1, placed, []);
  assert.ok(placed.slice(0, 2).every((t) => Math.abs(t.x - other.x) >= 52 || Math.abs(t.y - other.y) >= 32));
  assert.deepEqual(pointAlong(route, 0.25), { x: 100, y: 0 });
});
