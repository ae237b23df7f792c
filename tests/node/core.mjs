// Loads the WebAssembly core for page-module tests, from the staged served tree
// (so the page's own relative imports resolve as in the browser).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The build folder of the run (make passes BUILD=), default build/.
export const siteDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..', process.env.BUILD || 'build', 'site');

export async function loadSiteCore() {
  const facade = await import(path.join(siteDir, 'shell/core.js'));
  await facade.loadCore();
  return facade;
}
