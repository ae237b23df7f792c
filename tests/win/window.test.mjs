// Windows on a desktop (Xvfb) under wine, which has no Microsoft Edge (nor
// any other Chromium-family browser): the program started as a user starts
// it shows the message about the missing browser, and Cancel ends it without opening anything; the main
// window with a stand-in browser is placed, sized, kept at its minimum and
// closed (win_tests.exe, the tests that need a desktop).
import test from 'node:test';
import assert from 'node:assert/strict';

import { desktop, startWine, winePrefix, winProgram, winTests } from './wine.mjs';


test('without a browser engine the program says so and Cancel ends it', async (t) => {
  const prefix = winePrefix();
  const stopX = await desktop(prefix);
  t.after(() => { prefix.done(); stopX(); });

  const program = startWine(prefix, winProgram, ['--no-install']);
  const helper = startWine(prefix, winTests, ['--press', '2', '60000']);  // 2: Cancel
  assert.equal(await helper.exited, 0, 'a message box appeared: ' + helper.output());
  assert.equal(helper.output().trim().replaceAll('\r', ''),
    '这台电脑没有找到微软 Edge 浏览器（Windows 10/11 一般自带），也没有找到 Chrome 等同类浏览器。\n\n' +
    '点“确定”打开微软官网下载安装 Edge，装好后再打开本软件。');
  const started = Date.now();
  assert.equal(await program.exited, 1, 'a start without a window is no success');
  assert.ok(Date.now() - started < 15000, 'ended after Cancel');
});

test('the main window with a stand-in browser', async (t) => {
  const prefix = winePrefix();
  const stopX = await desktop(prefix);
  t.after(() => { prefix.done(); stopX(); });
  const r = prefix.run([winTests, '--gtest_filter=WindowsWindow.*'], { timeout: 120000 });
  const out = (r.stdout || '') + (r.stderr || '');
  assert.equal(r.status, 0, out);
  assert.match(out, /\[ {2}PASSED {2}\] 2 tests/, out);
});
