// Runs the Windows program and its test program under wine, each test file
// in a wine prefix of its own that is removed afterwards.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const winBuild = path.join(root, process.env.WIN_BUILD || 'build-win');
export const winProgram = path.join(winBuild, 'KORVANTO Vude.exe');
export const winTests = path.join(winBuild, 'win_tests.exe');
const wine = process.env.WINE || '/usr/lib/wine/wine64';
const wineserver = process.env.WINESERVER || '/usr/lib/wine/wineserver64';

// A fresh prefix; `done()` ends its wine processes and removes it.
export function winePrefix() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vude-wine-'));
  // Wine links the profile's Desktop, Documents, ... to the home folder:
  // a home of the prefix's own keeps the user's real folders out of reach.
  const home = path.join(dir, 'home');
  fs.mkdirSync(home);
  const env = { ...process.env, HOME: home, WINEPREFIX: path.join(dir, 'prefix'), WINEDEBUG: '-all',
    WINEDLLOVERRIDES: 'mscoree,mshtml=' };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = (args, opts = {}) => spawnSync(wine, args, { env, encoding: 'utf8', timeout: 120000, ...opts });
  run(['wineboot', '-i']);
  const user = run(['cmd', '/c', 'echo %USERNAME%']).stdout.trim();
  const done = () => {
    spawnSync(wineserver, ['-k'], { env });
    fs.rmSync(dir, { recursive: true, force: true });
  };
  // A Windows path of this prefix as a path on this machine.
  const unix = (winPath) => {
    const m = /^([A-Za-z]):\\(.*)$/.exec(winPath);
    if (!m) throw new Error('not a drive path: ' + winPath);
    if (m[1].toLowerCase() === 'z') return '/' + m[2].replaceAll('\\', '/');
    return path.join(env.WINEPREFIX, 'drive_c', ...m[2].split('\\'));
  };
  const profile = path.join(env.WINEPREFIX, 'drive_c', 'users', user);
  return { dir, home, env, run, done, unix, user, profile };
}

// Starts `program` under wine in the prefix; the process and its output.
export function startWine(prefix, program, args = []) {
  const proc = spawn(wine, [program, ...args], { env: prefix.env, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  proc.stdout.on('data', (d) => { out += d; });
  proc.stderr.on('data', (d) => { out += d; });
  const exited = new Promise((resolve) => proc.on('exit', (code) => resolve(code)));
  return { proc, exited, output: () => out };
}

// Starts the program with --serve; resolves once it has printed its address.
export async function serveUnderWine(prefix, program = winProgram) {
  const p = startWine(prefix, program, ['--serve']);
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no address printed: ' + p.output())), 60000);
    p.proc.stdout.on('data', () => {
      const m = p.output().match(/http:\/\/127\.0\.0\.1:\d+\/index\.html/);
      if (m) { clearTimeout(timer); resolve(m[0]); }
    });
    p.exited.then((code) => { clearTimeout(timer); reject(new Error(`ended (${code}): ${p.output()}`)); });
  });
  return { ...p, url, origin: new URL(url).origin, port: Number(new URL(url).port) };
}

// An X server of its own (Xvfb picks a free display) for the prefix's
// windows; the returned function stops it.
export async function desktop(prefix, size = '1920x1200x24') {
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', size, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    let got = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 10000);
    x.stdio[3].on('data', (d) => {
      got += d;
      if (got.includes('\n')) { clearTimeout(timer); resolve(':' + got.trim()); }
    });
    x.on('exit', (code) => { clearTimeout(timer); reject(new Error('Xvfb ended: ' + code)); });
  });
  prefix.env.DISPLAY = display;
  return () => x.kill();
}
