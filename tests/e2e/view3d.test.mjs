// The 3D plant in headless Chromium against the real host. The renderer and
// its scenes are observed the way three.js offers to developer tools: an
// "observe" event on window.__THREE_DEVTOOLS__, set up before the page runs.
// Small windows keep the page in its low-power mode (SwiftShader is slow).
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, launchBrowser, withoutWebGL } from './harness.mjs';

const SMALL = { width: 720, height: 560 };
const NO_WEBGL_HINT = '这个浏览器打不开三维，请换新版 Chrome 或 Edge。搭配和清单还能用。';

function observeThree() {
  const seen = { renderer: null, scenes: [] };
  const hub = new EventTarget();
  hub.addEventListener('observe', (e) => {
    if (e.detail?.isWebGLRenderer) {
      const r = e.detail;
      seen.renderer = r;
      // Remember what each frame draws with: the scene and the camera.
      const render = r.render;
      r.render = function renderObserved(scene, camera) {
        if (camera.isPerspectiveCamera) { seen.scene = scene; seen.camera = camera; }
        return render.call(this, scene, camera);
      };
    }
    else if (e.detail?.isScene) seen.scenes.push(e.detail);
  });
  window.__THREE_DEVTOOLS__ = hub;
  window.__seenThree = seen;
}

// Page-side probes, installed once per page.
function installProbes() {
  const seen = window.__seenThree;
  const main = () => seen.scenes.find((s) => s.fog);
  // The plant root: the scene's group whose children stand at the step positions.
  window.__plant = (P) => {
    const s = main();
    if (!s) return null;
    return s.children.find((g) => g.isGroup && P.length > 0
      && P.every((p, i) => g.children[i]?.isGroup && Math.abs(g.children[i].position.x - p.x) < 1e-6
        && Math.abs(g.children[i].position.z - p.z) < 1e-6))
      ?? (P.length === 0 ? s.children.find((g) => g.isGroup && g.children.length === 0) : null);
  };
  window.__frame = () => seen.renderer?.info.render.frame ?? 0;
  // A rendered frame is not blank: many colours and some contrast on the canvas.
  window.__canvasLooksDrawn = () => {
    const gl = document.getElementById('gl');
    const c = document.createElement('canvas');
    c.width = 96; c.height = 64;
    const g = c.getContext('2d');
    g.drawImage(gl, 0, 0, 96, 64);
    const d = g.getImageData(0, 0, 96, 64).data;
    const colours = new Set();
    let lo = 255, hi = 0;
    for (let k = 0; k < d.length; k += 4) {
      colours.add((d[k] >> 3) << 10 | (d[k + 1] >> 3) << 5 | d[k + 2] >> 3);
      const l = (d[k] + d[k + 1] + d[k + 2]) / 3;
      lo = Math.min(lo, l); hi = Math.max(hi, l);
    }
    return colours.size > 40 && hi - lo > 60;
  };
  // Counts and the particle look of the current plant.
  window.__plantStats = (root) => {
    const st = { meshes: 0, instanced: 0, instances: 0, colours: [], pileRocks: [] };
    root.traverse((o) => {
      if (o.isInstancedMesh) {
        st.instanced++;
        st.instances += o.count;
        if (o.instanceColor) st.colours.push(Array.from(o.instanceColor.array.slice(0, 6)));
      } else if (o.isMesh) st.meshes++;
    });
    return st;
  };
}

// Loads a scheme through the page shell and waits until its plant is built and drawn.
async function showScheme(page, scheme) {
  return page.evaluate(async (scheme) => {
    const shell = await import('/shell/state.js');
    const before = shell.getScene()?.plan();
    shell.loadScheme(scheme);
    const P = shell.state.evaluation.Y.P;
    const until = Date.now() + 60000;
    for (;;) {
      const plan = shell.getScene()?.plan();
      if (plan && plan !== before && window.__plant(P)) return { P, box: shell.state.evaluation.box, steps: P.length };
      if (Date.now() > until) throw new Error('no plant built');
      await new Promise((r) => setTimeout(r, 20));
    }
  }, scheme);
}

// Repeats the last edit's evaluation and waits for the new plant.
const rebuildOnce = (page, edit) => page.evaluate(async (edit) => {
  const shell = await import('/shell/state.js');
  const before = shell.getScene().plan();
  if (edit) shell.state.scheme.tph = edit;
  shell.recompute(true);
  const P = shell.state.evaluation.Y.P;
  const until = Date.now() + 60000;
  for (;;) {
    const plan = shell.getScene().plan();
    if (plan !== before && window.__plant(P)) return true;
    if (Date.now() > until) throw new Error('no rebuild');
    await new Promise((r) => setTimeout(r, 10));
  }
}, edit);

