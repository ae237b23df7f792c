// Installing and uninstalling the Windows program under wine, on a desktop
// (Xvfb) whose message boxes the test program answers: a downloaded program
// file installs itself into %LOCALAPPDATA%, registers its uninstall entry
// (read back with `reg query`), installs again over a running copy (which
// is moved aside to ".old"), and --uninstall answered No changes nothing,
// answered Yes removes the entry and the install folder and keeps the data.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { desktop, startWine, winePrefix, winProgram, winTests } from './wine.mjs';

const KEY = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KORVANTOVude';
const IDOK = 1; const IDCANCEL = 2; const IDYES = 6; const IDNO = 7;


// Presses `button` in the program's next message box; its text.
async function answer(prefix, button) {
  const helper = startWine(prefix, winTests, ['--press', String(button), '60000']);
  assert.equal(await helper.exited, 0, 'a message box appeared');
  return helper.output().trim().replaceAll('\r', '');
}

function registryValues(prefix) {
  const r = prefix.run(['reg', 'query', KEY]);
  if (r.status !== 0) return null;
  const values = {};
  for (const line of r.stdout.split(/\r?\n/)) {
    const m = /^\s+(\S+)\s+(REG_SZ|REG_DWORD)\s+(.*)$/.exec(line);
    if (m) values[m[1]] = m[3];
  }
  return values;
}

test('install, install over a running copy, uninstall answered No and Yes', async (t) => {
    const prefix = winePrefix();
    const stopX = await desktop(prefix);
    t.after(() => { prefix.done(); stopX(); });
    const local = path.join(prefix.profile, 'AppData', 'Local');
    const installDir = path.join(local, 'Programs', 'KORVANTO Vude');
    const installed = path.join(installDir, 'KORVANTO Vude.exe');
    const winInstalled = `C:\\users\\${prefix.user}\\AppData\\Local\\Programs\\KORVANTO Vude\\KORVANTO Vude.exe`;
    const downloads = path.join(prefix.profile, 'Downloads');
    fs.mkdirSync(downloads, { recursive: true });
    const downloaded = path.join(downloads, 'KORVANTO Vude.exe');
    fs.copyFileSync(winProgram, downloaded);
    const dataFile = path.join(prefix.profile, 'AppData', 'Roaming', 'KORVANTO Vude', 'data.json');

    // First start of the downloaded file: it installs, starts the installed
    // copy and ends. The copy finds no browser engine and asks; it stays
    // running until that box is answered.
    assert.equal(await startWine(prefix, downloaded).exited, 0);
    assert.deepEqual(fs.readFileSync(installed), fs.readFileSync(winProgram));
    const values = registryValues(prefix);
    assert.ok(values.Publisher, 'a publisher (Chinese text: its exact bytes are checked by win_tests)');
    delete values.Publisher;
    assert.deepEqual(values, {
      DisplayName: 'KORVANTO Vude 2027.1',
      DisplayVersion: '2027.1.0',
      DisplayIcon: winInstalled,
      InstallLocation: path.win32.dirname(winInstalled),
      URLInfoAbout: 'https://www.korvanto.com',
      UninstallString: `"${winInstalled}" --uninstall`,
      NoModify: '0x1',
      NoRepair: '0x1',
    });
    fs.mkdirSync(path.dirname(dataFile), { recursive: true });
    fs.writeFileSync(dataFile, '{"schemes":[]}');

    // Installing again while the installed copy runs: the running file is
    // moved aside, the new one takes its place.
    assert.equal(await startWine(prefix, downloaded).exited, 0);
    assert.ok(fs.existsSync(installed + '.old'), 'the running copy moved aside to .old');
    assert.deepEqual(fs.readFileSync(installed), fs.readFileSync(winProgram));
    // Both installed copies find no browser engine: the first asks at once,
    // the second once the first has gone and left it the lock.
    assert.match(await answer(prefix, IDCANCEL), /没有找到微软 Edge 浏览器/);
    assert.match(await answer(prefix, IDCANCEL), /没有找到微软 Edge 浏览器/);

    const uninstall = () => startWine(prefix, `C:\\users\\${prefix.user}\\AppData\\Local\\Programs\\KORVANTO Vude\\KORVANTO Vude.exe`, ['--uninstall']);
    let run = uninstall();
    assert.equal(await answer(prefix, IDNO), '要卸载 KORVANTO Vude 吗？\n\n保存的方案会留在电脑上，重新安装后还在。');
    assert.equal(await run.exited, 0);
    assert.ok(registryValues(prefix), 'No keeps the entry');
    assert.ok(fs.existsSync(installed), 'No keeps the program');

    run = uninstall();
    await answer(prefix, IDYES);
    assert.equal(await answer(prefix, IDOK), 'KORVANTO Vude 已卸载。');
    assert.equal(await run.exited, 0);
    assert.equal(registryValues(prefix), null, 'the entry is gone');
    const until = Date.now() + 20000;
    while (fs.existsSync(installDir) && Date.now() < until) await new Promise((r) => setTimeout(r, 200));
    assert.equal(fs.existsSync(installDir), false, 'the install folder is removed');
    assert.equal(fs.readFileSync(dataFile, 'utf8'), '{"schemes":[]}', 'the data stays');
  });
