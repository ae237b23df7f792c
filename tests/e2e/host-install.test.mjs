// Installing from a downloaded program file into a fresh home, the launchers
// and the uninstall record, starting the installed copy, installing over a
// running copy, and uninstalling with the user's answer.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { tempHome, vudeProgram } from './harness.mjs';
import { fakeProgram, readLines, request, run, sleep, waitFor } from './host-client.mjs';
import { killAll, pidsOf } from './update-server.mjs';

const ADDRESS = /http:\/\/127\.0\.0\.1:(\d+)\/index\.html/g;

// A home (its name with an apostrophe, as some user names have) with a
// desktop folder and the program file in a "download" folder.
function freshHome(name = "O'Brien") {
  const home = path.join(tempHome(), name);
  fs.mkdirSync(path.join(home, 'Desktop'), { recursive: true });
  fs.mkdirSync(path.join(home, 'download'));
  const downloaded = path.join(home, 'download', 'vude');
  fs.copyFileSync(vudeProgram, downloaded);
  fs.chmodSync(downloaded, 0o755);
  const dir = path.join(home, '.local', 'share', 'Programs', 'KORVANTO Vude');
  return {
    home, downloaded, dir,
    installed: path.join(dir, 'KORVANTO Vude'),
    record: path.join(dir, 'uninstall.json'),
    launchers: [path.join(home, 'Desktop', 'KORVANTO Vude.desktop'),
      path.join(home, '.local', 'share', 'applications', 'KORVANTO Vude.desktop')],
    data: path.join(home, '.config', 'KORVANTO Vude', 'data.json'),
  };
}

// The groups of a desktop entry as { group: { key: value } }, values unescaped.
function desktopEntry(file) {
  const groups = {};
  let group;
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const head = line.match(/^\[(.+)\]$/);
    if (head) { group = groups[head[1]] = {}; continue; }
    const kv = line.match(/^([^=]+)=(.*)$/);
    if (kv && group) group[kv[1]] = kv[2].replace(/\\(.)/g, (m, c) => ({ s: ' ', n: '\n', t: '\t', r: '\r' }[c] ?? c));
  }
  return groups;
}

// An Exec value split into its arguments by the desktop-entry quoting rules.
function execArgs(exec) {
  const args = [];
  const re = /"((?:[^"\\]|\\.)*)"|(\S+)/g;
  let m;
  while ((m = re.exec(exec))) args.push(m[1] !== undefined ? m[1].replace(/\\(.)/g, '$1') : m[2]);
  return args;
}

// Waits for the n-th page address in a run's output.
async function nthAddress(r, n) {
  const all = await waitFor(() => { const a = [...r.stdout.matchAll(ADDRESS)]; return a.length >= n ? a : null; }, 15000, `address ${n}`);
  return { port: Number(all[n - 1][1]) };
}

