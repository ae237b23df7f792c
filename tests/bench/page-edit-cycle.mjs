// Times one edit cycle of the page in headless Chromium against the real host:
// evaluate the plant, re-render the step cards and the summary (`recompute`).
//   node tests/bench/page-edit-cycle.mjs [runs]
// Prints medians (and 90th percentiles) for the second ready-made scheme and a
// generated 40-step plant: the whole cycle, the cycle including the layout the
// browser then owes, and its parts. Targets: 8 ms and 16 ms median. The edit
// is the plant's feed rate; the cycle after a card edit (a crusher's setting,
// which changes what the cards show) is printed beside it.
import { startHost, launchBrowser, openShell } from '../e2e/harness.mjs';

const runs = Number(process.argv[2]) || 60;

// A long plant made with the page's own editing operation: primary pair, then
// screens and cones in turn, each appended where the flow connects it.
const MODELS_40 = ['feeder', 'jaw', ...Array.from({ length: 38 }, (_, k) => (k % 2 ? 'cone' : 'screen'))];

async function measure(page, setup, label) {
  const r = await page.evaluate(async ({ setup, runs, kinds }) => {
    const { call } = await import('/shell/core.js');
    const shell = await import('/shell/state.js');
    let scheme;
    if (setup === 'preset') {
      scheme = call('buildPreset', { i: 1 });
    } else {
      const all = call('allModels', {});
      const first = (kind) => all.find((rec) => rec.kind === kind).m;
      scheme = call('newScheme', {});
      scheme.tph = 600;
      for (const kind of kinds) scheme = call('addStep', { scheme, m: first(kind) }).scheme;
    }
    shell.loadScheme(scheme);
    const summary = await import('/shell/summary.js');
    let cards = null;
    try { cards = (await import('/flow/panel.js')).renderCards; } catch { /* no flow panel */ }
    const flow = document.getElementById('flow');
    const feedEdit = (k) => { shell.state.scheme.tph = k % 2 ? 600 : 610; };
    // A crusher with a setting: its setting goes one millimetre up and back.
    const crusher = shell.state.scheme.steps.find((s) => typeof s.css === 'number');
    const css0 = crusher?.css;
    const settingEdit = (k) => { if (crusher) crusher.css = k % 2 ? css0 : css0 + 1; };
    const median = (f, edit = feedEdit) => {
      const times = [];
      for (let k = 0; k < runs; k++) {
        edit(k);
        const t0 = performance.now();
        f();
        times.push(performance.now() - t0);
      }
      times.sort((a, b) => a - b);
      return { median: times[Math.floor(times.length / 2)], p90: times[Math.floor(times.length * 0.9)] };
    };
    return {
      steps: shell.state.scheme.steps.length,
      cardCount: document.querySelectorAll('#steps > *').length,
      evaluate: median(() => call('evaluatePlant', { scheme: shell.state.scheme })),
      cards: cards ? median(() => cards()) : null,
      summary: median(() => summary.renderSummary()),
      cycle: median(() => shell.recompute()),
      // The same cycle up to the finished layout, which the browser owes before the next frame.
      cycleToLayout: median(() => { shell.recompute(); void flow.offsetHeight; }),
      cardEdit: crusher ? median(() => shell.recompute(), settingEdit) : null,
      cardEditToLayout: crusher ? median(() => { shell.recompute(); void flow.offsetHeight; }, settingEdit) : null,
    };
  }, { setup, runs, kinds: MODELS_40 });
  const f = (m) => (m ? `${m.median.toFixed(2)} ms (p90 ${m.p90.toFixed(2)})` : '—');
  console.log(`${label}: ${r.steps} steps, ${r.cardCount} cards, ${runs} runs, medians:`);
  console.log(`  edit cycle ${f(r.cycle)}; with layout ${f(r.cycleToLayout)}`);
  console.log(`  after a card edit ${f(r.cardEdit)}; with layout ${f(r.cardEditToLayout)}`);
  console.log(`  of which evaluate ${f(r.evaluate)}, cards ${f(r.cards)}, summary ${f(r.summary)}`);
}

const host = await startHost();
const browser = await launchBrowser();
try {
  const { page } = await openShell(browser, host);
  await measure(page, 'preset', 'preset 2');
  await measure(page, 'generated', 'generated plant');
} finally {
  await browser.close();
  await host.stop();
}
