// The update banner in the browser against the real host and a local update
// server: the offer, "以后再说", and "立即升级" through the progress texts to
// the restart or an error naming the download page.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { buildDir, eventually, launchBrowser, openPage, startHost } from './harness.mjs';
import { installedHome, killAll, newerRecord, startUpdateServer, updateEnv } from './update-server.mjs';

const MB = 1048576;

async function bannerText(page, pattern) {
  return eventually(async () => {
    const t = await page.textContent('#upT');
    return pattern.test(t) && await page.isVisible('#up') ? t : null;
  }, { timeout: 10000 });
}

test('the update banner: offer, later, progress in MB and %, errors, and the restart', async (t) => {
  const server = await startUpdateServer();
  t.after(() => server.close());
  const u = installedHome();
  const host = await startHost({ home: u.home, program: u.program, env: updateEnv(server, u.tmp) });
  t.after(() => { host.stop(); killAll(u.program); });
  const browser = await launchBrowser();
  t.after(() => browser.close());

  // No newer version: no banner.
  server.record = { version: '2027.1.0', show: '2027.1' };
  let { page, context } = await openPage(browser, host);
  await page.waitForLoadState('load');
  await page.waitForTimeout(500);
  assert.equal(await page.isVisible('#up'), false);
  await context.close();

  // A newer one: the offer with its notes; "以后再说" hides it.
  const fresh = Buffer.concat([fs.readFileSync(u.program), Buffer.from('\n-- 2027.2 --\n')]);
  server.record = newerRecord(server, fresh, { size: 0 });
  ({ page, context } = await openPage(browser, host));
  assert.equal(await bannerText(page, /^发现新版本/), '发现新版本 KORVANTO Vude 2027.2：更快的布置');
  await page.click('#upX');
  assert.equal(await page.isVisible('#up'), false);
  await context.close();

  // The download counts megabytes while neither the answer nor the record
  // tells the size; breaking off shows the error with the download page.
  let release;
  server.handle = (p, req, res) => {
    if (p !== '/files/vude-2027.2') return false;
    res.writeHead(200);  // chunked: no length
    res.write(fresh.subarray(0, 2 * MB));
    new Promise((r) => { release = r; }).then(() => res.socket.destroy());
    return true;
  };
  ({ page, context } = await openPage(browser, host));
  await bannerText(page, /^发现新版本/);
  await page.click('#upGo');
  assert.equal(await page.isDisabled('#upGo'), true);
  assert.equal(await bannerText(page, / 2 MB$/), '正在下载新版… 2 MB');
  await page.screenshot({ path: path.join(buildDir, 'update-banner-progress.png'), clip: { x: 0, y: 0, width: 1440, height: 120 } });
  release();
  assert.equal(await bannerText(page, /下载新版安装。$/), '下载中断，请再试一次。也可以到 www.korvanto.com 下载新版安装。');
  assert.equal(await page.isDisabled('#upGo'), false, 'the button can be pressed again');
  await page.screenshot({ path: path.join(buildDir, 'update-banner-error.png'), clip: { x: 0, y: 0, width: 1440, height: 120 } });

  // Pressed again with the record's size known: a percentage of it.
  server.record = newerRecord(server, fresh, { size: 4 * MB });
  await page.click('#upGo');
  assert.equal(await bannerText(page, / 50%$/), '正在下载新版… 50%');
  release();
  await bannerText(page, /^下载中断/);

  // Nothing newer by the time of the press: the host's refusal is the text.
  server.record = { version: '2027.1' };
  await page.click('#upGo');
  assert.equal(await bannerText(page, /最新版/), '已经是最新版');
  assert.equal(await page.isDisabled('#upGo'), false);

  // The real thing: downloaded, checked, replaced, and the program reopens.
  server.record = newerRecord(server, fresh);
  server.handle = (p, req, res) => {
    if (p !== '/files/vude-2027.2') return false;
    res.writeHead(200, { 'Content-Length': fresh.length });
    res.end(fresh);
    return true;
  };
  await page.click('#upGo');
  assert.equal(await bannerText(page, /重新打开/), '下载好了，正在重新打开…');
  await context.close();
  assert.deepEqual(fs.readFileSync(u.program), fresh);
});