test('install: program, launchers and record in place; the installed copy runs and does not install again', async (t) => {
  const h = freshHome();
  t.after(() => killAll(h.installed));

  const setup = run([], { home: h.home, program: h.downloaded });
  assert.deepEqual(await setup.exited, { code: 0, signal: null }, setup.stderr);
  // The installed copy was started and serves (no desktop here) on the same output.
  const first = await nthAddress(setup, 1);
  assert.equal((await request(first, { path: '/vude/info' })).status, 200);
  const running = pidsOf(h.installed);
  assert.equal(running.length, 1);
  assert.deepEqual(fs.readFileSync(`/proc/${running[0]}/cmdline`, 'utf8').split('\0').filter(Boolean).slice(1), ['--installed']);

  assert.deepEqual(fs.readFileSync(h.installed), fs.readFileSync(vudeProgram));
  assert.equal(fs.statSync(h.installed).mode & 0o777, 0o755);
  assert.ok(!fs.existsSync(h.installed + '.new'));

  for (const file of h.launchers) {
    const entry = desktopEntry(file);
    const main = entry['Desktop Entry'];
    assert.equal(main.Type, 'Application', file);
    assert.equal(main.Name, 'KORVANTO Vude');
    assert.equal(main.Comment, '破碎方案三维制作软件');
    assert.deepEqual(execArgs(main.Exec), [h.installed], 'Exec names the installed file, apostrophe and space kept');
    assert.equal(main.Path, h.dir);
    const id = main.Actions.replace(/;$/, '');
    assert.equal(entry[`Desktop Action ${id}`].Name, '卸载');
    assert.deepEqual(execArgs(entry[`Desktop Action ${id}`].Exec), [h.installed, '--uninstall']);
  }
  assert.equal(fs.statSync(h.launchers[0]).mode & 0o777, 0o755);

  const record = JSON.parse(fs.readFileSync(h.record, 'utf8'));
  assert.deepEqual(record, {
    DisplayName: 'KORVANTO Vude 2027.1', DisplayVersion: '2027.1.0', Publisher: '上海科凡拓技术有限公司',
    DisplayIcon: h.installed, InstallLocation: h.dir, URLInfoAbout: 'https://www.korvanto.com',
    UninstallString: `"${h.installed}" --uninstall`, NoModify: 1, NoRepair: 1,
  });

  // The installed copy started itself (from a launcher, say) does not install
  // again: without launchers and record they stay away.
  killAll(h.installed);
  await waitFor(() => pidsOf(h.installed).length === 0, 5000, 'the copy to end');
  for (const f of [...h.launchers, h.record]) fs.unlinkSync(f);
  const direct = run([], { home: h.home, program: h.installed });
  t.after(() => direct.kill('SIGKILL'));
  const own = await nthAddress(direct, 1);
  assert.equal((await request(own, { path: '/vude/info' })).status, 200);
  for (const f of [...h.launchers, h.record]) assert.ok(!fs.existsSync(f), `${f} not made again`);

  // Installing while that copy runs: the running file moves aside to .old,
  // the new copy waits for the running one, then takes over and deletes .old.
  const again = run([], { home: h.home, program: h.downloaded });
  assert.deepEqual(await again.exited, { code: 0, signal: null }, again.stderr);
  // The running copy's file is now the ".old" one (the new copy may already
  // have deleted it: this system lets a running program's file go).
  assert.match(fs.readlinkSync(`/proc/${direct.proc.pid}/exe`), /KORVANTO Vude\.old( \(deleted\))?$/, 'the running file moved aside');
  assert.ok(fs.existsSync(h.record) && h.launchers.every((f) => fs.existsSync(f)), 'launchers and record rewritten');
  await sleep(500);
  assert.equal([...again.stdout.matchAll(ADDRESS)].length, 0, 'the new copy waits for the running one');
  await direct.kill();
  const next = await nthAddress(again, 1);
  assert.equal((await request(next, { path: '/vude/info' })).status, 200);
  assert.ok(!fs.existsSync(h.installed + '.old'), 'deleted by the new copy');
});

test('a home reached through a link: the installed copy knows itself and does not install again', async (t) => {
  const h = freshHome('real');
  const linked = path.join(path.dirname(h.home), 'linked');
  fs.symlinkSync(h.home, linked);
  t.after(() => killAll(h.installed));
  const setup = run([], { home: linked, program: h.downloaded });
  assert.equal((await setup.exited).code, 0, setup.stderr);
  await nthAddress(setup, 1);
  killAll(h.installed);
  await waitFor(() => pidsOf(h.installed).length === 0, 5000, 'the copy to end');

  // Started by its linked path (as a launcher in that home names it), the
  // program itself serves: it does not copy itself over itself and hand over.
  const direct = run([], { home: linked, program: path.join(linked, path.relative(h.home, h.installed)) });
  t.after(() => direct.kill('SIGKILL'));
  const own = await nthAddress(direct, 1);
  assert.equal((await request(own, { path: '/vude/info' })).status, 200);
  assert.deepEqual(pidsOf(h.installed), [direct.proc.pid]);
  assert.ok(!fs.existsSync(h.installed + '.old'), 'not copied over itself');
});

