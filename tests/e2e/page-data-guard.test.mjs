// The user's only copy of their schemes must never be written over while the
// page does not know what is in it. Each case lets the page's clock run far
// past any save delay and watches every request the page makes, so a store
// that forgets to hold its writes is caught however long it waits to save.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { startHost, launchBrowser, homeWithData, dataFile, eventually, withoutWebGL } from './harness.mjs';

const BROKEN = '{"schemes":{"c1":{"s":{"name":"客户甲","steps":[]},"t":1,"f":""}},"products":{ oops';

// Records every POST to the data file, in the page, as it is made.
function watchDataPosts() {
  const seen = [];
  const real = window.fetch.bind(window);
  Object.defineProperty(window, '__dataPosts', { value: seen });
  window.fetch = (input, init = {}) => {
    const url = String(input?.url ?? input);
    if (url.endsWith('/vude/data') && (init.method || 'GET') === 'POST') seen.push(performance.now());
    return real(input, init);
  };
}

async function openGuarded(browser, host, { routes = [] } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'zh-CN' });
  await context.addInitScript(watchDataPosts);
  await context.addInitScript(withoutWebGL);
  for (const [pattern, handler] of routes) await context.route(pattern, handler);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(host.url);
  await page.waitForFunction(() => document.body?.dataset.ready, null, { timeout: 20000 });
  await page.clock.install();
  return { context, page, errors };
}

// An edit through the page's own edit cycle, then a minute of page time.
async function editAndWait(page) {
  await page.evaluate(async () => {
    const m = await import('/shell/state.js');
    m.state.scheme.tph = 321;
    m.recompute();
  });
  await page.clock.fastForward(60000);
  await page.clock.fastForward(60000);
}

const dataPosts = (page) => page.evaluate(() => window.__dataPosts.length);

test('nothing is written over a data file the page could not read', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());

  await t.test('the host does not answer the read: no write for the whole session', async () => {
    const home = homeWithData(BROKEN);
    const host = await startHost({ home });
    try {
      const { page, errors } = await openGuarded(browser, host, {
        routes: [[/\/vude\/data$/, (route) => (route.request().method() === 'GET' ? route.abort() : route.continue())]],
      });
      await page.waitForSelector('#dD[open]');
      assert.match(await page.textContent('#dDb'), /没能从本机服务读到/);
      await editAndWait(page);
      assert.equal(await dataPosts(page), 0, 'no write while the notice is open');
      await page.click('#dD [data-close]');
      await editAndWait(page);
      assert.equal(await dataPosts(page), 0, 'no write after the notice either');
      assert.equal(fs.readFileSync(dataFile(home), 'utf8'), BROKEN);
      assert.deepEqual(errors, []);
    } finally {
      await host.stop();
    }
  });

  await t.test('a data file the page cannot parse: no write for the whole session', async () => {
    // A host that hands out damaged text as it is (an older host did).
    const home = homeWithData('{}');
    const host = await startHost({ home });
    try {
      const { page } = await openGuarded(browser, host, {
        routes: [[/\/vude\/data$/, (route) => (route.request().method() === 'GET'
          ? route.fulfill({ status: 200, contentType: 'application/json', body: BROKEN }) : route.continue())]],
      });
      await page.waitForSelector('#dD[open]');
      assert.match(await page.textContent('#dDb'), /读不出来/);
      await editAndWait(page);
      assert.equal(await dataPosts(page), 0, 'no write while the notice is open');
      await page.click('#dD [data-close]');
      await editAndWait(page);
      assert.equal(await dataPosts(page), 0, 'no write after the notice either');
      assert.equal(fs.readFileSync(dataFile(home), 'utf8'), '{}');
    } finally {
      await host.stop();
    }
  });

  await t.test('the host keeps the damaged file aside: nothing is written until the notice is closed', async () => {
    const home = homeWithData(BROKEN);
    const host = await startHost({ home });
    try {
      const { page } = await openGuarded(browser, host);
      await page.waitForSelector('#dD[open]');
      const text = await page.textContent('#dDb');
      assert.match(text, /读不出来/);
      const kept = fs.readdirSync(path.dirname(dataFile(home))).filter((f) => /^data\.json\.\d{8}-\d{6}$/.test(f));
      assert.equal(kept.length, 1, 'the damaged file is kept under a dated name');
      const keptFile = path.join(path.dirname(dataFile(home)), kept[0]);
      assert.ok(text.includes(keptFile), 'the notice names where it is');
      assert.equal(fs.readFileSync(keptFile, 'utf8'), BROKEN);
      await editAndWait(page);
      assert.equal(await dataPosts(page), 0, 'no write before the user has read the notice');
      await page.click('#dD [data-close].pri');
      await page.clock.fastForward(60000);
      await eventually(() => fs.existsSync(dataFile(home)) && JSON.parse(fs.readFileSync(dataFile(home), 'utf8')).draft);
      assert.equal(fs.readFileSync(keptFile, 'utf8'), BROKEN, 'the kept file stays as it was');
    } finally {
      await host.stop();
    }
  });
});
