// Screenshots of the running page for a visual check (not a test):
//   node tests/e2e/page-screens.mjs [out-folder]
// Writes wide (1440 × 900) and narrow (1000 × 800) shots, light and dark.
import fs from 'node:fs';
import path from 'node:path';
import { startHost, launchBrowser, openShell, buildDir } from './harness.mjs';

const out = process.argv[2] || path.join(buildDir, 'screens');
fs.mkdirSync(out, { recursive: true });
const host = await startHost();
const browser = await launchBrowser();
try {
  for (const scheme of ['light', 'dark']) {
    for (const [w, h] of [[1440, 900], [1000, 800]]) {
      const { page, context } = await openShell(browser, host, { width: w, height: h });
      await page.emulateMedia({ colorScheme: scheme });
      await page.waitForTimeout(400);
      const file = path.join(out, `page-${w}x${h}-${scheme}.png`);
      await page.screenshot({ path: file });
      console.log(file);
      await context.close();
    }
  }
} finally {
  await browser.close();
  await host.stop();
}
