import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const core = await loadSiteCore();
const { renderFrame, cutOpacity, FIELD_OF_VIEW } = await import(path.join(siteDir, 'video/renderFrame.js'));
const { drawVideoOverlay, overlayFacts, packLines, flashAlpha } = await import(path.join(siteDir, 'video/drawVideoOverlay.js'));

const SCHEME = {
  name: '小线', rock: '花岗岩', tph: 150, top: 500,
  steps: [
    { id: 'f', m: 'RGV-490×110II', to: ['j'] },
    { id: 'j', m: 'JRV-710', to: ['s'], css: 110 },
    { id: 's', m: '2CSQ-2470', to: ['P', 'P', 'P'], mesh: [25, 10] },
  ],
};
const clips = { r_花岗岩: [0, 2, '花岗岩破碎筛分生产线'], s1_2: [3, 1.2, '出料上双层筛'], end1: [5, 1, '整线布置'] };
const script = core.call('buildVideoScript', { scheme: SCHEME, clips, cta: false });
const ev = core.call('evaluatePlant', { scheme: SCHEME });

// What the frame function asks of a scene kit, written down call by call.
function recordingKit(cutKeys) {
  const log = [];
  return {
    log,
    V: (x, y, z) => ({ x, y, z, vector: true }),
    update: (t) => log.push(['update', t]),
    setCut: (f) => log.push(['cut', cutKeys.map((k) => f(k))]),
    setCam: (target, az, el, d, fov) => log.push(['cam', { ...target }, az, el, d, fov]),
    draw: () => log.push(['draw']),
  };
}

test('a frame advances the plant, opens the talked-about machine and follows the camera path', () => {
  const screen = script.cuts.find((c) => c.i === 2);
  const t = screen.a + 1;  // fully open
  const kit = recordingKit(['m2', 'm2_', 'm0', 'room']);
  renderFrame(kit, script, t);
  assert.deepEqual(kit.log.map((e) => e[0]), ['update', 'cut', 'cam', 'draw']);
  assert.deepEqual(kit.log[0], ['update', t], 'the frame time itself: the kit adds its own lead');
  assert.deepEqual(kit.log[1][1], [1, 0, 0, 0], 'only the plain key of the step is cut');
  const cam = core.call('cameraAt', { camera: script.camera, t });
  const [, target, az, el, d, fov] = kit.log[2];
  assert.deepEqual(target, { ...cam.target, vector: true }, 'the target in the kit\'s own vector');
  assert.deepEqual([az, el, d, fov], [cam.az, cam.el, cam.d, FIELD_OF_VIEW]);
  // The same time draws the same frame.
  const again = recordingKit(['m2', 'm2_', 'm0', 'room']);
  renderFrame(again, script, t);
  assert.deepEqual(again.log, kit.log);
});

test('cut-aways fade open after their start and close towards their end', () => {
  const c = { a: 10, b: 20 };
  const cases = [[9, 0], [10, 0], [10.3, 0.5], [10.6, 1], [19.5, 1], [19.75, 0.5], [20, 0], [25, 0]];
  for (const [t, v] of cases) assert.ok(Math.abs(cutOpacity(c, t) - v) < 1e-9, `t ${t}: ${cutOpacity(c, t)}`);
  assert.equal(cutOpacity(undefined, 12), 0);
});

// A 2D context that keeps the texts drawn, with the alpha they were drawn at.
function textContext() {
  const texts = [];
  const ctx = {
    texts, globalAlpha: 1, font: '',
    measureText: (s) => ({ width: [...s].length * (parseFloat(ctx.font.split(' ')[1]) || 10) }),
    fillText: (s) => texts.push({ s, alpha: ctx.globalAlpha }),
  };
  for (const k of ['save', 'restore', 'setTransform', 'fillRect', 'beginPath', 'moveTo', 'arcTo', 'closePath', 'fill', 'clip'])
    ctx[k] = () => {};
  return ctx;
}

// A camera at the origin looking down −z with a 90° view.
const camera = {
  matrixWorldInverse: { elements: [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1] },
  projectionMatrix: { elements: [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -1, 0] },
};

const facts = overlayFacts(ev, (p) => p.name || `${p.lo}–${p.hi ?? ''}`);
const drawn = (t, s = script) => {
  const ctx = textContext();
  drawVideoOverlay(ctx, 1280, 720, t, { cam: camera }, s, facts);
  return ctx.texts.filter((x) => x.alpha > 0).map((x) => x.s);
};

test('the overlay shows the opening, the running segment, its subtitle and the closing cards', () => {
  const opening = drawn(1);
  assert.ok(opening.includes('小线'));
  assert.ok(opening.includes('KOR') && opening.includes('VANTO') && opening.includes('科凡拓'), 'the word mark');
  assert.ok(opening.includes('花岗岩破碎筛分生产线'), 'the subtitle');
  const step = script.segs[2];
  const mid = drawn((step.t0 + step.t1) / 2);
  assert.ok(mid.includes(`${step.no} ${step.title}`), mid.join('|'));
  assert.ok(mid.includes(step.sub));
  assert.ok(!mid.includes('小线'), 'the opening title is gone');
  const end = drawn(script.total - 0.5);
  assert.ok(end.includes('主机 3 台') && end.includes('整线参数'), end.join('|'));
  assert.ok(end.includes('总装机功率'));
  assert.ok(drawn(2).includes('三维示意，设备外形和布置以总图设计为准'));
});

test('callouts show in front of the camera and inside the frame only', () => {
  const at = (x, y, z) => ({ ...script, callouts: [{ at: { x, y, z }, title: '标牌', sub: '', color: 'main', a: 5, b: 9 }] });
  const visible = (s) => drawn(7, s).includes('标牌');
  assert.equal(visible(at(0, 0.3, -10)), true);
  assert.equal(visible(at(0, 0.3, 10)), false, 'behind the camera');
  assert.equal(visible(at(9.9, 0.3, -10)), false, 'at the edge');
  assert.equal(visible(at(0, 9, -10)), false, 'at the top edge');
});

test('closing-card lines and the flashes', () => {
  assert.deepEqual(packLines(['0–5 mm', '5–10 mm', '10–20 mm', '20–31.5 mm', '31.5 mm 以上'], '、', 24),
    ['0–5 mm、5–10 mm、10–20 mm', '20–31.5 mm、31.5 mm 以上']);
  assert.equal(flashAlpha(0, 30, 5, 25), 1);
  assert.equal(flashAlpha(5, 30, 5, 25), 1);
  assert.equal(flashAlpha(30, 30, 5, 25), 1);
  assert.ok(flashAlpha(12, 30, 5, 25) <= 0);
});
