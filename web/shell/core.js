// The page's door to the engineering core (WebAssembly). Load once with
// `loadCore()`, then `call(name, args)` answers synchronously with the
// parsed record, or throws an Error carrying the core's message.
import createCore from '../wasm/core.mjs';

let mod = null;

export async function loadCore(options = {}) {
  if (!mod) mod = await createCore(options);
  return mod;
}

export function coreLoaded() {
  return mod !== null;
}

export function call(name, args = {}) {
  if (!mod) throw new Error('核心模块尚未加载');
  const text = mod.call(name, JSON.stringify(args));
  if (!mod.lastOk()) {
    let message = text;
    try { message = JSON.parse(text).error; } catch { /* keep the raw text */ }
    const e = new Error(message);
    e.coreFunction = name;
    throw e;
  }
  return JSON.parse(text);
}
