// A stand-in for the maker's update server: HTTPS on 127.0.0.1 with a
// self-signed certificate made here, which the host is told to trust through
// VUDE_UPDATE_CA. Tests set `server.handle` per path.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';

import { tempHome, vudeProgram } from './harness.mjs';

// One key pair for all tests of a file: the certificate names 127.0.0.1 only.
let certificate;
function makeCertificate() {
  if (certificate) return certificate;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vude-cert-'));
  const key = path.join(dir, 'key.pem');
  const cert = path.join(dir, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', cert,
    '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1'], { stdio: 'ignore' });
  certificate = { key: fs.readFileSync(key), cert: fs.readFileSync(cert), caFile: cert };
  return certificate;
}

export const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// Starts the server. `handle(path, req, res)` answers; by default
// /version.json answers `server.record` and every other path 404.
export async function startUpdateServer() {
  const { key, cert, caFile } = makeCertificate();
  const server = {
    record: null,
    requests: [],  // the paths asked, in order (query left off)
    urls: [],      // the same with their queries
    handle: null,
  };
  const sockets = new Set();
  const srv = https.createServer({ key, cert }, (req, res) => {
    const p = req.url.split('?')[0];
    server.requests.push(p);
    server.urls.push(req.url);
    if (server.handle && server.handle(p, req, res) !== false) return;
    if (p === '/version.json' && server.record) {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(server.record));
      return;
    }
    res.writeHead(404);
    res.end('not here');
  });
  srv.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((resolve) => srv.listen(0, '127.0.0.1', resolve));
  server.port = srv.address().port;
  server.base = `https://127.0.0.1:${server.port}`;
  server.caFile = caFile;
  server.close = () => new Promise((resolve) => {
    for (const s of sockets) s.destroy();
    srv.close(() => resolve());
  });
  return server;
}

// The environment that points a host at `server` (and a temporary folder of
// its own for the download).
export function updateEnv(server, tmp) {
  return {
    VUDE_UPDATE_SERVER: server.base, VUDE_UPDATE_CA: server.caFile, TMPDIR: tmp,
    VUDE_DOWNLOAD_PAGE: 'https://www.korvanto.com/download',
  };
}

// A home with a copy of the program where it is installed; returns the
// paths a test looks at.
export function installedHome() {
  const home = tempHome();
  const dir = path.join(home, '.local', 'share', 'Programs', 'KORVANTO Vude');
  fs.mkdirSync(dir, { recursive: true });
  const program = path.join(dir, 'KORVANTO Vude');
  fs.copyFileSync(vudeProgram, program);
  fs.chmodSync(program, 0o755);
  const tmp = path.join(home, 'tmp');
  fs.mkdirSync(tmp);
  return { home, dir, program, tmp, download: path.join(tmp, 'kvt-lite-update') };
}

// A version record newer than the running one, for a file with these bytes.
export function newerRecord(server, bytes, extra = {}) {
  return {
    version: '2027.2.0', show: '2027.2', url: server.base + '/files/vude-2027.2', sha256: sha256(bytes),
    size: bytes.length, notes: '更快的布置', ...extra,
  };
}

// Ids of running processes whose program file is `file`, also after it was
// moved aside to ".old" or deleted (to end what a test started, by id).
export function pidsOf(file) {
  const pids = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (fs.readlinkSync(`/proc/${name}/exe`).startsWith(file)) pids.push(Number(name));
    } catch { /* gone, or not ours */ }
  }
  return pids;
}

export function killAll(file) {
  for (const pid of pidsOf(file)) {
    try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
  }
}
