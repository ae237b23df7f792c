// The loopback service against the real host: guard, routes, page files,
// the data file, links and exported files.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { dataFile, exportDir, startHost, tempHome, vudeProgram } from './harness.mjs';
import { fakeProgram, rawRequest, readLines, request, run, sleep, waitFor } from './host-client.mjs';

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
    ['another loopback port as Origin', { path: '/vude/info', headers: { Origin: `http://127.0.0.1:${host.port === 65535 ? 1 : host.port + 1}` } }, 403, 'forbidden\n'],
    ['the own port with a digit more as Origin', { path: '/vude/info', headers: { Origin: `http://127.0.0.1:${host.port}0` } }, 403, 'forbidden\n'],
    ['the page\'s own Origin', { path: '/vude/data', headers: { Origin: own } }, 200, '{}', JSON_TYPE, 'no-store'],
    ['version check, the update server unreachable', { path: '/vude/version' }, 502, '{"error":"连不上升级服务器"}', JSON_TYPE, 'no-store'],
    ['update, nothing to update to', { method: 'POST', path: '/vude/update' }, 400, '{"error":"已经是最新版"}', JSON_TYPE],
    ['update progress before any update', { path: '/vude/update' }, 200, '{"error":"","got":0,"state":"","total":0}', JSON_TYPE],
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

  // Two Host headers: whichever comes first, the request is refused.
  for (const hosts of [[`127.0.0.1:${host.port}`, 'evil.example'], ['evil.example', `127.0.0.1:${host.port}`]]) {
    const raw = await rawRequest(host, `GET /vude/info HTTP/1.1\r\n${hosts.map((h) => `Host: ${h}\r\n`).join('')}`
      + 'X-Vude: 1\r\nConnection: close\r\n\r\n');
    assert.match(raw, /^HTTP\/1\.1 403 [^]*\r\n\r\nforbidden\n$/, hosts.join(' then '));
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
  assert.equal(info.text, JSON.stringify({
    dir, download: 'https://www.korvanto.com/download', server: 'https://127.0.0.1:9', show: '2027.1', version: '2027.1.0',
  }));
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

  // 64 MiB is the most taken; one byte more is refused even when its first 64 MiB would parse.
  const limit = Buffer.alloc(64 * 1024 * 1024, 0x20);
  limit.write('{}', 0);
  assert.equal((await post(limit)).status, 200);
  assert.equal(fs.statSync(file).size, limit.length);
  assert.equal((await post('null')).status, 200);
  const over = await post(Buffer.concat([limit, Buffer.from(' ')]));
  assert.deepEqual([over.status, over.text], [400, '{"error":"bad"}']);
  assert.equal((await get()).text, 'null');
});

test('links open only for http and https', async (t) => {
  const home = tempHome();
  const log = path.join(home, 'opened.txt');
  const sockets = path.join(home, 'sockets.txt');
  const opener = fakeProgram(home, 'opener', log, `ls -l /proc/$$/fd | grep -c socket >> '${sockets}'`);
  const host = await startHost({ home, env: { VUDE_OPENER: opener } });
  t.after(() => host.stop());
  const ignored = ['file:///C:/', 'HTTP://x', 'Https://x', 'javascript:alert(1)', 'ftp://x', '', ' https://x',
    // Control characters would end the address early, or start something else, in the opener.
    'https://x\n--new-window file:///etc', 'https://x\r\n', 'https://x/\u0000', 'https://x\t', 'https://x\u007f'];
  const opened = ['https://example.com/a?b=1&c=2', 'http://x', 'https://x/"; rm -rf ~'];
  for (const u of [...ignored, ...opened]) {
    const res = await request(host, { path: '/vude/open?u=' + encodeURIComponent(u) });
    assert.deepEqual([res.status, res.text], [200, '{"ok":1}'], u);
  }
  assert.equal((await request(host, { path: '/vude/open' })).text, '{"ok":1}', 'no address at all');
  await waitFor(() => readLines(log).length >= opened.length, 5000, 'the opener');
  assert.deepEqual(readLines(log).sort(), [...opened].sort());
  // A browser started this way may outlive the host: it must not hold the
  // listener or the connections.
  await waitFor(() => readLines(sockets).length >= opened.length, 5000, 'the socket count');
  assert.deepEqual(readLines(sockets), opened.map(() => '0'), 'the opener inherits no socket');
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
    // Windows drops dots and spaces at the end, and keeps device names for itself.
    ['结尾.', '结尾'],
    ['结尾. . ', '结尾 (2)'],
    ['CON', '_CON'],
    ['nul.tar.gz', '_nul.tar.gz'],
    ['Com1 .pdf', '_Com1 .pdf'],
    ['lpt9.txt', '_lpt9.txt'],
    ['CONSOLE.txt', 'CONSOLE.txt'],
    // Direction controls would make "报告\u202Efdp.exe" show as "报告exe.pdf".
    ['报告\u202Efdp.exe', '报告fdp.exe'],
    ['\u2066a\u2069\u200F.csv', 'a.csv'],
    [' 清单 2027.xlsx ', '清单 2027.xlsx'],
    ['\u3000\u2003报告.pdf\u00a0\u202f', '报告.pdf'],
    // Too long for a file name (255 bytes): the base is shortened, the number and extension kept.
    ['长'.repeat(100) + '.pdf', '长'.repeat(83) + '.pdf'],
    ['长'.repeat(100) + '.pdf', '长'.repeat(82) + ' (2).pdf'],
    // A long extension gives way too: to what fits beside the base, but to no
    // less than 32 bytes while the base can still be shortened.
    ['a.' + 'x'.repeat(300), 'a.' + 'x'.repeat(253)],
    ['长'.repeat(80) + '.' + '扩'.repeat(100), '长'.repeat(74) + '.' + '扩'.repeat(10)],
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

  // A body announced over 2 GiB is refused before anything is written.
  const huge = await rawRequest(host, `POST /vude/save?name=huge.bin HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\n` +
    `X-Vude: 1\r\nContent-Length: ${2 ** 31 + 1}\r\n\r\nabc`);
  assert.match(huge, /^HTTP\/1\.1 500 [^]*\r\n\r\n\{"error":"保存失败"\}$/);
  assert.equal(fs.existsSync(path.join(folder, 'huge.bin')), false);

  // The export folder cannot be made: a file stands in its place.
  fs.renameSync(folder, folder + '.old');
  fs.writeFileSync(folder, 'in the way');
  const failed = await save('方案.pdf');
  assert.deepEqual([failed.status, failed.text], [500, '{"error":"保存失败"}']);
});