test('install fails on a folder that cannot take the program: the message and exit code 1, no launchers', async (t) => {
  const h = freshHome('plain');
  // A file where the install folder should be.
  fs.mkdirSync(path.dirname(h.dir), { recursive: true });
  fs.writeFileSync(h.dir, 'in the way');
  const r = run([], { home: h.home, program: h.downloaded });
  t.after(() => killAll(h.installed));
  assert.deepEqual(await r.exited, { code: 1, signal: null });
  assert.match(r.stderr, /^KORVANTO Vude 2027\.1：安装没有成功：.+\n\n请关掉正在运行的 KORVANTO Vude 再试一次。\n$/);
  assert.ok(h.launchers.every((f) => !fs.existsSync(f)));
});

test('uninstall: No changes nothing; Yes removes launchers, record and folder and keeps the data', async (t) => {
  const h = freshHome();
  t.after(() => killAll(h.installed));
  const setup = run([], { home: h.home, program: h.downloaded });
  assert.equal((await setup.exited).code, 0);
  const host = await nthAddress(setup, 1);
  const saved = '{"schemes":[{"name":"石灰石 300t/h"}],"products":[],"folders":[],"draft":null}';
  assert.equal((await request(host, { method: 'POST', path: '/vude/data', body: saved })).status, 200);
  killAll(h.installed);
  await waitFor(() => pidsOf(h.installed).length === 0, 5000, 'the copy to end');

  // A desktop with zenity answering as told; each call notes what still
  // exists (the paths come as variables: the home's name has an apostrophe).
  const tools = tempHome();
  const bin = path.join(tools, 'bin');
  fs.mkdirSync(bin);
  const log = path.join(tools, 'zenity.txt');
  fakeProgram(bin, 'zenity', log, [
    `for f in "$L1" "$L2" "$REC" "$DIR"; do [ -e "$f" ] && echo "present $f" >> '${log}'; done`,
    'case "$1" in --question) exit "$ANSWER";; esac',
    'exit 0',
  ].join('\n'));
  const desktop = (answer) => ({
    DISPLAY: ':97', PATH: `${bin}:${process.env.PATH}`, ANSWER: String(answer),
    L1: h.launchers[0], L2: h.launchers[1], REC: h.record, DIR: h.dir,
  });
  const everything = [...h.launchers, h.record, h.installed];

  let r = run(['--uninstall'], { home: h.home, program: h.installed, env: desktop(1) });
  assert.deepEqual(await r.exited, { code: 0, signal: null });
  let calls = readLines(log);
  assert.equal(calls[0], '--question');
  // The question's text, one logged line per line of it.
  const text = calls.indexOf('--text=要卸载 KORVANTO Vude 吗？');
  assert.ok(text > 0, calls.join('\n'));
  assert.equal(calls[text + 1], '保存的方案会留在电脑上，重新安装后还在。');
  assert.ok(!calls.some((l) => l.startsWith('--info')), 'no notice after No');
  await sleep(2500);
  for (const f of everything) assert.ok(fs.existsSync(f), `No keeps ${f}`);

  fs.unlinkSync(log);
  r = run(['--uninstall'], { home: h.home, program: h.installed, env: desktop(0) });
  assert.deepEqual(await r.exited, { code: 0, signal: null });
  calls = readLines(log);
  const notice = calls.indexOf('--info');
  assert.ok(notice > 0, calls.join('\n'));
  assert.ok(calls.includes('--text=KORVANTO Vude 已卸载。'));
  // At the notice launchers and record are gone, the folder is still there.
  assert.deepEqual(calls.slice(notice).filter((l) => l.startsWith('present ')), [`present ${h.dir}`]);
  await waitFor(() => !fs.existsSync(h.dir), 6000, 'the install folder to go');
  assert.equal(fs.readFileSync(h.data, 'utf8'), saved, 'the data file stays');

  // A new install finds the saved schemes again.
  const re = run([], { home: h.home, program: h.downloaded });
  assert.equal((await re.exited).code, 0);
  const back = await nthAddress(re, 1);
  assert.equal((await request(back, { path: '/vude/data' })).text, saved);
});
