// What a user waits for after an edit, in headless Chromium against the real
// host: from the input event (a real change or click on the control) to the
// end of the style and layout the browser owes for the next frame.
//   node tests/bench/page-edit-cycle.mjs [runs] [plants] [--no-start-up]
// plants: a comma list of the plant indexes to time (default all: 0,1,2).
// Prints, per plant (the second ready-made scheme and the generated plants of
// 40 and 80 steps) and kind of edit: the script time, the time with style and
// layout (median and 90th percentile) and the DOM mutations inside and
// outside the step cards. Every edit is checked: the evaluation was replaced
// and shows the edit. Then the page's start-up with a stored draft of 40 and
// 300 steps. Targets: 16 ms median with style and layout for every edit on
// 40 steps, 8 ms on the ready-made scheme; ready in 1 s (40) and 3 s (300).
// Then the 40-step plant with the 3D view running (low-power mode), adding
// per edit the time until the rebuilt plant is on the stage and the longest
// task on the way, and the start-up to the first complete 3D frame (targets:
// 4 s for 40 steps, 15 s for 300).
import fs from 'node:fs';
import { startHost, launchBrowser, openShell, tempHome, homeWithData, coreCall } from '../e2e/harness.mjs';

const runs = Number(process.argv[2]) || 30;

const PLANTS = [
  { label: '现成方案 2', scheme: () => coreCall('buildPreset', { i: 1 }) },
  { label: '40 步', scheme: () => coreCall('samplePlant', { steps: 40 }) },
  { label: '80 步', scheme: () => coreCall('samplePlant', { steps: 80 }) },
];

const only = process.argv[3] && !process.argv[3].startsWith('--')
  ? new Set(process.argv[3].split(',').map(Number)) : null;
const withStartUp = !process.argv.includes('--no-start-up');

const KINDS = ['feed rate', 'setting', 'unit count', 'chamber', 'model', 'outlet', 'add step', 'remove step', 'undo'];

