import test from 'node:test';
import { installFakeClock } from './fakeClock.mjs';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const core = await loadSiteCore();
const shell = await import(path.join(siteDir, 'shell/state.js'));
const { store } = await import(path.join(siteDir, 'shell/store.js'));

test('the edit cycle keeps the last good state when an evaluation fails, and undo walks back', () => {
  const clock = installFakeClock();
  try {
    store.load({});
    const rendered = [];
    shell.registerRender(() => rendered.push(shell.state.evaluation));
    const preset = core.call('buildPreset', { i: 0 });
    preset.steps[0].n = 3;    // a feeder: always one unit
    preset.steps[1].n = 2.7;  // a jaw crusher
    shell.loadScheme(preset);
    assert.equal(shell.state.scheme.steps[1].n, 2, 'counts are whole on loading');
    assert.equal(shell.state.scheme.steps[0].n, 1, 'and within the kind\'s limit');
    assert.equal(shell.undoDepth(), 1);
    const good = shell.state.evaluation;
    assert.equal(good.S, shell.state.scheme, 'the evaluation refers to the live scheme');

    shell.recompute();
    assert.equal(shell.undoDepth(), 1, 'an unchanged scheme adds no entry');

    shell.state.scheme.tph += 50;
    shell.recompute();
    assert.equal(shell.undoDepth(), 2);
    const draftBefore = JSON.stringify(store.readDraft());
    const evBefore = shell.state.evaluation;
    const renders = rendered.length;

    shell.state.scheme.steps.push({ id: 'zz1', m: '没有这个型号', n: 1, to: ['P'] });
    assert.equal(shell.recompute(), false);
    assert.equal(shell.state.evaluation, evBefore, 'the previous evaluation stays');
    assert.equal(shell.undoDepth(), 2, 'no undo entry');
    assert.equal(rendered.length, renders, 'the panels are not re-rendered');
    assert.equal(JSON.stringify(store.readDraft()), draftBefore, 'no draft written');

    shell.state.selected = 'zz1';
    assert.equal(shell.undo(), true);
    assert.equal(shell.state.scheme.tph, preset.tph);
    assert.equal(shell.state.scheme.steps.length, preset.steps.length);
    assert.equal(shell.state.selected, null, 'a selection that no longer exists is cleared');
    assert.equal(shell.undoDepth(), 1);
    assert.equal(shell.undo(), false, 'nothing before the loaded state');
    assert.equal(shell.currentNotice(), '已撤销上一步');
    clock.tick(8999);
    assert.equal(shell.currentNotice(), '已撤销上一步', 'the notice stands for 9 seconds');
    clock.tick(1);
    assert.equal(shell.currentNotice(), '', 'and goes after them');
  } finally {
    clock.restore();
  }
});

test('the page keeps eighty snapshots however long the user edits', () => {
  const clock = installFakeClock();
  try {
    store.load({});
    const preset = core.call('buildPreset', { i: 1 });
    shell.loadScheme(preset);
    for (let k = 1; k <= 100; k++) {
      shell.state.scheme.tph = preset.tph + k;
      assert.equal(shell.recompute(), true, 'edit ' + k);
    }
    assert.equal(shell.undoDepth(), 80);
    let back = 0;
    while (shell.undo()) back++;
    assert.equal(back, 79);
    assert.equal(shell.state.scheme.tph, preset.tph + 21, 'the oldest twenty-one states are gone');
  } finally {
    clock.restore();
  }
});
