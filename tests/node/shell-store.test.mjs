import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const { createStore, productKey, deepCopy, parseDataText, fitsKeepalive, KEEPALIVE_LIMIT_BYTES } =
  await import(path.join(siteDir, 'shell/store.js'));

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
  const s = createStore({ post: (body, keepalive) => posts.push({ body: JSON.parse(body), keepalive }), timers });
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
