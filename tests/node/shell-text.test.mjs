import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const { escapeHtml, formatInt } = await import(path.join(siteDir, 'shell/text.js'));

test('escapeHtml makes any value safe inside markup and attributes', () => {
  const cases = [
    [`<b class="x">Tom & Jerry's</b>`, '&lt;b class=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/b&gt;'],
    ['&amp;', '&amp;amp;'],
    ['1200×1500 颚破', '1200×1500 颚破'],
    [42, '42'],
    [0, '0'],
    [null, ''],
    [undefined, ''],
  ];
  for (const [value, want] of cases) assert.equal(escapeHtml(value), want, String(value));
});

test('formatInt rounds and groups thousands', () => {
  const cases = [
    [1234.5, '1,235'], [999.4, '999'], [0, '0'], [-0.4, '0'], [1e6, '1,000,000'],
    [-12345.6, '-12,346'], ['2500', '2,500'], [NaN, '0'], [undefined, '0'],
  ];
  for (const [n, want] of cases) assert.equal(formatInt(n), want, String(n));
});
