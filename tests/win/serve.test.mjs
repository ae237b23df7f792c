// The Windows program under wine, serving: the page boots in Chromium
// against it, the guard holds, the data file and exported files land in the
// Windows folders, and a second start waits for the first, then gives up
// silently.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, openShell } from '../e2e/harness.mjs';
import { serveUnderWine, startWine, winePrefix, winProgram } from './wine.mjs';

test('the Windows program serves the page and its interface under wine', async (t) => {
  const prefix = winePrefix();
  t.after(() => prefix.done());
  const host = await serveUnderWine(prefix);
  const api = (p, { headers = {}, ...init } = {}) =>
    fetch(host.origin + p, { ...init, headers: { 'X-Vude': '1', ...headers } });

  // A second start while this one runs: about ten seconds of waiting for
  // the lock, then it ends without a word. Checked at the end.
  const second = startWine(prefix, winProgram, ['--serve']);
  const secondStarted = Date.now();

  await t.test('the guard turns away calls without the header or for another host name', async () => {
    const bare = await fetch(host.origin + '/vude/data');
    assert.equal(bare.status, 403);
    assert.equal(await bare.text(), 'forbidden\n');
    const { request } = await import('node:http');
    const status = await new Promise((resolve, reject) => {
      const r = request({ host: '127.0.0.1', port: host.port, path: '/vude/info',
        headers: { 'X-Vude': '1', Host: `localhost:${host.port}` } }, (res) => { res.resume(); resolve(res.statusCode); });
      r.on('error', reject);
      r.end();
    });
    assert.equal(status, 403);
  });

  await t.test('the data file lives in %APPDATA% and is replaced with the old one kept as .bak', async () => {
    const info = await (await api('/vude/info')).json();
    assert.match(info.dir, /^C:\\users\\[^\\]+\\Documents\\KORVANTO Vude$/i);
    assert.equal(await (await api('/vude/data')).text(), '{}');
    for (const n of ['一', '二']) {
      const r = await api('/vude/data', { method: 'POST', body: JSON.stringify({ draft: { n: '方案' + n } }) });
      assert.equal(r.status, 200);
    }
    const folder = path.join(prefix.profile, 'AppData', 'Roaming', 'KORVANTO Vude');
    assert.deepEqual(JSON.parse(fs.readFileSync(path.join(folder, 'data.json'), 'utf8')), { draft: { n: '方案二' } });
    assert.deepEqual(JSON.parse(fs.readFileSync(path.join(folder, 'data.json.bak'), 'utf8')), { draft: { n: '方案一' } });
    assert.equal(fs.existsSync(path.join(folder, 'data.json.tmp')), false);
    assert.equal((await api('/vude/data', { method: 'POST', body: '[1]' })).status, 400);
  });

  await t.test('the page boots in the browser', async () => {
    const browser = await launchBrowser();
    try {
      const { page, errors } = await openShell(browser, host);
      assert.equal(await page.$eval('body', (e) => e.dataset.version), '2027.1.0');
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });

  await t.test('exported files land in Documents under the names answered, numbered when taken', async () => {
    const save = async (name, body) => {
      const r = await api('/vude/save?name=' + encodeURIComponent(name), { method: 'POST', body });
      assert.equal(r.status, 200, name);
      return (await r.json()).path;
    };
    const saved = [];
    for (const [name, body] of [['方案清单.pdf', 'a'], ['方案清单.pdf', 'b'], ['../说明.csv', 'c']])
      saved.push([await save(name, body), body]);
    assert.match(saved[0][0], /\\Documents\\KORVANTO Vude\\方案清单\.pdf$/);
    assert.match(saved[1][0], /\\方案清单 \(2\)\.pdf$/);
    for (const [winPath, body] of saved) {
      const file = prefix.unix(winPath);
      assert.equal(fs.readFileSync(file, 'utf8'), body, winPath);
      assert.ok(fs.readdirSync(path.dirname(file)).includes(path.basename(file)), 'listed under its own name: ' + winPath);
    }
  });

  const code = await second.exited;
  assert.equal(code, 0);
  assert.doesNotMatch(second.output(), /http:/, 'the second start serves nothing');
  assert.ok(Date.now() - secondStarted >= 9000, 'it waited for the lock');
});
