// Start-up of the real program: single instance, the uninstall switch, the
// no-desktop start, and the window as a browser process.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { startHost, tempHome } from './harness.mjs';
import { fakeProgram, readLines, request, run, sleep, waitFor } from './host-client.mjs';

const ADDRESS = /http:\/\/127\.0\.0\.1:(\d+)\/index\.html/;

test('a second instance waits for the first, then ends silently or goes on', async (t) => {
  const first = await startHost();
  t.after(() => first.stop());

  // The first keeps running: the second gives up after about 10 s, showing nothing.
  const started = Date.now();
  const waiter = run(['--serve'], { home: first.home });
  assert.deepEqual(await waiter.exited, { code: 0, signal: null });
  const waited = Date.now() - started;
  assert.ok(waited > 9000 && waited < 14000, `waited ${waited} ms`);
  assert.equal(waiter.stdout + waiter.stderr, '');

  // Asked to end while it waits (Ctrl+C), it ends at once.
  const asked = run(['--serve'], { home: first.home });
  await sleep(500);
  const before = Date.now();
  assert.deepEqual(await asked.kill('SIGINT'), { code: 0, signal: null });
  assert.ok(Date.now() - before < 1000, `ended after ${Date.now() - before} ms`);
  assert.equal(asked.stdout + asked.stderr, '');

  // A start made while the first is still there goes on as soon as it ends.
  const next = run(['--serve'], { home: first.home });
  t.after(() => next.kill());
  await sleep(1000);
  assert.equal(next.stdout, '', 'still waiting');
  await first.stop();
  const url = await waitFor(() => next.stdout.match(ADDRESS), 3000, 'the next instance');
  assert.equal((await request({ port: Number(url[1]) }, { path: '/vude/info' })).status, 200);
});

test('--uninstall at any position ends at once; other letter case does not', async (t) => {
  const home = tempHome();
  for (const args of [['--uninstall'], ['--serve', '--uninstall'], ['--installed', '--uninstall', '--x']]) {
    const r = run(args, { home });
    assert.deepEqual(await r.exited, { code: 0, signal: null }, args.join(' '));
    assert.equal(r.stdout, '', args.join(' '));
  }
  // Uninstalling comes before the single-instance lock: it does not wait for a running copy.
  const running = await startHost({ home });
  t.after(() => running.stop());
  const started = Date.now();
  const r = run(['--uninstall'], { home });
  assert.deepEqual(await r.exited, { code: 0, signal: null }, 'while another instance runs');
  assert.ok(Date.now() - started < 5000, `ended after ${Date.now() - started} ms`);
  await running.stop();

  const other = run(['--serve', '--UNINSTALL', '--updated'], { home });
  t.after(() => other.kill());
  await waitFor(() => ADDRESS.test(other.stdout), 5000, 'the address');
});

test('without a desktop a plain start serves and says so', async (t) => {
  const r = run(['--no-install']);
  t.after(() => r.kill());
  await waitFor(() => ADDRESS.test(r.stdout), 5000, 'the address');
  const lines = r.stdout.trim().split('\n');
  assert.equal(lines.length, 2);
  assert.match(lines[0], /没有图形界面/);
  assert.match(lines[1], ADDRESS);
  assert.deepEqual(await r.kill('SIGINT'), { code: 0, signal: null });
});

