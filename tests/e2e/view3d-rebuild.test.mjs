// Rebuilding the 3D plant after an edit, in headless Chromium against the
// real host: only the parts of the plant whose inputs changed are built
// again, the others keep their GPU objects, and many edits leave the GPU
// holding one plant.
import test from 'node:test';
import assert from 'node:assert/strict';

import { shellFor, coreCall } from './harness.mjs';

const SMALL = { width: 720, height: 560 };

// Runs in the page: the plant's units by id, each with its key and what it
// holds on the GPU: its own geometries, and its instanced meshes (whose
// shared rock shapes change with the distance).
function unitsNow() {
  const plan = window.__shell.getScene().plan();
  const out = {};
  for (const [id, unit] of plan.units) {
    const geometries = [];
    unit.g.traverse((o) => { if (o.isMesh) geometries.push(o.userData.sharedGeometry ? o.uuid : o.geometry.uuid); });
    out[id] = { key: unit.key, geometries, inPlant: unit.g.parent === plan.g };
  }
  return { units: out, built: plan.built };
}

// The page with its 3D view showing the shared 40-step plant.
async function withPlant(t) {
  const opened = await shellFor(t, { ...SMALL, webgl: true });
  await opened.page.evaluate(async () => { window.__shell = await import('/shell/state.js'); });
  await opened.page.waitForFunction(() => !!window.__shell.getScene()?.kit);
  await opened.page.evaluate(async (scheme) => {
    window.__shell.loadScheme(scheme);
    window.__shell.rebuildScene();
  }, coreCall('samplePlant', { steps: 40 }));
  return opened;
}

test('an edit rebuilds the parts of the plant it changed, and no others', async (t) => {
  const { page, errors } = await withPlant(t);

  // A crusher in the middle of the line and the edits made to it.
  const crusher = await page.evaluate(() => {
    const steps = window.__shell.state.scheme.steps;
    const all = steps.filter((s) => typeof s.css === 'number' && !s.par);
    return all[Math.floor(all.length / 2)].id;
  });
  const edits = [
    // [name, edit in the page, the only station that may be rebuilt (null: none; '*': any)]
    ['the same scheme again', '', null],
    ['setting', 'step.css += 1', crusher],
    ['unit count', 'step.n = (step.n ?? 1) + 1', crusher],
    ['unit count back', 'step.n -= 1', crusher],
    ['model', 'step.m = models.find((m) => m !== step.m)', crusher],
    ['feed rate', 'scheme.tph += 40', '*'],
  ];
  await page.evaluate(`window.__unitsNow = ${unitsNow.toString()}`);
  for (const [name, code, station] of edits) {
    const before = await page.evaluate(() => window.__unitsNow());
    const after = await page.evaluate(async ([id, code]) => {
      const shell = window.__shell;
      const { call } = await import('/shell/core.js');
      const scheme = shell.state.scheme;
      const step = scheme.steps.find((s) => s.id === id);
      const kind = call('allModels', {}).find((r) => r.m === step.m).kind;
      const models = call('allModels', {}).filter((r) => r.kind === kind).map((r) => r.m);
      new Function('scheme', 'step', 'models', code)(scheme, step, models);
      shell.recompute(true);
      shell.rebuildScene();
      return window.__unitsNow();
    }, [crusher, code]);
    // Built again: exactly the units that are new or whose key changed.
    const changed = Object.keys(after.units).filter((id) => before.units[id]?.key !== after.units[id].key);
    assert.deepEqual([...after.built].sort(), changed.sort(), name);
    // Every other unit is the same on the GPU: the same geometries, still in the plant.
    for (const [id, unit] of Object.entries(after.units)) {
      if (changed.includes(id)) continue;
      assert.deepEqual(unit.geometries, before.units[id].geometries, `${name}: ${id} kept`);
      assert.ok(unit.inPlant, `${name}: ${id} in the plant`);
    }
    const stations = changed.filter((id) => id.startsWith('step:'));
    if (station === null) assert.deepEqual(changed, [], name);
    else if (station !== '*') assert.deepEqual(stations, [`step:${station}`], `${name}: stations rebuilt`);
    else assert.ok(changed.length > 0, name);
  }
  assert.deepEqual(errors.map(String), []);
});

test('fifty mixed edits on a 40-step plant leave the GPU holding one plant', async (t) => {
  const { page, errors } = await withPlant(t);
  // What the GPU holds once every part of the plant has been in view: the
  // camera high over the whole yard (the page uploads a part when it is first seen).
  const memory = () => page.evaluate(() => {
    const view = window.__shell.getScene();
    const [x0, x1, z0, z1] = view.plan().box;
    view.onFrame = null;
    view.view = { target: { x: (x0 + x1) / 2, y: 0, z: (z0 + z1) / 2 }, az: 0, el: 89, dist: 1.6 * Math.max(x1 - x0, z1 - z0), fov: 32 };
    view.drawNow();
    return { ...view.kit.rd.info.memory };
  });
  const base = await memory();
  // Each edit and its way back, in turn on different steps; the scheme ends as it began.
  await page.evaluate(async () => {
    const shell = window.__shell;
    const steps = () => shell.state.scheme.steps;
    const crushers = steps().filter((s) => typeof s.css === 'number' && !s.par).map((s) => s.id);
    const edits = [
      [(s) => { s.tph += 25; }, (s) => { s.tph -= 25; }],
      [(s, step) => { step.css += 2; }, (s, step) => { step.css -= 2; }],
      [(s, step) => { step.n = (step.n ?? 1) + 1; }, (s, step) => { step.n -= 1; }],
    ];
    for (let k = 0; k < 25; k++) {
      const [there, back] = edits[k % edits.length];
      const id = crushers[(k * 7) % crushers.length];
      for (const change of [there, back]) {
        const step = shell.state.scheme.steps.find((s) => s.id === id);
        change(shell.state.scheme, step);
        shell.recompute(true);
        shell.rebuildScene();
      }
    }
  });
  assert.ok(base.geometries > 50 && base.textures > 5, JSON.stringify(base));
  assert.deepEqual(await memory(), base);
  assert.deepEqual(errors.map(String), []);
});
