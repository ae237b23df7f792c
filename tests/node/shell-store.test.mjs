import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const {
  createStore, productKey, deepCopy, parseDataText, fitsKeepalive, readDataFile, postData,
  SAVE_DELAY_MS, KEEPALIVE_LIMIT_BYTES, DATA_LIMIT_BYTES, RETRY_FIRST_MS, RETRY_LAST_MS,
  CAUSE_NO_HOST, CAUSE_TOO_LARGE, CAUSE_REFUSED,
} = await import(path.join(siteDir, 'shell/store.js'));

// Manual clock: timers fire only when the test advances time.
function fakeTimers() {
  let now = 0;
  let next = 1;
  const pending = new Map();
  return {
    setTimeout(fn, ms) { const id = next++; pending.set(id, { at: now + ms, fn }); return id; },
    clearTimeout(id) { pending.delete(id); },
    advance(ms) {
      now += ms;
      for (const [id, t] of [...pending].sort((a, b) => a[1].at - b[1].at)) {
        if (t.at <= now && pending.has(id)) { pending.delete(id); t.fn(); }
      }
    },
    get count() { return pending.size; },
  };
}

function storeWithLog(data) {
  const timers = fakeTimers();
  const posts = [];
  const s = createStore({ post: (body, keepalive) => { posts.push({ body: JSON.parse(body), keepalive }); return null; }, timers });
  s.load(data);
  return { s, timers, posts };
}

test('productKey spells the UTF-8 bytes in hex and ignores bytes past the 90th', () => {
  assert.equal(productKey('QMV-560'), 'p514d562d353630');
  assert.equal(productKey('颚'), 'pe9a29a');
  const long = '颚'.repeat(30); // 90 bytes
  assert.equal(productKey(long).length, 181);
  assert.equal(productKey(long + 'A'), productKey(long + 'B'));
  assert.notEqual(productKey('颚'.repeat(29) + 'AB'), productKey('颚'.repeat(29) + 'AC'));
});

test('deepCopy drops functions and undefined members and shares nothing', () => {
  const src = { a: [1, { b: 2 }], f() {}, u: undefined };
  const copy = deepCopy(src);
  assert.deepEqual(copy, { a: [1, { b: 2 }] });
  copy.a[1].b = 3;
  assert.equal(src.a[1].b, 2);
});

test('the data file text is usable, or broken when its content cannot be trusted', () => {
  const cases = [
    ['{}', 'ok', {}],
    ['null', 'ok', {}],
    ['', 'ok', {}],
    ['{"schemes":{"c1":{"s":{}}},"zz":5}', 'ok', { schemes: { c1: { s: {} } }, zz: 5 }],
    ['{"schemes":', 'broken', {}],
    ['[1,2]', 'broken', {}],
    ['"text"', 'broken', {}],
    ['7', 'broken', {}],
    // Nested deeper than the core reads; brackets inside texts do not count.
    ['{"a":' + '['.repeat(256) + ']'.repeat(256) + '}', 'broken', {}],
    ['{"a":' + '['.repeat(255) + ']'.repeat(255) + '}', 'ok', { a: JSON.parse('['.repeat(255) + ']'.repeat(255)) }],
    ['{"a":"' + '[\\"['.repeat(400) + '"}', 'ok', { a: '[\\"['.repeat(400).replaceAll('\\"', '"') }],
  ];
  for (const [text, state, data] of cases) {
    const r = parseDataText(text);
    assert.equal(r.state, state, text);
    assert.deepEqual(r.data, data, text);
  }
});

test('collections are the data object\'s own members, or join it at their first change', () => {
  const data = { schemes: { c1: { s: { name: 'A' } } }, other: [1, 2] };
  const { s, timers, posts } = storeWithLog(data);
  assert.equal(s.collection('schemes'), data.schemes);
  assert.equal('products' in data, false);
  s.putRecord('products', 'p41', { m: 'A', price: 3 });
  assert.equal(data.products, s.collection('products'));
  timers.advance(250);
  assert.deepEqual(posts, [{
    body: { schemes: { c1: { s: { name: 'A' } } }, other: [1, 2], products: { p41: { m: 'A', price: 3 } } },
    keepalive: false,
  }]);
});

