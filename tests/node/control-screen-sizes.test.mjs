// The control screen from small plants to very big ones: it grows rather
// than overprint, so that every machine, belt and pile stays on it, nothing
// drawn covers anything else and the table's text stays readable.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const core = await loadSiteCore();
const { drawControlScreen, controlScreenHeight } = await import(path.join(siteDir, 'control/drawControlScreen.js'));
const { allOn } = await import(path.join(siteDir, 'control/equipmentStates.js'));

const TABLE_X = 1176;       // the equipment table's left edge on the 1920 screen
const LEGIBLE_PX = 14;      // the smallest table text a big plant may get
const PILE_NAME = '#f0cf86';

// A 2D context that keeps every text drawn with its font; text is measured
// as 0.6 × the font size per character.
function recordingContext() {
  const texts = [];
  return {
    texts, font: '10px sans-serif', fillStyle: '#000', strokeStyle: '#000', lineWidth: 1,
    textAlign: 'left', textBaseline: 'alphabetic', lineDashOffset: 0,
    save() {}, restore() {}, setTransform() {}, beginPath() {}, closePath() {}, moveTo() {}, lineTo() {},
    roundRect() {}, fill() {}, stroke() {}, setLineDash() {}, fillRect() {},
    measureText(t) { return { width: String(t).length * 0.6 * fontPx(this.font) }; },
    fillText(text, x, y) { texts.push({ text: String(text), x, y, color: this.fillStyle, font: this.font }); },
  };
}
const fontPx = (font) => parseFloat(/(\d+(\.\d+)?)px/.exec(font)[1]);

// A centred text's extent as the recording context measures it.
function textBox(t) {
  const px = fontPx(t.font);
  const w = t.text.length * 0.6 * px;
  return { x: t.x - w / 2, y: t.y - px / 2, w, h: px };
}
const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

const plants = [
  ...[0, 1, 2, 3, 4, 5, 6].map((i) => [`ready-made scheme ${i + 1}`, () => core.call('buildPreset', { i })]),
  ...[12, 20, 40, 80].map((steps) => [`a sample plant of ${steps} steps`, () => core.call('samplePlant', { steps })]),
];

for (const [what, schemeOf] of plants) {
  test(`${what}: everything on the screen, apart and readable`, () => {
    const scheme = schemeOf();
    const ev = core.call('evaluatePlant', { scheme });
    const numbering = core.call('numberEquipment', { scheme });
    const height = controlScreenHeight(ev, numbering);
    assert.ok(height >= 1080);
    const ctx = recordingContext();
    const hits = drawControlScreen(ctx, 1920, height, ev, numbering, allOn, 0);

    // Drawing order: machine boxes, belt tags (every belt but the raw-material
    // one), table rows.
    const machines = ev.S.steps.length;
    const tagged = ev.Y.B.flatMap((b, k) => (b.i < 0 ? [] : ['b' + k]));
    const boxes = hits.slice(0, machines);
    const tags = hits.slice(machines, machines + tagged.length);
    const rows = hits.slice(machines + tagged.length);
    assert.deepEqual(boxes.map((h) => h.id), ev.S.steps.map((_, k) => 'm' + k));
    assert.deepEqual(tags.map((h) => h.id).sort(), tagged.sort());
    assert.deepEqual(rows.map((h) => h.id), numbering.N.map((n) => n.id));
    for (const h of [...boxes, ...tags, ...rows]) assert.ok(h.y >= 0 && h.y + h.h <= height, `${h.id} on the screen`);

    // What the diagram shows: boxes, tags (46 × 30 drawn in a 52 × 40 hit
    // box), pile names and the triangles under them (60 wide, from 14 to 48
    // below the name's centre).
    const names = ctx.texts.filter((t) => t.color === PILE_NAME);
    assert.equal(names.length, ev.Y.piles.length, 'one name per pile');
    const shapes = [
      ...boxes.map((h) => ({ what: h.id, ...h })),
      ...tags.map((h) => ({ what: h.id, x: h.x + 3, y: h.y + 5, w: 46, h: 30 })),
      ...names.map((t) => ({ what: `name ${t.text}`, ...textBox(t) })),
      ...names.map((t) => ({ what: `pile ${t.text}`, x: t.x - 30, y: t.y + 14, w: 60, h: 34 })),
    ];
    const clashes = [];
    for (let a = 0; a < shapes.length; a++)
      for (let b = a + 1; b < shapes.length; b++)
        if (overlap(shapes[a], shapes[b])) clashes.push(`${shapes[a].what} / ${shapes[b].what}`);
    assert.deepEqual(clashes, [], 'nothing drawn over anything else');

    // Table text, headers and load percentages included.
    const small = ctx.texts.filter((t) => t.x >= TABLE_X && fontPx(t.font) < LEGIBLE_PX);
    assert.deepEqual(small.map((t) => `${t.text} ${fontPx(t.font)} px`), [], 'table text of 14 px or more');
  });
}

test('a plant that fits keeps the 1920 × 1080 screen', () => {
  for (const i of [0, 1, 5]) {
    const scheme = core.call('buildPreset', { i });
    assert.equal(controlScreenHeight(core.call('evaluatePlant', { scheme }), core.call('numberEquipment', { scheme })), 1080);
  }
});
