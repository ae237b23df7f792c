// The page's WebAssembly core and the native core answer alike: the same
// evaluation for every ready-made scheme, up to the last bits of rounding
// that the two maths libraries differ in.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { loadSiteCore, siteDir } from './core.mjs';

const core = await loadSiteCore();
const evalTool = path.resolve(siteDir, '..', 'vude-eval');

// Numbers to 9 significant digits, so only rounding noise is forgiven.
const canon = (v) => JSON.parse(JSON.stringify(v, (k, x) => (typeof x === 'number' ? Number(x.toPrecision(9)) : x)));

test('every ready-made scheme evaluates the same natively and in WebAssembly', () => {
  const count = core.call('presetList').length;
  assert.equal(count, 7);
  for (let n = 1; n <= count; n++) {
    const native = JSON.parse(execFileSync(evalTool, ['--preset', String(n)], { encoding: 'utf8', maxBuffer: 1 << 26 }));
    const wasm = core.call('evaluatePlant', { scheme: core.call('buildPreset', { i: n - 1 }) });
    assert.deepEqual(canon(wasm), canon(native), `preset ${n}`);
  }
});