test('a burst of changes writes the whole file once, 250 ms after the last one', () => {
  const { s, timers, posts } = storeWithLog({});
  const heard = [];
  s.onStoreChange((name) => heard.push(name));
  const value = { n: 'x' };
  s.putRecord('folders', 'f1', value);
  value.n = 'changed after storing';
  timers.advance(200);
  s.writeDraft({ name: 'D', steps: [] });
  timers.advance(200);
  s.deleteRecord('folders', 'f1');
  s.putRecord('schemes', 'c2', { s: { steps: [] }, t: 1, f: '' });
  assert.equal(posts.length, 0);
  timers.advance(249);
  assert.equal(posts.length, 0);
  timers.advance(1);
  assert.equal(posts.length, 1);
  assert.deepEqual(posts[0].body, { folders: {}, draft: { name: 'D', steps: [] }, schemes: { c2: { s: { steps: [] }, t: 1, f: '' } } });
  assert.deepEqual(heard, ['folders', 'folders', 'schemes'], 'the draft does not call listeners');
});

test('page hide sends a pending save at once as keep-alive, and nothing when none is pending', () => {
  const { s, timers, posts } = storeWithLog({});
  s.flushOnHide();
  assert.equal(posts.length, 0);
  s.writeDraft({ steps: [] });
  s.flushOnHide();
  assert.deepEqual(posts.map((p) => p.keepalive), [true]);
  timers.advance(1000);
  assert.equal(posts.length, 1, 'the cancelled timer does not write again');
});

test('the keep-alive size limit counts bytes, not characters', () => {
  const third = Math.floor(KEEPALIVE_LIMIT_BYTES / 3);
  for (const [body, fits] of [
    ['a'.repeat(KEEPALIVE_LIMIT_BYTES), true],
    ['a'.repeat(KEEPALIVE_LIMIT_BYTES + 1), false],
    ['方'.repeat(third), true],
    ['方'.repeat(third + 1), false],                  // few characters, too many bytes
    ['{"n":"' + '石'.repeat(third - 10) + '"}', true],
  ]) assert.equal(fitsKeepalive(body), fits, body.length + ' characters');
});

test('a held store writes nothing until released, then saves what changed', () => {
  const { s, timers, posts } = storeWithLog({});
  s.hold();
  s.writeDraft({ steps: [1] });
  timers.advance(1000);
  s.flushOnHide();
  assert.equal(posts.length, 0);
  s.release();
  timers.advance(250);
  assert.deepEqual(posts.map((p) => p.body), [{ draft: { steps: [1] } }]);
});

const settle = () => new Promise((r) => setImmediate(r));

// A store whose saves answer with the causes given in turn (null: stored).
function storeAnswering(causes) {
  const timers = fakeTimers();
  const posts = [];
  const heard = [];
  const s = createStore({
    post: async (body) => { posts.push(JSON.parse(body)); return causes.length ? causes.shift() : null; },
    timers,
  });
  s.load({});
  s.onSaveState((m) => heard.push(m));
  return { s, timers, posts, heard };
}

test('failed saves are told on the hint line, retried with growing waits, and the message goes once one succeeds', async () => {
  const { s, timers, posts, heard } = storeAnswering(['磁盘空间不够', '磁盘空间不够', '磁盘空间不够', CAUSE_NO_HOST]);
  s.writeDraft({ steps: [1] });
  timers.advance(SAVE_DELAY_MS);
  await settle();
  assert.deepEqual(heard, ['改动还没有保存：磁盘空间不够，稍后自动重试']);
  // Retries after 1 s, 2 s, 4 s: each sends the whole file as it is now.
  const waits = [];
  let last = posts.length;
  for (let t = 0; posts.length < 5 && t < 20000; t += 100) {
    timers.advance(100);
    await settle();
    if (posts.length !== last) { waits.push(t + 100); last = posts.length; }
    if (posts.length === 3) s.writeDraft({ steps: [2] });  // edited meanwhile
  }
  assert.equal(waits[0], RETRY_FIRST_MS);
  assert.equal(waits[1] - waits[0], 2 * RETRY_FIRST_MS);
  assert.deepEqual(posts.at(-1), { draft: { steps: [2] } });
  assert.deepEqual(heard, ['改动还没有保存：磁盘空间不够，稍后自动重试', '改动还没有保存：连不上本机程序，稍后自动重试', null]);
  assert.equal(s.saveProblem(), null);
  assert.equal(s.savePending(), false, 'no retry is left once a save succeeded');
});

