// The version check and the self-update against a local HTTPS update server:
// what /vude/version and /vude/update answer, every way a download can fail,
// and the whole road to the restarted program.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { startHost, tempHome } from './harness.mjs';
import { request, sleep, waitFor } from './host-client.mjs';
import { installedHome, killAll, newerRecord, sha256, startUpdateServer, updateEnv } from './update-server.mjs';

const json = (r) => JSON.parse(r.text);
const progress = async (host) => json(await request(host, { path: '/vude/update' }));
const post = (host) => request(host, { method: 'POST', path: '/vude/update', body: '{}' });

// A host running from an installed copy, pointed at `server`.
async function updatingHost(t, server) {
  const place = installedHome();
  const host = await startHost({ home: place.home, program: place.program, env: updateEnv(server, place.tmp) });
  t.after(() => { host.stop(); killAll(place.program); });
  return { ...place, host, original: fs.readFileSync(place.program) };
}

async function finalState(host) {
  return waitFor(async () => {
    const p = await progress(host);
    return p.state !== 'downloading' && p.state !== '' ? p : null;
  }, 15000, 'the download to end');
}

test('/vude/version: a newer record, an equal one, a server that is down or answers too much', async (t) => {
  const server = await startUpdateServer();
  t.after(() => server.close());
  const { host } = await updatingHost(t, server);

  server.record = { version: '2027.1.0.1', show: '2027.1 SP1', url: server.base + '/x', sha256: 'ab', size: 7, notes: '', extra: 1 };
  let r = await request(host, { path: '/vude/version' });
  assert.equal(r.status, 200);
  assert.equal(r.text, '{"current":"2027.1.0","latest":{"version":"2027.1.0.1","show":"2027.1 SP1",'
    + `"url":"${server.base}/x","sha256":"ab","size":7,"notes":""},"newer":true}`);
  const asked = server.urls.at(-1).match(/^\/version\.json\?t=(\d+)$/);
  assert.ok(asked && Math.abs(Number(asked[1]) - Date.now() / 1000) < 60, server.urls.at(-1));

  server.record = { version: '2027.1' };
  r = await request(host, { path: '/vude/version' });
  assert.equal(json(r).newer, false, '2027.1 is 2027.1.0');
  assert.equal(json(r).latest.size, 0, 'missing keys stay empty');

  // The status is not looked at, but a body over 64 KiB is an error, not a cut record.
  server.handle = (p, req, res) => {
    res.writeHead(200);
    res.end(JSON.stringify({ version: '2027.9', notes: 'x'.repeat(70000) }));
  };
  r = await request(host, { path: '/vude/version' });
  assert.deepEqual([r.status, r.text], [502, '{"error":"连不上升级服务器"}']);

  // Redirects on the server are followed, but not without end.
  server.handle = (p, req, res) => {
    res.writeHead(302, { Location: '/version.json?again' });
    res.end();
  };
  const before = server.requests.length;
  r = await request(host, { path: '/vude/version' });
  assert.equal(r.status, 502);
  assert.equal(server.requests.length - before, 6, 'five redirects followed, then it gives up');

  // A redirect off the server is not followed.
  server.handle = (p, req, res) => {
    res.writeHead(302, { Location: `https://localhost:${server.port}/version.json` });
    res.end();
  };
  r = await request(host, { path: '/vude/version' });
  assert.equal(r.status, 502);

  await server.close();
  r = await request(host, { path: '/vude/version' });
  assert.deepEqual([r.status, r.text], [502, '{"error":"连不上升级服务器"}']);
  r = await post(host);
  assert.deepEqual([r.status, r.text], [400, '{"error":"已经是最新版"}']);
});

test('an untrusted certificate is refused like a server that is down', async (t) => {
  const server = await startUpdateServer();
  t.after(() => server.close());
  server.record = { version: '2028' };
  const home = tempHome();
  const host = await startHost({ home, env: { VUDE_UPDATE_SERVER: server.base } });
  t.after(() => host.stop());
  assert.equal((await request(host, { path: '/vude/version' })).status, 502);
});

