// A step edit on a long plant changes only the cards whose content changes:
// every other card keeps its nodes untouched (no DOM mutation at all), the
// focused field stays focused, and the patched cards equal a fresh render.
import test from 'node:test';
import assert from 'node:assert/strict';

import { shellFor, coreCall } from './harness.mjs';

const plant = coreCall('samplePlant', { steps: 40 });

test('a step edit on a 40-step plant touches only the cards it changes', async (t) => {
  const { page, errors } = await shellFor(t);
  const cone = plant.steps.find((s, i) => i > 15 && typeof s.css === 'number' && !s.par);
  const results = await page.evaluate(async ({ scheme, cone }) => {
    const shell = await import('/shell/state.js');
    const { renderCards } = await import('/flow/panel.js');
    shell.loadScheme(scheme);
    const list = document.getElementById('steps');
    const cardOf = (id) => list.querySelector(`.card[data-id="${CSS.escape(id)}"]`);
    // What a card shows, its form state included.
    const shown = (c) => c.className + c.innerHTML + [...c.querySelectorAll('input, select')].map((f) => (f.type === 'checkbox' ? f.checked : f.value)).join('|');
    const screen = scheme.steps.find((s, i) => i > 15 && s.mesh && s.to[2] === 'P');
    const change = (f, v) => { f.value = v; f.dispatchEvent(new Event('change', { bubbles: true })); };
    const edits = [
      ['title', () => change(cardOf(cone.id).querySelector('input[data-f="title"]'), '二号细碎'), 1],
      ['setting', () => change(cardOf(cone.id).querySelector('input[data-f="css"]'), String(cone.css + 2)), null],
      ['unit count', () => cardOf(cone.id).querySelector('button[data-a="plus"]').click(), null],
      ['model', () => {
        const m = cardOf(cone.id).querySelector('select[data-f="m"]');
        change(m, [...m.options].find((o) => o.value !== m.value).value);
      }, null],
      ['outlet', () => {
        // Pressed, as with the mouse: the selector lists every target, then one is chosen.
        const to = cardOf(screen.id).querySelector('select[data-f="to"][data-j="2"]');
        to.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
        change(to, scheme.steps.at(-1).id);
      }, null],
    ];
    const out = [];
    const observer = new MutationObserver(() => {});
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    for (const [name, act, expected] of edits) {
      // The user is typing in the first card's title when the edit lands.
      const far = cardOf(scheme.steps[0].id).querySelector('input[data-f="title"]');
      far.focus();
      const cards = [...list.querySelectorAll('.card')];
      const before = new Map(cards.map((c) => [c, shown(c)]));
      observer.takeRecords();
      act();
      const touched = new Set();
      let outsideCards = 0;
      for (const m of observer.takeRecords()) {
        const c = (m.target.nodeType === 1 ? m.target : m.target.parentElement)?.closest('.card');
        if (c && list.contains(c)) touched.add(c); else if (list.contains(m.target)) outsideCards++;
      }
      const changed = cards.filter((c) => c.isConnected && shown(c) !== before.get(c));
      const sameNodes = cards.every((c) => c.isConnected);
      const focusKept = document.activeElement === far;
      const patched = list.cloneNode(true);
      list.replaceChildren();
      renderCards(); // from scratch
      out.push({
        name,
        expected,
        sameNodes,
        changed: changed.map((c) => c.dataset.id),
        touched: [...touched].map((c) => c.dataset.id),
        outsideCards,
        focusKept,
        freshEqual: patched.isEqualNode(list),
        evalShowsEdit: shell.state.evaluation.S === shell.state.scheme,
      });
      far.blur();
    }
    observer.disconnect();
    return out;
  }, { scheme: plant, cone });

  for (const r of results) {
    assert.ok(r.evalShowsEdit, r.name);
    assert.ok(r.sameNodes, `${r.name}: every card keeps its node`);
    assert.ok(r.changed.length > 0, `${r.name}: the edit shows`);
    if (r.expected != null) assert.equal(r.changed.length, r.expected, `${r.name}: cards changed ${r.changed}`);
    assert.deepEqual(r.touched.sort(), r.changed.sort(), `${r.name}: mutated cards are exactly the changed ones`);
    if (r.name !== 'model') assert.ok(r.changed.length < 40, `${r.name}: not every card changed`);
    assert.equal(r.outsideCards, 0, r.name);
    assert.ok(r.focusKept, `${r.name}: the focused field keeps the focus`);
    assert.ok(r.freshEqual, `${r.name}: the patched cards equal a fresh render`);
  }
  assert.deepEqual(errors, []);
});
