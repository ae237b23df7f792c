// The 3D plant after an edit, in headless Chromium (WebGL on SwiftShader)
// against the real host, through the page's own edit path: the input event
// on the control, the evaluation, the scheduled scene rebuild and the first
// frame that shows the rebuilt plant (waited for with a 1-pixel read-back, so
// the GPU's share is counted too).
//   node tests/bench/scene-rebuild.mjs [runs] [full|lite|both] [plants]
// plants: a comma list of indexes into PLANTS (default all). "lite" is the
// page's low-power mode (a computer of four threads), "full" full quality.
// Prints per plant and edit kind (medians over the runs):
//   drawn    time from the input until the rebuilt plant is drawn, less the
//            page's rebuild delay (the time the page waits on purpose): the
//            input's own task plus the rebuild until its first frame is done
//   build    script time of the plant rebuild
//   task     the longest main-thread task in that time (long tasks ≥ 50 ms only)
//   upload   geometry uploaded (new vertex and index buffers) against all the
//            plant's vertex data; what the camera does not see is uploaded when
//            it first comes into view
//   built    the plant's vertex data built anew, seen or not
//   units    units of the plant built anew / all units
// and per plant: triangles and draw calls of one frame of the overview, the
// time of that frame, and the first complete frame after loading the plant.
// Targets (one-step edit on 40 steps): build ≤ 30 ms, task ≤ 50 ms, upload
// ≤ 10 %; triangles ≤ 250 k (ready-made scheme 2) and ≤ 1 M (40 steps),
// draw calls ≤ 150 and ≤ 400; a low-power frame of scheme 2 ≤ 500 ms.
import { startHost, launchBrowser, coreCall, fourThreads } from '../e2e/harness.mjs';

const runs = Number(process.argv[2]) || 3;
const modeArg = process.argv[3] ?? 'both';
const modes = modeArg === 'both' ? ['lite', 'full'] : [modeArg];
const PLANTS = [
  { label: '现成方案 2', scheme: () => coreCall('buildPreset', { i: 1 }) },
  { label: '10 步', scheme: () => coreCall('samplePlant', { steps: 10 }) },
  { label: '40 步', scheme: () => coreCall('samplePlant', { steps: 40 }) },
  { label: '80 步', scheme: () => coreCall('samplePlant', { steps: 80 }) },
];
const only = process.argv[4] ? new Set(process.argv[4].split(',').map(Number)) : null;

