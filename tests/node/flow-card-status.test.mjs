// The status word on a step card and the load warning under it come from the
// core's one rule: a feeder rated 160–350 t/h, fed around 0.92 × and 1.02 ×
// its 350 t/h.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const core = await loadSiteCore();
const { cardsHtml } = await import(path.join(siteDir, 'flow/cardMarkup.js'));
const { escapeHtml, formatInt } = await import(path.join(siteDir, 'shell/text.js'));

const records = new Map(core.call('allModels').map((r) => [r.m, r]));
const MODEL = 'RGV-490×110II';

test('the card says what the warning says, at both thresholds', () => {
  assert.deepEqual(records.get(MODEL).q, [160, 350]);
  const cases = [
    [322, '够用', null],
    [322.5, '偏紧', '产量偏紧'],
    [357, '偏紧', '产量偏紧'],
    [357.5, '不够', '产量不够'],
  ];
  for (const [tph, word, warning] of cases) {
    const scheme = { name: '试验', tph, top: 300, steps: [{ id: 'a', m: MODEL, n: 1, to: ['P'] }] };
    const F = core.call('massBalance', { scheme });
    const html = cardsHtml({
      scheme, F, Y: { prim: false, shared: [] }, facts: [{}], lookup: (m) => records.get(m) ?? null,
      modelsOfKind: () => [], selected: null, openTables: new Set(), esc: escapeHtml, fmt: formatInt, thumb: () => '',
    });
    assert.equal(html.match(/<b class="st">([^<]*)<\/b>/)[1], word, `${tph} t/h`);
    // The scheme list's capacity table judges the load with the same word.
    const capacity = core.call('schemeListContent', { scheme }).capacity;
    assert.equal(capacity[0].at(-1), word, `${tph} t/h in the scheme list`);
    const warnings = F.st[0].warn.map(([, text]) => text.split('：')[0]);
    assert.deepEqual(warnings, warning ? [warning] : [], `${tph} t/h`);
  }
});
