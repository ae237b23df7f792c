import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const { cleanExportName, postExport, saveExport, SAVED_PREFIX, SAVE_FAILED } =
  await import(path.join(siteDir, 'shell/exports.js'));

test('export names keep letters, digits, spaces and . _ ( ) - only', () => {
  const cases = [
    ['QMV 1200×1500 方案.csv', 'QMV 12001500 方案.csv'],
    ['KV-2027-001  石灰石\t300 t/h.pdf', 'KV-2027-001 石灰石 300 th.pdf'],
    ['../x.pdf', '..x.pdf'],
    ['  (副本)_a.b  ', '(副本)_a.b'],
    ['٣٤ Ünïcode', '٣٤ Ünïcode'],
    ['*?:<>|', ''],
  ];
  for (const [name, want] of cases) assert.equal(cleanExportName(name), want, name);
});

function recordingFetch(answer) {
  const calls = [];
  const fn = async (url, init) => {
    calls.push({ url, init });
    if (answer instanceof Error) throw answer;
    return { status: answer, ok: answer >= 200 && answer < 300 };
  };
  return { fn, calls };
}

test('postExport sends the cleaned name and the content, and only 2xx counts as saved', async () => {
  const cases = [[200, true], [204, true], [299, true], [300, false], [403, false], [500, false], [new Error('gone'), false]];
  for (const [answer, want] of cases) {
    const f = recordingFetch(answer);
    assert.equal(await postExport('方案 1200×1500.csv', '型号,台数\n', f.fn), want, String(answer));
    const { url, init } = f.calls[0];
    assert.equal(url, '/vude/save?name=' + encodeURIComponent('方案 12001500.csv'));
    assert.equal(init.method, 'POST');
    assert.equal(init.headers['X-Vude'], '1');
    assert.deepEqual([...init.body], [...new TextEncoder().encode('型号,台数\n')]);
  }
  const bytes = new Uint8Array([1, 2, 3]);
  const f = recordingFetch(200);
  await postExport('a.pdf', bytes, f.fn);
  assert.equal(f.calls[0].init.body, bytes, 'binary content goes unchanged');
});

test('saveExport shows progress, then the name as asked, or the failure', async () => {
  const status = { textContent: '' };
  let seenWhileProducing;
  const ok = await saveExport('报告 1200×1500.pdf', async () => { seenWhileProducing = status.textContent; return 'x'; },
    status, recordingFetch(200).fn);
  assert.equal(ok, true);
  assert.equal(seenWhileProducing, '正在准备…');
  assert.equal(status.textContent, SAVED_PREFIX + '报告 1200×1500.pdf');

  const failures = [
    [() => { throw new Error('no pdf'); }, recordingFetch(200).fn],
    [() => 'x', recordingFetch(500).fn],
    [() => 'x', recordingFetch(new Error('offline')).fn],
  ];
  for (const [producer, fetchFn] of failures) {
    const st = { textContent: '' };
    assert.equal(await saveExport('a.csv', producer, st, fetchFn), false);
    assert.equal(st.textContent, SAVE_FAILED);
  }
});
