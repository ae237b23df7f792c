// The data file under stress: concurrent writers, a host killed mid-write,
// and a data folder that cannot take the new file.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

import { dataFile, startHost, tempHome } from './harness.mjs';
import { request, sleep } from './host-client.mjs';

// Distinct bodies, large enough that interleaved writes would show.
const bodyOf = (i, size = 200_000) => JSON.stringify({ n: i, pad: String(i % 10).repeat(size) });

const post = (host, body) => request(host, { method: 'POST', path: '/vude/data', body });

test('100 concurrent writes never interleave', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const bodies = Array.from({ length: 100 }, (_, i) => bodyOf(i));
  const answers = await Promise.all(bodies.map((b) => post(host, b)));
  assert.deepEqual(new Set(answers.map((a) => `${a.status} ${a.text}`)), new Set(['200 {"ok":1}']));

  const file = dataFile(host.home);
  const stored = fs.readFileSync(file, 'utf8');
  const backup = fs.readFileSync(file + '.bak', 'utf8');
  assert.ok(bodies.includes(stored), 'data.json is one whole body');
  assert.ok(bodies.includes(backup), 'data.json.bak is one whole body');
  assert.notEqual(stored, backup);
  assert.equal((await request(host, { path: '/vude/data' })).text, stored);
});

test('a host killed during a stream of writes leaves a whole data file and backup', async () => {
  const home = tempHome();
  const file = dataFile(home);
  const sent = new Set();
  for (let round = 0; round < 6; round++) {
    const host = await startHost({ home });
    let going = true;
    const writers = Array.from({ length: 4 }, async (_, w) => {
      for (let i = 0; going; i++) {
        const body = bodyOf(round * 1e6 + w * 1e5 + i, 300_000 + 50_000 * w);
        sent.add(body);
        try { await post(host, body); } catch { return; }
      }
    });
    await sleep(150 + 70 * round);
    going = false;
    host.proc.kill('SIGKILL');
    await Promise.all(writers);
    await new Promise((r) => (host.proc.exitCode !== null || host.proc.signalCode !== null ? r() : host.proc.once('exit', r)));
    const stored = fs.readFileSync(file, 'utf8');
    assert.doesNotThrow(() => JSON.parse(stored), `round ${round}: data.json parses`);
    assert.ok(sent.has(stored), `round ${round}: data.json is one whole body that was sent`);
    // After the first writes there is always a whole backup too, however the kill fell.
    if (round > 0) assert.ok(sent.has(fs.readFileSync(file + '.bak', 'utf8')), `round ${round}: data.json.bak is whole`);
  }
});

test('a data folder that cannot take the file answers 500 and keeps the old one', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const file = dataFile(host.home);
  const old = '{"old":true}';
  assert.equal((await post(host, old)).status, 200);

  // The temporary file cannot be created: a folder has its name.
  fs.mkdirSync(file + '.tmp');
  const res = await post(host, '{"new":true}');
  assert.deepEqual([res.status, JSON.parse(res.text)], [500, { error: '保存失败', why: '数据文件的位置上有一个同名的文件夹' }]);
  assert.equal(fs.readFileSync(file, 'utf8'), old);
  assert.equal((await request(host, { path: '/vude/data' })).text, old);
  fs.rmdirSync(file + '.tmp');
  assert.equal((await post(host, '{"new":true}')).status, 200, 'writes go on once the way is clear');
});

test('a full data folder answers 500 and keeps the old file', async (t) => {
  const home = tempHome();
  const folder = path.dirname(dataFile(home));
  fs.mkdirSync(folder, { recursive: true });
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=256k', 'tmpfs', folder], { stdio: 'ignore' });
  } catch {
    t.skip('cannot mount a small tmpfs here');
    return;
  }
  t.after(() => { try { execFileSync('umount', ['-l', folder], { stdio: 'ignore' }); } catch { /* already gone */ } });
  const host = await startHost({ home });
  t.after(() => host.stop());
  const old = bodyOf(1, 50_000);
  assert.equal((await post(host, old)).status, 200);
  const res = await post(host, bodyOf(2, 400_000));
  assert.deepEqual([res.status, JSON.parse(res.text)], [500, { error: '保存失败', why: '磁盘空间不够' }]);
  assert.equal(fs.readFileSync(dataFile(home), 'utf8'), old);
  // The partial temporary file is gone, so the disk is not left full.
  assert.deepEqual(fs.readdirSync(folder).filter((n) => n.endsWith('.tmp')), []);
  assert.equal((await post(host, bodyOf(3, 50_000))).status, 200, 'a write that fits goes through at once');
});

test('stalled clients hold up neither the data file nor anyone else', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const stalled = [];
  t.after(() => stalled.forEach((s) => s.destroy()));
  const open = (text) => new Promise((resolve) => {
    const s = net.connect(host.port, '127.0.0.1', () => { s.write(text); resolve(s); });
    s.on('error', () => {});
    stalled.push(s);
  });
  // A writer whose body stops half-way, and clients that never finish a header.
  await open(`POST /vude/data HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\nX-Vude: 1\r\nContent-Length: 100000\r\n\r\n{"half":`);
  for (let i = 0; i < 20; i++) await open('GET /vude/info HTTP/1.1\r\nHost: 127.');
  await sleep(100);
  const started = Date.now();
  const res = await post(host, '{"after":1}');
  assert.equal(res.status, 200);
  assert.equal((await request(host, { path: '/vude/data' })).text, '{"after":1}');
  assert.ok(Date.now() - started < 2000, 'answered at once');
});
