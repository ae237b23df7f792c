// The screens of ready-made schemes 1, 2 and 6 stay as users know them: every
// text, line and box outline, with its place, size and colour, and every hit
// box, as recorded in fixtures/control-screen-presets.json when their look
// was settled. A difference here is a visible change of those screens; when
// one is meant, look at the screens, then record again with
//   VUDE_RECORD=1 node --test tests/node/control-screen-presets.test.mjs
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { siteDir, loadSiteCore } from './core.mjs';

const core = await loadSiteCore();
const { drawControlScreen } = await import(path.join(siteDir, 'control/drawControlScreen.js'));
const { allOn } = await import(path.join(siteDir, 'control/equipmentStates.js'));
const fixture = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures/control-screen-presets.json');

const round = (v) => Math.round(v * 100) / 100;

// Texts and stroked outlines in drawing order, one line of text each; text
// is measured as 0.6 × the font size per character.
function recordingContext() {
  const ops = [];
  let outline = [];
  return {
    ops, font: '10px sans-serif', fillStyle: '#000', strokeStyle: '#000', lineWidth: 1,
    textAlign: 'left', textBaseline: 'alphabetic', lineDashOffset: 0,
    save() {}, restore() {}, setTransform() {}, closePath() {}, fill() {}, setLineDash() {}, fillRect() {},
    beginPath() { outline = []; },
    moveTo(x, y) { outline.push(`M${round(x)},${round(y)}`); },
    lineTo(x, y) { outline.push(`L${round(x)},${round(y)}`); },
    roundRect(x, y, w, h) { outline.push(`R${round(x)},${round(y)},${round(w)},${round(h)}`); },
    stroke() { ops.push(`stroke ${this.strokeStyle} ${this.lineWidth} ${outline.join('')}`); },
    measureText(t) { return { width: String(t).length * 0.6 * parseFloat(/(\d+(\.\d+)?)px/.exec(this.font)[1]) }; },
    fillText(text, x, y) { ops.push(`text ${text} ${round(x)} ${round(y)} ${this.font} ${this.fillStyle}`); },
  };
}

function drawing(i) {
  const scheme = core.call('buildPreset', { i });
  const ctx = recordingContext();
  const hits = drawControlScreen(ctx, 1920, 1080, core.call('evaluatePlant', { scheme }), core.call('numberEquipment', { scheme }), allOn, 0);
  return { ops: ctx.ops, hits: hits.map((h) => [h.id, round(h.x), round(h.y), round(h.w), round(h.h)].join(' ')) };
}

const PRESETS = [0, 1, 5];

if (process.env.VUDE_RECORD) {
  const record = Object.fromEntries(PRESETS.map((i) => [`preset ${i + 1}`, drawing(i)]));
  fs.writeFileSync(fixture, JSON.stringify(record, null, 1) + '\n');
}
const recorded = JSON.parse(fs.readFileSync(fixture, 'utf8'));

for (const i of PRESETS) {
  test(`ready-made scheme ${i + 1} draws as before`, () => {
    const now = drawing(i);
    const before = recorded[`preset ${i + 1}`];
    assert.deepEqual(now.hits, before.hits, 'hit boxes');
    assert.deepEqual(now.ops, before.ops, 'texts and outlines');
  });
}