// Runs in the page: loads the plant, then times `runs` edits of every kind.
async function editTable({ scheme, runs }) {
  const shell = await import('/shell/state.js');
  const view = shell.getScene();
  const kit = view.kit;
  const gl = kit.rd.getContext();
  const px = new Uint8Array(4);
  const finish = () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
  const med = (a) => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.floor(s.length / 2)] : 0; };

  // Geometry upload: bytes given to new buffers (per-frame instance updates
  // go through bufferSubData and are not counted).
  let uploaded = 0;
  const bufferData = gl.bufferData.bind(gl);
  gl.bufferData = (target, data, ...rest) => {
    uploaded += typeof data === 'number' ? data : data?.byteLength ?? 0;
    return bufferData(target, data, ...rest);
  };
  // Plant builds and the frames that follow them.
  let buildMs = 0;
  const build = kit.build.bind(kit);
  kit.build = (ev) => { const t = performance.now(); const plan = build(ev); buildMs += performance.now() - t; return plan; };
  const inSteps = kit.buildInSteps.bind(kit);
  kit.buildInSteps = (ev) => {
    const job = inSteps(ev);
    const run = job.run.bind(job);
    job.run = (ms) => { const t = performance.now(); const plan = run(ms); buildMs += performance.now() - t; return plan; };
    return job;
  };
  let drawnAt = 0, drawnPlan = null, rebuiltAt = 0;
  const rebuild = view.rebuild.bind(view);
  view.rebuild = (...args) => { rebuiltAt = performance.now(); return rebuild(...args); };
  const draw = kit.draw.bind(kit);
  // The first frame of a new plant is waited for with a fence, polled, so the
  // waiting itself does not hold the page's main thread.
  kit.draw = () => {
    draw();
    // (a plant still growing, as the first one of the page, is not the rebuilt one)
    if (kit.plan() === drawnPlan || kit.plan()?.partial || waiting) return;
    const plan = kit.plan();
    const fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
    gl.flush();
    waiting = true;
    const poll = () => {
      if (gl.getSyncParameter(fence, gl.SYNC_STATUS) !== gl.SIGNALED) { setTimeout(poll, 1); return; }
      gl.deleteSync(fence);
      waiting = false;
      drawnPlan = plan;
      drawnAt = performance.now();
    };
    poll();
  };
  let waiting = false;
  const tasks = [];
  new PerformanceObserver((list) => { for (const e of list.getEntries()) tasks.push(e); }).observe({ type: 'longtask', buffered: false });

  const nextPlan = async (old, t0) => {
    while (drawnPlan === old || drawnAt < t0) await new Promise((r) => setTimeout(r, 5));
  };
  const unitsOf = (plan) => [plan.built?.length ?? NaN, plan.units?.size ?? NaN];
  // Bytes of the vertex data a unit holds (its own geometries and instances).
  const unitBytes = (unit) => {
    let n = 0;
    unit.g.traverse((o) => {
      if (!o.isMesh) return;
      if (!o.userData.sharedGeometry) for (const a of Object.values(o.geometry.attributes)) n += a.array.byteLength;
      if (o.isInstancedMesh) n += o.instanceMatrix.array.byteLength + (o.instanceColor?.array.byteLength ?? 0);
    });
    return n;
  };
  const plantTotal = (plan) => [...(plan.units?.values() ?? [])].reduce((sum, unit) => sum + unitBytes(unit), 0) || uploaded;
  // Share of the plant's vertex data built anew (independent of what the camera sees).
  const builtShare = (plan) => {
    if (!plan.units) return 100;
    let all = 0, fresh = 0;
    const built = new Set(plan.built);
    for (const [id, unit] of plan.units) { const n = unitBytes(unit); all += n; if (built.has(id)) fresh += n; }
    return 100 * fresh / (all || 1);
  };

  let t0 = performance.now();
  uploaded = 0;
  const old = kit.plan();
  shell.loadScheme(scheme);
  await nextPlan(old, t0);
  const loadMs = drawnAt - t0;
  const plantBytes = plantTotal(kit.plan());
  // One frame of the overview (set at once: on a slow renderer the camera's
  // flight there takes many seconds), the camera standing still from here on.
  view.onFrame = null;
  view.view = view.overview(kit.plan().box);
  view.drawNow();
  finish();
  const f0 = performance.now();
  view.drawNow();
  finish();
  const frameMs = performance.now() - f0;
  const info = { triangles: kit.rd.info.render.triangles, calls: kit.rd.info.render.calls };

  const steps = () => shell.state.scheme.steps;
  const middle = (pred) => {
    const all = steps().map((s, i) => [s, i]).filter(([s]) => pred(s));
    all.sort((a, b) => Math.abs(a[1] - steps().length / 2) - Math.abs(b[1] - steps().length / 2));
    return all[0]?.[0] ?? null;
  };
  const crusher = middle((s) => typeof s.css === 'number' && !s.par);
  const card = (s) => document.querySelector(`#steps .card[data-id="${CSS.escape(s.id)}"]`);
  const field = (s, sel) => card(s)?.querySelector(sel);
  const change = (el, value) => { el.value = value; el.dispatchEvent(new Event('change', { bubbles: true })); };
  const css0 = crusher?.css;
  const models = crusher && [...field(crusher, 'select[data-f="m"]').options].map((o) => o.value);
  const m0 = crusher?.m, m1 = models?.find((m) => m !== m0);
  const KINDS = {
    'feed rate': (k) => change(document.getElementById('tph'), k % 2 ? shell.state.scheme.tph - 10 : shell.state.scheme.tph + 10),
    setting: crusher && ((k) => change(field(crusher, 'input[data-f="css"]'), String(k % 2 ? css0 : css0 + 1))),
    'unit count': crusher && ((k) => field(crusher, `button[data-a="${k % 2 ? 'minus' : 'plus'}"]`).click()),
    model: crusher && m1 && ((k) => change(field(crusher, 'select[data-f="m"]'), k % 2 ? m0 : m1)),
  };
  const rows = [];
  for (const [kind, act] of Object.entries(KINDS)) {
    if (!act) continue;
    const r = { drawn: [], build: [], task: [], upload: [], units: [], share: [] };
    for (let k = 0; k < runs * 2; k++) {
      await new Promise((res) => requestAnimationFrame(() => setTimeout(res, 30)));
      const before = kit.plan();
      tasks.length = 0;
      buildMs = 0; uploaded = 0;
      t0 = performance.now();
      act(k);
      const inputMs = performance.now() - t0;
      await nextPlan(before, t0);
      await new Promise((res) => setTimeout(res, 0));
      if (k % 2) continue; // the edit back is not timed: the next one starts from the same plant
      const inside = tasks.filter((e) => e.startTime >= t0 - 1 && e.startTime < drawnAt);
      r.drawn.push(inputMs + drawnAt - rebuiltAt);
      r.build.push(buildMs);
      r.task.push(Math.max(0, ...inside.map((e) => e.duration)));
      r.upload.push(uploaded);
      r.units.push(unitsOf(kit.plan()));
      r.share.push(builtShare(kit.plan()));
    }
    rows.push({
      kind,
      drawn: Math.round(med(r.drawn)), build: +med(r.build).toFixed(1), task: Math.round(med(r.task)),
      upload: +(100 * med(r.upload) / (plantBytes || 1)).toFixed(1), uploadMB: +(med(r.upload) / 1e6).toFixed(2),
      share: +med(r.share).toFixed(1),
      units: r.units[0]?.join('/') ?? '',
    });
  }
  return {
    steps: steps().length, belts: shell.state.evaluation.Y.B.length, lite: view.lite,
    canvas: [kit.rd.domElement.width, kit.rd.domElement.height],
    loadMs: Math.round(loadMs), plantMB: +(plantBytes / 1e6).toFixed(1), frameMs: Math.round(frameMs), ...info, rows,
  };
}

