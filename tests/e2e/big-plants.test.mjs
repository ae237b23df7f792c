// Big plants in the page: the summary bar keeps to its lines and the stage
// its height with hundreds of products, and the control room of a 40-step
// plant gets a taller screen that the dialog zooms and moves while its
// heading, buttons and status line stay in view.
import test from 'node:test';
import assert from 'node:assert/strict';

import { shellFor, coreCall } from './harness.mjs';

const load = (page, scheme) => page.evaluate(async (scheme) => {
  const { loadScheme } = await import('/shell/state.js');
  loadScheme(scheme);
}, scheme);

// Whether an element's box lies wholly inside the window.
const inView = (page, selector) => page.evaluate((selector) => {
  const r = document.querySelector(selector).getBoundingClientRect();
  return r.height > 0 && r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
}, selector);

test('300 steps: the stage keeps 60 % of the window, the products a button for the rest', async (t) => {
  const { page, errors } = await shellFor(t, { width: 1440, height: 900 });
  const plant = coreCall('samplePlant', { steps: 300 });
  const products = coreCall('evaluatePlant', { scheme: plant }).Y.piles.filter((p) => p.pr).length;
  assert.ok(products > 100, 'a plant with a long product list');
  await load(page, plant);
  const bar = await page.evaluate(() => {
    const row = document.getElementById('prods');
    const shown = [...row.children].filter((el) => el.offsetParent !== null);
    // Lines: children wholly below the one before start a new line.
    let lines = 0;
    let bottom = -Infinity;
    for (const r of shown.map((el) => el.getBoundingClientRect()).sort((a, b) => a.top - b.top)) {
      if (r.top >= bottom - 1) { lines++; bottom = r.bottom; } else bottom = Math.max(bottom, r.bottom);
    }
    return {
      stage: document.getElementById('stage').getBoundingClientRect().height,
      lines,
      shown: shown.filter((el) => el.classList.contains('pr')).length,
      more: row.querySelector('.more')?.textContent,
    };
  });
  assert.ok(bar.stage >= 0.6 * 900, `stage ${bar.stage} px high`);
  assert.ok(bar.lines <= 2, `${bar.lines} lines of products`);
  assert.ok(bar.shown > 0);
  assert.equal(bar.more, `等 ${products - bar.shown} 种产品`);
  await page.click('#prods .more');
  await page.waitForSelector('#prodAll:popover-open');
  assert.equal(await page.locator('#prodAll li').count(), products, 'the popup lists every product');

  // A small plant shows all its products and no button.
  await page.keyboard.press('Escape');
  await load(page, coreCall('buildPreset', { i: 0 }));
  assert.equal(await page.locator('#prods .more').isVisible(), false);
  assert.deepEqual(errors, []);
});