test('an export that cannot be written whole leaves nothing behind to take its name', async (t) => {
  // The host runs under a file-size limit of 64 KiB, so a larger file's
  // writes fail part-way, as on a full disk.
  const home = tempHome();
  const limited = path.join(home, 'limited.sh');
  fs.writeFileSync(limited, `#!/bin/sh\nulimit -f 128\nexec "$REAL_PROGRAM" "$@"\n`, { mode: 0o755 });
  const host = await startHost({ home, program: limited, env: { REAL_PROGRAM: vudeProgram } });
  t.after(() => host.stop());
  const folder = exportDir(home);
  const target = '/vude/save?name=' + encodeURIComponent('方案.pdf');
  const cases = [
    // [what, send it, the answer expected (null: the connection is gone)]
    ['the disk is full', () => request(host, { method: 'POST', path: target, body: Buffer.alloc(1048576, 1) }),
      '{"error":"保存失败"}'],
    ['the page goes away part-way', () => rawRequest(host, `POST ${target} HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\n`
      + 'X-Vude: 1\r\nContent-Length: 100000\r\n\r\n' + 'x'.repeat(1000), 300), null],
  ];
  for (const [what, send, answer] of cases) {
    const res = await send();
    if (answer !== null) assert.deepEqual([res.status, res.text], [500, answer], what);
    await waitFor(() => (fs.existsSync(folder) ? fs.readdirSync(folder).length === 0 : true), 5000, what + ': nothing left');
    const next = await request(host, { method: 'POST', path: target, body: 'klein' });
    assert.equal(JSON.parse(next.text).path, path.join(folder, '方案.pdf'), what + ': the next save takes the name');
    fs.rmSync(path.join(folder, '方案.pdf'));
  }
});

test('a saved file is shown in the file manager, when there is a desktop', async (t) => {
  const cases = [
    // [what, gdbus exit code, dbus-send exit code, environment, the helper that shows the file]
    ['the desktop\'s file manager interface', 0, 0, { DISPLAY: ':97' }, 'gdbus'],
    ['gdbus refused: dbus-send', 1, 0, { WAYLAND_DISPLAY: 'wayland-9' }, 'dbus-send'],
    ['no file manager interface: the folder is opened', 1, 1, { DISPLAY: ':97' }, 'opener'],
    ['no desktop: nothing is shown', 0, 0, {}, null],
  ];
  for (const [what, gdbusCode, dbusSendCode, env, shownBy] of cases) {
    const home = tempHome();
    const bin = path.join(home, 'bin');
    fs.mkdirSync(bin);
    const logOf = (name) => path.join(home, name + '.txt');
    // Slow helpers: the answer must wait for the one that shows the file.
    const helper = (name, code) => fs.writeFileSync(path.join(bin, name),
      `#!/bin/sh\nsleep 0.3\nfor a in "$@"; do printf '%s\\n' "$a" >> '${logOf(name)}'; done\nexit ${code}\n`, { mode: 0o755 });
    helper('gdbus', gdbusCode);
    helper('dbus-send', dbusSendCode);
    const opener = fakeProgram(home, 'opener', logOf('opener'));
    const host = await startHost({ home, env: { ...env, PATH: `${bin}:${process.env.PATH}`, VUDE_OPENER: opener } });
    t.after(() => host.stop());

    const res = await request(host, { method: 'POST', path: '/vude/save?name=' + encodeURIComponent('方案.pdf'), body: 'x' });
    assert.equal(res.status, 200, what);
    const saved = JSON.parse(res.text).path;
    const uri = 'file://' + saved.split('/').map(encodeURIComponent).join('/');
    const shownWith = { gdbus: [`['${uri}']`], 'dbus-send': ['array:string:' + uri], opener: [path.dirname(saved)] };
    // gdbus and dbus-send are waited for; the opener may stay, so it is not.
    if (shownBy === 'opener') await waitFor(() => readLines(logOf('opener')).length > 0, 5000, 'the opener');
    if (shownBy === null) await sleep(500);
    const args = readLines(logOf(shownBy ?? 'gdbus'));
    for (const a of shownBy ? shownWith[shownBy] : []) assert.ok(args.includes(a), `${what}: ${JSON.stringify(args)}`);
    if (shownBy === 'gdbus') assert.ok(args.includes('org.freedesktop.FileManager1.ShowItems'), what);
    if (shownBy === null) assert.deepEqual(args, [], what);
    if (shownBy !== 'opener') assert.deepEqual(readLines(logOf('opener')), [], `${what}: the folder is not opened`);
    if (shownBy === 'gdbus') assert.deepEqual(readLines(logOf('dbus-send')), [], `${what}: no second try`);
  }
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
    const r = run(['--serve'], { home, env: { VUDE_UPDATE_SERVER: undefined, ...env } });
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