const host = await startHost();
const browser = await launchBrowser();
try {
  for (const mode of modes) {
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'zh-CN' });
    if (mode === 'lite') await context.addInitScript(fourThreads);
    const page = await context.newPage();
    await page.goto(host.url);
    await page.waitForFunction(() => document.body.dataset.ready && document.body.dataset.view, null, { timeout: 60000 });
    await page.waitForFunction(async () => !!(await import('/shell/state.js')).getScene()?.kit, null, { timeout: 60000 });
    for (const [index, plant] of PLANTS.entries()) {
      if (only && !only.has(index)) continue;
      const r = await page.evaluate(editTable, { scheme: plant.scheme(), runs });
      console.log(`${plant.label}, ${r.lite ? 'low-power' : 'full quality'} (${r.canvas.join('×')} px): ${r.steps} steps, `
        + `${r.belts} belts; ${r.triangles} triangles, ${r.calls} draw calls, frame ${r.frameMs} ms; `
        + `first complete frame after loading ${r.loadMs} ms, plant geometry ${r.plantMB} MB`);
      for (const row of r.rows) {
        console.log(`  ${row.kind.padEnd(10)} drawn ${String(row.drawn).padStart(6)} ms  build ${String(row.build).padStart(7)} ms`
          + `  task ${String(row.task).padStart(6)} ms  upload ${row.upload} % (${row.uploadMB} MB)  built ${row.share} %`
          + `  units ${row.units}`);
      }
    }
    await context.close();
  }
} finally {
  await browser.close();
  await host.stop();
}
