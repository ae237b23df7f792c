// The core's entry point `call("evaluatePlant", text)` natively, in
// WebAssembly under Node and in WebAssembly in headless Chromium, on the same
// plants (the second ready-made scheme and the generated plants of 10 to 80
// steps), with the WebAssembly / native ratio. Target: at most 1.6.
//   node tests/bench/entry-point.mjs [runs]
// BUILD names the build folder (default build/), as for the tests.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { buildDir, startHost, launchBrowser, openShell, tempHome, coreCall } from '../e2e/harness.mjs';

const runs = Number(process.argv[2]) || 40;
const PLANTS = [
  { label: '现成方案 2', arg: 1, scheme: () => coreCall('buildPreset', { i: 1 }) },
  ...[10, 20, 40, 80].map((n) => ({ label: `${n} 步`, arg: n, scheme: () => coreCall('samplePlant', { steps: n }) })),
];

// Native: the core benchmark's entryPoint cases (same arguments).
function nativeTimes() {
  const out = execFileSync(path.join(buildDir, 'core', 'core_bench'),
    ['--benchmark_filter=^entryPoint/', '--benchmark_format=json', '--benchmark_min_time=0.5'],
    { encoding: 'utf8', maxBuffer: 1 << 24, stdio: ['ignore', 'pipe', 'ignore'] });
  const times = new Map();
  for (const b of JSON.parse(out).benchmarks) times.set(Number(b.name.split('/')[1]), b.real_time);
  return times;
}

// Runs in Node or in the page: median milliseconds of `runs` calls, after a
// warm-up long enough for the engine to finish compiling the module.
async function timeCalls({ url, texts, runs }) {
  const createCore = (await import(url)).default;
  const core = await createCore();
  const medians = [];
  for (const text of texts) {
    // The engine compiles hot functions in the background: warm up by time,
    // so that a small plant's few fast calls are not timed before that.
    const warm = performance.now();
    let calls = 0;
    for (; calls < 20 || performance.now() - warm < 400; calls++) core.call('evaluatePlant', text);
    if (!core.lastOk()) throw new Error(core.call('evaluatePlant', text));
    // The page's clock ticks in 0.1 ms: each sample times a batch of calls
    // lasting some 2 ms, so that a small plant's call is not rounded.
    const batch = Math.max(1, Math.ceil(2 / ((performance.now() - warm) / calls)));
    const t = [];
    for (let k = 0; k < runs; k++) {
      const t0 = performance.now();
      for (let b = 0; b < batch; b++) core.call('evaluatePlant', text);
      t.push((performance.now() - t0) / batch);
    }
    t.sort((a, b) => a - b);
    medians.push(t[Math.floor(t.length / 2)]);
  }
  return medians;
}

const texts = PLANTS.map((p) => JSON.stringify({ scheme: p.scheme() }));
const native = nativeTimes();
const node = await timeCalls({ url: pathToFileURL(path.join(buildDir, 'wasm', 'core.mjs')).href, texts, runs });

const home = tempHome();
const host = await startHost({ home });
const browser = await launchBrowser();
let chromium;
try {
  const { page } = await openShell(browser, host);
  chromium = await page.evaluate(timeCalls, { url: '/wasm/core.mjs', texts, runs });
} finally {
  await browser.close();
  await host.stop();
  fs.rmSync(home, { recursive: true, force: true });
}

console.log(`evaluatePlant through the entry point, median of ${runs} samples (ms a call):`);
console.log('  plant        native    Node  ratio  Chromium  ratio');
PLANTS.forEach((p, k) => {
  const n = native.get(p.arg);
  const f = (v) => v.toFixed(2).padStart(7);
  console.log(`  ${p.label.padEnd(10)} ${f(n)} ${f(node[k])} ${(node[k] / n).toFixed(2).padStart(6)}`
    + `   ${f(chromium[k])} ${(chromium[k] / n).toFixed(2).padStart(6)}`);
});
// Growth from 10 to 80 steps: time ∝ steps^e.
const e = (t10, t80) => (Math.log(t80 / t10) / Math.log(8)).toFixed(2);
const i10 = PLANTS.findIndex((p) => p.arg === 10);
const i80 = PLANTS.findIndex((p) => p.arg === 80);
console.log(`  growth exponent 10 → 80 steps: native ${e(native.get(10), native.get(80))}, Node ${e(node[i10], node[i80])}, Chromium ${e(chromium[i10], chromium[i80])}`);
