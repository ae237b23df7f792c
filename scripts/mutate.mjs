#!/usr/bin/env node
// Puts each fault of mutations.mjs into a scratch copy of this tree, one at a
// time, rebuilds, runs the test that must catch it and prints a table:
//
//   node scripts/mutate.mjs [--keep] ['word|word…']   (only the faults whose name holds a word)
//
// The scratch copy (the working tree as it is, uncommitted changes included)
// lives in $TMPDIR/vude-mutate-<tree> (one per working tree, so that runs from
// two trees do not build into each other) and is built once; each fault costs
// one incremental build and one test run. A developer's tool, not part of
// `make test`.
//
// Each test runs in a process group of its own, its environment marked with a
// token; when it ends or times out, the group and every process still carrying
// the token (a browser or a host it started in a session of its own) are
// ended, so that no test leaves processes behind.
import { spawn, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { MUTATIONS } from './mutations.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const treeTag = crypto.createHash('sha1').update(root).digest('hex').slice(0, 8);
const scratch = path.join(os.tmpdir(), `vude-mutate-${treeTag}`);
const args = process.argv.slice(2);
const keep = args.includes('--keep');
// Names to run: those containing any of the '|'-separated words.
const filters = (args.find((a) => !a.startsWith('--')) ?? '').split('|');
const chosen = (m) => filters.some((f) => m.name.includes(f));
const jobs = String(process.env.JOBS || os.cpus().length);

// Builds and git.
function sh(cmd, cmdArgs, opts = {}) {
  const r = spawnSync(cmd, cmdArgs, { encoding: 'utf8', maxBuffer: 1 << 28, killSignal: 'SIGKILL', ...opts });
  return { ok: r.status === 0, out: (r.stdout || '') + (r.stderr || '') };
}
// A test that has not ended after this counts as failed (a fault may make a
// program wait for ever).
const TEST_TIMEOUT_MS = 10 * 60 * 1000;
const OUTPUT_GRACE_MS = 5000; // for the last output once the group is ended
const RUN_TOKEN_KEY = 'VUDE_MUTATE_RUN';
let runCount = 0;

// Processes whose environment carries RUN_TOKEN_KEY=token (none where there
// is no /proc to look in).
function processesCarrying(token) {
  const mark = `\0${RUN_TOKEN_KEY}=${token}\0`;
  const found = [];
  let names = [];
  try { names = fs.readdirSync('/proc'); } catch { return found; }
  for (const name of names) {
    if (!/^\d+$/.test(name) || Number(name) === process.pid) continue;
    try {
      if (`\0${fs.readFileSync(`/proc/${name}/environ`, 'latin1')}\0`.includes(mark)) found.push(Number(name));
    } catch { /* gone, or not ours to read */ }
  }
  return found;
}

function endRun(pgid, token) {
  try { process.kill(-pgid, 'SIGKILL'); } catch { /* the group has ended */ }
  for (const pid of processesCarrying(token)) {
    try { process.kill(pid, 'SIGKILL'); } catch { /* ended meanwhile */ }
  }
}

// Runs a test as described above; { ok, out }.
function runInOwnGroup(cmd, cmdArgs, { cwd, env, timeout }) {
  const token = `${process.pid}-${++runCount}`;
  return new Promise((resolve) => {
    const child = spawn(cmd, cmdArgs, {
      cwd, env: { ...env, [RUN_TOKEN_KEY]: token }, detached: true, stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let timedOut = false;
    let settled = false;
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { out += d; });
    const timer = setTimeout(() => { timedOut = true; endRun(child.pid, token); }, timeout);
    const settle = (code) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      resolve({ ok: code === 0 && !timedOut, out: out + (timedOut ? `\n(ended after ${timeout / 1000} s)\n` : '') });
    };
    child.on('error', (e) => { out += String(e); settle(-1); });
    // The test's own process has ended: whatever it started goes with it.
    // Its output ends when the last holder of its pipes is gone.
    child.on('exit', (code) => {
      endRun(child.pid, token);
      const grace = setTimeout(() => settle(code), OUTPUT_GRACE_MS);
      child.on('close', () => { clearTimeout(grace); settle(code); });
    });
  });
}

function copyTree() {
  fs.mkdirSync(scratch, { recursive: true });
  // Tracked and untracked-but-not-ignored files, as they are now.
  const files = sh('git', ['ls-files', '-co', '--exclude-standard', '-z'], { cwd: root }).out.split('\0').filter(Boolean);
  for (const f of files) {
    const from = path.join(root, f);
    if (!fs.existsSync(from) || fs.statSync(from).isDirectory()) continue;
    const to = path.join(scratch, f);
    fs.mkdirSync(path.dirname(to), { recursive: true });
    const a = fs.readFileSync(from);
    if (!fs.existsSync(to) || !a.equals(fs.readFileSync(to))) fs.writeFileSync(to, a, { mode: fs.statSync(from).mode });
  }
  // A copy, never a link: the build's dependency step may reinstall the
  // scratch copy's packages, and must not empty this tree's.
  const nm = path.join(scratch, 'node_modules');
  if (!fs.existsSync(nm)) fs.cpSync(path.join(root, 'node_modules'), nm, { recursive: true, verbatimSymlinks: true });
  const stamp = path.join(nm, '.package-lock.json');
  if (fs.existsSync(stamp)) fs.utimesSync(stamp, new Date(), new Date());
}

function build() {
  return sh('make', ['build', `JOBS=${jobs}`], { cwd: scratch });
}

function runTest({ layer, name }) {
  const env = { ...process.env, BUILD: 'build' };
  const limits = { cwd: scratch, env, timeout: TEST_TIMEOUT_MS };
  if (layer === 'core') return runInOwnGroup(path.join(scratch, 'build/core/core_tests'), [`--gtest_filter=${name}`], limits);
  return runInOwnGroup('node', ['--test', path.join('tests', layer, name)], limits);
}

function apply(edits) {
  const originals = new Map();
  for (const e of edits) {
    const file = path.join(scratch, e.file);
    const text = originals.get(file) ?? fs.readFileSync(file, 'utf8');
    if (!originals.has(file)) originals.set(file, text);
    const now = fs.readFileSync(file, 'utf8');
    const count = now.split(e.find).length - 1;
    if (count !== 1) {
      restore(originals);
      throw new Error(`${e.file}: the text to change occurs ${count} times (the list is stale): ${e.find}`);
    }
    fs.writeFileSync(file, now.replace(e.find, () => e.replace));
  }
  return originals;
}

function restore(originals) {
  for (const [file, text] of originals) fs.writeFileSync(file, text);
}

copyTree();
process.stdout.write(`scratch copy ${scratch}: building…\n`);
const base = build();
if (!base.ok) {
  process.stdout.write(base.out.slice(-4000));
  process.exit(2);
}
const rows = [];
for (const m of MUTATIONS.filter(chosen)) {
  const shown = `${m.test.layer} ${m.test.name}`;
  let verdict;
  let originals;
  try {
    originals = apply(m.edits);
    const b = build();
    if (!b.ok) verdict = 'does not build';
    else {
      const t = await runTest(m.test);
      // Before the fault the same test must pass, or the verdict means nothing.
      verdict = t.ok ? 'NOT CAUGHT' : 'caught';
    }
  } catch (e) {
    verdict = 'stale: ' + e.message;
  } finally {
    if (originals) restore(originals);
  }
  rows.push([m.name, shown, verdict]);
  process.stdout.write(`${verdict.padEnd(12)} ${m.name}\n`);
}
build();
for (const m of MUTATIONS.filter(chosen)) {
  if (!(await runTest(m.test)).ok) rows.push([m.name, `${m.test.layer} ${m.test.name}`, 'FAILS WITHOUT THE FAULT']);
}

const w0 = Math.max(...rows.map((r) => r[0].length), 5);
const w1 = Math.max(...rows.map((r) => r[1].length), 4);
process.stdout.write(`\n| ${'fault'.padEnd(w0)} | ${'test'.padEnd(w1)} | caught? |\n|${'-'.repeat(w0 + 2)}|${'-'.repeat(w1 + 2)}|---------|\n`);
for (const r of rows) process.stdout.write(`| ${r[0].padEnd(w0)} | ${r[1].padEnd(w1)} | ${r[2]} |\n`);
if (!keep) fs.rmSync(scratch, { recursive: true, force: true });
process.exit(rows.some((r) => r[2] !== 'caught') ? 1 : 0);
