// The 3D view driven as a user drives it: preset views, the wheel, the label
// overlay, and move mode with drags of machines, piles and belts, splitting
// a group, turning and pinning the control room, the reset and undo.
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, launchBrowser, homeWithData, coreCall, eventually } from './harness.mjs';

// A small plant: a primary pair, a cone with a grouped second cone, and a
// screen put by hand at (10, 40).
function fixture() {
  const s = coreCall('buildPreset', { i: 2 });
  s.steps[3].x = 10;
  s.steps[3].z = 40;
  s.steps.push({ id: 'k4', m: 'QMV-560', n: 1, to: ['k3'], par: 'k2' });
  return s;
}

// Test-side helpers put into the page (the product has no such globals).
function pageHelpers() {
  const seen = [];
  window.__THREE_DEVTOOLS__ = new EventTarget();
  window.__THREE_DEVTOOLS__.addEventListener('observe', (e) => seen.push(e.detail));
  const mods = async () => ({
    st: await import('/shell/state.js'),
    pk: await import('/view3d/picking.js'),
    mm: await import('/view3d/moveMode.js'),
    ov: await import('/view3d/drawOverlay.js'),
  });
  window.__t = {
    // The plant as drawn: the step groups found in the observed scene.
    stepGroupAt(i) {
      const scene = seen.find((o) => o.isScene);
      let pos = null;
      scene?.traverse((o) => { if (o.userData.step === i && o.parent?.name === 'plant') pos = { x: o.position.x, z: o.position.z }; });
      return pos;
    },
    async settled() {
      const { st } = await mods();
      const v = st.getScene();
      const plan = v?.plan?.();
      return !!plan && plan.dz === st.state.evaluation && !v.view.transition;
    },
    async client(x, y, z) {
      const { ov } = await mods();
      const s = ov.screenOf(x, y, z, {});
      const r = document.getElementById('gl').getBoundingClientRect();
      return s.ok ? [r.left + s.x, r.top + s.y] : null;
    },
    // A client point where a press takes hold of `kind` (and `pred` holds),
    // with the ground point under it; `machineBehind` asks for a machine on the same ray.
    async pointFor(kind, pred, candidates, machineBehind = false) {
      // A click on a machine scrolls its card into view, on a narrow page the stage with it.
      scrollTo(0, 0);
      const { st, pk, mm } = await mods();
      const cam = st.getScene().kit.cam;
      const gl = document.getElementById('gl');
      const Y = st.state.evaluation.Y;
      for (const [x, y, z] of candidates) {
        const c = await window.__t.client(x, y, z);
        if (!c || !pk.aim(cam, gl, c[0], c[1])) continue;
        const hit = mm.pressTarget(Y);
        if (hit?.kind !== kind || !pred(hit)) continue;
        if (machineBehind && !pk.pickMachine(Y)) continue;
        return { c, g: pk.groundPoint(0), hit: kind === 'belt' ? hit.b.id : null };
      }
      return null;
    },
    async machinePoint(i) {
      const { st, pk } = await mods();
      const Y = st.state.evaluation.Y;
      const [x0, x1, z0, z1] = pk.stepRectAt(Y, i);
      const h = Math.max(3, Y.geo[i].top);
      const cand = [];
      for (const fy of [0.5, 0.3, 0.7, 0.9]) for (const fx of [0.5, 0.3, 0.7]) for (const fz of [0.5, 0.8, 0.2]) cand.push([x0 + (x1 - x0) * fx, h * fy, z0 + (z1 - z0) * fz]);
      return window.__t.pointFor('machine', (hit) => hit.i === i, cand);
    },
  };
}

const sleepless = (page, fn, arg, timeout = 60000) => eventually(() => page.evaluate(fn, arg), { timeout, interval: 100 });
const settle = (page) => sleepless(page, () => window.__t.settled());
const scheme = (page) => page.evaluate(async () => (await import('/shell/state.js')).state.scheme);
const hint = (page) => page.textContent('#hint');

async function dragBy(page, from, to, { release = true } = {}) {
  await page.mouse.move(from[0], from[1]);
  await page.mouse.down();
  const steps = 4;
  for (let k = 1; k <= steps; k++) {
    await page.mouse.move(from[0] + (to[0] - from[0]) * k / steps, from[1] + (to[1] - from[1]) * k / steps);
  }
  if (release) await page.mouse.up();
}

