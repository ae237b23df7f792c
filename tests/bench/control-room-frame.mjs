// Times what the control room dialog does per display frame in headless
// Chromium against the real host: one sequencer step through the core (which
// evaluates the scheme again) and one full drawing of the screen, for each
// ready-made scheme and for sample plants of 20 and 40 steps, whose screens
// are taller than 1080. For those the dialog paints only the part in view:
// "in view" times a drawing clipped to a 1920 × 1080 window of the middle.
//   node tests/bench/control-room-frame.mjs [runs]
// Prints medians and 90th percentiles in ms. Target: the two together well
// under a 16.7 ms frame.
import { startHost, launchBrowser, openShell } from '../e2e/harness.mjs';

const runs = Number(process.argv[2]) || 60;
const host = await startHost();
const browser = await launchBrowser();
try {
  const { page } = await openShell(browser, host);
  const rows = await page.evaluate(async (runs) => {
    const { call } = await import('/shell/core.js');
    const { loadScheme, state } = await import('/shell/state.js');
    const { controlScreenHeight, drawControlScreen } = await import('/control/drawControlScreen.js');
    const canvas = Object.assign(document.createElement('canvas'), { width: 1920, height: 1080 });
    const ctx = canvas.getContext('2d');
    const stat = (xs) => {
      const s = [...xs].sort((a, b) => a - b);
      return `${s[Math.floor(s.length / 2)].toFixed(2)} / ${s[Math.floor(s.length * 0.9)].toFixed(2)}`;
    };
    const out = [];
    const plants = [
      ...call('presetList', {}).map((_, i) => [`preset ${i + 1}`, () => call('buildPreset', { i })]),
      ...[20, 40].map((steps) => [`${steps} steps`, () => call('samplePlant', { steps })]),
    ];
    for (const [label, schemeOf] of plants) {
      loadScheme(schemeOf());
      const scheme = state.scheme;
      const numbering = call('numberEquipment', { scheme });
      canvas.height = controlScreenHeight(state.evaluation, numbering);
      let seq = call('stopAll', { scheme }).seq;
      const advance = [];
      const draw = [];
      const inView = [];
      for (let r = 0; r < runs; r++) {
        let t = performance.now();
        const next = call('advance', { scheme, seq, dt: 0.16 });
        advance.push(performance.now() - t);
        if (next.seq.run) seq = next.seq;
        t = performance.now();
        drawControlScreen(ctx, 1920, canvas.height, state.evaluation, numbering, (id) => seq.st[id] ?? 'off', r / 60);
        ctx.getImageData(0, 0, 1, 1);  // wait for the drawing to be done
        draw.push(performance.now() - t);
        if (canvas.height <= 1080) continue;
        t = performance.now();
        ctx.save();
        ctx.beginPath();
        ctx.rect(0, (canvas.height - 1080) / 2, 1920, 1080);
        ctx.clip();
        drawControlScreen(ctx, 1920, canvas.height, state.evaluation, numbering, (id) => seq.st[id] ?? 'off', r / 60);
        ctx.restore();
        ctx.getImageData(0, canvas.height / 2, 1, 1);
        inView.push(performance.now() - t);
      }
      out.push(`${label}: ${numbering.N.length} nodes, 1920 × ${canvas.height}; advance ${stat(advance)} ms; draw ${stat(draw)} ms`
        + (inView.length ? `; in view ${stat(inView)} ms` : ''));
    }
    return out;
  }, runs);
  console.log('median / 90th percentile');
  for (const r of rows) console.log(r);
} finally {
  await browser.close();
  await host.stop();
}
