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
