// The loopback service against the real host: guard, routes, page files,
// the data file, links and exported files.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { dataFile, startHost, tempHome } from './harness.mjs';
import { fakeProgram, readLines, request, run, waitFor } from './host-client.mjs';

const JSON_TYPE = 'application/json; charset=utf-8';
const JS_TYPE = 'text/javascript; charset=utf-8';

test('guard, routes and page files', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const own = host.origin;
  const cases = [
    // [what, request, status, exact body or null, content type or null, cache-control or null]
    ['data without X-Vude', { path: '/vude/data', token: null }, 403, 'forbidden\n'],
    ['data addressed to localhost', { path: '/vude/data', hostHeader: `localhost:${host.port}` }, 403, 'forbidden\n'],
    ['data addressed to another address', { path: '/vude/data', hostHeader: `127.0.0.2:${host.port}` }, 403, 'forbidden\n'],
    ['a wrong token', { path: '/vude/info', token: '2' }, 403, 'forbidden\n'],
    ['an empty token', { path: '/vude/info', token: '' }, 403, 'forbidden\n'],
    ['a POST without X-Vude, its body unread', { method: 'POST', path: '/vude/data', token: null, body: '{"x":1}' }, 403, 'forbidden\n'],
    ['another web page as Origin', { path: '/vude/info', headers: { Origin: 'http://evil.example' } }, 403, 'forbidden\n'],
    ['the same port on another host as Origin', { path: '/vude/info', headers: { Origin: `http://localhost:${host.port}` } }, 403, 'forbidden\n'],
    ['the page\'s own Origin', { path: '/vude/data', headers: { Origin: own } }, 200, '{}', JSON_TYPE, 'no-store'],
    ['version check not yet offered', { path: '/vude/version' }, 501, '{"error":"暂不支持在线更新"}', JSON_TYPE],
    ['update not yet offered', { method: 'POST', path: '/vude/update' }, 501, '{"error":"暂不支持在线更新"}', JSON_TYPE],
    ['version check is guarded too', { path: '/vude/version', token: null }, 403, 'forbidden\n'],
    ['a longer path is no endpoint', { path: '/vude/info/x' }, 404, null],
    ['a longer path needs no token', { path: '/vude/data/', token: null }, 404, null],
    ['page files need no token', { path: '/app.js', token: null }, 200, null, JS_TYPE, 'no-cache'],
    ['a module of the page', { path: '/lib/mp4-muxer.mjs', token: null }, 200, null, JS_TYPE, 'no-cache'],
    ['the root is the page', { path: '/', token: null }, 200, null, 'text/html; charset=utf-8', 'no-cache'],
    ['the page by name', { path: '/index.html?x=1', token: null }, 200, null, 'text/html; charset=utf-8', 'no-cache'],
    ['the core module', { path: '/wasm/core.wasm', token: null }, 200, null, 'application/wasm', 'no-cache'],
    ['a missing file', { path: '/missing.js', token: null }, 404, null],
    ['no way out of the page tree', { path: '/../../etc/passwd', token: null }, 404, null],
  ];
  for (const [what, req, status, body, type, cache] of cases) {
    const res = await request(host, req);
    assert.equal(res.status, status, what);
    if (body !== null && body !== undefined) assert.equal(res.text, body, what);
    if (type) assert.equal(res.headers['content-type'], type, what);
    if (cache) assert.equal(res.headers['cache-control'], cache, what);
  }

  const page = await request(host, { path: '/', token: null });
  const named = await request(host, { path: '/index.html', token: null });
  assert.ok(page.bytes.equals(named.bytes));
  const head = await request(host, { method: 'HEAD', path: '/app.js', token: null });
  assert.equal(head.status, 200);
  assert.equal(head.bytes.length, 0);
  assert.equal(Number(head.headers['content-length']), (await request(host, { path: '/app.js' })).bytes.length);

  const info = await request(host, { path: '/vude/info' });
  assert.equal(info.headers['content-type'], JSON_TYPE);
  const dir = path.join(host.home, 'Documents', 'KORVANTO Vude');
  assert.equal(info.text, JSON.stringify({ dir, server: 'https://update.korvanto.com', show: '2027.1', version: '2027.1.0' }));
});

