import test from 'node:test';
import assert from 'node:assert/strict';

import {
  folderNameRule, rowsOfView, effectiveFolder, foldersByAge, newSchemeId, newFolderId, copyName,
} from '../../web/shell/SchemeLibrary.js';

const folders = { fa: { n: '客户甲', t: 20 }, fb: { n: '客户乙', t: 10 } };
const valid = (s) => !s.bad;
const schemes = {
  c1: { s: { name: 'ABC 方案' }, t: 3, f: 'fa' },
  c2: { s: { name: '石灰石线' }, t: 5, f: '' },
  c3: { s: { name: 'abc 二期' }, t: 4, f: 'gone' },       // its folder was deleted
  c4: { s: { name: 'abc 旧', bad: true }, t: 9, f: '' }, // no longer valid: never listed
};

test('folder name rule: trim, cut to 30, duplicates refused except the folder itself', () => {
  const cases = [
    [null, null, null],
    ['   ', null, null],
    ['  新文件夹 ', null, { name: '新文件夹' }],
    ['客户甲', null, { error: '已经有叫“客户甲”的文件夹了' }],
    ['客户甲', 'fa', { name: '客户甲' }],
    ['客户甲 ', 'fb', { error: '已经有叫“客户甲”的文件夹了' }],
    ['x'.repeat(40), null, { name: 'x'.repeat(30) }],
  ];
  for (const [text, own, want] of cases) assert.deepEqual(folderNameRule(text, folders, own), want, String(text));
});

test('list views: effective folder, case-insensitive search, newest first, invalid hidden', () => {
  const ids = (view, q = '') => rowsOfView(view, q, schemes, folders, valid).map((r) => r.id);
  assert.deepEqual(ids('all'), ['c2', 'c3', 'c1']);
  assert.deepEqual(ids(''), ['c2', 'c3']);
  assert.deepEqual(ids('fa'), ['c1']);
  assert.deepEqual(ids('all', ' abc '), ['c3', 'c1']);
  assert.deepEqual(ids('fb'), []);
  assert.equal(effectiveFolder(schemes.c3, folders), '');
  assert.deepEqual(foldersByAge(folders).map((f) => f.id), ['fb', 'fa']);
});

test('ids follow the stored pattern', () => {
  assert.match(newSchemeId(1767000000000, () => 0.5), /^c[0-9a-z]+[0-9a-z]{4}$/);
  assert.equal(newSchemeId(36, () => 0), 'c100000');
  assert.equal(newFolderId(36 * 36), 'f100');
});

test('a copy is named with " 副本" and never passes the 40-character limit', () => {
  assert.equal(copyName('石灰石线'), '石灰石线 副本');
  assert.equal(copyName(''), ' 副本');
  let name = '花岗岩骨料生产线';
  for (let k = 0; k < 20; k++) {
    name = copyName(name);
    assert.ok(name.length <= 40, name);
    assert.ok(name.endsWith(' 副本'), name);
  }
  const long = '甲'.repeat(40);
  assert.equal(copyName(long), '甲'.repeat(37) + ' 副本');
});