test('40 steps: a taller control screen, zoomed and moved in a dialog whose controls stay in view', async (t) => {
  const { page, errors } = await shellFor(t, { width: 1440, height: 900 });
  await load(page, coreCall('samplePlant', { steps: 40 }));
  await page.click('#bE');
  await page.waitForSelector('#dE[open]');
  const size = await page.evaluate(() => { const c = document.getElementById('eC'); return [c.width, c.height]; });
  assert.equal(size[0], 1920);
  assert.ok(size[1] > 2 * 1080, `screen ${size.join(' × ')}`);

  // Scrolled down to the belt table, the heading, buttons and status stay.
  await page.evaluate(() => { const b = document.getElementById('dEb'); b.scrollTop = b.scrollHeight; });
  assert.ok(await inView(page, '#eB tbody tr:last-child'), 'scrolled to the last belt');
  for (const s of ['#dEh', '#dE [data-close]', '#eUp', '#eEs', '#eMsg', '#eFit']) assert.ok(await inView(page, s), `${s} in view`);
  await page.evaluate(() => { document.getElementById('dEb').scrollTop = 0; });

  const shown = () => page.evaluate(() => {
    const r = document.getElementById('eC').getBoundingClientRect();
    const v = document.getElementById('eV').getBoundingClientRect();
    return { x: r.x - v.x, y: r.y - v.y, w: r.width, h: r.height, vw: v.width, vh: v.height };
  });
  const message = () => page.textContent('#eMsg');
  const opening = await message();

  // Opened at the dialog's width, from the top.
  let s = await shown();
  assert.ok(Math.abs(s.w - s.vw) < 1 && s.y === 0, JSON.stringify(s));
  // The wheel zooms about the pointer.
  const view = await page.locator('#eV').boundingBox();
  await page.mouse.move(view.x + view.width / 2, view.y + view.height / 2);
  await page.mouse.wheel(0, -300);
  const zoomed = await shown();
  assert.ok(zoomed.w > s.w * 1.1, 'zoomed in');
  // A drag moves the picture and trips nothing.
  await page.mouse.down();
  await page.mouse.move(view.x + view.width / 2 + 120, view.y + view.height / 2 - 200, { steps: 5 });
  await page.mouse.up();
  const moved = await shown();
  assert.ok(moved.y < zoomed.y - 100, 'moved up');
  assert.equal(await message(), opening, 'a drag is no click');
  // "适合窗口" shows all of it.
  await page.click('#eFit');
  s = await shown();
  assert.ok(s.x >= -0.5 && s.y >= -0.5 && s.x + s.w <= s.vw + 0.5 && s.y + s.h <= s.vh + 0.5, JSON.stringify(s));

  // A click on the last machine's box trips it, wherever the screen shows it.
  const { hit, node } = await page.evaluate(async () => {
    const { controlRoomView } = await import('/control/controlRoom.js');
    const v = controlRoomView();
    const last = v.numbering.N.filter((n) => n.id.startsWith('m')).at(-1);
    return { hit: v.hits.find((h) => h.id === last.id), node: last };
  });
  const box = await page.locator('#eC').boundingBox();
  const k = box.width / 1920;
  await page.mouse.click(box.x + (hit.x + hit.w / 2) * k, box.y + (hit.y + hit.h / 2) * k);
  assert.match(await message(), new RegExp(`^${node.no} ${node.m.replace(/[()×+.]/g, '\\$&')} 故障停`));
  assert.deepEqual(errors, []);
});

test('the wall screen of a big plant shows its title over the part whose turn it is', async (t) => {
  const { page, errors } = await shellFor(t, { width: 1440, height: 900 });
  const result = await page.evaluate(async (scheme) => {
    const { call } = await import('/shell/core.js');
    const { createControlScreenCanvas, DWELL_S } = await import('/control/controlScreenCanvas.js');
    const { controlScreenHeight, drawControlScreen } = await import('/control/drawControlScreen.js');
    const evaluation = call('evaluatePlant', { scheme });
    const screen = createControlScreenCanvas(evaluation);
    const ctx = screen.canvas.getContext('2d');
    // Where each piece of equipment sits on the whole (tall) screen.
    const fullH = controlScreenHeight(evaluation, screen.numbering);
    const whole = Object.assign(document.createElement('canvas'), { width: 1920, height: fullH });
    const hits = drawControlScreen(whole.getContext('2d'), 1920, fullH, evaluation, screen.numbering, () => 'on', 0);
    const yOf = (id) => hits.find((h) => h.id === id).y;
    const order = screen.numbering.order;
    const turns = order.map((id, k) => k).sort((a, b) => yOf(order[a]) - yOf(order[b]));
    // Just below the title bar, at the equipment table's left edge: bare
    // background at the screen's top, table rows further down.
    const probe = () => Array.from(ctx.getImageData(1180, 94, 1, 1).data.slice(0, 3));
    const title = () => Array.from(ctx.getImageData(0, 0, 1920, 84).data);
    screen.update(turns[0] * DWELL_S + 0.1);
    const top = { probe: probe(), title: title() };
    screen.update(turns.at(-1) * DWELL_S + 0.1);
    const bottom = { probe: probe(), title: title() };
    return {
      size: [screen.canvas.width, screen.canvas.height], fullH,
      top: top.probe, bottom: bottom.probe,
      titleSame: top.title.every((v, i) => v === bottom.title[i]),
    };
  }, coreCall('samplePlant', { steps: 40 }));
  assert.deepEqual(result.size, [1920, 1080]);
  assert.ok(result.fullH > 2 * 1080);
  assert.deepEqual(result.top, [0x06, 0x13, 0x1f], 'the top of the screen around the topmost piece');
  assert.notDeepEqual(result.bottom, [0x06, 0x13, 0x1f], 'table rows around the lowest piece');
  assert.equal(result.titleSame, true, 'the title bar stays');
  assert.deepEqual(errors, []);
});