test('the 3D view by mouse and wheel', async (t) => {
  const preset2 = coreCall('buildPreset', { i: 1 });
  const host = await startHost({ home: homeWithData(JSON.stringify({ draft: preset2 })) });
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  // Narrow enough for the low-power mode, small enough for the software renderer.
  const context = await browser.newContext({ viewport: { width: 640, height: 600 }, locale: 'zh-CN' });
  await context.addInitScript(pageHelpers);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(host.url);
  await page.waitForFunction(() => document.body.dataset.view === '3d', null, { timeout: 30000 });
  await settle(page);
  const stageBox = await page.locator('#stage').boundingBox();

  await t.test('"全景" and "俯视" fly to their views over the plant', async () => {
    for (const [button, want] of [['#vT', 'top'], ['#vA', 'all']]) {
      await page.click(button);
      await settle(page);
      const { v, box, a, seen } = await page.evaluate(async () => {
        const { getScene, state } = await import('/shell/state.js');
        const { plantPoints } = await import('/view3d/cameraState.js');
        const s = getScene();
        s.drawNow();
        const st = document.getElementById('stage');
        // Where the plant's machines, belt ends and stockpiles fall on the
        // stage as drawn (normalised: −1 … 1 across and up).
        const cam = s.kit.cam, { Vector3 } = await import('three');
        const r = [Infinity, -Infinity, Infinity, -Infinity], p = new Vector3();
        for (const [x, y, z] of plantPoints(state.evaluation.Y)) {
          p.set(x, y, z).project(cam);
          r[0] = Math.min(r[0], p.x); r[1] = Math.max(r[1], p.x); r[2] = Math.min(r[2], p.y); r[3] = Math.max(r[3], p.y);
        }
        return { v: s.view, box: s.plan().box, a: st.clientWidth / st.clientHeight, seen: r };
      });
      // Every machine, belt end and stockpile on the stage, clear of the
      // toolbar and the hint line, and as large as that allows.
      const [sx0, sx1, sy0, sy1] = seen;
      if (want === 'top') {
        assert.ok(Math.abs(v.az) < 1e-9 && v.el === 89, `${want}: ${JSON.stringify(v)}`);
        assert.ok(sx0 > -0.95 && sx1 < 0.95 && sy0 > -0.9 && sy1 < 0.85, `${want}: plant on the stage at ${seen}`);
      } else {
        assert.ok(v.az < 0 && v.el > 15 && v.el < 40, `${want}: ${JSON.stringify(v)}`);
        assert.ok(sx0 > -0.95 && sx1 < 0.95 && sy0 > -0.9 && sy1 < 0.7, `${want}: plant on the stage at ${seen}`);
        assert.ok(sy0 < -0.78, `${want}: no empty ground in front: ${seen}`);
      }
      assert.ok(sx0 < -0.88 || sx1 > 0.88 || sy1 > 0.64, `${want}: plant as large as the stage allows: ${seen}`);
    }
  });

  await t.test('labels never cover one another on ready-made plants', async () => {
    const beltData = [];
    for (const i of [1, 0, 6]) {
      if (i !== 1) {
        await page.evaluate(async (i) => {
          const st = await import('/shell/state.js');
          const { call } = await import('/shell/core.js');
          st.state.reframe = true;
          st.loadScheme(call('buildPreset', { i }));
        }, i);
        await settle(page);
      }
      for (const belts of [false, true]) {
        const placed = await page.evaluate(async (belts) => {
          const { viewFlags } = await import('/view3d/viewControls.js');
          if (viewFlags().belts !== belts) document.getElementById('vB').click();
          const ov = await import('/view3d/drawOverlay.js');
          ov.drawOverlay();
          return ov.placedLabels();
        }, belts);
        assert.ok(placed.length >= 3, `preset ${i + 1} shows labels`);
        // On a small stage a long plant's belts may all give way to the machines.
        if (belts && placed.some((l) => / B\d+ × \d+ m  [\d.]+ kW$/.test(l.text))) beltData.push(i);
        for (let a = 0; a < placed.length; a++) {
          for (let b = a + 1; b < placed.length; b++) {
            const [ax, ay, aw, ah] = placed[a].box, [bx, by, bw, bh] = placed[b].box;
            const overlap = ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
            assert.ok(!overlap, `preset ${i + 1}${belts ? ' with belts' : ''}: ${placed[a].text} / ${placed[b].text}`);
          }
        }
      }
      await page.click('#vB');
    }
    assert.ok(beltData.length > 0, 'belt data shows with the belt labels on');
  });

  // From here on the small plant.
  await page.evaluate(async (s) => {
    const st = await import('/shell/state.js');
    st.state.reframe = true;
    st.loadScheme(s);
  }, fixture());
  await settle(page);
  await t.test('the wheel zooms within 8 … 600 m and the page does not scroll', async () => {
    const dist = () => page.evaluate(async () => (await import('/shell/state.js')).getScene().view.dist);
    await page.mouse.move(stageBox.x + stageBox.width / 2, stageBox.y + stageBox.height / 2);
    const d0 = await dist();
    await page.mouse.wheel(0, 200);
    await eventually(async () => Math.abs((await dist()) - d0 * Math.exp(0.24)) < 1e-6);
    await page.mouse.wheel(0, 5000);
    await eventually(async () => (await dist()) === 600);
    await page.mouse.wheel(0, -5000);
    await page.mouse.wheel(0, -5000);
    await eventually(async () => (await dist()) === 8);
    assert.equal(await page.evaluate(() => scrollY), 0);
    await page.click('#vA');
    await settle(page);
  });

  await page.click('#vM');
  assert.equal(await page.getAttribute('#vM', 'class'), 'on');
  assert.match(await page.getAttribute('#stage', 'class'), /\bmv\b/);
  assert.equal(await hint(page), '按住设备或料堆拖到新位置，皮带机自动重排。两台挨着放，可以合并进料或出料');

  await t.test('a machine follows the pointer on the half-metre grid; Escape puts it back; undo takes a drop back', async () => {
    const drop = async (by, release = true) => {
      const p = await page.evaluate(() => window.__t.machinePoint(3));
      assert.ok(p, 'a press point on the screen');
      const to = await page.evaluate(([x, z]) => window.__t.client(x, 0, z), [p.g.x + by, p.g.z]);
      await dragBy(page, p.c, to, { release });
    };
    await drop(0.74, false);
    assert.deepEqual(await page.evaluate(() => window.__t.stepGroupAt(3)), { x: 10.5, z: 40 }, 'drawn where it will land');
    await page.keyboard.press('Escape');
    await page.mouse.up();
    assert.deepEqual(await page.evaluate(() => window.__t.stepGroupAt(3)), { x: 10, z: 40 });
    assert.equal((await scheme(page)).steps[3].x, 10);

    await drop(0.74);
    await settle(page);
    let s = await scheme(page);
    assert.deepEqual([s.steps[3].x, s.steps[3].z], [10.5, 40]);
    // The rest of the plant was pinned where it stood; the primary crusher keeps no place of its own.
    assert.ok(Number.isFinite(s.steps[0].x) && Number.isFinite(s.steps[2].x));
    assert.equal(s.steps[1].x, undefined);
    assert.ok(await page.isVisible('#vR.b'), 'the reset button is offered');
    assert.equal(await page.textContent('#vR'), '恢复自动布置');

    await page.click('#vU');
    await settle(page);
    s = await scheme(page);
    assert.deepEqual([s.steps[3].x, s.steps[0].x], [10, undefined]);
    await drop(0.76);
    await settle(page);
    assert.equal((await scheme(page)).steps[3].x, 11);
    await page.click('#vU');
    await settle(page);
  });

  await t.test('a short sideways drag over a belt opens its panel; a longer one moves its walkway', async () => {
    const belt = async () => page.evaluate(async () => {
      const { state } = await import('/shell/state.js');
      const b = state.evaluation.Y.B.find((x) => x.id === '1#');
      const cand = [0.5, 0.4, 0.6, 0.3, 0.7].map((f) => [b.a.x + (b.b.x - b.a.x) * f, b.a.y + (b.b.y - b.a.y) * f, b.a.z + (b.b.z - b.a.z) * f]);
      const p = await window.__t.pointFor('belt', (h) => h.b.id === '1#', cand);
      const y = (b.a.y + b.b.y) / 2;
      const { groundPoint } = await import('/view3d/picking.js');
      const on = groundPoint(y);
      return { p, y, on, dir: Math.sign(b.b.x - b.a.x), key: b.key, walk: b.walk };
    });
    const before = JSON.stringify(await scheme(page));
    let b = await belt();
    assert.ok(b.p, 'the belt can be pressed');
    // Across a belt running towards +x, +z is its right-hand side.
    let to = await page.evaluate(({ on, y, dz }) => window.__t.client(on.x, y, on.z + dz), { ...b, dz: 0.6 * b.dir });
    await dragBy(page, b.p.c, to);
    await page.waitForSelector('#bp');
    assert.equal(JSON.stringify(await scheme(page)), before, 'nothing moved');
    const text = await page.textContent('#bp');
    assert.match(text, /^1# /);
    assert.match(text, /带宽 \d+ mm，长 \d+ 米，\d+ kW，[\d,]+ 吨\/时/);
    assert.equal(await page.inputValue('#bp select'), b.walk);
    await page.click('#bp button[aria-label="关闭"]');
    assert.equal(await page.$('#bp'), null);

    b = await belt();
    to = await page.evaluate(({ on, y, dz }) => window.__t.client(on.x, y, on.z + dz), { ...b, dz: 2 * b.dir });
    await dragBy(page, b.p.c, to, { release: false });
    assert.equal(await hint(page), '松手后，1# 皮带的走廊放在右边');
    await page.mouse.up();
    await settle(page);
    assert.equal((await scheme(page)).walk[b.key], 'R');
    assert.equal(await hint(page), '1# 皮带的走廊已放到右边');
  });

  await t.test('a pile standing in front of a machine is the one a press takes', async () => {
    // Put the screen's first product pile right in front of the cone (seen from the camera).
    await page.evaluate(async () => {
      const st = await import('/shell/state.js');
      const s = st.state.scheme;
      const P = st.state.evaluation.Y.P[2];
      s.steps[3].pp = { 1: { x: Math.round(P.x) - 2, z: Math.round(P.z) + 8 } };
      st.recompute(true);
    });
    await settle(page);
    const p = await page.evaluate(async () => {
      const { state } = await import('/shell/state.js');
      const pile = state.evaluation.Y.piles.find((q) => q.i === 3 && q.j === 1);
      const cand = [];
      for (const fy of [0.7, 0.6, 0.5, 0.4]) for (const dx of [0, 0.2, -0.2, 0.4, -0.4]) cand.push([pile.x + dx * pile.r, fy * pile.h, pile.z]);
      const at = await window.__t.pointFor('pile', (h) => h.pile === pile, cand, true);
      return at && { ...at, pile: { x: pile.x, z: pile.z } };
    });
    assert.ok(p, 'a point where pile and machine are both under the pointer');
    const before = (await scheme(page)).steps.map((s) => [s.x, s.z]);
    const to = await page.evaluate(([x, z]) => window.__t.client(x, 0, z), [p.g.x - 3, p.g.z]);
    await dragBy(page, p.c, to);
    await settle(page);
    const s = await scheme(page);
    assert.deepEqual(s.steps.map((q) => [q.x, q.z]), before, 'no machine moved');
    assert.deepEqual(s.steps[3].pp[1], { x: p.pile.x - 3, z: p.pile.z }, 'the pile moved by the pointer, on the grid');
  });

  await t.test('a group member dropped 7 m from its head leaves the group', async () => {
    const p = await page.evaluate(() => window.__t.machinePoint(4));
    assert.ok(p);
    const to = await page.evaluate(([x, z]) => window.__t.client(x, 0, z), [p.g.x + 7, p.g.z]);
    await dragBy(page, p.c, to);
    await settle(page);
    const m = (await scheme(page)).steps[4];
    assert.equal(m.par, undefined);
    assert.equal(await hint(page), '已分开，各走各的进料和出料');
  });

  await t.test('turning the room pins it; the reset forgets every position but keeps the turn', async () => {
    const room = await page.evaluate(async () => {
      const { state } = await import('/shell/state.js');
      const r = state.evaluation.Y.room;
      const cand = [[r.x, 2.5, r.z], [r.x, 4, r.z], [r.x, 1, r.z + 2]];
      const p = await window.__t.pointFor('room', () => true, cand);
      return { p, x: r.x, z: r.z, r: r.r ?? 0 };
    });
    assert.ok(room.p);
    await page.mouse.click(room.p.c[0], room.p.c[1]);
    assert.equal(await page.evaluate(async () => (await import('/shell/state.js')).state.selected), 'room');
    await page.click('#vD');
    await settle(page);
    let s = await scheme(page);
    assert.deepEqual(s.room, { x: room.x, z: room.z, r: (room.r + 1) % 4 });

    await page.click('#vR');
    await settle(page);
    s = await scheme(page);
    assert.deepEqual(s.room, { r: (room.r + 1) % 4 });
    for (const q of s.steps) assert.deepEqual([q.x, q.z, q.pp], [undefined, undefined, undefined], q.id);
    assert.equal(await page.$('#vR'), null);
  });

  assert.deepEqual(errors, []);
});