test('/vude/update refuses what it must not download and keeps the program', async (t) => {
  const server = await startUpdateServer();
  t.after(() => server.close());
  const u = await updatingHost(t, server);
  const file = Buffer.from('the new program');
  server.handle = (p, req, res) => {
    if (p !== '/files/vude-2027.2') return false;
    res.writeHead(200, { 'Content-Length': file.length });
    res.end(file);
  };

  // Nothing newer: 400, nothing started.
  server.record = { version: '2027.1.0', url: server.base + '/files/vude-2027.2', sha256: sha256(file) };
  let r = await post(u.host);
  assert.deepEqual([r.status, r.text], [400, '{"error":"已经是最新版"}']);
  assert.deepEqual(await progress(u.host), { error: '', got: 0, state: '', total: 0 });

  const refused = [
    ['another host', { url: `https://localhost:${server.port}/files/vude-2027.2` }],
    ['user information naming another host', { url: `${server.base}@127.0.0.2/files/vude-2027.2` }],
    ['a 63-character digest', { sha256: sha256(file).slice(1) }],
  ];
  for (const [what, extra] of refused) {
    server.record = newerRecord(server, file, extra);
    r = await post(u.host);
    assert.equal(r.status, 200, what);
    const p = await finalState(u.host);
    assert.deepEqual([p.state, p.error], ['error', '升级包地址不对'], what);
  }
  assert.ok(!server.requests.includes('/files/vude-2027.2'), 'nothing was downloaded');

  // A redirect from the server to another host is not followed.
  server.record = newerRecord(server, file, { url: server.base + '/files/moved' });
  server.handle = (p, req, res) => {
    if (p !== '/files/moved') return false;
    res.writeHead(302, { Location: `https://localhost:${server.port}/files/vude-2027.2` });
    res.end();
  };
  await post(u.host);
  assert.equal((await finalState(u.host)).error, '升级包地址不对');

  // A digest mismatch: the temporary file goes, the program stays.
  server.handle = (p, req, res) => {
    if (p !== '/files/vude-2027.2') return false;
    res.writeHead(200, { 'Content-Length': file.length });
    res.end(file);
  };
  server.record = newerRecord(server, file, { sha256: sha256('something else') });
  await post(u.host);
  let p = await finalState(u.host);
  assert.deepEqual(p, { error: '升级包校验不对，没有安装', got: file.length, state: 'error', total: file.length });
  assert.ok(!fs.existsSync(u.download), 'the temporary file is deleted');

  // The body breaks off before the length it stated.
  server.handle = (path_, req, res) => {
    if (path_ !== '/files/vude-2027.2') return false;
    res.writeHead(200, { 'Content-Length': 100000 });
    res.write(Buffer.alloc(30000, 7), () => setTimeout(() => res.socket.destroy(), 100));
    return true;
  };
  server.record = newerRecord(server, Buffer.alloc(100000, 7));
  await post(u.host);
  p = await finalState(u.host);
  assert.deepEqual([p.state, p.error, p.got, p.total], ['error', '下载中断，请再试一次', 30000, 100000]);
  assert.ok(!fs.existsSync(u.download), 'the partial file is deleted');

  // A link at the temporary file's name (someone's trap in a shared /tmp) is
  // not followed: the update ends and the file it points to stays as it was.
  const victim = path.join(u.home, 'victim.txt');
  fs.writeFileSync(victim, 'mine');
  fs.symlinkSync(victim, u.download);
  server.handle = (path_, req, res) => {
    if (path_ !== '/files/vude-2027.2') return false;
    res.writeHead(200, { 'Content-Length': file.length });
    res.end(file);
  };
  server.record = newerRecord(server, file);
  await post(u.host);
  p = await finalState(u.host);
  // The banner says it in Chinese; the system's words go to the log.
  assert.deepEqual([p.state, p.error], ['error', '没能在临时文件夹里建立升级包，请检查磁盘空间和权限']);
  assert.match(u.host.output.err, /升级包临时文件建不起来：.*symbolic links/);
  assert.equal(fs.readFileSync(victim, 'utf8'), 'mine');
  fs.unlinkSync(u.download);

  assert.deepEqual(fs.readFileSync(u.program), u.original, 'the program file is untouched');
  assert.ok(!fs.existsSync(u.program + '.old') && !fs.existsSync(u.program + '.new'));
  assert.equal((await request(u.host, { path: '/vude/info' })).status, 200, 'the program still serves');
});

