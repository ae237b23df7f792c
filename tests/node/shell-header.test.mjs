import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

// The name of a scheme without one comes from the core.
await loadSiteCore();
const { HEADER_RULES } = await import(path.join(siteDir, 'shell/header.js'));

test('header inputs are normalised into the scheme members', () => {
  const cases = [
    ['nm', '  石灰石 300 吨 ', 'name', '石灰石 300 吨'],
    ['nm', '   ', 'name', '破碎筛分生产线'],
    ['nm', '长'.repeat(45), 'name', '长'.repeat(40)],
    ['rock', ' 花岗岩 ', 'rock', '花岗岩'],
    ['rock', '', 'rock', ''],
    ['tph', '350', 'tph', 350],
    ['tph', '0', 'tph', 100],
    ['tph', '', 'tph', 100],
    ['tph', 'abc', 'tph', 100],
    ['tph', '8000', 'tph', 5000],
    ['tph', '3', 'tph', 5],
    ['tph', '-50', 'tph', 5],
    ['tph', '12.5', 'tph', 12.5],
    ['top', '0', 'top', 600],
    ['top', '', 'top', 600],
    ['top', '10', 'top', 20],
    ['top', '2600', 'top', 2000],
    ['top', '750', 'top', 750],
  ];
  for (const [field, text, member, want] of cases) {
    const [m, rule] = HEADER_RULES[field];
    assert.equal(m, member);
    assert.equal(rule(text), want, `${field} ${JSON.stringify(text)}`);
  }
});
