// Screenshots of the overview and the top view of every ready-made plant and
// of a long generated one, and of the close view of every machine of the
// first, third and seventh, for a visual check (not a test):
//   node tests/e2e/framing-screens.mjs [out-folder] [width] [height]
import fs from 'node:fs';
import path from 'node:path';
import { startHost, launchBrowser, openShell, buildDir, eventually, coreCall } from './harness.mjs';

const out = process.argv[2] || path.join(buildDir, 'screens');
const width = Number(process.argv[3]) || 1280, height = Number(process.argv[4]) || 800;
fs.mkdirSync(out, { recursive: true });
const host = await startHost();
const browser = await launchBrowser();
const settled = (page) => eventually(() => page.evaluate(async () => {
  const st = await import('/shell/state.js');
  const v = st.getScene();
  return v?.plan?.() && v.plan().dz === st.state.evaluation && !v.view.transition;
}), { timeout: 120000, interval: 200 });
try {
  const { page } = await openShell(browser, host, { width, height, webgl: true, lowPower: false });
  await page.waitForFunction(() => document.body.dataset.view === '3d', null, { timeout: 30000 });
  const n = coreCall('presetList', {}).length;
  const plants = [...Array(n).keys()].map((i) => [`preset${i + 1}`, coreCall('buildPreset', { i })]);
  plants.push(['sample40', coreCall('samplePlant', { steps: 40 })]);
  for (const [name, s] of plants) {
    await page.evaluate(async (s) => {
      const st = await import('/shell/state.js');
      st.state.reframe = true;
      st.loadScheme(s);
    }, s);
    await settled(page);
    for (const view of ['all', 'top']) {
      await page.evaluate(async (view) => (await import('/view3d/viewControls.js')).frameView(view), view);
      await page.waitForTimeout(1500);
      await settled(page);
      // A slow renderer draws every few frames only: draw the view as it ends.
      await page.evaluate(async () => (await import('/shell/state.js')).getScene().drawNow());
      const file = path.join(out, `framing-${name}-${view}.png`);
      await page.locator('#stage').screenshot({ path: file });
      console.log(file);
    }
    if (!['preset1', 'preset3', 'preset7'].includes(name)) continue;
    for (const [k, step] of s.steps.entries()) {
      const ok = await page.evaluate(async (id) => {
        (await import('/shell/state.js')).state.selected = id;
        return (await import('/view3d/viewControls.js')).frameView('step');
      }, step.id);
      if (!ok) continue;
      await page.waitForTimeout(1500);
      await settled(page);
      await page.evaluate(async () => (await import('/shell/state.js')).getScene().drawNow());
      const file = path.join(out, `step-${name}-M${k + 1}.png`);
      await page.locator('#stage').screenshot({ path: file });
      console.log(file);
    }
  }
} finally {
  await browser.close();
  await host.stop();
}
