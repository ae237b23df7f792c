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
  const r = spawnSync(evalProgram, ['call', name, JSON.stringify(args)], { encoding: 'utf8' });
  if (r.status !== 0) {
    let msg = r.stderr || r.stdout;
    try { msg = JSON.parse(msg).error; } catch { /* keep the raw text */ }
    throw new Error(msg.trim());
  }
  return JSON.parse(r.stdout);
}

// The names among `names` that the core does not answer yet (so a test can skip).
export function missingCoreFunctions(names) {
  return names.filter((n) => {
    try { coreCall(n, {}); return false; } catch (e) { return /未知的函数/.test(e.message); }
  });
}

// The export folder of a home made by tempHome (no XDG user-dirs file there).
export function exportDir(home) {
  return path.join(home, 'Documents', 'KORVANTO Vude');
}

export function tempHome() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'vude-home-'));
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

export function hostEnv(home, extra = {}) {
  const env = { ...process.env, HOME: home };
  for (const k of ['XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_DOCUMENTS_DIR', 'DISPLAY', 'WAYLAND_DISPLAY'])
    delete env[k];
  return { ...env, ...extra };
}

// Starts `vude --serve`; resolves with { url, origin, port, proc, home, stop }.
export async function startHost({ home = tempHome(), env = {}, args = [] } = {}) {
  const proc = spawn(vudeProgram, ['--serve', ...args], {
    env: hostEnv(home, env), stdio: ['ignore', 'pipe', 'pipe'],
  });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => reject(new Error('host did not print its address: ' + out + err)), 15000);
    proc.stderr.on('data', (d) => { err += d; });
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\/index\.html/);
      if (m) { clearTimeout(timer); resolve(m[0]); }
    });
    proc.on('exit', (code) => { clearTimeout(timer); reject(new Error(`host ended (${code}): ${out}${err}`)); });
  });
  const origin = new URL(url).origin;
  const stop = () => new Promise((resolve) => {
    if (proc.exitCode !== null || proc.signalCode !== null) return resolve();
    proc.once('exit', () => resolve());
    proc.kill('SIGTERM');
  });
  return { url, origin, port: Number(new URL(url).port), proc, home, stop };
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic'],
  });
}

// A page script that makes the browser offer no WebGL (as an old browser).
export function withoutWebGL() {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function getContext(kind, ...rest) {
    return /webgl/i.test(kind) ? null : get.call(this, kind, ...rest);
  };
}

// Opens the page of a running host in a fresh browser context and waits
// until the page says it is ready (or gives up after `timeout` ms).
// `webgl: false` opens it in a browser without WebGL (the stage keeps the plan).
export async function openPage(browser, host, { width = 1440, height = 900, webgl = true } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, locale: 'zh-CN' });
  if (!webgl) await context.addInitScript(withoutWebGL);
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
