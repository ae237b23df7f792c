import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, launchBrowser, openPage } from './harness.mjs';

test('the page served by the real host loads and its core answers', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openPage(browser, host);
  await page.waitForFunction(() => document.body?.dataset.version);
  assert.equal(await page.$eval('body', (e) => e.dataset.version), '2027.1.0');
  assert.deepEqual(errors, []);
});
