// Times the 3D plant in headless Chromium against the real host: the scene
// rebuild after an edit, split into its stages, and the frame time of the
// running scene, for the second ready-made scheme and a generated 40-step
// plant, in full quality (a wide window) unless "lite" is given.
//   node tests/bench/scene-rebuild.mjs [runs] [lite]
// Targets on a machine with a GPU: rebuild ≤ 160 ms for the ready-made
// scheme, frames ≤ 16.7 ms.
import { startHost, launchBrowser } from '../e2e/harness.mjs';

const runs = Number(process.argv[2]) || 8;
const lite = process.argv.includes('lite');
const MODELS_40 = ['feeder', 'jaw', ...Array.from({ length: 38 }, (_, k) => (k % 2 ? 'cone' : 'screen'))];

async function measure(page, setup) {
  return page.evaluate(async ({ setup, runs, kinds }) => {
    const { call } = await import('/shell/core.js');
    const shell = await import('/shell/state.js');
    let scheme;
    if (setup === 'preset') scheme = call('buildPreset', { i: 1 });
    else {
      const all = call('allModels', {});
      const first = (kind) => all.find((rec) => rec.kind === kind).m;
      scheme = call('newScheme', {});
      scheme.tph = 600;
      for (const kind of kinds) scheme = call('addStep', { scheme, m: first(kind) }).scheme;
    }
    shell.loadScheme(scheme);
    await new Promise((r) => setTimeout(r, 100));
    const view = shell.getScene();
    const kit = view.kit;
    const gl = kit.rd.getContext();
    const px = new Uint8Array(4);
    // Waits until the GPU has finished everything drawn so far.
    const finish = () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    const med = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
    const split = { evaluate: [], stations: [], belts: [], piles: [], rest: [], build: [], upload: [], total: [] };
    let frame = 0;
    for (let k = 0; k < runs; k++) {
      shell.state.scheme.tph = k % 2 ? 600 : 610;
      const t0 = performance.now();
      const ev = call('evaluatePlant', { scheme: shell.state.scheme });
      ev.S = shell.state.scheme;
      const t1 = performance.now();
      const plan = kit.build(ev);
      const t2 = performance.now();
      kit.update(k); kit.draw(); finish();
      const t3 = performance.now();
      kit.update(k + 0.5); kit.draw(); finish();
      const t4 = performance.now();
      frame = t4 - t3;
      split.evaluate.push(t1 - t0);
      split.stations.push(plan.timing.stations);
      split.belts.push(plan.timing.belts);
      split.piles.push(plan.timing.piles);
      split.rest.push(plan.timing.total - plan.timing.stations - plan.timing.belts - plan.timing.piles);
      split.build.push(t2 - t1);
      // The first frame after a build uploads the new plant; a second frame does not.
      split.upload.push(Math.max(0, (t3 - t2) - frame));
      split.total.push(t1 - t0 + (t2 - t1) + Math.max(0, (t3 - t2) - frame));
    }
    const frames = [];
    for (let k = 0; k < runs * 2; k++) {
      const t0 = performance.now();
      kit.setCut(0); kit.update(10 + k / 60); kit.draw(); finish();
      frames.push(performance.now() - t0);
    }
    const info = kit.rd.info;
    return {
      steps: shell.state.scheme.steps.length, belts: shell.state.evaluation.Y.B.length,
      triangles: info.render.triangles, calls: info.render.calls,
      split: Object.fromEntries(Object.entries(split).map(([k, v]) => [k, +med(v).toFixed(1)])),
      frame: +med(frames).toFixed(1),
    };
  }, { setup, runs, kinds: MODELS_40 });
}

const host = await startHost();
const browser = await launchBrowser();
try {
  const size = lite ? { width: 780, height: 560 } : { width: 1440, height: 900 };
  const context = await browser.newContext({ viewport: size, locale: 'zh-CN' });
  const page = await context.newPage();
  await page.goto(host.url);
  await page.waitForFunction(() => document.body.dataset.view, null, { timeout: 30000 });
  const mode = await page.evaluate(async () => {
    const v = (await import('/shell/state.js')).getScene();
    return { lite: v.lite, canvas: [v.kit.rd.domElement.width, v.kit.rd.domElement.height] };
  });
  console.log(`3D view: ${mode.lite ? 'low-power' : 'full'} quality, canvas ${mode.canvas.join('×')} px, ${runs} runs (medians, ms)`);
  for (const [setup, label] of [['preset', 'ready-made scheme 2'], ['gen', '40-step plant']]) {
    const r = await measure(page, setup);
    const s = r.split;
    console.log(`${label}: ${r.steps} steps, ${r.belts} belts, ${r.triangles} triangles, ${r.calls} draw calls`);
    console.log(`  rebuild ${s.total} = layout record ${s.evaluate} + stations ${s.stations} + belts ${s.belts}`
      + ` + piles ${s.piles} + belt-batch merge, room and ground ${s.rest} + GPU upload ${s.upload}`);
    console.log(`  frame of the running scene ${r.frame}`);
  }
} finally {
  await browser.close();
  await host.stop();
}