test('a piece that cannot be written ends the update with a clear message and keeps the program', async (t) => {
  const server = await startUpdateServer();
  t.after(() => server.close());
  const place = installedHome();
  // The host runs under a file-size limit of 64 KiB, so the download's
  // writes fail part-way (as on a full disk).
  const limited = path.join(place.home, 'limited.sh');
  fs.writeFileSync(limited, `#!/bin/sh\nulimit -f 128\nexec "$REAL_PROGRAM" "$@"\n`, { mode: 0o755 });
  const host = await startHost({ home: place.home, program: limited, env: { ...updateEnv(server, place.tmp), REAL_PROGRAM: place.program } });
  t.after(() => { host.stop(); killAll(place.program); });
  const original = fs.readFileSync(place.program);
  const file = Buffer.alloc(1048576, 1);
  server.record = newerRecord(server, file);
  server.handle = (p, req, res) => {
    if (p !== '/files/vude-2027.2') return false;
    res.writeHead(200, { 'Content-Length': file.length });
    res.end(file);
  };
  await post(host);
  const p = await finalState(host);
  assert.deepEqual([p.state, p.error], ['error', '写入升级包失败，请检查磁盘空间']);
  assert.match(host.output.err, /写入升级包失败：File too large/);
  assert.ok(p.got < file.length);
  assert.ok(!fs.existsSync(place.download), 'the unfinished file is deleted');
  assert.deepEqual(fs.readFileSync(place.program), original, 'the program file is untouched');
  assert.ok(!fs.existsSync(place.program + '.old') && !fs.existsSync(place.program + '.new'));
});

test('a download stops at the record\'s size, or at 512 MiB without one, and leaves no file', async (t) => {
  const server = await startUpdateServer();
  t.after(() => server.close());
  const u = await updatingHost(t, server);
  const MiB = 1048576;
  const said = Buffer.alloc(1000, 3);
  // [what, record size, the length the answer states (null: none), bytes sent, message]
  const cases = [
    ['more than the record says, no length stated', 1000, null, 5000, '升级包比版本信息里写的大，已停止下载，没有安装'],
    ['a stated length above the record\'s size', 1000, 5000, 5000, '升级包比版本信息里写的大，已停止下载，没有安装'],
    ['no size anywhere: stopped at the ceiling', 0, null, 600 * MiB, '升级包超过 512 MB，已停止下载，没有安装'],
  ];
  for (const [what, size, length, sent, message] of cases) {
    server.handle = (p, req, res) => {
      if (p !== '/files/vude-2027.2') return false;
      res.writeHead(200, length === null ? {} : { 'Content-Length': length });
      let left = sent;
      const piece = Buffer.alloc(MiB, 3);
      const more = () => {
        while (left > 0) {
          const n = Math.min(left, piece.length);
          left -= n;
          if (!res.write(n === piece.length ? piece : piece.subarray(0, n))) return res.once('drain', more);
        }
        res.end();
      };
      res.on('error', () => {});
      more();
      return true;
    };
    server.record = newerRecord(server, said, { size });
    await post(u.host);
    const p = await waitFor(async () => {
      const q = await progress(u.host);
      return q.state !== 'downloading' && q.state !== '' ? q : null;
    }, 60000, 'the download to end');
    assert.deepEqual([p.state, p.error], ['error', message], what);
    assert.ok(p.got <= (size || 512 * MiB), what + ': ' + p.got);
    assert.ok(!fs.existsSync(u.download), what + ': no file left');
  }
  assert.deepEqual(fs.readFileSync(u.program), u.original, 'the program file is untouched');
});