test('the data file: first read, refusals, byte-exact storage and backup', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const file = dataFile(host.home);
  const post = (body) => request(host, { method: 'POST', path: '/vude/data', body, headers: { 'Content-Type': 'application/json' } });
  const get = () => request(host, { path: '/vude/data' });

  assert.equal((await get()).text, '{}');
  assert.equal(fs.existsSync(file), false, 'a first read creates nothing');

  const first = '{ "schemes" : [ {"n":"方案一"} ],\n  "draft":null }\n';
  assert.deepEqual([(await post(first)).status, (await post(first)).text], [200, '{"ok":1}']);
  assert.equal(fs.readFileSync(file, 'utf8'), first);

  const refused = ['[1,2]', '"text"', '42', 'true', '', '{"a":', '{"a":1} x', '\xff{}'];
  for (const body of refused) {
    const res = await post(body);
    assert.deepEqual([res.status, res.text, res.headers['content-type']], [400, '{"error":"bad"}', JSON_TYPE], `body ${JSON.stringify(body)}`);
  }
  assert.equal(fs.readFileSync(file, 'utf8'), first, 'refused bodies leave the file');

  // Exactly what was sent, not a re-serialisation; the previous content is the backup.
  const second = '{"b":  2.50, "z":"\\u00e9", "a":[]}';
  assert.equal((await post(second)).status, 200);
  assert.equal((await get()).text, second);
  assert.equal(fs.readFileSync(file + '.bak', 'utf8'), first);
  assert.equal(fs.existsSync(file + '.tmp'), false);

  assert.equal((await post('null')).status, 200, 'null is taken like an empty object');
  assert.equal((await get()).text, 'null');

  // A body over 64 MiB is refused even when its first 64 MiB would parse.
  const big = Buffer.alloc(64 * 1024 * 1024 + 1, 0x20);
  big.write('{}', 0);
  const over = await post(big);
  assert.deepEqual([over.status, over.text], [400, '{"error":"bad"}']);
  assert.equal((await get()).text, 'null');
});

test('links open only for http and https', async (t) => {
  const home = tempHome();
  const log = path.join(home, 'opened.txt');
  const opener = fakeProgram(home, 'opener', log);
  const host = await startHost({ home, env: { VUDE_OPENER: opener } });
  t.after(() => host.stop());
  const ignored = ['file:///C:/', 'HTTP://x', 'Https://x', 'javascript:alert(1)', 'ftp://x', '', ' https://x'];
  const opened = ['https://example.com/a?b=1&c=2', 'http://x', 'https://x/"; rm -rf ~'];
  for (const u of [...ignored, ...opened]) {
    const res = await request(host, { path: '/vude/open?u=' + encodeURIComponent(u) });
    assert.deepEqual([res.status, res.text], [200, '{"ok":1}'], u);
  }
  assert.equal((await request(host, { path: '/vude/open' })).text, '{"ok":1}', 'no address at all');
  await waitFor(() => readLines(log).length >= opened.length, 5000, 'the opener');
  assert.deepEqual(readLines(log).sort(), [...opened].sort());
});

