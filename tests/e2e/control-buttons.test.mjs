// The control room's start and stop buttons pressed again while their own
// sequence runs: the wait in progress goes on, nothing restarts, the status
// line keeps its text; the other button still takes over.
import test from 'node:test';
import assert from 'node:assert/strict';

import { shellFor, eventually } from './harness.mjs';

const sequencer = (page) => page.evaluate(async () => {
  const { controlRoomView } = await import('/control/controlRoom.js');
  return controlRoomView()?.seq;
});

test('a repeated press during its own sequence changes nothing', async (t) => {
  const { page, errors } = await shellFor(t, { width: 1440, height: 900 });
  await page.click('#bE');
  await page.waitForSelector('#dE[open]');

  // [button, direction, the other button]
  const cases = [['#eDn', 'stop', '#eUp'], ['#eUp', 'start', '#eDn']];
  for (const [button, dir, other] of cases) {
    await page.click(button);
    // Into the sequence's second step, whose wait is under way.
    const before = await eventually(async () => {
      const s = await sequencer(page);
      return s.run?.dir === dir && s.run.k >= 2 && s;
    });
    const text = await page.textContent('#eMsg');
    await page.click(button);
    const after = await sequencer(page);
    assert.equal(await page.textContent('#eMsg'), text, dir + ': the status line keeps its text');
    assert.deepEqual([after.run.ids, after.run.k], [before.run.ids, before.run.k], dir + ': the same step');
    assert.ok(after.run.left <= before.run.left, dir + ': its wait was not restarted');
    assert.deepEqual(after.st, before.st, dir + ': no machine put back');
    await page.click(other);
    await eventually(async () => (await sequencer(page)).run?.dir !== dir);
  }
  assert.deepEqual(errors, []);
});
