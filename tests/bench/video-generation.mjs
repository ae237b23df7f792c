// Video generation speed in headless Chromium against the real host, drawn
// with the page's own 3D scene kit (software WebGL here), once as a computer
// of four threads builds it (the low-power view) and once at full quality.
// For each: frames per second at 1280 × 720 and the time per frame split into
//   render   scene update, cut-aways, camera, draw, until the GPU has finished
//            the frame (a 1-pixel read waits for it),
//   copy     the finished picture onto the frame canvas,
//   overlay  the 2D layer,
//   encode   handing the frame to the encoder, with its back-pressure waits,
// and the time the first two ready-made schemes would take at that speed.
// The split is measured with the GPU wait in the render, which the generation
// itself does not make; the frames/s line without the split is measured apart,
// as the dialog runs.
//   node tests/bench/video-generation.mjs [frames] [low|full]
// Target: 2 frames/s or more at 1280 × 720 in low-power mode on a machine
// without a GPU; with a GPU, real time (25 frames/s) or more.
import { startHost, launchBrowser, openShell } from '../e2e/harness.mjs';

const frames = Number(process.argv[2]) || 60;
const modes = process.argv[3] ? [process.argv[3]] : ['low', 'full'];
const FORMAT_SCALE = 2 / 3;   // the 1280 × 720 format
const PRESETS = [0, 1];

const host = await startHost();
const browser = await launchBrowser();
try {
  for (const mode of modes) {
    const { page, context } = await openShell(browser, host, { webgl: true, lowPower: mode === 'low' });
    await page.evaluate(async () => {
      const { getScene } = await import('/shell/state.js');
      for (let i = 0; i < 600 && !getScene()?.kit; i++) await new Promise((r) => setTimeout(r, 100));
    });
    const r = await page.evaluate(async ({ frames, scale, presets }) => {
      const { call } = await import('/shell/core.js');
      const { state, getScene, loadScheme } = await import('/shell/state.js');
      const { loadClipTable } = await import('/video/clipTable.js');
      const { loadSoundAssets } = await import('/video/soundAssets.js');
      const { overlayFacts } = await import('/video/drawVideoOverlay.js');
      const { productLabel } = await import('/shell/summary.js');
      const { encodeVideo, frameSize } = await import('/video/encodeVideo.js');
      const { useFullQuality } = await import('/video/fullQuality.js');
      const clips = await loadClipTable();
      const assets = await loadSoundAssets();
      const kit = getScene().kit;
      const lite = !!kit.opt?.vude;
      // The full scripts' lengths, for the time each preset would take.
      const totals = presets.map((i) => {
        loadScheme(call('buildPreset', { i }));
        return call('buildVideoScript', { scheme: state.scheme, clips }).total;
      });
      loadScheme(call('buildPreset', { i: 1 }));
      // As the dialog generates: the page's loop stands still, the plant at full quality.
      state.video = true;
      const ev = call('evaluatePlant', { scheme: state.scheme });
      useFullQuality(kit, ev);
      const full = call('buildVideoScript', { scheme: state.scheme, clips, box: kit.plan().box });
      const [W, H] = frameSize(scale, false);
      kit.size(W, H, 1);
      const facts = overlayFacts(ev, productLabel);
      // The opening seconds, over the whole plant.
      // The plain run copies the finished frame into a preview canvas as the dialog does.
      const pv = new OffscreenCanvas(960, 540);
      let previews = 0, previewMs = 0;
      const preview = (picture) => {
        const t0 = performance.now();
        pv.getContext('2d').drawImage(picture, 0, 0, pv.width, pv.height);
        pv.getContext('2d').getImageData(0, 0, 1, 1);  // the copy done, not only queued
        previewMs += performance.now() - t0;
        previews++;
      };
      const run = async (timing) => {
        const script = { ...full, total: frames / 25 };
        const t0 = performance.now();
        await encodeVideo(kit, script, { scale, music: true, assets, facts, timing, ...(timing ? {} : { preview }) });
        return performance.now() - t0;
      };
      const timing = { render: 0, copy: 0, overlay: 0, encode: 0, frames: 0 };
      await run(timing);
      const ms = await run(null);
      const plain = { frames, previews, previewMs };
      state.video = false;
      return { W, H, lite, ms, plain, timing, totals };
    }, { frames, scale: FORMAT_SCALE, presets: PRESETS });
    const t = r.timing;
    const per = (k) => (t[k] / t.frames).toFixed(0);
    const fps = r.plain.frames / r.ms * 1000;
    console.log(`${mode === 'low' ? 'low-power view (4 threads)' : 'full-quality view'}: `
      + `${r.lite ? 'the light plant rebuilt at full quality for the video, shadows as the light view has them' : 'the plant at full quality'}; `
      + `${r.W} × ${r.H}, ${frames} frames`);
    console.log(`  ${fps.toFixed(2)} frames/s (sound mix and file included; the preview redrawn ${r.plain.previews} times, `
      + `${(r.plain.previewMs / Math.max(1, r.plain.previews)).toFixed(1)} ms each)`);
    console.log(`  measured split, ms per frame: render ${per('render')}, copy ${per('copy')}, overlay ${per('overlay')}, encode ${per('encode')}`
      + ` (${(t.frames / (t.render + t.copy + t.overlay + t.encode) * 1000).toFixed(2)} frames/s with the GPU waits)`);
    r.totals.forEach((s, k) => {
      console.log(`  preset ${k + 1}: ${s.toFixed(1)} s of video, about ${(s * 25 / fps / 60).toFixed(1)} minutes`);
    });
    await context.close();
  }
} finally {
  await browser.close();
  await host.stop();
}
