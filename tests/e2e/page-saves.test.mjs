// The page's side of the data file when things go wrong: a file the host
// could not hand out is kept and the user told before anything is written,
// and while saves fail the hint line says why until one succeeds.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { shellFor, homeWithData, dataFile, buildDir, eventually } from './harness.mjs';

const readJson = (file) => { try { return JSON.parse(fs.readFileSync(file, 'utf8')); } catch { return null; } };

// Changes the throughput through the header field, as a user does.
async function editThroughput(page, tph) {
  await page.fill('#tph', String(tph));
  await page.press('#tph', 'Enter');
}

test('a damaged data file is kept aside byte for byte, and nothing is written until the user has read why', async (t) => {
  const damaged = Buffer.concat([Buffer.from('{"schemes":{"c1":{"s":{"name":"客户甲","steps":[]},"t":1,"f":""}},"products":{ '),
    Buffer.from([0xff, 0xfe, 0x00, 0x80])]);
  const home = homeWithData(damaged);
  const { page } = await shellFor(t, { home });

  await page.waitForSelector('#dD[open]');
  const text = await page.textContent('#dDb');
  assert.match(text, /读不出来/);
  const keptName = fs.readdirSync(path.dirname(dataFile(home))).find((n) => /^data\.json\.\d{8}-\d{6}$/.test(n));
  const kept = path.join(path.dirname(dataFile(home)), keptName);
  assert.ok(text.includes(kept), 'the notice names where the file is: ' + text);
  assert.ok(fs.readFileSync(kept).equals(damaged), 'kept byte for byte');

  await page.evaluate(async () => {
    const m = await import('/shell/state.js');
    m.state.scheme.tph = 321;
    m.recompute();
  });
  await new Promise((r) => setTimeout(r, 800));
  assert.equal(fs.existsSync(dataFile(home)), false, 'nothing written while the notice is open');

  await page.click('#dD [data-close].pri');
  const written = await eventually(() => readJson(dataFile(home)));
  assert.equal(written.draft.tph, 321, 'after the notice the page saves again');
  assert.ok(fs.readFileSync(kept).equals(damaged), 'and the kept file stays as it was');
});

test('while saves fail the hint line names the cause; it goes once a retry succeeds', async (t) => {
  const home = homeWithData('{}');
  const { page, errors } = await shellFor(t, { home });
  const file = dataFile(home);
  await eventually(() => readJson(file)?.draft);

  // Something takes the data file's place: every save now fails.
  fs.rmSync(file);
  fs.mkdirSync(file);
  await editThroughput(page, 345);
  const warning = '改动还没有保存：数据文件的位置上有一个同名的文件夹，稍后自动重试';
  await eventually(async () => (await page.textContent('#hint')) === warning, { timeout: 5000 });
  assert.equal(await page.getAttribute('#hint', 'class'), 'warn');

  // It stays through later edits, notices and scene rebuilds.
  await editThroughput(page, 346);
  await page.click('#vU');  // undo shows its own notice
  await new Promise((r) => setTimeout(r, 600));
  assert.equal(await page.textContent('#hint'), warning);
  await page.screenshot({ path: path.join(buildDir, 'save-failing.png') });

  // The way is clear again: a retry stores the current state and the message goes.
  fs.rmdirSync(file);
  await eventually(() => readJson(file)?.draft?.tph === 345, { timeout: 15000 });
  await eventually(async () => (await page.textContent('#hint')) !== warning, { timeout: 2000 });
  assert.equal(await page.getAttribute('#hint', 'class'), '');
  assert.deepEqual(errors, []);
});
