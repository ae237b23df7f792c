// The scheme list's 3D pictures of every ready-made plant and of a long
// generated one, written as PNG files for a visual check (not a test):
//   node tests/e2e/picture-screens.mjs [out-folder]
import fs from 'node:fs';
import path from 'node:path';
import { startHost, launchBrowser, openShell, buildDir, eventually, coreCall } from './harness.mjs';

const out = process.argv[2] || path.join(buildDir, 'screens');
fs.mkdirSync(out, { recursive: true });
const host = await startHost();
const browser = await launchBrowser();
try {
  const { page } = await openShell(browser, host, { width: 1280, height: 760, webgl: true, lowPower: false });
  await page.waitForFunction(() => document.body.dataset.view === '3d', null, { timeout: 30000 });
  const n = coreCall('presetList', {}).length;
  const plants = [...Array(n).keys()].map((i) => [`preset${i + 1}`, coreCall('buildPreset', { i })]);
  plants.push(['sample40', coreCall('samplePlant', { steps: 40 })]);
  for (const [name, s] of plants) {
    await page.evaluate(async (s) => (await import('/shell/state.js')).loadScheme(s), s);
    await eventually(() => page.evaluate(async () => {
      const st = await import('/shell/state.js');
      return st.getScene()?.plan()?.dz === st.state.evaluation;
    }), { timeout: 120000, interval: 200 });
    const urls = await page.evaluate(async () => {
      const st = await import('/shell/state.js');
      const { takeLayoutSnapshots } = await import('/docs/layoutSnapshots.js');
      const scene = st.getScene();
      const make = (w, h) => Object.assign(document.createElement('canvas'), { width: w, height: h });
      return takeLayoutSnapshots(scene.layoutViewSource(), st.state.evaluation.box, make).map((c) => c.toDataURL('image/png'));
    });
    urls.forEach((u, k) => {
      const file = path.join(out, `picture-${name}-${k + 1}.png`);
      fs.writeFileSync(file, Buffer.from(u.split(',')[1], 'base64'));
      console.log(file);
    });
  }
} finally {
  await browser.close();
  await host.stop();
}