// Runs in the page: loads the plant, then times `runs` edits of every kind.
async function editTable({ scheme, runs, kinds }) {
  const shell = await import('/shell/state.js');
  const { lookup } = await import('/catalog/catalogCache.js');
  const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  shell.loadScheme(scheme);
  await frame();
  const steps = () => shell.state.scheme.steps;
  const mid = (pred) => {
    const all = steps().map((s, i) => [s, i]).filter(([s]) => pred(s, lookup(s.m)));
    all.sort((a, b) => Math.abs(a[1] - steps().length / 2) - Math.abs(b[1] - steps().length / 2));
    return all[0]?.[0] ?? null;
  };
  const crusher = mid((s, r) => typeof s.css === 'number' && Array.isArray(r?.ch) && r.ch.length > 1 && !s.par)
    ?? mid((s) => typeof s.css === 'number' && !s.par);
  const screen = mid((s) => Array.isArray(s.mesh) && s.to.length > 2 && s.to[2] === 'P');
  const card = (S) => document.querySelector(`#steps .card[data-id="${CSS.escape(S.id)}"]`);
  const field = (S, sel) => card(S)?.querySelector(sel);
  const change = (el, value) => {
    el.value = value;
    el.dispatchEvent(new Event('change', { bubbles: true }));
  };
  const other = (sel, value) => [...sel.options].map((o) => o.value).find((v) => v !== value);
  // The library lists series closed: open the first to reach its models.
  if (!document.querySelector('#series button[data-add]')) document.querySelector('#series button[data-g]')?.click();
  const addModel = document.querySelector('#series button[data-add]')?.dataset.add;

  // Each kind: prepare(k) outside the timing, act(k) is the user's input,
  // check(k) says whether the evaluation shows the edit.
  const K = {
    'feed rate': {
      act: (k) => change(document.getElementById('tph'), k % 2 ? 600 : 610),
      check: (k) => shell.state.evaluation.S.tph === (k % 2 ? 600 : 610),
    },
    setting: crusher && {
      act: (k) => change(field(crusher, 'input[data-f="css"]'), String(k % 2 ? K.css0 : K.css0 + 1)),
      check: (k) => shell.state.evaluation.S.steps.find((s) => s.id === crusher.id).css === (k % 2 ? K.css0 : K.css0 + 1),
    },
    'unit count': crusher && {
      act: (k) => field(crusher, `button[data-a="${k % 2 ? 'minus' : 'plus'}"]`).click(),
      check: (k) => shell.state.evaluation.S.steps.find((s) => s.id === crusher.id).n === K.n0 + (k % 2 ? 0 : 1),
    },
    chamber: crusher && field(crusher, 'select[data-f="ch"]') && {
      act: (k) => change(field(crusher, 'select[data-f="ch"]'), String(k % 2 ? K.ch0 : K.ch0 === 0 ? 1 : 0)),
      check: (k) => (shell.state.evaluation.S.steps.find((s) => s.id === crusher.id).ch ?? 0) === (k % 2 ? K.ch0 : K.ch0 === 0 ? 1 : 0),
    },
    model: crusher && {
      act: (k) => change(field(crusher, 'select[data-f="m"]'), k % 2 ? K.m0 : K.m1),
      check: (k) => shell.state.evaluation.S.steps.find((s) => s.id === crusher.id).m === (k % 2 ? K.m0 : K.m1),
    },
    outlet: screen && {
      act: (k) => {
        const to = field(screen, 'select[data-f="to"][data-j="2"]');
        to.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true })); // the user opens it
        change(to, k % 2 ? 'P' : K.to1);
      },
      check: (k) => shell.state.evaluation.S.steps.find((s) => s.id === screen.id).to[2] === (k % 2 ? 'P' : K.to1),
    },
    'add step': addModel && {
      act: () => document.querySelector(`#series button[data-add="${CSS.escape(addModel)}"]`).click(),
      check: () => shell.state.evaluation.S.steps.length === K.len0 + 1,
      after: () => { document.querySelector('#steps .card:last-child button[data-a="del"]').click(); },
    },
    'remove step': addModel && {
      prepare: () => { document.querySelector(`#series button[data-add="${CSS.escape(addModel)}"]`).click(); },
      act: () => document.querySelector('#steps .card:last-child button[data-a="del"]').click(),
      check: () => shell.state.evaluation.S.steps.length === K.len0,
    },
    undo: {
      prepare: (k) => change(document.getElementById('tph'), 620 + (k % 2)),
      act: () => document.getElementById('vU').click(),
      check: () => shell.state.evaluation.S.tph === K.tph0,
    },
  };
  const out = {};
  const observer = new MutationObserver(() => {});
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  const list = document.getElementById('steps');
  // With the 3D view running: how long until the rebuilt plant is on the
  // stage, and the longest main-thread task on the way (long tasks only).
  const view = shell.getScene();
  const kit = view?.kit ?? null;
  const tasks = [];
  if (kit) new PerformanceObserver((l) => { for (const e of l.getEntries()) tasks.push(e); }).observe({ type: 'longtask' });
  let rebuiltAt = 0;
  if (kit) {
    const rebuild = view.rebuild.bind(view);
    view.rebuild = (...args) => { rebuiltAt = performance.now(); return rebuild(...args); };
  }
  // The input's own task plus the rebuild from its start (after the page's
  // rebuild delay) until the new plant stands and its first frame is done.
  const drawnAfter = async (plan, inputMs) => {
    const until = performance.now() + 120000;
    while (kit.plan() === plan || kit.plan()?.partial) {
      if (performance.now() > until) return NaN;
      await new Promise((r) => setTimeout(r, 2));
    }
    // Done on the GPU: a fence, polled, so the waiting holds no main-thread task.
    const gl = kit.rd.getContext();
    const fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
    gl.flush();
    while (gl.getSyncParameter(fence, gl.SYNC_STATUS) !== gl.SIGNALED) await new Promise((r) => setTimeout(r, 1));
    gl.deleteSync(fence);
    const at = performance.now();
    // Long-task entries arrive a little after their task.
    await new Promise((r) => setTimeout(r, 100));
    return inputMs + at - rebuiltAt;
  };
  for (const kind of kinds) {
    const k0 = K[kind];
    if (!k0) { out[kind] = null; continue; }
    shell.loadScheme(scheme);
    await frame();
    if (crusher) {
      const S = steps().find((s) => s.id === crusher.id);
      K.css0 = S.css; K.n0 = S.n; K.ch0 = S.ch ?? 0; K.m0 = S.m;
      K.m1 = other(field(crusher, 'select[data-f="m"]'), S.m);
    }
    if (screen) K.to1 = steps().at(-1).id === screen.id ? steps()[0].id : steps().at(-1).id;
    K.len0 = steps().length;
    K.tph0 = shell.state.scheme.tph;
    const script = [];
    const total = [];
    let inCards = 0;
    let outside = 0;
    let failed = 0;
    const drawn = [], longest = [];
    for (let k = 0; k < runs; k++) {
      k0.prepare?.(k);
      await frame();
      observer.takeRecords();
      const before = shell.state.evaluation;
      const planBefore = kit?.plan();
      tasks.length = 0;
      const t0 = performance.now();
      k0.act(k);
      const t1 = performance.now();
      void list.offsetHeight; // the style and layout of the next frame
      const t2 = performance.now();
      for (const m of observer.takeRecords()) if (list.contains(m.target) || m.target === list) inCards++; else outside++;
      if (shell.state.evaluation === before || !k0.check(k)) failed++;
      script.push(t1 - t0);
      total.push(t2 - t0);
      if (kit) {
        drawn.push(await drawnAfter(planBefore, t1 - t0));
        longest.push(Math.max(0, ...tasks.filter((e) => e.startTime >= t0 - 1).map((e) => e.duration)));
      }
      k0.after?.(k);
      await frame();
    }
    const stat = (a) => {
      a.sort((x, y) => x - y);
      return { median: a[Math.floor(a.length / 2)], p90: a[Math.min(a.length - 1, Math.floor(a.length * 0.9))] };
    };
    out[kind] = {
      script: stat(script), total: stat(total), inCards: inCards / runs, outside: outside / runs, failed,
      drawn: kit ? stat(drawn) : null, longest: kit ? stat(longest) : null,
    };
  }
  observer.disconnect();
  return { steps: steps().length, table: out };
}

