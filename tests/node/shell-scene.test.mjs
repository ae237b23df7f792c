// The stage's scene and the page shell: who uses up the reframe flag, and a
// hint that has to stay (no WebGL).
import test from 'node:test';
import { installFakeClock } from './fakeClock.mjs';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const core = await loadSiteCore();
const shell = await import(path.join(siteDir, 'shell/state.js'));
const { store } = await import(path.join(siteDir, 'shell/store.js'));

const hint = { textContent: '' };
globalThis.document = { getElementById: (id) => (id === 'hint' ? hint : null) };

// A scene that records what each rebuild was asked.
const sceneLike = (extra = {}) => {
  const calls = [];
  return { calls, rebuild: (ev, { reframe }) => calls.push(reframe), ...extra };
};

test('the reframe flag waits for the first scene that frames the camera', () => {
  const clock = installFakeClock();
  try {
    store.load({});
    const plan = sceneLike({ idleHint: 'plan' });
    shell.setScene(plan);
    shell.state.reframe = true;
    shell.loadScheme(core.call('buildPreset', { i: 2 }));
    clock.tick(1);
    assert.deepEqual(plan.calls, [true]);
    assert.equal(shell.state.reframe, true, 'the plan view does not use it up');
    const view = sceneLike({ framesCamera: true });
    shell.setScene(view);
    shell.rebuildScene();
    shell.state.scheme.tph += 10;
    shell.recompute();
    clock.tick(200);
    assert.deepEqual(view.calls, [true, false], 'the 3D view flies to the overview once');
  } finally { clock.restore(); }
});

test('a fixed hint stays through edits and empty schemes, and comes back after a notice', () => {
  const clock = installFakeClock();
  try {
    const plan = sceneLike({ idleHint: 'plan', fixedHint: '三维打不开' });
    shell.setScene(plan);
    shell.loadScheme(core.call('buildPreset', { i: 2 }));
    clock.tick(1);
    assert.equal(hint.textContent, '三维打不开');
    shell.notify('已撤销上一步');
    shell.refreshHint();  // as the edit cycle's render does
    assert.equal(hint.textContent, '已撤销上一步', 'what an action did is told');
    clock.tick(9001);
    assert.equal(hint.textContent, '三维打不开');
    shell.loadScheme(core.call('newScheme', {}));
    clock.tick(1);
    assert.equal(hint.textContent, '三维打不开');
  } finally { clock.restore(); }
});
