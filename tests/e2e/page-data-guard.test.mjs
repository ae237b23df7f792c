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

  // A good backup beside the damaged file: the user chooses, and until then
  // nothing is written and the notice cannot be closed.
  const GOOD = JSON.stringify({
    schemes: { c1: { s: { name: '客户甲', steps: [] }, t: 1, f: '' }, c2: { s: { name: '客户乙', steps: [] }, t: 2, f: '' } },
    products: {},
    draft: { name: '矿山二期', steps: [] },
  });
  const CUT = GOOD.slice(0, -20);  // a power loss
  for (const choice of ['restore', 'start empty']) {
    await t.test(`a damaged file with a good backup: ${choice}`, async () => {
      const home = homeWithData(CUT);
      const dir = path.dirname(dataFile(home));
      const bak = dataFile(home) + '.bak';
      fs.writeFileSync(bak, GOOD);
      const host = await startHost({ home });
      try {
        const { page, errors } = await openGuarded(browser, host);
        await page.waitForSelector('#dD[open] [data-restore]');
        const text = await page.textContent('#dDb');
        const kept = path.join(dir, fs.readdirSync(dir).find((f) => /^data\.json\.\d{8}-\d{6}$/.test(f)));
        assert.ok(text.includes(kept), 'names the damaged file');
        assert.ok(text.includes(kept + '.bak'), 'names the backup');
        assert.match(text, /备份时间 \d{4}\/\d{1,2}\/\d{1,2} \d{1,2}:\d{2}，里面有 2 个保存的方案，正在做的方案叫“矿山二期”/);

        // A page reloaded before the choice asks again.
        await page.reload();
        await page.waitForFunction(() => document.body?.dataset.ready, null, { timeout: 20000 });
        await page.waitForSelector('#dD[open] [data-restore]');
        assert.equal(await page.textContent('#dDb'), text);
        await editAndWait(page);
        await page.keyboard.press('Escape');
        await page.mouse.click(5, 5);  // the backdrop
        await page.clock.fastForward(1000);
        await page.waitForSelector('#dD[open] [data-restore]', { timeout: 2000 });  // no way out without a choice
        assert.equal(await dataPosts(page), 0, 'nothing written before the choice');
        assert.equal(fs.existsSync(dataFile(home)), false);

        if (choice === 'restore') {
          await Promise.all([page.waitForEvent('load'), page.click('#dD [data-restore]')]);
          await page.waitForFunction(() => document.body?.dataset.ready, null, { timeout: 20000 });
          // The reloaded page saves its draft again soon; the schemes are the backup's.
          assert.deepEqual(JSON.parse(fs.readFileSync(dataFile(home), 'utf8')).schemes, JSON.parse(GOOD).schemes);
          const names = await page.evaluate(async () => {
            const { store } = await import('/shell/store.js');
            return Object.values(store.collection('schemes')).map((e) => e.s.name).sort();
          });
          assert.deepEqual(names, ['客户乙', '客户甲']);
          assert.equal(await page.isVisible('#dD[open]'), false, 'a restored file opens without a notice');
        } else {
          await page.click('#dD [data-start-empty]');
          // Two saves: the second would have made the first one the backup.
          for (const tph of [321, 322]) {
            await page.evaluate(async (v) => {
              const m = await import('/shell/state.js');
              m.state.scheme.tph = v;
              m.recompute();
            }, tph);
            await eventually(async () => {
              await page.clock.fastForward(1000);
              return fs.existsSync(dataFile(home)) && JSON.parse(fs.readFileSync(dataFile(home), 'utf8')).draft?.tph === tph;
            });
          }
        }
        assert.equal(fs.readFileSync(bak, 'utf8'), GOOD, 'the backup is whole');
        assert.equal(fs.readFileSync(kept, 'utf8'), CUT, 'the damaged file is whole');
        assert.deepEqual(errors, []);
      } finally {
        await host.stop();
      }
    });
  }

  await t.test('the next session, no choice made yet: the backup is offered again', async () => {
    const home = homeWithData(GOOD);
    fs.renameSync(dataFile(home), dataFile(home) + '.bak');
    fs.writeFileSync(dataFile(home) + '.20270101-080000', CUT);
    const host = await startHost({ home });
    try {
      const { page, errors } = await openGuarded(browser, host);
      await page.waitForSelector('#dD[open] [data-restore]');
      const text = await page.textContent('#dDb');
      assert.ok(text.includes(dataFile(home) + '.bak'), 'names the backup');
      assert.ok(!text.includes('原来的文件没有丢'), 'no damaged file to name this time');
      await Promise.all([page.waitForEvent('load'), page.click('#dD [data-restore]')]);
      await page.waitForFunction(() => document.body?.dataset.ready, null, { timeout: 20000 });
      assert.deepEqual(JSON.parse(fs.readFileSync(dataFile(home), 'utf8')).schemes, JSON.parse(GOOD).schemes);
      assert.deepEqual(errors, []);
    } finally {
      await host.stop();
    }
  });
});