test('the wait between retries stops growing at its longest', async () => {
  const { s, timers, posts } = storeAnswering(Array(12).fill('磁盘空间不够'));
  s.writeDraft({ steps: [] });
  timers.advance(SAVE_DELAY_MS);
  await settle();
  for (let i = 0; i < 8; i++) { timers.advance(RETRY_LAST_MS); await settle(); }
  const before = posts.length;
  timers.advance(RETRY_LAST_MS - 1);
  await settle();
  assert.equal(posts.length, before, 'no retry before the longest wait');
  timers.advance(1);
  await settle();
  assert.equal(posts.length, before + 1);
});

test('saves go out one at a time; a change while one is on its way is sent after it', async () => {
  const timers = fakeTimers();
  const posts = [];
  let answer;
  const s = createStore({ post: (body) => { posts.push(JSON.parse(body)); return new Promise((r) => { answer = r; }); }, timers });
  s.load({});
  s.writeDraft({ v: 1 });
  timers.advance(SAVE_DELAY_MS);
  s.writeDraft({ v: 2 });
  timers.advance(SAVE_DELAY_MS);
  assert.deepEqual(posts, [{ draft: { v: 1 } }], 'the second waits for the first answer');
  answer(null);
  await settle();
  assert.deepEqual(posts, [{ draft: { v: 1 } }, { draft: { v: 2 } }]);
});

test('a file over the host\'s limit is not sent; the message says why and the next change tries again', async () => {
  const { s, timers, posts, heard } = storeAnswering([]);
  s.writeDraft({ pad: 'x'.repeat(DATA_LIMIT_BYTES) });
  timers.advance(SAVE_DELAY_MS);
  await settle();
  assert.equal(posts.length, 0);
  assert.deepEqual(heard, ['改动还没有保存：' + CAUSE_TOO_LARGE]);
  timers.advance(RETRY_LAST_MS * 2);
  await settle();
  assert.equal(posts.length, 0, 'no retry of the same content');
  s.writeDraft({ pad: 'small' });
  timers.advance(SAVE_DELAY_MS);
  await settle();
  assert.equal(posts.length, 1);
  assert.deepEqual(heard.at(-1), null);
});

// Runs `fn` with globalThis.fetch answering `reply()`.
async function withFetch(reply, fn) {
  const saved = globalThis.fetch;
  globalThis.fetch = async () => reply();
  try { return await fn(); } finally { globalThis.fetch = saved; }
}
const answer = (status, body) => () => new Response(body, { status });

test('the answer of every save is read: the host\'s cause, or what the status means', async () => {
  const cases = [
    [answer(200, '{"ok":1}'), null],
    [answer(500, '{"error":"保存失败","why":"磁盘空间不够"}'), '磁盘空间不够'],
    [answer(500, '{"error":"保存失败"}'), '本机程序回答 500'],
    [answer(400, '{"error":"bad"}'), CAUSE_REFUSED],
    [answer(403, 'forbidden\n'), '本机程序回答 403'],
    [() => { throw new TypeError('Failed to fetch'); }, CAUSE_NO_HOST],
  ];
  for (const [reply, cause] of cases) assert.equal(await withFetch(reply, () => postData('{}', false)), cause);
});

test('a data file the host kept aside is told apart from a host that did not answer', async () => {
  const kept = await withFetch(answer(500, JSON.stringify({ error: '数据文件读不出来', kept: '/d/data.json.20270101-000000', why: '没有读取权限' })),
    () => readDataFile());
  assert.deepEqual(kept, { state: 'kept', data: {}, text: null, kept: '/d/data.json.20270101-000000', why: '没有读取权限' });
  assert.equal((await withFetch(answer(500, '{"error":"数据文件读不出来","why":"x"}'), () => readDataFile())).state, 'failed');
  assert.equal((await withFetch(() => { throw new TypeError('down'); }, () => readDataFile())).state, 'failed');
  assert.deepEqual(await withFetch(answer(200, '{"a":1}'), () => readDataFile()), { state: 'ok', data: { a: 1 }, text: '{"a":1}' });
});
