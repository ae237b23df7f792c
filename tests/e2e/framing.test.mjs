// The whole plant in view: "全景" and "俯视" on every ready-made plant and on
// a 1.3 km generated one, the control room out of the way of the machines,
// the close view naming its machine, and the reset button leaving once an
// undo has taken the last hand-made position back. Everything is read from
// the camera as drawn, not from a picture.
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, launchBrowser, openShell, coreCall, eventually } from './harness.mjs';

// In the page: loads a scheme and waits for its plant.
async function show(page, scheme) {
  await page.evaluate(async (s) => {
    const st = await import('/shell/state.js');
    st.loadScheme(s);
  }, scheme);
  await eventually(() => page.evaluate(async () => {
    const st = await import('/shell/state.js');
    return st.getScene()?.plan()?.dz === st.state.evaluation;
  }), { timeout: 120000, interval: 100 });
}

// In the page: flies to a view, ends the flight at once and draws it; then
// where every station, stockpile, belt end and the control room fall
// (normalised stage coordinates and distances from the camera), the haze's
// end and the far plane, and the labels placed.
function measure(view) {
  return (async (view) => {
    const st = await import('/shell/state.js');
    const vc = await import('/view3d/viewControls.js');
    const cs = await import('/view3d/cameraState.js');
    const ov = await import('/view3d/drawOverlay.js');
    const { Vector3 } = await import('three');
    const scene = st.getScene();
    if (!vc.frameView(view)) return null;
    cs.advanceTransition(scene.view, 10);
    scene.drawNow();
    const { cam } = scene.kit, Y = st.state.evaluation.Y;
    const v = new Vector3(), camPos = cam.position;
    // A box [x0, x1, y0, y1, z0, z1] as drawn: its picture's extent and depths.
    const seen = ([x0, x1, y0, y1, z0, z1]) => {
      const r = { x0: Infinity, x1: -Infinity, y0: Infinity, y1: -Infinity, near: Infinity, far: 0 };
      for (const x of [x0, x1]) for (const y of [y0, y1]) for (const z of [z0, z1]) {
        v.set(x, y, z);
        const d = v.distanceTo(camPos);
        r.near = Math.min(r.near, d); r.far = Math.max(r.far, d);
        v.project(cam);
        r.x0 = Math.min(r.x0, v.x); r.x1 = Math.max(r.x1, v.x); r.y0 = Math.min(r.y0, v.y); r.y1 = Math.max(r.y1, v.y);
      }
      return r;
    };
    const roomBox = Y.room ? (() => {
      const odd = (Y.room.r ?? 0) % 2 === 1, hx = odd ? 4.4 : 5.5, hz = odd ? 5.5 : 4.4;
      return [Y.room.x - hx, Y.room.x + hx, 0, 5.2, Y.room.z - hz, Y.room.z + hz];
    })() : null;
    // Whether the sight line from the camera to a point passes through the room.
    const behindRoom = (x, y, z) => {
      let t0 = 0, t1 = 1;
      const o = [camPos.x, camPos.y, camPos.z], e = [x - camPos.x, y - camPos.y, z - camPos.z];
      for (let k = 0; k < 3; k++) {
        const lo = roomBox[2 * k], hi = roomBox[2 * k + 1];
        if (Math.abs(e[k]) < 1e-12) { if (o[k] < lo || o[k] > hi) return false; continue; }
        let a = (lo - o[k]) / e[k], b = (hi - o[k]) / e[k];
        if (a > b) [a, b] = [b, a];
        t0 = Math.max(t0, a); t1 = Math.min(t1, b);
        if (t0 > t1) return false;
      }
      return true;
    };
    // Points of a box that are on the stage and hidden from the camera by the room.
    const hiddenBy = ([x0, x1, y0, y1, z0, z1]) => {
      if (!roomBox) return 0;
      let n = 0;
      for (const fx of [0, 0.5, 1]) for (const fy of [0, 0.5, 1]) for (const fz of [0, 0.5, 1]) {
        const x = x0 + (x1 - x0) * fx, y = y0 + (y1 - y0) * fy, z = z0 + (z1 - z0) * fz;
        v.set(x, y, z).project(cam);
        if (Math.abs(v.x) <= 1 && Math.abs(v.y) <= 1 && v.z < 1 && behindRoom(x, y, z)) n++;
      }
      return n;
    };
    const boxed = (what, b) => ({ what, hidden: hiddenBy(b), ...seen(b) });
    const stations = [];
    Y.geo.forEach((g, i) => {
      const p = Y.P[i];
      if (!p || !g?.box) return;
      stations.push(boxed(`M${i + 1}`, [p.x + g.box[0], p.x + g.box[1], 0, Math.max(3, g.top ?? 0), p.z + g.box[2], p.z + g.box[3]]));
    });
    const piles = Y.piles.map((q, k) => boxed(`pile ${k + 1}`, [q.x - q.r, q.x + q.r, 0, q.h, q.z - q.r, q.z + q.r]));
    // The raw-material pile stands 3 m before its spot, 5.5 m round.
    if (Y.raw) piles.push(boxed('raw pile', [Y.raw.x - 8.5, Y.raw.x + 2.5, 0, 3.6, Y.raw.z - 5.5, Y.raw.z + 5.5]));
    const ends = Y.B.flatMap((b) => [b.a, b.b].map((e, k) => ({ what: `${b.id} ${k ? 'head' : 'tail'}`, ...seen([e.x, e.x, e.y, e.y, e.z, e.z]) })));
    const room = !!roomBox;
    ov.drawOverlay();
    return { stations, piles, ends, room, fogFar: scene.kit.scene.fog.far, camFar: cam.far, labels: ov.placedLabels(), dist: scene.view.dist };
  })(view);
}

