// Pictures of the control room for a visual check (not a test):
//   node tests/e2e/control-screens.mjs [out-folder] [preset positions from 1 ...]
// Writes, per ready-made scheme, the screen at full size (control-<n>.png),
// the 1280 × 720 texture of the light mode (control-<n>-lite.png) and the
// opened dialog (control-<n>-dialog.png).
import fs from 'node:fs';
import path from 'node:path';
import { startHost, launchBrowser, openShell, buildDir } from './harness.mjs';

const out = process.argv[2] || path.join(buildDir, 'screens');
const presets = process.argv.slice(3).map(Number);
fs.mkdirSync(out, { recursive: true });
const host = await startHost();
const browser = await launchBrowser();
const png = (dataUrl) => Buffer.from(dataUrl.split(',')[1], 'base64');
try {
  const { page, context } = await openShell(browser, host, { width: 1440, height: 900 });
  for (const n of presets.length ? presets : [1, 2, 3, 4, 5, 6, 7]) {
    await page.evaluate(async (i) => {
      const { call } = await import('/shell/core.js');
      const { loadScheme } = await import('/shell/state.js');
      document.getElementById('dE').close();
      loadScheme(call('buildPreset', { i }));
    }, n - 1);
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
