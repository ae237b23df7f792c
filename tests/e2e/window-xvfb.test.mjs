// The real window, started as a user starts it: the program with a desktop
// (a virtual X display), run by an ordinary user whose language is English,
// with the real browser. The page is Chinese; the window must not offer to
// translate it. The screenshot is written to build/screens/window-xvfb.png
// for a person to look at; the test checks what it can: the page is drawn,
// the browser runs in Chinese and its profile keeps translation off, and
// the 3D view draws although the display has no GPU. A browser that dies
// before it shows the page is reported, never taken for a closed window.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { chromium } from 'playwright-core';

import { buildDir, vudeProgram } from './harness.mjs';
import { sleep, waitFor } from './host-client.mjs';

const NOBODY = 65534; // the unprivileged user a root test run switches to
const has = (program) => spawnSync('sh', ['-c', `command -v ${program}`]).status === 0;
const missing = ['Xvfb', 'import', 'chromium', 'setpriv'].filter((p) => !has(p));

// Xvfb on a display number it picks itself; resolves { display, stop }.
function startXvfb() {
  const proc = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp', '-ac'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let out = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^(\d+)\n/);
      if (m) resolve({ display: ':' + m[1], stop: () => { proc.kill('SIGTERM'); } });
    });
    proc.on('exit', (code) => reject(new Error('Xvfb ended: ' + code)));
  });
}

// The mean RGB colour of a strip of a PNG (ImageMagick geometry "WxH+X+Y").
function meanColour(file, geometry) {
  const r = spawnSync('convert', [file, '-crop', geometry, '+repage', '-scale', '1x1!',
    '-format', '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]', 'info:'], { encoding: 'utf8' });
  return r.stdout.trim().split(',').map(Number);
}

test('the real window under a desktop, as an ordinary English-speaking user', { timeout: 90000 }, async (t) => {
  assert.deepEqual(missing, [], 'programs this test needs (scripts/debian-packages.txt installs them)');
  const x = await startXvfb();
  t.after(() => x.stop());
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vude-window-'));
  const asRoot = process.getuid?.() === 0;
  let program = vudeProgram;
  if (asRoot) {
    // The ordinary user may not reach the build folder: it gets a copy of
    // the program (which carries its page files) in its own home.
    program = path.join(home, 'vude');
    fs.copyFileSync(vudeProgram, program);
    fs.chmodSync(program, 0o755);
    fs.chmodSync(home, 0o755);
    fs.chownSync(home, NOBODY, NOBODY);
  }
  // The real browser, with only a debugging port added so the test can ask
  // the page what it shows; everything else is the program's own choice.
  const browser = path.join(home, 'chromium-with-port');
  fs.writeFileSync(browser, '#!/bin/sh\nexec chromium --remote-debugging-port=0 "$@"\n', { mode: 0o755 });
  const env = {
    HOME: home, DISPLAY: x.display, LANG: 'en_US.UTF-8', LANGUAGE: 'en_US', PATH: process.env.PATH,
    VUDE_BROWSER: browser,
  };
  const [cmd, args] = asRoot
    ? ['setpriv', [`--reuid=${NOBODY}`, `--regid=${NOBODY}`, '--clear-groups', program, '--no-install']]
    : [program, ['--no-install']];
  const proc = spawn(cmd, args, { env, stdio: 'ignore' });
  const ended = new Promise((resolve) => proc.on('exit', (code) => resolve(code)));
  t.after(async () => {
    proc.kill('SIGTERM');
    await ended;
    // The browser may still be closing its profile: what it leaves goes with the next clean-up.
    try { fs.rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 }); } catch { /* kept */ }
  });

  const profile = path.join(home, '.local', 'share', 'KORVANTO Vude', 'wv2');
  const shot = path.join(buildDir, 'screens', 'window-xvfb.png');
  fs.mkdirSync(path.dirname(shot), { recursive: true });
  // The page is drawn when the header's red shows along the window's top:
  // the 1440 × 900 window stands centred on the 1600 × 1000 screen.
  await waitFor(() => {
    if (spawnSync('import', ['-display', x.display, '-window', 'root', shot]).status !== 0) return false;
    const [r, g, b] = meanColour(shot, '1440x8+80+105');
    return r > 150 && g < 90 && b < 110;
  }, 40000, 'the page in the window');
  // Give a translation offer time to appear, then take the picture to look at.
  await sleep(3000);
  assert.equal(spawnSync('import', ['-display', x.display, '-window', 'root', shot]).status, 0);
  console.log('window screenshot:', shot);

  // No GPU here: the 3D view draws all the same (in software), in the window
  // titled as the program.
  const port = fs.readFileSync(path.join(profile, 'DevToolsActivePort'), 'utf8').split('\n')[0];
  const cdp = await chromium.connectOverCDP('http://127.0.0.1:' + port);
  t.after(() => cdp.close());
  const page = cdp.contexts().flatMap((c) => c.pages()).find((p) => new URL(p.url()).pathname === '/index.html');
  assert.ok(page, 'the app window shows the page');
  await page.waitForFunction(() => document.body.dataset.view, null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => document.body.dataset.view), '3d');
  assert.equal(await page.evaluate(async () => (await import('/shell/state.js')).getScene()?.lite), true,
    'drawn in software, the window takes the low-power mode');
  assert.equal(await page.title(), 'KORVANTO Vude 2027.1 · 破碎方案三维制作');
  // The picture to look at shows the 3D view once it has drawn a few frames.
  await sleep(3000);
  assert.equal(spawnSync('import', ['-display', x.display, '-window', 'root', shot]).status, 0);

  const browserArgs = spawnSync('pgrep', ['-a', '-f', '--', '--user-data-dir=' + profile], { encoding: 'utf8' }).stdout;
  assert.match(browserArgs, /--lang=zh-CN/);
  // The browser has written its profile by now; translation stays off in it.
  const prefs = JSON.parse(fs.readFileSync(path.join(profile, 'Default', 'Preferences'), 'utf8'));
  assert.equal(prefs.translate?.enabled, false);
  assert.match(prefs.intl?.accept_languages ?? '', /^zh-CN/);
});

