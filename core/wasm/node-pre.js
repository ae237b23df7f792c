// Lets the browser-targeted module load under Node as well: a module-scope
// require and __dirname, and a fetch that reads file: URLs from disk.
var require, __dirname;
if (typeof process === 'object' && process.versions && process.versions.node) {
  const { createRequire } = await import('node:module');
  const { fileURLToPath } = await import('node:url');
  const path = await import('node:path');
  require = createRequire(import.meta.url);
  __dirname = path.dirname(fileURLToPath(import.meta.url));
  const fsp = await import('node:fs/promises');
  const netFetch = globalThis.fetch;
  globalThis.fetch = async (url, opts) => {
    const u = String(url instanceof URL ? url.href : url);
    if (u.startsWith('file:')) {
      const bytes = await fsp.readFile(fileURLToPath(u));
      return new Response(bytes, { headers: { 'Content-Type': 'application/wasm' } });
    }
    return netFetch(url, opts);
  };
}
