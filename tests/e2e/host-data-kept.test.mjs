// The data file when the host cannot hand it out or write it: nothing the
// user saved is lost, every failure says why, and a flood of slow or large
// requests neither stops the page's own requests nor keeps memory.
import test from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

import { dataFile, homeWithData, startHost, tempHome } from './harness.mjs';
import { request, sleep, waitFor } from './host-client.mjs';

const post = (host, body) => request(host, { method: 'POST', path: '/vude/data', body });
const read = (host) => request(host, { path: '/vude/data' });

// Root reads everything, so the host runs as an unprivileged user for the
// permission cases; without root the file modes alone do it.
const asRoot = process.getuid?.() === 0;
const unprivileged = asRoot ? ['setpriv', '--reuid=65534', '--regid=65534', '--clear-groups'] : [];
function handOver(dir) {
  if (!asRoot) return;
  fs.chownSync(dir, 65534, 65534);
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) handOver(p);
    else fs.chownSync(p, 65534, 65534);
  }
}

const STORED = JSON.stringify({ schemes: { c1: { s: { name: '客户方案', steps: [] }, t: 1, f: '' } }, products: {} });

function expectKept(res, why) {
  assert.equal(res.status, 500);
  const body = JSON.parse(res.text);
  assert.equal(body.error, '数据文件读不出来');
  if (why) assert.equal(body.why, why);
  assert.ok(body.kept, 'the answer names where the file was kept');
  return body.kept;
}

test('an unreadable data file is kept aside, not taken for a first run; a read-only folder refuses writes', async (t) => {
  const home = homeWithData(STORED);
  const file = dataFile(home);
  fs.chmodSync(file, 0o000);
  handOver(home);
  const host = await startHost({ home, prefix: unprivileged });
  t.after(() => host.stop());

  const kept = expectKept(await read(host), '没有读取权限，或者正被别的程序占用');
  assert.equal(path.dirname(kept), path.dirname(file));
  assert.match(path.basename(kept), /^data\.json\.\d{8}-\d{6}$/);
  assert.equal(fs.existsSync(file), false);
  // Two saves later (the page's first two), the user's file is still whole.
  for (const body of ['{"a":1}', '{"a":2}']) assert.equal((await post(host, body)).status, 200);
  assert.equal(fs.readFileSync(kept, 'utf8'), STORED);
  assert.equal(fs.readFileSync(file, 'utf8'), '{"a":2}');

  fs.chmodSync(path.dirname(file), 0o555);
  t.after(() => fs.chmodSync(path.dirname(file), 0o755));
  const res = await post(host, '{"a":3}');
  assert.deepEqual([res.status, JSON.parse(res.text)], [500, { error: '保存失败', why: '数据文件夹不能写入（只读或没有权限）' }]);
  assert.equal(fs.readFileSync(file, 'utf8'), '{"a":2}');
});

test('a data folder that cannot be looked into is not taken for a first run', async (t) => {
  const home = homeWithData(STORED);
  const folder = path.dirname(dataFile(home));
  handOver(home);
  fs.chmodSync(folder, 0o000);
  t.after(() => fs.chmodSync(folder, 0o755));
  const host = await startHost({ home, prefix: unprivileged });
  t.after(() => host.stop());

  const res = await read(host);
  assert.equal(res.status, 500);
  assert.deepEqual(JSON.parse(res.text), { error: '数据文件读不出来', why: '没有读取权限，或者正被别的程序占用' });
  fs.chmodSync(folder, 0o755);
  assert.equal(fs.readFileSync(dataFile(home), 'utf8'), STORED);
});

