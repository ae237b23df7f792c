// Pictures of the control room for a visual check (not a test):
//   node tests/e2e/control-screens.mjs [out-folder] [plant ...]
// A plant is a preset position from 1, or s<steps> for a sample plant
// ("s40"); without any, the ready-made schemes and samples of 12, 20 and 40
// steps. Writes, per plant, the screen at full size (control-<plant>.png),
// the 1280 × 720 texture of the light mode (control-<plant>-lite.png) and
// the opened dialog (control-<plant>-dialog.png).
import fs from 'node:fs';
import path from 'node:path';
import { startHost, launchBrowser, openShell, buildDir, coreCall } from './harness.mjs';

const out = process.argv[2] || path.join(buildDir, 'screens');
const plants = process.argv.slice(3);
const schemeOf = (plant) => (plant.startsWith('s')
  ? coreCall('samplePlant', { steps: Number(plant.slice(1)) })
  : coreCall('buildPreset', { i: Number(plant) - 1 }));
fs.mkdirSync(out, { recursive: true });
const host = await startHost();
const browser = await launchBrowser();
const png = (dataUrl) => Buffer.from(dataUrl.split(',')[1], 'base64');
try {
  const { page, context } = await openShell(browser, host, { width: 1440, height: 900 });
  for (const n of plants.length ? plants : ['1', '2', '3', '4', '5', '6', '7', 's12', 's20', 's40']) {
    await page.evaluate(async (scheme) => {
      const { loadScheme } = await import('/shell/state.js');
      document.getElementById('dE').close();
      loadScheme(scheme);
    }, schemeOf(n));
    await page.click('#bE');
    await page.waitForTimeout(300);
    const shots = await page.evaluate(async () => {
      const { createControlScreenCanvas } = await import('/control/controlScreenCanvas.js');
      const { state } = await import('/shell/state.js');
      const lite = createControlScreenCanvas(state.evaluation, { lite: true });
      lite.update(0);
      return { full: document.getElementById('eC').toDataURL('image/png'), lite: lite.canvas.toDataURL('image/png') };
    });
    fs.writeFileSync(path.join(out, `control-${n}.png`), png(shots.full));
    fs.writeFileSync(path.join(out, `control-${n}-lite.png`), png(shots.lite));
    await page.screenshot({ path: path.join(out, `control-${n}-dialog.png`) });
    console.log(path.join(out, `control-${n}.png`));
  }
  await context.close();
} finally {
  await browser.close();
  await host.stop();
}
