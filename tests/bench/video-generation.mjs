// Video generation speed in headless Chromium against the real host, for the
// second ready-made scheme: frames per second at 1280 × 720 and 720 × 1280,
// with the time per frame split into render (scene update, cut-aways,
// camera, draw), readback (the drawn picture copied into the frame canvas),
// overlay (the 2D layer) and encode (the frame handed to the encoder, with
// its back-pressure waits).
//   node tests/bench/video-generation.mjs [frames]
// Draws with the page's scene kit when it has one (hooks.sceneKit), else with
// the stand-in kit of the browser tests. Target on a machine with a GPU:
// faster than real time, 25 frames/s or more.
import { startHost, launchBrowser, openShell } from '../e2e/harness.mjs';
import { installStandInKit } from '../e2e/standInKit.mjs';

const frames = Number(process.argv[2]) || 100;

const host = await startHost();
const browser = await launchBrowser();
try {
  const { page } = await openShell(browser, host);
  await page.evaluate(async () => {
    const { call } = await import('/shell/core.js');
    (await import('/shell/state.js')).loadScheme(call('buildPreset', { i: 1 }));
  });
  const own = await page.evaluate(async () => !!(await import('/shell/state.js')).hooks.sceneKit);
  if (!own) await installStandInKit(page);
  console.log(`scene kit: ${own ? "the page's" : 'stand-in'}; ${frames} frames per format`);
  for (const vertical of [false, true]) {
    const r = await page.evaluate(async ({ vertical, frames }) => {
      const { call } = await import('/shell/core.js');
      const { state, hooks } = await import('/shell/state.js');
      const { loadClipTable } = await import('/video/clipTable.js');
      const { loadSoundAssets } = await import('/video/soundAssets.js');
      const { overlayFacts } = await import('/video/drawVideoOverlay.js');
      const { productLabel } = await import('/shell/summary.js');
      const { encodeVideo, frameSize } = await import('/video/encodeVideo.js');
      const kit = hooks.sceneKit;
      const box = kit.plan?.()?.box;
      const full = call('buildVideoScript', { scheme: state.scheme, clips: await loadClipTable(), box, vertical, cta: false });
      // The opening seconds of the script, as many frames as asked for.
      const script = { ...full, total: frames / 25 };
      const [W, H] = frameSize(2 / 3, vertical);
      kit.size(W, H, 1);
      const timing = { render: 0, overlay: 0, readback: 0, encode: 0, frames: 0 };
      const facts = overlayFacts(call('evaluatePlant', { scheme: state.scheme }), productLabel);
      const t0 = performance.now();
      await encodeVideo(kit, script, { scale: 2 / 3, music: true, assets: await loadSoundAssets(), facts, timing });
      return { W, H, ms: performance.now() - t0, timing };
    }, { vertical, frames });
    const per = (k) => (r.timing[k] / r.timing.frames).toFixed(1);
    const loop = r.timing.render + r.timing.overlay + r.timing.readback + r.timing.encode;
    console.log(`${r.W} × ${r.H}: ${(r.timing.frames / loop * 1000).toFixed(1)} frames/s over the frame loop `
      + `(${(r.timing.frames / r.ms * 1000).toFixed(1)} frames/s with the sound and the file); ms per frame: `
      + `render ${per('render')}, overlay ${per('overlay')}, readback ${per('readback')}, encode ${per('encode')}`);
  }
} finally {
  await browser.close();
  await host.stop();
}