test('damaged content and a folder in the file\'s place are kept aside byte for byte', async () => {
  const random = crypto.randomBytes(8192);
  const cases = [
    ['random bytes', random],
    ['cut off', Buffer.from(STORED.slice(0, 40))],
    ['a list, not an object', Buffer.from('[1,2,3]')],
    ['nested deeper than any record', Buffer.from('{"memo":' + '['.repeat(300) + ']'.repeat(300) + '}')],
    ['broken UTF-8 inside a text', Buffer.concat([Buffer.from('{"name":"'), Buffer.from([0xe6, 0x96]), Buffer.from('"}')])],
  ];
  for (const [what, bytes] of cases) {
    const home = tempHome();
    fs.mkdirSync(path.dirname(dataFile(home)), { recursive: true });
    fs.writeFileSync(dataFile(home), bytes);
    const host = await startHost({ home });
    try {
      const kept = expectKept(await read(host));
      assert.ok(fs.readFileSync(kept).equals(bytes), what + ': kept byte for byte');
      assert.equal((await read(host)).text, '{}', what + ': the place is free for a fresh start');
      assert.equal((await post(host, '{"fresh":1}')).status, 200, what);
      assert.ok(fs.readFileSync(kept).equals(bytes), what + ': still there after a save');
    } finally {
      await host.stop();
    }
  }

  const home = tempHome();
  const file = dataFile(home);
  fs.mkdirSync(file, { recursive: true });
  fs.writeFileSync(path.join(file, 'inside.txt'), 'x');
  const host = await startHost({ home });
  try {
    const kept = expectKept(await read(host), '数据文件的位置上是一个文件夹');
    assert.equal(fs.readFileSync(path.join(kept, 'inside.txt'), 'utf8'), 'x');
  } finally {
    await host.stop();
  }
});

test('a folder put in the file\'s place during a session refuses writes with its cause; the backup is always there', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const file = dataFile(host.home);
  for (const body of ['{"v":1}', '{"v":2}', '{"v":3}']) assert.equal((await post(host, body)).status, 200);
  assert.equal(fs.readFileSync(file + '.bak', 'utf8'), '{"v":2}');
  assert.deepEqual(fs.readdirSync(path.dirname(file)).filter((n) => n.startsWith('data.json')).sort(),
    ['data.json', 'data.json.bak']);

  fs.renameSync(file, file + '.moved');
  fs.mkdirSync(file);
  const res = await post(host, '{"v":4}');
  assert.deepEqual([res.status, JSON.parse(res.text)], [500, { error: '保存失败', why: '数据文件的位置上有一个同名的文件夹' }]);
  assert.ok(fs.statSync(file).isDirectory());
  assert.equal(fs.existsSync(file + '.tmp'), false);
});

test('256 clients trickling their headers do not keep a normal request waiting', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const slow = [];
  const ticker = setInterval(() => { for (const s of slow) if (!s.destroyed) s.write('X-Slow: 1\r\n'); }, 1000);
  t.after(() => { clearInterval(ticker); slow.forEach((s) => s.destroy()); });
  await Promise.all(Array.from({ length: 256 }, () => new Promise((resolve) => {
    // Half-open allowed: like a real slow client, it does not close when the host does.
    const s = net.connect({ port: host.port, host: '127.0.0.1', allowHalfOpen: true }, () => {
      s.write('GET /vude/info HTTP/1.1\r\n');
      resolve();
    });
    s.on('error', () => {});
    slow.push(s);
  })));
  await sleep(1500);
  for (let i = 0; i < 3; i++) {
    const started = Date.now();
    const res = await request(host, { path: '/vude/info' });
    assert.equal(res.status, 200);
    assert.ok(Date.now() - started < 1000, `answered in ${Date.now() - started} ms`);
  }
});

test('400 clients trickling request bodies are let go before they keep the page waiting', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const slow = [];
  const closed = [];
  // One byte a second: far below what any page sends over the loopback.
  const ticker = setInterval(() => { for (const s of slow) if (!s.destroyed) s.write('x'); }, 1000);
  t.after(() => { clearInterval(ticker); slow.forEach((s) => s.destroy()); });
  const startedAt = Date.now();
  await Promise.all(Array.from({ length: 400 }, () => new Promise((resolve) => {
    const s = net.connect({ port: host.port, host: '127.0.0.1', allowHalfOpen: true }, () => {
      s.write(`POST /vude/data HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\nX-Vude: 1\r\nContent-Length: 1000\r\n\r\n{`);
      resolve();
    });
    s.on('error', () => {});
    s.on('close', () => closed.push(Date.now() - startedAt));
    slow.push(s);
  })));
  const waits = [];
  for (let i = 0; i < 20; i++) {
    const started = Date.now();
    assert.equal((await request(host, { path: '/vude/info' })).status, 200);
    waits.push(Date.now() - started);
    await sleep(100);
  }
  assert.ok(Math.max(...waits) < 1000, `the longest wait ${Math.max(...waits)} ms`);
  // A real data file sent meanwhile is not taken for one of them.
  const big = JSON.stringify({ pad: 'x'.repeat(20_000_000) });
  assert.equal((await post(host, big)).status, 200);
  assert.equal(fs.readFileSync(dataFile(host.home), 'utf8'), big);
  await waitFor(() => closed.length === 400, 15000, 'every slow client to be let go');
  assert.equal(fs.readFileSync(dataFile(host.home), 'utf8'), big, 'no trickled body was stored');
});

