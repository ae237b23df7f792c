// The Windows program started as a user starts it, on a desktop (Xvfb) with
// no Microsoft Edge under wine: the message about the missing browser
// engine, and Cancel ending the program without opening anything.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';

import { startWine, winePrefix, winProgram, winTests } from './wine.mjs';

// An X server of our own for the prefix's windows.
async function desktop(prefix) {
  const display = ':' + (100 + (process.pid % 800));
  const x = spawn('Xvfb', [display, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  await new Promise((r) => setTimeout(r, 700));
  prefix.env.DISPLAY = display;
  return () => x.kill();
}

test('without a browser engine the program says so and Cancel ends it', async (t) => {
  const prefix = winePrefix();
  const stopX = await desktop(prefix);
  t.after(() => { prefix.done(); stopX(); });

  const program = startWine(prefix, winProgram, ['--no-install']);
  const helper = startWine(prefix, winTests, ['--press', '2', '60000']);  // 2: Cancel
  assert.equal(await helper.exited, 0, 'a message box appeared: ' + helper.output());
  assert.equal(helper.output().trim().replaceAll('\r', ''),
    '这台电脑缺少微软 WebView2 运行库（Windows 10/11 一般自带）。\n\n点“确定”打开微软官网下载安装，装好后再打开本软件。');
  const started = Date.now();
  assert.equal(await program.exited, 0);
  assert.ok(Date.now() - started < 15000, 'ended after Cancel');
});