test('the window is a browser in app mode; its end ends the program', async (t) => {
  const home = tempHome();
  const log = path.join(home, 'browser-args.txt');
  const pidFile = path.join(home, 'browser.pid');
  // Stays until told to end; reports its pid so the test can see it go.
  const browser = fakeProgram(home, 'browser', log, `echo $$ > '${pidFile}'\ntrap 'exit 0' TERM\nwhile :; do sleep 0.1; done`);
  // A profile the browser wrote before, offering translations.
  const prefsFile = path.join(home, '.local', 'share', 'KORVANTO Vude', 'wv2', 'Default', 'Preferences');
  fs.mkdirSync(path.dirname(prefsFile), { recursive: true });
  fs.writeFileSync(prefsFile, JSON.stringify({ browser: { window_placement: { left: 10 } }, translate: { enabled: true } }));
  const r = run(['--no-install'], { home, env: { DISPLAY: ':97', VUDE_BROWSER: browser } });
  t.after(() => r.kill('SIGKILL'));
  await waitFor(() => fs.existsSync(pidFile) && readLines(log).length > 0, 5000, 'the browser');
  const args = readLines(log);
  const app = args.find((a) => a.startsWith('--app='));
  assert.match(app, /^--app=http:\/\/127\.0\.0\.1:\d+\/index\.html\?app=1$/);
  assert.ok(args.includes('--user-data-dir=' + path.join(home, '.local', 'share', 'KORVANTO Vude', 'wv2')));
  assert.ok(args.includes('--window-size=1440,900'));
  // The browser's menus speak the page's language, and its profile offers no translation.
  assert.ok(args.includes('--lang=zh-CN'));
  const prefs = JSON.parse(fs.readFileSync(prefsFile, 'utf8'));
  assert.equal(prefs.translate.enabled, false);
  assert.equal(prefs.intl.accept_languages, 'zh-CN,zh');
  assert.deepEqual(prefs.browser, { window_placement: { left: 10 } }, 'the rest of the profile stays');
  assert.ok(fs.statSync(path.join(home, '.local', 'share', 'KORVANTO Vude', 'wv2')).isDirectory());
  const port = Number(app.match(/:(\d+)\//)[1]);
  assert.equal((await request({ port }, { path: '/', token: null })).status, 200, 'the page is served');
  assert.equal(r.stdout, '', 'a window start prints nothing');

  // Ending the program closes the browser with it.
  const browserPid = Number(fs.readFileSync(pidFile, 'utf8'));
  assert.deepEqual(await r.kill('SIGTERM'), { code: 0, signal: null });
  await waitFor(() => { try { process.kill(browserPid, 0); return false; } catch { return true; } }, 3000, 'the browser to end');

  // The browser ending by itself (the user closed the window) ends the program.
  const quick = fakeProgram(home, 'quick-browser', path.join(home, 'quick.txt'), 'sleep 0.3');
  const q = run(['--no-install'], { home, env: { DISPLAY: ':97', VUDE_BROWSER: quick } });
  t.after(() => q.kill('SIGKILL'));
  assert.deepEqual(await q.exited, { code: 0, signal: null });
  assert.equal(readLines(path.join(home, 'quick.txt')).filter((a) => a.startsWith('--app=')).length, 1);
});

test('no browser: the message, and Cancel (no dialog to answer) opens nothing', async () => {
  const home = tempHome();
  const opened = path.join(home, 'opened.txt');
  const opener = fakeProgram(home, 'opener', opened);
  const r = run(['--no-install'], { home, env: { DISPLAY: ':97', VUDE_BROWSER: path.join(home, 'no-such-browser'), VUDE_OPENER: opener } });
  assert.deepEqual(await r.exited, { code: 1, signal: null }, 'a start without a window is no success');
  assert.match(r.stderr, /^KORVANTO Vude 2027\.1：这台电脑缺少 Chromium 系列浏览器/);
  assert.match(r.stderr, /点“确定”打开官网下载安装，装好后再打开本软件。/);
  await sleep(300);
  assert.deepEqual(readLines(opened), []);
});

// A window start with a stand-in browser that stays, and stand-ins for the
// window manager's wmctrl and the dialogs' zenity (answering yes / OK) on
// PATH, each logging its arguments.
function windowStart(home, args = ['--no-install']) {
  const bin = path.join(home, 'bin');
  fs.mkdirSync(bin, { recursive: true });
  const browserLog = path.join(home, 'browser-args.txt');
  const browser = fakeProgram(home, 'browser', browserLog,
    `echo "cwd=$(pwd)" >> '${browserLog}'\ntrap 'exit 0' TERM\nwhile :; do sleep 0.1; done`);
  fakeProgram(bin, 'wmctrl', path.join(home, 'wmctrl.txt'));
  fakeProgram(bin, 'zenity', path.join(home, 'zenity.txt'));
  const env = { DISPLAY: ':97', VUDE_BROWSER: browser, PATH: bin + ':' + process.env.PATH };
  const start = (more = args) => run(more, { home, env });
  return { start, browserLog, wmctrlLog: path.join(home, 'wmctrl.txt'), zenityLog: path.join(home, 'zenity.txt') };
}

test('a second start brings the running window to the front and ends at once; the updated program waits', async (t) => {
  const home = tempHome();
  const w = windowStart(home);
  const first = w.start();
  t.after(() => first.kill('SIGKILL'));
  await waitFor(() => readLines(w.browserLog).some((l) => l.startsWith('cwd=')), 5000, 'the first window');
  // Started in its own folder, not in the folder the program was started from.
  assert.ok(readLines(w.browserLog).includes('cwd=' + home), readLines(w.browserLog).join('\n'));

  const started = Date.now();
  const second = w.start();
  assert.deepEqual(await second.exited, { code: 0, signal: null });
  assert.ok(Date.now() - started < 3000, `ended after ${Date.now() - started} ms`);
  await waitFor(() => readLines(w.wmctrlLog).length > 0, 3000, 'the window manager asked');
  assert.deepEqual(readLines(w.wmctrlLog), ['-F', '-a', 'KORVANTO Vude 2027.1 · 破碎方案三维制作']);
  assert.equal(readLines(w.browserLog).filter((a) => a.startsWith('--app=')).length, 1, 'no second window');

  // The program an update started waits for the old one instead, and takes over once it has gone.
  const updated = w.start(['--no-install', '--updated']);
  t.after(() => updated.kill('SIGKILL'));
  await sleep(1500);
  assert.equal(updated.proc.exitCode, null, 'still waiting');
  assert.equal(readLines(w.wmctrlLog).length, 3, 'it did not ask for the old window');
  assert.deepEqual(await first.kill('SIGTERM'), { code: 0, signal: null });
  await waitFor(() => readLines(w.browserLog).filter((a) => a.startsWith('--app=')).length === 2, 5000, 'its window');
});

test('--uninstall while the program runs closes it first, with the user\'s yes', async (t) => {
  const home = tempHome();
  const w = windowStart(home);
  const running = w.start();
  t.after(() => running.kill('SIGKILL'));
  await waitFor(() => readLines(w.browserLog).length > 0, 5000, 'the window');

  const removal = w.start(['--uninstall']);
  assert.deepEqual(await removal.exited, { code: 0, signal: null });
  assert.deepEqual(await running.exited, { code: 0, signal: null }, 'the running program was closed');
  const asked = readLines(w.zenityLog).filter((a) => a.startsWith('--text='));
  assert.equal(asked.length, 3, asked.join('\n'));
  assert.match(asked[0], /要卸载 KORVANTO Vude 吗/);
  assert.match(asked[1], /KORVANTO Vude 正在运行，卸载前要先关掉它/);
  assert.match(asked[2], /KORVANTO Vude 已卸载/);
});

test('the door belongs to its data folder: a second start raises the window of its own folder', async (t) => {
  const [homeA, homeB] = [tempHome(), tempHome()];
  const [a, b] = [windowStart(homeA), windowStart(homeB)];
  const runningA = a.start();
  t.after(() => runningA.kill('SIGKILL'));
  await waitFor(() => readLines(a.browserLog).length > 0, 5000, 'the window of A');
  const runningB = b.start();
  t.after(() => runningB.kill('SIGKILL'));
  await waitFor(() => readLines(b.browserLog).length > 0, 5000, 'the window of B');

  const second = b.start();
  assert.deepEqual(await second.exited, { code: 0, signal: null });
  await waitFor(() => readLines(b.wmctrlLog).length > 0, 3000, 'B raised');
  assert.deepEqual(readLines(a.wmctrlLog), [], 'A left alone');
  assert.equal(runningA.proc.exitCode, null, 'A still runs');
});
