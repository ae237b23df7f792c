// The platform-layer and service tests built for Windows (win_tests.exe,
// GoogleTest), run under wine in a prefix of their own.
import test from 'node:test';
import assert from 'node:assert/strict';

import { winePrefix, winTests } from './wine.mjs';

test('the Windows platform and service tests pass under wine', (t) => {
  const prefix = winePrefix();
  t.after(() => prefix.done());
  const r = prefix.run([winTests, '--gtest_brief=1'], { timeout: 240000 });
  const out = (r.stdout || '') + (r.stderr || '');
  assert.equal(r.status, 0, out);
  assert.match(out, /PASSED/, out);
});
