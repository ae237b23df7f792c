// End-to-end harness: starts the real host with `--serve` in a throw-away
// home folder and drives headless Chromium against it.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// BUILD names the build folder when it is not build/ (engineers sharing a worktree).
export const buildDir = path.join(root, process.env.BUILD || 'build');
export const vudeProgram = path.join(buildDir, 'vude');
export const evalProgram = path.join(buildDir, 'vude-eval');

// Runs one core function natively; returns the parsed answer, or throws with the core's message.
export function coreCall(name, args = {}) {
  // The argument goes through standard input: a long one passes the command-line limit.
  const r = spawnSync(evalProgram, ['call', name, '-'], { encoding: 'utf8', input: JSON.stringify(args), maxBuffer: 1 << 28 });
  if (r.status !== 0) {
    let msg = r.stderr || r.stdout;
    try { msg = JSON.parse(msg).error; } catch { /* keep the raw text */ }
    throw new Error(msg.trim());
  }
  return JSON.parse(r.stdout);
}

// The export folder of a home made by tempHome (no XDG user-dirs file there).
export function exportDir(home) {
  return path.join(home, 'Documents', 'KORVANTO Vude');
}

// Every home made here goes when the test file's process ends, whatever the
// tests did with it.
const homes = [];
process.on('exit', () => {
  for (const h of homes) {
    try { fs.rmSync(h, { recursive: true, force: true }); } catch { /* a host may still hold it */ }
  }
});

export function tempHome() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vude-home-'));
  homes.push(home);
  return home;
}

// The data file of a home made by tempHome (XDG config home under it).
export function dataFile(home) {
  return path.join(home, '.config', 'KORVANTO Vude', 'data.json');
}

// A fresh home whose data file holds `text` (the host then starts with it).
export function homeWithData(text) {
  const home = tempHome();
  fs.mkdirSync(path.dirname(dataFile(home)), { recursive: true });
  fs.writeFileSync(dataFile(home), text);
  return home;
}

// The update server is a closed local port unless a test names one, so no
// test reaches out to the network.
export function hostEnv(home, extra = {}) {
  const env = { ...process.env, HOME: home, VUDE_UPDATE_SERVER: 'https://127.0.0.1:9' };
  for (const k of ['XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_DOCUMENTS_DIR', 'DISPLAY', 'WAYLAND_DISPLAY'])
    delete env[k];
  const merged = { ...env, ...extra };
  for (const k of Object.keys(merged)) if (merged[k] === undefined) delete merged[k];  // undefined: unset
  return merged;
}

// Starts `vude --serve` (or `program`, a copy of it); resolves with
// { url, origin, port, proc, home, stop, output }. `prefix` runs it through
// another program (e.g. setpriv for another user).
export async function startHost({ home = tempHome(), env = {}, args = [], program = vudeProgram, prefix = [] } = {}) {
  const [exe, ...front] = [...prefix, program];
  const proc = spawn(exe, [...front, '--serve', ...args], {
    env: hostEnv(home, env), stdio: ['ignore', 'pipe', 'pipe'],
  });
  const output = { out: '', err: '' };
  proc.stderr.on('data', (d) => { output.err += d; });
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('host did not print its address: ' + output.out + output.err)), 15000);
    proc.stdout.on('data', (d) => {
      output.out += d;
      const m = output.out.match(/http:\/\/127\.0\.0\.1:\d+\/index\.html/);
      if (m) { clearTimeout(timer); resolve(m[0]); }
    });
    proc.on('exit', (code) => { clearTimeout(timer); reject(new Error(`host ended (${code}): ${output.out}${output.err}`)); });
  });
  const origin = new URL(url).origin;
  const stop = () => new Promise((resolve) => {
    if (proc.exitCode !== null || proc.signalCode !== null) return resolve();
    proc.once('exit', () => resolve());
    proc.kill('SIGTERM');
  });
  return { url, origin, port: Number(new URL(url).port), proc, home, stop, output };
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic'],
  });
}

// Page scripts: a computer of four processor threads, and a browser that
// offers no WebGL (as an old one).
export function fourThreads() {
  Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => 4 });
}

export function withoutWebGL() {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function getContext(kind, ...rest) {
    return /webgl/i.test(kind) ? null : get.call(this, kind, ...rest);
  };
}

// Opens the page of a running host in a fresh browser context, without
// waiting for its start-up (openShell waits).
// Without `webgl: true` the browser offers no WebGL and the stage keeps the
// plan view: the software renderer here takes a second or more per 3D frame,
// which would slow every test of the panels to a crawl. Tests of the 3D view
// ask for it.
// With it, the page sees a computer of four processor threads and so builds
// the 3D view in its low-power mode, unless `lowPower: false`.
export async function openPage(browser, host, { width = 1440, height = 900, webgl = false, lowPower = true } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, locale: 'zh-CN' });
  if (!webgl) await context.addInitScript(withoutWebGL);
  else if (lowPower) await context.addInitScript(fourThreads);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(host.url);
  return { context, page, errors };
}

// Opens the page and waits until its start-up has finished (body[data-ready]).
export async function openShell(browser, host, size = {}) {
  const opened = await openPage(browser, host, size);
  await opened.page.waitForFunction(() => document.body?.dataset.ready, null, { timeout: 20000 });
  return opened;
}

// A host (on `home`, else a fresh one), a browser and the page on it once
// started; both are stopped when test `t` ends. `pageOptions` as openPage's.
export async function shellFor(t, { home, ...pageOptions } = {}) {
  const host = await startHost({ home });
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  return { host, browser, ...(await openShell(browser, host, pageOptions)) };
}

// Polls `fn` until it returns a truthy value (or throws after `timeout` ms).
export async function eventually(fn, { timeout = 5000, interval = 50 } = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    let v;
    try { v = await fn(); } catch (e) { if (Date.now() > until) throw e; }
    if (v) return v;
    if (Date.now() > until) throw new Error('condition not reached in ' + timeout + ' ms');
    await new Promise((r) => setTimeout(r, interval));
  }
}