test('exported files: name cleaning, numbering, content and failure', async (t) => {
  const home = tempHome();
  fs.mkdirSync(path.join(home, '.config'), { recursive: true });
  fs.writeFileSync(path.join(home, '.config', 'user-dirs.dirs'), '# xdg-user-dirs\nXDG_DOCUMENTS_DIR="$HOME/文档"\n');
  const host = await startHost({ home });
  t.after(() => host.stop());
  const folder = path.join(home, '文档', 'KORVANTO Vude');
  const save = (name, body = 'x') =>
    request(host, { method: 'POST', path: '/vude/save?name=' + encodeURIComponent(name), body });

  const info = JSON.parse((await request(host, { path: '/vude/info' })).text);
  assert.equal(info.dir, folder);

  const cases = [
    // [asked name, saved as]
    ['方案.pdf', '方案.pdf'],
    ['方案.pdf', '方案 (2).pdf'],
    ['方案.pdf', '方案 (3).pdf'],
    ['  *?<>|  ', '导出文件'],
    ['\t:"\u0001 ', '导出文件 (2)'],
    ['../x.pdf', '..x.pdf'],
    ['..\\..\\y.csv', '....y.csv'],
    ['/etc/passwd', 'etcpasswd'],
    ['..', '导出文件 (3)'],
    ['a.b.csv', 'a.b.csv'],
    ['a.b.csv', 'a.b (2).csv'],
    ['说明', '说明'],
    ['说明', '说明 (2)'],
    ['结尾.', '结尾.'],
    ['结尾.', '结尾 (2).'],
    [' 清单 2027.xlsx ', '清单 2027.xlsx'],
  ];
  for (const [asked, saved] of cases) {
    const res = await save(asked, 'content of ' + saved);
    assert.equal(res.status, 200, asked);
    assert.equal(res.headers['content-type'], JSON_TYPE);
    assert.deepEqual(JSON.parse(res.text), { path: path.join(folder, saved) }, asked);
    assert.equal(fs.readFileSync(path.join(folder, saved), 'utf8'), 'content of ' + saved);
  }
  assert.equal((await request(host, { method: 'POST', path: '/vude/save', body: 'n' })).status, 200, 'no name at all');
  assert.ok(fs.existsSync(path.join(folder, '导出文件 (4)')));

  // Every byte value arrives unchanged, and so does an empty file.
  const bytes = Buffer.from(Array.from({ length: 256 * 40 }, (_, i) => i % 256));
  const bin = JSON.parse((await save('二进制.bin', bytes)).text).path;
  assert.ok(fs.readFileSync(bin).equals(bytes));
  const empty = JSON.parse((await save('空.txt', '')).text).path;
  assert.equal(fs.statSync(empty).size, 0);

  assert.equal((await request(host, { method: 'POST', path: '/vude/save?name=a.pdf', token: null })).status, 403);

  // The export folder cannot be made: a file stands in its place.
  fs.renameSync(folder, folder + '.old');
  fs.writeFileSync(folder, 'in the way');
  const failed = await save('方案.pdf');
  assert.deepEqual([failed.status, failed.text], [500, '{"error":"保存失败"}']);
});

test('settings: the guard token and addresses come from the file and the environment', async (t) => {
  const cases = [
    // [settings.json text or null, environment, token that passes, token refused, update server, stderr pattern]
    [null, {}, '1', '2', 'https://update.korvanto.com', /^$/],
    ['{"guardToken":"k-file","updateServer":"https://u.example/"}', {}, 'k-file', '1', 'https://u.example', /^$/],
    ['{"guardToken":"k-file"}', { VUDE_GUARD_TOKEN: 'k-env' }, 'k-env', 'k-file', 'https://update.korvanto.com', /^$/],
    ['{"guardToken":""}', {}, '1', '', 'https://update.korvanto.com', /guardToken 不能为空/],
    ['{"guardToken":7}', {}, '1', '7', 'https://update.korvanto.com', /guardToken 应为文字/],
    ['{guardToken', {}, '1', '2', 'https://update.korvanto.com', /不是 JSON 对象，已使用默认设置/],
  ];
  for (const [file, env, good, bad, server, stderr] of cases) {
    const home = tempHome();
    if (file !== null) {
      fs.mkdirSync(path.dirname(dataFile(home)), { recursive: true });
      fs.writeFileSync(path.join(path.dirname(dataFile(home)), 'settings.json'), file);
    }
    const r = run(['--serve'], { home, env });
    t.after(() => r.kill());
    const host = { port: Number((await waitFor(() => r.stdout.match(/127\.0\.0\.1:(\d+)/), 5000, 'the address'))[1]) };
    const ok = await request(host, { path: '/vude/info', token: good });
    assert.equal(ok.status, 200, `${file} passes ${good}`);
    assert.equal(JSON.parse(ok.text).server, server, `${file}`);
    assert.equal((await request(host, { path: '/vude/info', token: bad })).status, 403, `${file} refuses ${bad}`);
    await r.kill();
    assert.match(r.stderr.trim(), stderr, `${file}`);
  }
});