test('one download at a time: POSTs during the check or the download start nothing', async (t) => {
  const server = await startUpdateServer();
  t.after(() => server.close());
  const u = await updatingHost(t, server);
  const size = 3 * 1048576;
  server.record = newerRecord(server, Buffer.alloc(size), { size: 0 });
  let versionAsked = 0;
  let downloads = 0;
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  server.handle = (p, req, res) => {
    if (p === '/version.json') {
      versionAsked++;
      // The first check is slow: the second POST arrives while it runs.
      setTimeout(() => { res.writeHead(200); res.end(JSON.stringify(server.record)); }, versionAsked === 1 ? 500 : 0);
      return true;
    }
    if (p !== '/files/vude-2027.2') return false;
    downloads++;
    res.writeHead(200);  // no length stated: chunked
    res.write(Buffer.alloc(size / 2));
    held.then(() => res.socket.destroy());
    return true;
  };
  const [a, b] = await Promise.all([post(u.host), (async () => { await sleep(100); return post(u.host); })()]);
  assert.deepEqual([a.status, b.status], [200, 200]);
  const during = await waitFor(async () => {
    const s = await progress(u.host);
    return s.got === size / 2 ? s : null;
  }, 10000, 'half of the file');
  assert.deepEqual(during, { error: '', got: size / 2, state: 'downloading', total: 0 }, 'no length, size 0');
  const again = json(await post(u.host));
  assert.equal(again.state, 'downloading');
  assert.equal(versionAsked, 1, 'the version was checked once');
  assert.equal(downloads, 1, 'one download');
  release();
  assert.equal((await finalState(u.host)).error, '下载中断，请再试一次');

  // After an error a new POST starts over, into the same temporary file.
  const file = Buffer.from('small');
  server.record = newerRecord(server, file, { sha256: sha256('x') });
  server.handle = (p, req, res) => {
    if (p !== '/files/vude-2027.2') return false;
    res.writeHead(200, { 'Content-Length': file.length });
    res.end(file);
  };
  const first = json(await post(u.host));
  assert.notEqual(first.state, 'error', 'an earlier error is not shown as the new attempt’s');
  assert.equal((await finalState(u.host)).error, '升级包校验不对，没有安装');
});

test('the whole update: the running file replaced, .old until the new program starts, the new one serves', async (t) => {
  const server = await startUpdateServer();
  t.after(() => server.close());
  const u = await updatingHost(t, server);
  // The new program: this build with a mark at its end (it still runs).
  const fresh = Buffer.concat([u.original, Buffer.from('\n-- 2027.2 --\n')]);
  server.record = newerRecord(server, fresh, { url: server.base + '/files/latest', sha256: sha256(fresh).toUpperCase() });
  server.handle = (p, req, res) => {
    if (p === '/files/latest') {  // a redirect on the same server is followed
      res.writeHead(302, { Location: '/files/vude-2027.2' });
      res.end();
      return true;
    }
    if (p !== '/files/vude-2027.2') return false;
    res.writeHead(200, { 'Content-Length': fresh.length });
    res.end(fresh);
    return true;
  };
  const oldPid = u.host.proc.pid;
  assert.equal((await post(u.host)).status, 200);
  const done = await waitFor(async () => {
    const p = await progress(u.host);
    assert.notEqual(p.state, 'error', p.error);
    return p.state === 'done' ? p : null;
  }, 15000, 'done');
  assert.deepEqual(done, { error: '', got: fresh.length, state: 'done', total: fresh.length });
  assert.deepEqual(fs.readFileSync(u.program), fresh, 'the program file is the new one');
  assert.deepEqual(fs.readFileSync(u.program + '.old'), u.original, 'the running file moved aside');
  assert.equal(fs.statSync(u.program).mode & 0o777, 0o755);
  assert.ok(!fs.existsSync(u.download), 'the temporary file is deleted');

  // The old process quits; the new one, started with --updated, takes over
  // on the same output and deletes the .old file.
  await new Promise((resolve) => u.host.proc.once('exit', resolve));
  const address = await waitFor(() => u.host.output.out.match(/http:\/\/127\.0\.0\.1:(\d+)\/index\.html[\s\S]*http:\/\/127\.0\.0\.1:(\d+)\/index\.html/), 15000, 'the new program');
  const next = { port: Number(address[2]) };
  assert.notEqual(next.port, u.host.port);
  const pids = await waitFor(() => {
    const p = fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n)).map(Number);
    return p.filter((pid) => pid !== oldPid).find((pid) => {
      try { return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[1] === '--updated' && fs.readlinkSync(`/proc/${pid}/exe`) === u.program; } catch { return false; }
    });
  }, 5000, 'the --updated process');
  assert.ok(pids);
  assert.equal(json(await request(next, { path: '/vude/info' })).version, '2027.1.0');
  assert.ok(!fs.existsSync(u.program + '.old'), 'the new program deleted the .old file');
});