// Whether the room hides part of a box: a point of it on the stage (of a
// 3 × 3 × 3 grid over the box) whose sight line passes through the room.
const covers = (room, box) => room && box.hidden > 0;

test('the whole plant in view', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openShell(browser, host, { width: 1280, height: 760, webgl: true });
  await page.waitForFunction(() => document.body.dataset.view === '3d', null, { timeout: 30000 });

  const n = coreCall('presetList', {}).length;
  const plants = [...Array(n).keys()].map((i) => [`preset ${i + 1}`, coreCall('buildPreset', { i })]);
  plants.push(['40 steps', coreCall('samplePlant', { steps: 40 })]);
  // One cone fed straight from the raw-material pile.
  const cone = coreCall('buildPreset', { i: 0 }).steps.find((s) => /^QMV|^QMC/.test(s.m));
  plants.push(['one cone', { ...coreCall('newScheme', {}), steps: [{ id: 'k0', m: cone.m, n: 1, to: [''] }] }]);

  await t.test('overview and top view hold every station, pile and belt end, short of the haze, clear of the room', async () => {
    for (const [name, scheme] of plants) {
      await show(page, scheme);
      for (const view of ['all', 'top']) {
        const m = await page.evaluate(measure, view);
        for (const b of [...m.stations, ...m.piles, ...m.ends]) {
          const at = `${name} ${view}: ${b.what}`;
          assert.ok(b.x0 >= -1 && b.x1 <= 1 && b.y0 >= -1 && b.y1 <= 1,
            `${at} off the stage: ${[b.x0, b.x1, b.y0, b.y1].map((q) => q.toFixed(2))}`);
          assert.ok(b.far < m.fogFar && b.far < m.camFar, `${at} at ${b.far.toFixed(0)} m, haze ends at ${m.fogFar.toFixed(0)} m`);
        }
        if (m.room) {
          for (const b of [...m.stations, ...m.piles]) assert.ok(!covers(m.room, b), `${name} ${view}: the control room covers ${b.what}`);
        }
      }
    }
  });

  await t.test('the close view of every machine of presets 1, 3 and 7 names it, the room covering none', async () => {
    for (const i of [0, 2, 6]) {
      const [name, scheme] = plants[i];
      await show(page, scheme);
      const ids = scheme.steps.map((s) => s.id);
      for (const [k, id] of ids.entries()) {
        await page.evaluate(async (id) => { (await import('/shell/state.js')).state.selected = id; }, id);
        const m = await page.evaluate(measure, 'step');
        if (!m) continue;  // a step without a place of its own (the feeder of a primary pair)
        if (m.room) {
          for (const b of [...m.stations, ...m.piles]) assert.ok(!covers(m.room, b), `${name} M${k + 1} view: the room covers ${b.what}`);
        }
        assert.ok(m.labels.some((l) => l.sel && l.text.startsWith(`M${k + 1} `)), `${name} M${k + 1} view names it: ${m.labels.map((l) => l.text)}`);
      }
    }
  });

  await t.test('"恢复自动布置" leaves once an undo has taken the last hand-made position back', async () => {
    await show(page, plants[2][1]);
    const button = () => page.evaluate(() => !!document.getElementById('vR'));
    await page.evaluate(async () => {
      const st = await import('/shell/state.js');
      const vc = await import('/view3d/viewControls.js');
      st.state.scheme.steps[2].x = (st.state.evaluation.Y.P[2].x ?? 0) + 6;
      st.state.scheme.steps[2].z = st.state.evaluation.Y.P[2].z ?? 0;
      st.recompute(true);
      vc.showResetButton();
    });
    await eventually(async () => (await page.evaluate(async () => (await import('/shell/state.js')).getScene().plan().dz
      === (await import('/shell/state.js')).state.evaluation)), { timeout: 60000 });
    assert.equal(await button(), true, 'a pinned machine keeps the button');
    await page.evaluate(async () => (await import('/shell/state.js')).undo());
    await eventually(async () => !(await button()), { timeout: 60000, interval: 100 });
  });
  assert.deepEqual(errors, []);
});
