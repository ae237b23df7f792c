// The page as the program's window shows it: its title is the window's
// caption, its favicon is the program's icon, and the browser's own context
// menu and developer-tools shortcuts stay out of it, except in text fields
// and for support ("?support=1").
import test from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startHost, launchBrowser, openPage } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const programIcon = path.join(root, 'host/platform/win32/Program.ico');

// What the page does with each event: [what, target selector, event, prevented].
const EVENTS = [
  ['context menu on the page', 'body', { type: 'contextmenu' }, true],
  ['context menu on a button', '#bS', { type: 'contextmenu' }, true],
  ['context menu in the scheme name', '#nm', { type: 'contextmenu' }, false],
  ['F12', 'body', { type: 'keydown', key: 'F12', code: 'F12' }, true],
  ['Ctrl+Shift+I', 'body', { type: 'keydown', key: 'I', code: 'KeyI', ctrlKey: true, shiftKey: true }, true],
  ['Ctrl+Shift+J', 'body', { type: 'keydown', key: 'J', code: 'KeyJ', ctrlKey: true, shiftKey: true }, true],
  ['Ctrl+Shift+C in a text field', '#nm', { type: 'keydown', key: 'C', code: 'KeyC', ctrlKey: true, shiftKey: true }, true],
  ['Cmd+Option+I', 'body', { type: 'keydown', key: 'ˆ', code: 'KeyI', metaKey: true, altKey: true }, true],
  ['Ctrl+U', 'body', { type: 'keydown', key: 'u', code: 'KeyU', ctrlKey: true }, true],
  ['Ctrl+C in a text field', '#nm', { type: 'keydown', key: 'c', code: 'KeyC', ctrlKey: true }, false],
  ['Ctrl+I', 'body', { type: 'keydown', key: 'i', code: 'KeyI', ctrlKey: true }, false],
  ['a plain letter', '#nm', { type: 'keydown', key: 'i', code: 'KeyI' }, false],
];

// Dispatches each event as the browser would (cancelable, bubbling) and
// reports whether the page prevented its default.
const prevented = (page) => page.evaluate((events) => events.map(([, sel, init]) => {
  const { type, ...rest } = init;
  const e = type === 'keydown'
    ? new KeyboardEvent(type, { ...rest, bubbles: true, cancelable: true })
    : new MouseEvent(type, { bubbles: true, cancelable: true, button: 2 });
  document.querySelector(sel).dispatchEvent(e);
  return e.defaultPrevented;
}), EVENTS);

// The RGBA pixels of one image of an icon file, as ImageMagick reads them.
function pixels(file, size) {
  const list = spawnSync('identify', ['-format', '%w\n', file], { encoding: 'utf8' }).stdout.trim().split('\n');
  const index = list.indexOf(String(size));
  assert.ok(index >= 0, `${path.basename(file)} holds a ${size} px image`);
  const r = spawnSync('convert', [`${file}[${index}]`, 'rgba:-'], { maxBuffer: 1 << 24 });
  assert.equal(r.status, 0, String(r.stderr));
  return r.stdout;
}

test('the page in the program window', async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });

  await t.test('its title is the window title', async () => {
    const { page, context } = await openPage(browser, host);
    assert.equal(await page.title(), 'KORVANTO Vude 2027.1 · 破碎方案三维制作');
    await context.close();
  });

  await t.test('its favicon is the program icon, pixel for pixel', async () => {
    const { page, context } = await openPage(browser, host);
    const href = await page.$eval('link[rel="icon"]', (l) => l.href);
    const bytes = Buffer.from(await (await fetch(href)).arrayBuffer());
    await context.close();
    const served = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vude-icon-')), 'favicon.ico');
    fs.writeFileSync(served, bytes);
    for (const size of [16, 32, 48]) assert.ok(pixels(served, size).equals(pixels(programIcon, size)), `${size} px`);
  });

  await t.test('the context menu stays in text fields only, developer tools stay shut', async () => {
    const { page, context } = await openPage(browser, host);
    await page.waitForFunction(() => document.body?.dataset.ready);
    const got = await prevented(page);
    assert.deepEqual(EVENTS.map(([what], i) => [what, got[i]]), EVENTS.map(([what, , , want]) => [what, want]));
    await context.close();
  });

  await t.test('for support both come back', async () => {
    const { page, context } = await openPage(browser, { ...host, url: host.url + '?support=1' });
    await page.waitForFunction(() => document.body?.dataset.ready);
    assert.deepEqual(await prevented(page), EVENTS.map(() => false));
    await context.close();
  });
});
