// Loads the WebAssembly core for page-module tests, from the staged served tree
// (so the page's own relative imports resolve as in the browser).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const siteDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/site');

export async function loadSiteCore() {
  const facade = await import(path.join(siteDir, 'shell/core.js'));
  await facade.loadCore();
  return facade;
}