// Stand-in browsers that fail before any window shows: the way Chromium
// ends without a usable sandbox, and one that cannot open the display.
const EARLY_ENDS = [
  {
    name: 'no usable sandbox',
    script: 'echo "[1:1:FATAL:zygote_host_impl_linux.cc(127)] No usable sandbox! If this is a Debian system, ' +
      'please install the chromium-sandbox package to solve this problem." >&2\nkill -TRAP $$\n',
    said: /No usable sandbox! If this is a Debian system, please install the chromium-sandbox package/,
    how: /被信号 5 结束/,
  },
  {
    name: 'no display',
    script: 'echo "Missing X server or \\$DISPLAY" >&2\nexit 1\n',
    said: /Missing X server or \$DISPLAY/,
    how: /（退出码 1）/,
  },
];

test('a browser that dies before the page shows is reported, and the start fails', { timeout: 60000 }, async (t) => {
  const x = await startXvfb();
  t.after(() => x.stop());
  for (const c of EARLY_ENDS) {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vude-early-'));
    t.after(() => fs.rmSync(home, { recursive: true, force: true }));
    const browser = path.join(home, 'stand-in-browser');
    fs.writeFileSync(browser, '#!/bin/sh\n' + c.script, { mode: 0o755 });
    const env = { HOME: home, DISPLAY: x.display, PATH: process.env.PATH, VUDE_BROWSER: browser };
    const started = Date.now();
    const r = spawnSync(vudeProgram, ['--no-install'], { env, encoding: 'utf8', timeout: 30000 });
    assert.notEqual(r.status, 0, `${c.name}: the start must fail (status ${r.status}, signal ${r.signal})`);
    assert.ok(Date.now() - started < 20000, `${c.name}: ended at once`);
    assert.match(r.stderr, /窗口没能打开：浏览器 .*stand-in-browser 没有显示页面就结束了/, c.name);
    assert.match(r.stderr, c.how, c.name);
    if (c.said) assert.match(r.stderr, c.said, `${c.name}: the browser's own words`);
  }
});