const preset = (page, i) => page.evaluate(async (i) => (await import('/shell/core.js')).call('buildPreset', { i }), i);

test('the 3D plant', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const context = await browser.newContext({ viewport: SMALL, locale: 'zh-CN' });
  await context.addInitScript(observeThree);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(host.url);
  await page.waitForFunction(() => document.body.dataset.view === '3d', null, { timeout: 30000 });
  await page.evaluate(installProbes);

  await t.test('the first view flies to the overview of the plant, the sun on the camera target', async () => {
    const r = await page.evaluate(async () => {
      const shell = await import('/shell/state.js');
      const P = shell.state.evaluation.Y.P;
      const until = Date.now() + 240000;  // a software renderer on two cores flies slowly
      while (!window.__plant(P) || window.__frame() < 2) {
        if (Date.now() > until) throw new Error('no first frame');
        await new Promise((r) => setTimeout(r, 20));
      }
      const scene = window.__seenThree.scenes.find((s) => s.fog);
      let sun = null, cam = null;
      scene.traverse((o) => { if (o.isDirectionalLight && o.castShadow) sun = o; });
      // The camera flies to the overview: wait until it has landed (the same
      // target over three drawn frames).
      let last = '', same = 0, seen = window.__frame();
      while (same < 3) {
        if (Date.now() > until) throw new Error('the camera never settled');
        await new Promise((r) => setTimeout(r, 20));
        if (window.__frame() === seen) continue;
        seen = window.__frame();
        const now = sun.target.position.toArray().join();
        same = now === last ? same + 1 : 0;
        last = now;
      }
      cam = window.__seenThree.camera;
      const target = sun.target.position;
      const r = window.__seenThree.renderer;
      // The camera looks straight at the sun's target.
      const dir = cam.getWorldDirection(target.clone());
      const to = target.clone().sub(cam.position);
      const dist = to.length();
      const aim = to.normalize().dot(dir);
      return {
        box: shell.state.evaluation.box, target: [target.x, target.y, target.z],
        lite: r.shadowMap.enabled && sun.shadow.mapSize.x,
        hint: document.getElementById('hint').textContent,
        labels: [document.getElementById('vL').classList.contains('on'), document.getElementById('vL').getAttribute('aria-pressed')],
        planHidden: getComputedStyle(document.getElementById('plan')).display === 'none',
        aim, dist, shadow: [sun.shadow.camera.right, sun.shadow.normalBias],
        drawnScene: window.__seenThree.scene === scene,
      };
    });
    const [x0, x1, z0, z1] = r.box;
    assert.ok(Math.abs(r.target[0] - (x0 + x1) / 2) < 0.05 * (x1 - x0), `target ${r.target} over box ${r.box}`);
    assert.ok(r.target[2] > z0 && r.target[2] < z1);
    assert.equal(r.lite, 1536, 'a small window gets the low-power shadow map');
    assert.ok(r.drawnScene, 'each frame draws the scene with the plant');
    assert.ok(r.aim > 0.99999, 'the camera looks at the sun target');
    const half = Math.min(170, Math.max(16, 0.72 * r.dist));
    assert.ok(Math.abs(r.shadow[0] - half) < 1e-6 * half, `shadow box ${r.shadow[0]} for distance ${r.dist}`);
    assert.ok(Math.abs(r.shadow[1] - Math.max(0.03, 0.0022 * half)) < 1e-9);
    assert.equal(r.hint, '拖动转角度，右键或双指平移，滚轮放大');
    assert.deepEqual(r.labels, [true, 'true']);
    assert.ok(r.planHidden, 'the plan view gives the stage to the 3D view');
  });

  await t.test('every ready-made scheme stands in 3D without a page error', async () => {
    const count = await page.evaluate(async () => (await import('/shell/core.js')).call('presetList', {}).length);
    for (let i = 0; i < count; i++) {
      // A rebuild draws its first frame at once (the running loop may wait on a slow renderer).
      const shown = await showScheme(page, await preset(page, i));
      const r = await page.evaluate(() => {
        const scene = window.__seenThree.scenes.find((s) => s.fog);
        let yard = null;
        scene.children.forEach((o) => { if (o.isMesh && o.material.map?.repeat && o.receiveShadow && !o.castShadow && o.position.y === 0) yard ??= o; });
        const THREEBox = yard.geometry.boundingBox ?? (yard.geometry.computeBoundingBox(), yard.geometry.boundingBox);
        const b = THREEBox.clone().applyMatrix4(yard.matrixWorld);
        return { drawn: window.__canvasLooksDrawn(), yard: [b.min.x, b.max.x, b.min.z, b.max.z], repeat: [yard.material.map.repeat.x, yard.material.map.repeat.y] };
      });
      assert.ok(r.drawn, `preset ${i + 1} draws a picture`);
      const [x0, x1, z0, z1] = shown.box;
      const want = [(x0 + x1) / 2 - (x1 - x0 + 70) / 2, (x0 + x1) / 2 + (x1 - x0 + 70) / 2, z0 - 22, z1 + 26];
      r.yard.forEach((v, k) => assert.ok(Math.abs(v - want[k]) < 1e-3, `preset ${i + 1} yard ${r.yard} for box ${shown.box}`));
      assert.ok(Math.abs(r.repeat[0] - (want[1] - want[0]) / 8) < 1e-6 && Math.abs(r.repeat[1] - (want[3] - want[2]) / 8) < 1e-6);
    }
    // A scheme without steps: an empty plant on a yard fitted to the default extent.
    const empty = await showScheme(page, await page.evaluate(async () => (await import('/shell/core.js')).call('newScheme', {})));
    assert.deepEqual(empty.box, [-20, 20, -15, 15]);
    assert.equal(await page.evaluate(() => document.getElementById('hint').textContent), '从产品库加第一台设备，一般先加给料机');
    assert.deepEqual(errors.map(String), []);
  });

  await t.test('the same evaluation built twice gives the same plant', async () => {
    await showScheme(page, await preset(page, 1));
    const stats = () => page.evaluate(async () => {
      const shell = await import('/shell/state.js');
      const root = window.__plant(shell.state.evaluation.Y.P);
      const st = window.__plantStats(root);
      // Pile rocks never move: compare their first matrices as built.
      const piles = shell.state.evaluation.Y.piles.map((p) => {
        let m = null;
        p.obj.traverse((o) => { if (o.isInstancedMesh && !m) m = Array.from(o.instanceMatrix.array.slice(0, 32)); });
        return m;
      });
      return { ...st, piles };
    });
    const a = await stats();
    await rebuildOnce(page);
    const b = await stats();
    assert.ok(a.instanced > 10 && a.instances > 1000, JSON.stringify([a.instanced, a.instances]));
    assert.deepEqual(b, a);
  });

  await t.test('fifty edits later the GPU holds one plant, not fifty', async () => {
    await showScheme(page, await preset(page, 2));
    const tph = await page.evaluate(async () => (await import('/shell/state.js')).state.scheme.tph);
    await rebuildOnce(page, tph);
    const memory = () => page.evaluate(() => ({ ...window.__seenThree.renderer.info.memory }));
    const base = await memory();
    for (let k = 1; k <= 50; k++) await rebuildOnce(page, k % 2 ? tph + 10 : tph);
    const after = await memory();
    assert.ok(base.geometries > 20 && base.textures > 5, JSON.stringify(base));
    assert.deepEqual(after, base);
    assert.deepEqual(errors.map(String), []);
  });
});

test('without WebGL the plan view stays on the stage and the hint says why', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const context = await browser.newContext({ viewport: SMALL, locale: 'zh-CN' });
  await context.addInitScript(withoutWebGL);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.waitForFunction(() => document.body.dataset.view === 'plan', null, { timeout: 30000 });
  const look = () => page.evaluate(() => ({
    hint: document.getElementById('hint').textContent,
    plan: getComputedStyle(document.getElementById('plan')).display !== 'none',
    gl: getComputedStyle(document.getElementById('gl')).display,
  }));
  assert.deepEqual(await look(), { hint: NO_WEBGL_HINT, plan: true, gl: 'none' });
  // An edit re-draws the plan and leaves the message standing.
  await page.evaluate(async () => {
    const shell = await import('/shell/state.js');
    shell.state.scheme.tph += 10;
    shell.recompute(true);
    await new Promise((r) => setTimeout(r, 50));
  });
  assert.deepEqual(await look(), { hint: NO_WEBGL_HINT, plan: true, gl: 'none' });
});
