// The page frame: outside links through the host, dialog behaviour, the
// column layout on wide and narrow windows, and the plan view on the stage
// of a browser without WebGL.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { shellFor, startHost, launchBrowser, openShell, buildDir } from './harness.mjs';


test('the page frame', async (t) => {
  const { page, browser, host } = await shellFor(t);

  await t.test('outside links go to the host and the page stays where it is', async () => {
    const opened = [];
    await page.route('**/vude/open?*', (route) => {
      opened.push({ u: new URL(route.request().url()).searchParams.get('u'), guard: route.request().headers()['x-vude'] });
      route.fulfill({ status: 200, contentType: 'application/json', body: '{"ok":1}' });
    });
    const url = page.url();
    await page.click('#bP');
    await page.click('#brand');
    await page.evaluate(() => {
      const own = document.createElement('a');
      own.id = 'own'; own.href = '#here'; own.textContent = '本页';
      const tagged = document.createElement('span');
      tagged.id = 'tagged'; tagged.dataset.u = 'http://example.com/说明?a=1&b=2'; tagged.innerHTML = '<b id="inner">说明</b>';
      document.getElementById('sum').append(own, tagged);
    });
    await page.click('#own');
    await page.click('#inner');
    await page.waitForTimeout(200);
    assert.deepEqual(opened.map((o) => o.u), [
      'https://www.korvanto.com/zh/#contact',
      'https://www.korvanto.com/',
      'http://example.com/说明?a=1&b=2',
    ]);
    assert.ok(opened.every((o) => o.guard === '1'));
    assert.equal(page.url(), url + '#here', 'only the page\'s own link navigated, within the page');
  });

  await t.test('dialogs close by their close control, the backdrop and Escape, but not during a video', async () => {
    const isOpen = (id) => page.evaluate((i) => document.getElementById(i).open, id);
    const show = (id) => page.evaluate((i) => document.getElementById(i).showModal(), id);
    for (const id of ['dV', 'dQ', 'dE', 'dS', 'dN']) {
      await show(id);
      assert.equal(await page.textContent(`#${id} [data-close]`), '关闭');
      await page.click(`#${id} [data-close]`);
      assert.equal(await isOpen(id), false, id + ' close control');
      await show(id);
      await page.mouse.click(4, 300);
      assert.equal(await isOpen(id), false, id + ' backdrop');
      await show(id);
      await page.keyboard.press('Escape');
      assert.equal(await isOpen(id), false, id + ' Escape');
    }
    // A text selection dragged from a field out onto the backdrop keeps the dialog.
    await page.click('#bN');
    await page.fill('#n_m', 'DRAG-1');
    const box = await page.locator('#n_m').boundingBox();
    await page.mouse.move(box.x + box.width - 4, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(4, box.y + box.height / 2, { steps: 4 });
    await page.mouse.up();
    assert.equal(await isOpen('dN'), true, 'a drag out of a field');
    assert.equal(await page.inputValue('#n_m'), 'DRAG-1');
    await page.click('#dN [data-close]');
    await page.evaluate(async () => { (await import('/shell/state.js')).state.video = true; });
    await show('dV');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.mouse.click(4, 300);
    assert.equal(await isOpen('dV'), true, 'the video dialog stays while a video is made');
    await page.click('#dV [data-close]');
    assert.equal(await isOpen('dV'), false);
    await page.evaluate(async () => { (await import('/shell/state.js')).state.video = false; });
  });

  await t.test('wide windows show three columns of fixed side widths', async () => {
    const box = (sel) => page.$eval(sel, (e) => { const r = e.getBoundingClientRect(); return { w: r.width, h: r.height, x: r.x, vis: getComputedStyle(e).display !== 'none' }; });
    const [lib, mid, flow, tabs, main] = await Promise.all(['#lib', '#mid', '#flow', '#tabs', '#main'].map(box));
    assert.equal(lib.w, 292);
    assert.equal(flow.w, 372);
    assert.equal(mid.w, 1440 - 292 - 372);
    assert.equal(tabs.vis, false);
    assert.equal(main.h, 900 - 64);
  });

  await t.test('narrow windows stack the stage, the tabs and one chosen column', async () => {
    await page.setViewportSize({ width: 1000, height: 800 });
    const layout = () => page.evaluate(() => {
      const vis = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
      const top = (id) => document.getElementById(id).getBoundingClientRect().top;
      return {
        lib: vis('lib'), flow: vis('flow'), tabs: vis('tabs'),
        order: top('stage') < top('tabs'),
        stageH: document.getElementById('stage').getBoundingClientRect().height,
        pressed: [...document.querySelectorAll('#tabs button')].map((b) => b.getAttribute('aria-pressed')),
      };
    });
    let l = await layout();
    assert.deepEqual(l, { lib: false, flow: true, tabs: true, order: true, stageH: 448, pressed: ['true', 'false'] });
    await page.click('#tabs [data-tab=lib]');
    l = await layout();
    assert.deepEqual([l.lib, l.flow, l.pressed], [true, false, ['false', 'true']]);
    await page.setViewportSize({ width: 1000, height: 400 });
    assert.equal((await layout()).stageH, 280, 'the stage is never lower than 280 px');
    await page.click('#tabs [data-tab=flow]');
    await page.setViewportSize({ width: 1440, height: 900 });
  });

  await t.test('without WebGL the stage draws the plant from above', async () => {
    const { page, context } = await openShell(browser, host, { webgl: false });
    await page.waitForFunction(() => document.body.dataset.view === 'plan');
    const drawn = await page.evaluate(() => {
      const c = document.getElementById('plan');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const colours = new Set();
      for (let k = 0; k < d.length; k += 4 * 97) colours.add((d[k] << 16) | (d[k + 1] << 8) | d[k + 2]);
      return { shown: getComputedStyle(c).display !== 'none', colours: colours.size };
    });
    assert.equal(drawn.shown, true);
    assert.ok(drawn.colours > 8, 'more than the background is drawn');

    // A click on a machine selects its step and marks its card.
    const target = await page.evaluate(async () => {
      const { getScene } = await import('/shell/state.js');
      const plan = getScene();
      const s = plan.model().stations.at(-1);
      const [a, b, c, d] = s.own;
      const [x, y] = plan.screenOf((a + b) / 2, (c + d) / 2);
      const r = document.getElementById('plan').getBoundingClientRect();
      return { id: s.id, x: r.left + x, y: r.top + y };
    });
    await page.mouse.click(target.x, target.y);
    const sel = await page.evaluate(async () => ({
      state: (await import('/shell/state.js')).state.selected,
      card: document.querySelector('#steps .sel')?.dataset.id ?? null,
    }));
    assert.deepEqual(sel, { state: target.id, card: target.id });
    await context.close();
  });
});

test('at 1280, 1088 and 1061 px the toolbar keeps one row and no name on the plan covers another', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const shots = path.join(buildDir, 'screens');
  fs.mkdirSync(shots, { recursive: true });
  for (const width of [1280, 1088, 1061]) {
    const { page, context } = await openShell(browser, host, { width, height: 800 });
    const presets = await page.evaluate(async () => (await import('/shell/core.js')).call('presetList', {}).length);
    for (let i = 0; i < presets; i++) {
      const found = await page.evaluate(async (k) => {
        const { call } = await import('/shell/core.js');
        const { loadScheme, state } = await import('/shell/state.js');
        const { createPlanView } = await import('/layout/planView.js');
        const { productLabel } = await import('/shell/summary.js');
        loadScheme(call('buildPreset', { i: k }));
        // A plan of the stage's size, whichever view the stage shows.
        const stage = document.getElementById('stage').getBoundingClientRect();
        const canvas = Object.assign(document.createElement('canvas'), { id: 'planCheck' });
        canvas.style.cssText = `position:fixed;left:0;top:0;width:${stage.width}px;height:${stage.height}px;visibility:hidden`;
        document.body.append(canvas);
        const plan = createPlanView(canvas, { labelOf: productLabel });
        plan.rebuild(state.evaluation);
        const labels = plan.labelsDrawn();
        canvas.remove();
        const overlaps = [];
        for (let a = 0; a < labels.length; a++)
          for (let b = a + 1; b < labels.length; b++) {
            const p = labels[a], q = labels[b];
            if (Math.abs(p.x - q.x) * 2 < p.w + q.w - 0.5 && Math.abs(p.y - q.y) * 2 < p.h + q.h - 0.5) overlaps.push(p.text + ' / ' + q.text);
          }
        const tops = [...document.querySelectorAll('#bar button')].filter((b) => b.offsetParent)
          .map((b) => Math.round(b.getBoundingClientRect().top));
        return { overlaps, rows: new Set(tops).size, labels: labels.length, room: labels.some((l) => l.text === '电控房') };
      }, i);
      assert.deepEqual(found.overlaps, [], `preset ${i + 1} at ${width} px`);
      assert.equal(found.rows, 1, `toolbar rows, preset ${i + 1} at ${width} px`);
      assert.ok(found.labels > 4 && found.room, `names drawn, preset ${i + 1} at ${width} px`);
    }
    await page.screenshot({ path: path.join(shots, `page-${width}x800.png`) });
    await context.close();
  }
});

test('the page is marked as Chinese not to translate, and the icon is served', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const page = await (await fetch(host.url)).text();
  assert.match(page, /<html lang="zh-CN" translate="no">/);
  assert.match(page, /<meta name="google" content="notranslate">/);
  const icon = await fetch(host.origin + '/favicon.ico');
  assert.equal(icon.status, 200);
  assert.equal(icon.headers.get('content-type'), 'image/x-icon');
  const bytes = Buffer.from(await icon.arrayBuffer());
  assert.deepEqual([...bytes.subarray(0, 4)], [0, 0, 1, 0], 'an icon file');
  assert.ok(bytes.readUInt16LE(4) >= 3, 'with several sizes');
});
