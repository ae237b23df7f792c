// Screenshots of the 3D view's controls for a visual check (not a test):
//   node tests/e2e/view3d-screens.mjs [out-folder]
// The label overlay with belt data, move mode during a drag, the belt panel.
import fs from 'node:fs';
import path from 'node:path';
import { startHost, launchBrowser, openShell, buildDir, eventually } from './harness.mjs';

const out = process.argv[2] || path.join(buildDir, 'screens');
fs.mkdirSync(out, { recursive: true });
const host = await startHost();
const browser = await launchBrowser();
const shot = async (page, name) => {
  const file = path.join(out, `view3d-${name}.png`);
  await page.locator('#stage').screenshot({ path: file });
  console.log(file);
};
const settled = (page) => eventually(() => page.evaluate(async () => {
  const st = await import('/shell/state.js');
  const v = st.getScene();
  return v?.plan?.() && v.plan().dz === st.state.evaluation && !v.view.transition;
}), { timeout: 90000, interval: 200 });
// Client point of a world point on the 3D canvas.
const client = (page, x, y, z) => page.evaluate(async ([x, y, z]) => {
  const { screenOf } = await import('/view3d/drawOverlay.js');
  const s = screenOf(x, y, z, {});
  const r = document.getElementById('gl').getBoundingClientRect();
  return [r.left + s.x, r.top + s.y];
}, [x, y, z]);
try {
  const { page } = await openShell(browser, host, { width: 780, height: 700 });
  await page.waitForFunction(() => document.body.dataset.view === '3d', null, { timeout: 30000 });
  await settled(page);
  await page.click('#vB');
  await page.waitForTimeout(2500);
  await shot(page, 'labels');

  await page.click('#vB');
  await page.click('#vM');
  const m = await page.evaluate(async () => {
    const { state } = await import('/shell/state.js');
    const Y = state.evaluation.Y;
    const i = Y.P.length - 1;
    return { x: Y.P[i].x + (Y.geo[i].box[0] + Y.geo[i].box[1]) / 2, y: Math.max(3, Y.geo[i].top) * 0.5, z: Y.P[i].z };
  });
  const from = await client(page, m.x, m.y, m.z);
  const to = await client(page, m.x + 6, m.y, m.z + 10);
  await page.mouse.move(from[0], from[1]);
  await page.mouse.down();
  for (let k = 1; k <= 5; k++) await page.mouse.move(from[0] + (to[0] - from[0]) * k / 5, from[1] + (to[1] - from[1]) * k / 5);
  await page.waitForTimeout(2500);
  await shot(page, 'move-drag');
  await page.keyboard.press('Escape');
  await page.mouse.up();
  await page.click('#vM');

  const b = await page.evaluate(async () => {
    const { state } = await import('/shell/state.js');
    const b = state.evaluation.Y.B[0];
    return { x: (b.a.x + b.b.x) / 2, y: (b.a.y + b.b.y) / 2, z: (b.a.z + b.b.z) / 2 };
  });
  const at = await client(page, b.x, b.y, b.z);
  await page.mouse.click(at[0], at[1]);
  await page.waitForSelector('#bp', { timeout: 5000 }).catch(() => console.log('no belt panel at the first belt'));
  await page.waitForTimeout(1500);
  await shot(page, 'belt-panel');
} finally {
  await browser.close();
  await host.stop();
}
