// A save is durable only if the new file's bytes reach the disk before its
// name does, and the name change itself is flushed: watched at the level of
// system calls, not assumed.
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { dataFile, hostEnv, tempHome, vudeProgram } from './harness.mjs';
import { request, waitFor } from './host-client.mjs';

const CALLS = 'fsync,fdatasync,rename,renameat,renameat2,linkat';

test('a save flushes the temporary file, renames it, then flushes the folder', async (t) => {
  const home = tempHome();
  const trace = path.join(home, 'trace.txt');
  // -y names every descriptor by its path, so the calls can be matched to files.
  const proc = spawn('strace', ['-f', '-y', '-qq', '-e', `trace=${CALLS}`, '-o', trace, vudeProgram, '--serve'], {
    env: hostEnv(home), stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  proc.stdout.on('data', (d) => { out += d; });
  proc.stderr.on('data', (d) => { err += d; });
  const ended = new Promise((resolve) => proc.once('exit', resolve));
  t.after(() => { for (const pid of childrenOf(proc.pid)) process.kill(pid, 'SIGKILL'); proc.kill('SIGKILL'); });
  const m = await waitFor(() => out.match(/http:\/\/127\.0\.0\.1:(\d+)\//), 15000, 'the address under strace: ' + err);
  const host = { port: Number(m[1]) };

  for (const n of [1, 2]) {
    const res = await request(host, { method: 'POST', path: '/vude/data', body: JSON.stringify({ n }) });
    assert.equal(res.status, 200, `save ${n}`);
  }
  // strace passes no signal on when it is itself told to end: end the host.
  for (const pid of childrenOf(proc.pid)) process.kill(pid, 'SIGTERM');
  await ended;

  const file = dataFile(home);
  const tmp = file + '.tmp';
  const lines = fs.readFileSync(trace, 'utf8').split('\n');
  const flushOf = (p) => new RegExp(`^\\d+\\s+f(data)?sync\\(\\d+<${escape(p)}>\\)\\s*=\\s*0`);
  const renameOf = (from, to) => new RegExp(`rename(at2?)?\\(.*"${escape(from)}".*"${escape(to)}".*\\)\\s*=\\s*0`);
  const at = (re, from = 0) => {
    for (let k = from; k < lines.length; k++) if (re.test(lines[k])) return k;
    return -1;
  };

  // Each of the two saves, in order.
  let from = 0;
  for (const n of [1, 2]) {
    const flushed = at(flushOf(tmp), from);
    assert.ok(flushed >= 0, `save ${n}: the temporary file is flushed\n${lines.join('\n')}`);
    const renamed = at(renameOf(tmp, file), from);
    assert.ok(renamed > flushed, `save ${n}: renamed after the flush (${flushed} < ${renamed})`);
    const folder = at(flushOf(path.dirname(file)), renamed);
    assert.ok(folder > renamed, `save ${n}: the folder is flushed after the rename`);
    from = folder + 1;
  }
  assert.equal(fs.readFileSync(file, 'utf8'), '{"n":2}');
});

function escape(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function childrenOf(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number);
  } catch {
    return [];
  }
}
