// The machine models in headless Chromium, served by the real host: the
// scene kit runs in low-power mode on a small canvas and the test reads the
// scene the way the three.js developer tools do (their 'observe' hook).
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, launchBrowser, coreCall } from './harness.mjs';

const W = 320, H = 180;
// A bare page on the host's origin: the import map and a canvas, nothing else.
const STAGE = `<!doctype html><meta charset="utf-8">
<script type="importmap">{"imports":{"three":"/lib/three.module.js"}}</script>
<canvas id="gl" width="${W}" height="${H}"></canvas>`;

let host, browser, page, kit;
const errors = [];

test.before(async () => {
  host = await startHost();
  browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: W, height: H } });
  page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e));
  await page.addInitScript(() => {
    const hook = new EventTarget();
    hook.seen = [];
    hook.addEventListener('observe', (e) => hook.seen.push(e.detail));
    window.__THREE_DEVTOOLS__ = hook;
  });
  await page.route(`${host.origin}/stage.html`, (r) => r.fulfill({ contentType: 'text/html', body: STAGE }));
  await page.goto(`${host.origin}/stage.html`);
  kit = await page.evaluateHandle(async ([w, h]) => {
    const { createSceneKit } = await import('/view3d/createSceneKit.js');
    const k = createSceneKit(document.getElementById('gl'), { vude: true, shadow: 512 });
    k.size(w, h);
    return k;
  }, [W, H]);
});

test.after(async () => {
  await browser?.close();
  await host?.stop();
});

// Builds one model on its own in a fresh group of the observed scene and
// returns what `read(group)` finds in it (run in the page).
function probe(name, args, read) {
  return page.evaluate(([k, name, args, readSrc]) => {
    const scene = window.__THREE_DEVTOOLS__.seen.find((o) => o.isScene);
    scene.getObjectByName('probe')?.removeFromParent();
    const g = new k.THREE.Group();
    g.name = 'probe';
    scene.add(g);
    const ctx = k.context(g, new k.Batch());
    k[name](ctx, ...args);
    ctx.b.build(g);
    return (0, eval)(readSrc)(g);
  }, [kit, name, args, read.toString()]);
}

test('each cone look shows its own springs, flywheel or hydraulic cylinders', async () => {
  const read = (g) => {
    const hex = (m) => '#' + m.color.getHexString();
    const spring = g.getObjectByName('spring');
    const cyl = g.getObjectByName('cylinder');
    const wheel = g.getObjectByName('flywheel');
    const wheelMats = [];
    // Faces of plain palette colours share one mesh, each vertex naming its colour slot.
    const slotHexes = (o) => [...new Set(o.geometry.attributes.slot.array)]
      .map((k) => o.material.userData.slotColours[k]).map((v) => '#' + o.material.color.clone().setRGB(v.x, v.y, v.z).getHexString());
    wheel?.traverse((o) => { if (o.isMesh) wheelMats.push(...(o.geometry.attributes.slot ? slotHexes(o) : [hex(o.material)])); });
    return {
      springs: spring?.count ?? 0, springColour: spring ? hex(spring.material) : null,
      cylinders: cyl?.count ?? 0, cylColour: cyl ? hex(cyl.material) : null,
      flywheel: wheelMats.includes('#cf1a1c'),
    };
  };
  const cases = [
    ['spring', { springs: 20, springColour: '#17191c', cylinders: 0, cylColour: null, flywheel: true }],
    ['multio', { springs: 0, springColour: null, cylinders: 8, cylColour: '#17191c', flywheel: false }],
    ['multi', { springs: 0, springColour: null, cylinders: 8, cylColour: '#e6e8e8', flywheel: false }],
    [undefined, { springs: 0, springColour: null, cylinders: 0, cylColour: null, flywheel: false }],
  ];
  for (const [look, want] of cases) {
    assert.deepEqual(await probe('cone', [0, 0, 1, 'CKRB-1321II', 0, 'm0', look], read), want, look ?? 'single');
  }
  assert.deepEqual(errors, []);
});

// A plant of two mobile crushing plants, the first feeding the second.
const twoMobiles = () => coreCall('evaluatePlant', {
  scheme: {
    name: '两台移动站', rock: '玄武岩', tph: 200, top: 500,
    steps: [{ id: 'a', m: 'MQT710J', n: 1, to: ['b'] }, { id: 'b', m: 'MJQ1315I', n: 1, to: ['P'] }],
  },
});

test('only the mobile plant that starts the flow gets the raw heap, the bench and the excavator', async () => {
  const E = twoMobiles();
  const found = await page.evaluate(([k, E]) => {
    const plan = k.build(E);
    return plan.st.map((st) => ['rawHeap', 'bench', 'excavator'].filter((n) => st.getObjectByName(n)));
  }, [kit, E]);
  assert.deepEqual(found, [['rawHeap', 'bench', 'excavator'], []]);
  assert.deepEqual(errors, []);
});

