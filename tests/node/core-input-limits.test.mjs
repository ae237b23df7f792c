// The WebAssembly core under input a real page never sends: deep nesting and
// absurd stored numbers give Chinese refusals or real figures, never a
// JavaScript exception out of the module.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { siteDir } from './core.mjs';

const createCore = (await import(path.join(siteDir, 'wasm/core.mjs'))).default;
const mod = await createCore();
const facade = await import(path.join(siteDir, 'shell/core.js'));
await facade.loadCore();

const preset = JSON.parse(mod.call('buildPreset', '{"i":0}'));
const nestedArgs = (depth) => `{"scheme":${JSON.stringify(preset).slice(0, -1)},"memo":${'['.repeat(depth)}${']'.repeat(depth)}}}`;

test('nesting beyond the limit is refused in Chinese by the module itself, however deep', () => {
  for (const depth of [257, 4600, 66000]) {
    const answer = mod.call('evaluatePlant', nestedArgs(depth));  // the raw module: must not throw
    assert.equal(mod.lastOk(), false, `depth ${depth}`);
    assert.match(JSON.parse(answer).error, /嵌套超过 256 层/);
  }
  mod.call('evaluatePlant', nestedArgs(200));
  assert.equal(mod.lastOk(), true, 'far deeper than any record is still served');
  assert.throws(() => facade.call('evaluatePlant', JSON.parse(nestedArgs(300))),
    (e) => !(e instanceof RangeError) && /嵌套/.test(e.message));
});

test('absurd stored numbers evaluate to real figures', () => {
  const s = structuredClone(preset);
  s.tph = -1e308;
  s.room = { x: 1e308, z: -1e308 };
  for (const st of s.steps) {
    st.n = 1e9;
    if (st.split) st.split = st.split.map(() => 1e9);
  }
  const text = mod.call('evaluatePlant', JSON.stringify({ scheme: s }));
  assert.equal(mod.lastOk(), true);
  const ev = JSON.parse(text);
  assert.ok(ev.n <= 6 * s.steps.length, `machines ${ev.n}`);
  assert.ok(ev.Y.room && Number.isFinite(ev.Y.room.x), 'the room has a position');
  assert.doesNotMatch(text, /e\+\d{2,}|NaN|Infinity/);
  assert.match(mod.call('evaluatePlant', '{"scheme":{"steps":[],"tph":1e999}}'), /数字/);
});