function memoryMb(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (key) => Number(status.match(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm'))[1]);
  return { peak: kb('VmHWM') / 1024, now: kb('VmRSS') / 1024 };
}

test('ten concurrent 60 MB data files neither pile up in memory nor stay there', async (t) => {
  const host = await startHost();
  t.after(() => host.stop());
  const bodies = Array.from({ length: 10 }, (_, i) => `{"n":${i},"pad":"${String(i).repeat(60_000_000)}"}`);
  const answers = await Promise.all(bodies.map((b) => post(host, b)));
  assert.deepEqual(answers.map((a) => a.status), Array(10).fill(200));
  assert.ok(bodies.includes(fs.readFileSync(dataFile(host.home), 'utf8')));
  const mb = memoryMb(host.proc.pid);
  // Two bodies in memory at a time, and nothing of them kept afterwards.
  assert.ok(mb.peak < 200, `peak ${Math.round(mb.peak)} MB`);
  assert.ok(mb.now < 50, `held afterwards ${Math.round(mb.now)} MB`);
});

// A damaged data file beside a good backup: the backup may be the only
// readable copy of the user's schemes, so no save replaces it this session.
const GOOD = JSON.stringify({
  schemes: {
    c1: { s: { name: '客户甲', steps: [] }, t: 1, f: '' },
    c2: { s: { name: '客户乙', steps: [] }, t: 2, f: '' },
  },
  products: {},
  draft: { name: '矿山二期', steps: [] },
});
// A power loss: the newest file cut 20 bytes short.
const CUT = GOOD.slice(0, -20);

function homeWith(files) {
  const home = tempHome();
  const dir = path.dirname(dataFile(home));
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), text);
  return home;
}

const bakOf = (home) => dataFile(home) + '.bak';

test('the host holds a readable backup once the damaged file is set aside', async () => {
  const earlier = 'data.json.20270101-080000';  // set aside in a session that ended before the choice
  const cases = [
    // [what, files in the data folder, whether the backup is offered]
    ['a good backup', { 'data.json': CUT, 'data.json.bak': GOOD }, true],
    ['no backup', { 'data.json': CUT }, false],
    ['a damaged backup too', { 'data.json': CUT, 'data.json.bak': CUT }, false],
    ['the next session, no choice made', { [earlier]: CUT, 'data.json.bak': GOOD }, true],
  ];
  for (const [what, files, offered] of cases) {
    const home = homeWith(files);
    const host = await startHost({ home });
    try {
      const res = await read(host);
      const body = JSON.parse(res.text);
      if (files['data.json']) {
        assert.equal(res.status, 500, what);
        assert.equal(fs.readFileSync(body.kept, 'utf8'), CUT, what + ': damaged file kept');
      } else {
        assert.equal(res.status, 500, what + ': no first run while a backup is there');
        assert.equal(body.bak, bakOf(home), what);
        assert.equal(fs.readFileSync(path.join(path.dirname(dataFile(home)), earlier), 'utf8'), CUT, what);
      }
      assert.equal('bak' in body, offered, what + ': backup offered');
      if (offered) {
        assert.equal(fs.readFileSync(body.bak, 'utf8'), GOOD, what + ': a copy where no save reaches it');
        assert.ok(Math.abs(body.bakTime - fs.statSync(bakOf(home)).mtimeMs) < 1000, what + ': backup time');
        assert.equal((await request(host, { path: '/vude/data?from=bak' })).text, GOOD, what + ': its bytes for the page');
        assert.equal((await read(host)).text, res.text, what + ': offered again until the first save');
      } else {
        assert.equal((await request(host, { path: '/vude/data?from=bak' })).status, 404, what);
      }
      // A fresh start, then an edit: the second save would rotate the backup.
      assert.equal((await post(host, '{"fresh":1}')).status, 200);
      assert.equal((await post(host, '{"fresh":2}')).status, 200);
      assert.equal(fs.readFileSync(dataFile(home), 'utf8'), '{"fresh":2}', what);
      const expectBak = offered ? GOOD : '{"fresh":1}';
      assert.equal(fs.readFileSync(bakOf(home), 'utf8'), expectBak, what + ': backup after two saves');
    } finally {
      await host.stop();
    }
  }
});