test('a crusher station of four units opens its last unit only; one of three opens all', async () => {
  const E = coreCall('evaluatePlant', {
    scheme: {
      name: '四台圆锥', rock: '玄武岩', tph: 600, top: 150,
      steps: [{ id: 'a', m: 'QMV-560', n: 4, to: ['P'], css: 24, ch: 1 },
        { id: 'b', m: 'QMV-560', n: 3, to: ['P'], css: 24, ch: 1 }],
    },
  });
  const keys = await page.evaluate(([k, E]) => k.build(E).cut.map(([key]) => key), [kit, E]);
  assert.deepEqual(keys, ['m0_', 'm0_', 'm0_', 'm0', 'm1', 'm1', 'm1']);
  assert.deepEqual(errors, []);
});

test('the running scene allocates nothing per frame and its heap stays put', async () => {
  const E = coreCall('evaluatePlant', { scheme: coreCall('buildPreset', { i: 6 }) });
  const cdp = await page.context().newCDPSession(page);
  // Every model kind in one plant: the mobile pair from the flow, then the
  // stationary machines beside it.
  await page.evaluate(([k, E]) => {
    k.build(E);
    const plan = k.plan();
    const g = new k.THREE.Group();
    plan.g.add(g);
    const ctx = k.context(g, new k.Batch());
    k.jaw(ctx, 0, 0, 1, 'J', 'm9', false);
    k.impactM(ctx, 5, 0, 0, 1, 'm9', 'I');
    for (const look of [undefined, 'spring', 'multi']) k.cone(ctx, 10, 0, 1, 'C', 0, 'm9', look);
    k.vsi(ctx, 15, 0, 0, 1, 'm9', 'V', false);
    k.hpgr(ctx, 20, 0, 0, 1, 'H', 'm9');
    k.screenM(ctx, 25, 3, 0, [{ s: 0.08, n: 40 }, { s: 0.05, n: 40 }], { l: 6, w: 1.8, ang: 20, cut: 'm9', hop: { x: 27, y: 0.5, z: 0, r: 0.9 }, fn: 60 });
    k.washerM(ctx, 35, 1.6, 0, 8, true, 1.15, 'W');
    k.truck(ctx, 45, 0, 0);
    ctx.b.build(g);
    plan.up.push(...ctx.up);
    k.setCam({ x: 10, y: 1, z: 0 }, 30, 25, 80);
    window.frames = (n, t0) => { for (let f = 0; f < n; f++) { k.setCut(0); k.update(t0 + f / 60); } };
    window.frames(1500, 0);
    k.draw();
  }, [kit, E]);

  // Sample every allocation (collected ones included) while 600 frames run.
  await cdp.send('HeapProfiler.enable');
  await cdp.send('HeapProfiler.collectGarbage');
  const before = (await cdp.send('Runtime.getHeapUsage')).usedSize;
  await cdp.send('HeapProfiler.startSampling', {
    samplingInterval: 256, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true,
  });
  await page.evaluate(() => window.frames(600, 30));
  const { profile } = await cdp.send('HeapProfiler.stopSampling');
  await cdp.send('HeapProfiler.collectGarbage');
  const after = (await cdp.send('Runtime.getHeapUsage')).usedSize;

  // A sample's size is scaled by the sampling: S = s ÷ (1 − e^(−s/I)) for an
  // object of s bytes; solve for s. Boxed numbers (16 bytes) are the engine's
  // business; anything bigger made by our code in a frame is a real object.
  const I = 256;
  const objectSize = (S) => {
    let lo = 0, hi = S;
    for (let k = 0; k < 50; k++) { const m = (lo + hi) / 2; if (m / (1 - Math.exp(-m / I)) < S) lo = m; else hi = m; }
    return Math.round(lo);
  };
  const nodes = new Map();
  const index = (n) => { nodes.set(n.id, n); n.children.forEach(index); };
  index(profile.head);
  const ours = [];
  for (const smp of profile.samples) {
    const { callFrame: f } = nodes.get(smp.nodeId);
    const size = objectSize(smp.size);
    if (/\/view3d\//.test(f.url) && size > 16) {
      ours.push({ bytes: smp.size, at: `${f.functionName || '(anonymous)'} ${f.url.replace(/.*\/view3d\//, '')}:${f.lineNumber + 1} (${size} B objects)` });
    }
  }
  // What the engine itself leaves behind (its own caches, a rare large
  // object) stays far below one real object per particle and frame, which
  // over 600 frames of this plant would be many megabytes.
  const bytes = ours.reduce((sum, o) => sum + o.bytes, 0);
  const sites = [...new Set(ours.map((o) => o.at))].join('\n');
  assert.ok(bytes < 1024 * 1024, `per-frame updates allocated about ${bytes} B, at:\n${sites}`);
  assert.ok(Math.abs(after - before) < 256 * 1024, `heap ${before} → ${after}`);
  assert.deepEqual(errors, []);
});
