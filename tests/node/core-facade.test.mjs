import test from 'node:test';
import assert from 'node:assert/strict';

import { loadSiteCore } from './core.mjs';

const core = await loadSiteCore();

test('the WebAssembly core answers through the page facade', () => {
  assert.deepEqual(core.call('version'), { version: '2027.1.0', show: '2027.1' });
});

test('core refusals arrive as Errors with the core message', () => {
  assert.throws(() => core.call('noSuchFunction', {}), /未知的函数/);
});

test('an optional call answers its fallback on a refusal and says which call failed', (t) => {
  const logged = [];
  t.mock.method(console, 'error', (...args) => logged.push(args.join(' ')));
  assert.deepEqual(core.callOr(null, 'powerKw', { p: '2×220' }), 440);
  assert.deepEqual(logged, []);
  const fallback = { range: null };
  assert.equal(core.callOr(fallback, 'settingRange', { step: { id: 'a', m: '没有的型号', n: 1, to: ['P'] } }), fallback);
  assert.equal(logged.length, 1);
  assert.match(logged[0], /settingRange.*没有的型号/);
});

test('rule answers of the core are asked once and kept', () => {
  assert.deepEqual(core.loadThresholds(), { tight: 0.92, over: 1.02 });
  assert.equal(core.loadThresholds(), core.loadThresholds());
  assert.equal(core.defaultSchemeName(), '破碎筛分生产线');
});
