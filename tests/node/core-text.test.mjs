// Texts cross between the page and the WebAssembly core unchanged: Chinese,
// characters outside the basic plane, escapes, and answers of every size.
import test from 'node:test';
import assert from 'node:assert/strict';

import { loadSiteCore } from './core.mjs';

const core = await loadSiteCore();

test('names come back from the core exactly as they were sent', () => {
  const scheme = core.call('buildPreset', { i: 1 });
  for (const name of ['一粗两细骨料生产线', '破碎 😀 线', 'tab\tquote" back\\slash', '\u0000 é ß 𠀋', 'x'.repeat(70000) + '尾']) {
    const answer = core.call('evaluatePlant', { scheme: { ...scheme, name } });
    assert.equal(answer.S.name, name, name.slice(0, 20));
  }
});

test('a big answer reads back whole, and a refusal still raises its message', () => {
  const answer = core.call('evaluatePlant', { scheme: core.call('samplePlant', { steps: 80 }) });
  assert.equal(answer.S.steps.length, 80);
  assert.ok(answer.Y.B.length > 100);
  assert.throws(() => core.call('noSuchFunction', {}), /noSuchFunction/);
});