const pad = (s, n) => String(s).padEnd(n);
const ms = (v) => v.toFixed(1).padStart(6);

async function startUp(browser, steps, { webgl = false } = {}) {
  const draft = coreCall('samplePlant', { steps });
  const home = homeWithData(JSON.stringify({ draft }));
  const host = await startHost({ home });
  try {
    const { page } = await openShell(browser, host, { webgl });
    await page.waitForFunction((n) => document.querySelectorAll('#steps .card').length === n, steps, { timeout: 120000 });
    // Time from navigation to the cards on screen, laid out.
    const cards = await page.evaluate(() => { void document.getElementById('steps').offsetHeight; return performance.now(); });
    if (!webgl) return { cards };
    // … and to the first frame of the whole 3D plant, done on the GPU.
    const plant = await page.evaluate(async () => {
      const shell = await import('/shell/state.js');
      for (;;) {
        const kit = shell.getScene()?.kit;
        const plan = kit?.plan();
        if (plan && !plan.partial && plan.dz === shell.state.evaluation) {
          const gl = kit.rd.getContext();
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
          return performance.now();
        }
        await new Promise((r) => setTimeout(r, 5));
      }
    });
    return { cards, plant };
  } finally {
    await host.stop();
    fs.rmSync(home, { recursive: true, force: true });
  }
}

function printTable(label, r, runsDone) {
  console.log(`\n${label} (${r.steps} 步), ${runsDone} runs: script / with style and layout, median (p90), DOM mutations in cards / elsewhere`
    + (r.table[KINDS[0]]?.drawn ? '; 3D: input and rebuild until the new plant is drawn (the rebuild delay left out) / longest task' : ''));
  for (const kind of KINDS) {
    const x = r.table[kind];
    if (!x) { console.log(`  ${pad(kind, 12)} —`); continue; }
    console.log(`  ${pad(kind, 12)} ${ms(x.script.median)} (${ms(x.script.p90)}) / ${ms(x.total.median)} (${ms(x.total.p90)}) ms`
      + `   ${x.inCards.toFixed(0).padStart(4)} / ${x.outside.toFixed(0).padStart(3)}${x.failed ? `   ${x.failed} WRONG` : ''}`
      + (x.drawn ? `   3D ${ms(x.drawn.median)} / ${ms(x.longest.median)} ms` : ''));
  }
}

const home = tempHome();
const host = await startHost({ home });
const browser = await launchBrowser();
try {
  const { page } = await openShell(browser, host);
  for (const [i, plant] of PLANTS.entries()) {
    if (only && !only.has(i)) continue;
    printTable(plant.label, await page.evaluate(editTable, { scheme: plant.scheme(), runs, kinds: KINDS }), runs);
  }
  // The 40-step plant again with the 3D view running (the page's low-power
  // mode: WebGL here is SwiftShader), fewer runs: every frame is slow.
  if (!only || only.has(1)) {
    const { page: page3d, context } = await openShell(browser, host, { webgl: true });
    await page3d.evaluate(async () => {
      const shell = await import('/shell/state.js');
      while (!shell.getScene()?.kit) await new Promise((r) => setTimeout(r, 20));
    });
    const runs3d = Math.min(runs, 5);
    printTable('40 步, 3D view on (low-power)', await page3d.evaluate(editTable, { scheme: PLANTS[1].scheme(), runs: runs3d, kinds: KINDS }), runs3d);
    await context.close();
  }
  if (withStartUp) {
    console.log('\nstart-up with a stored draft: navigation to the cards laid out; with the 3D view (low-power), to its first complete frame:');
    for (const n of [40, 300]) {
      const plain = await startUp(browser, n);
      const with3d = await startUp(browser, n, { webgl: true });
      console.log(`  ${String(n).padStart(4)} 步 ${plain.cards.toFixed(0).padStart(6)} ms;  3D view on: cards ${with3d.cards.toFixed(0)} ms, `
        + `whole plant drawn ${with3d.plant.toFixed(0)} ms`);
    }
  }
} finally {
  await browser.close();
  await host.stop();
  fs.rmSync(home, { recursive: true, force: true });
}
