// Helpers for the host's own tests: a raw HTTP client (node:http, so the Host
// header can be set), a plain spawn of the program, and small waits.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';

import { hostEnv, tempHome, vudeProgram } from './harness.mjs';

// One request on a fresh connection. `token` is the X-Vude value (null: no
// header); `hostHeader` replaces "127.0.0.1:<port>".
export function request(host, { method = 'GET', path: target = '/', token = '1', hostHeader, headers = {}, body } = {}) {
  const h = { Host: hostHeader ?? `127.0.0.1:${host.port}`, ...headers };
  if (token !== null) h['X-Vude'] = token;
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: host.port, method, path: target, headers: h, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        const bytes = Buffer.concat(chunks);
        resolve({ status: res.statusCode, headers: res.headers, bytes, text: bytes.toString('utf8') });
      });
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end(body);
  });
}

// Sends `text` as it stands on a fresh connection and resolves with all the
// server sends back until it closes (or `ms` have passed).
export function rawRequest(host, text, ms = 5000) {
  return new Promise((resolve) => {
    const s = net.connect(host.port, '127.0.0.1', () => s.write(text));
    const chunks = [];
    const done = () => { clearTimeout(timer); s.destroy(); resolve(Buffer.concat(chunks).toString('utf8')); };
    const timer = setTimeout(done, ms);
    s.on('data', (c) => chunks.push(c));
    s.on('end', done);
    s.on('error', done);
  });
}

// Starts the program (or `program`, a copy of it) with the given arguments
// and environment additions in `home`; collects its output. Resolves
// nothing: use `exited` and `out`.
export function run(args, { home = tempHome(), env = {}, program = vudeProgram } = {}) {
  const proc = spawn(program, args, { env: hostEnv(home, env), stdio: ['ignore', 'pipe', 'pipe'] });
  const r = { proc, home, stdout: '', stderr: '' };
  proc.stdout.on('data', (d) => { r.stdout += d; });
  proc.stderr.on('data', (d) => { r.stderr += d; });
  r.exited = new Promise((resolve) => proc.on('exit', (code, signal) => resolve({ code, signal })));
  r.kill = (sig = 'SIGTERM') => { if (proc.exitCode === null && proc.signalCode === null) proc.kill(sig); return r.exited; };
  return r;
}

// Polls `fn` until it returns something truthy; rejects after `ms`.
export async function waitFor(fn, ms = 10000, what = 'condition') {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 25));
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A stand-in for a helper program: a shell script that appends its
// arguments, one a line, to `log`, then runs `tail` (more shell lines).
export function fakeProgram(dir, name, log, tail = '') {
  const file = path.join(dir, name);
  fs.writeFileSync(file, `#!/bin/sh\nfor a in "$@"; do printf '%s\\n' "$a" >> '${log}'; done\n${tail}\n`, { mode: 0o755 });
  return file;
}

export function readLines(file) {
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n').filter(Boolean) : [];
}
