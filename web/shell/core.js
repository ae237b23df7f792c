// The page's door to the engineering core (WebAssembly). Load once with
// `loadCore()`, then `call(name, args)` answers synchronously with the
// parsed record, or throws an Error carrying the core's message.
import createCore from '../wasm/core.mjs';

let mod = null;
const loadedListeners = [];

export async function loadCore(options = {}) {
  if (!mod) {
    mod = await createCore(options);
    for (const fn of loadedListeners.splice(0)) fn();
  }
  return mod;
}

// Runs fn once the core is loaded (at once when it already is): for module
// values that come from the core.
export function whenCoreLoaded(fn) {
  if (mod) fn(); else loadedListeners.push(fn);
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

// A core call the page can do without: a failure is logged under the
// function's name and `fallback` is answered instead. The one way to ask the
// core for something optional; each caller states its fallback here.
export function callOr(fallback, name, args = {}) {
  try {
    return call(name, args);
  } catch (e) {
    console.error(`core ${name}:`, e?.message ?? e);
    return fallback;
  }
}

// Answers that stay the same while the page runs (the core's rules and
// names), asked once each: views may read them on every frame.
const constants = new Map();
function constant(name) {
  if (!constants.has(name)) constants.set(name, call(name));
  return constants.get(name);
}

// The name of a scheme that has none.
export const defaultSchemeName = () => constant('defaultSchemeName');
// { tight, over }: the load ratios above which a load is tight ("偏紧") and
// short of capacity ("不够"), for a view that colours a ratio of its own.
export const loadThresholds = () => constant('loadThresholds');
