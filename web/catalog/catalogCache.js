// The page's view of the catalog: every record in registry order, fetched
// from the core once and again after the user's products were re-laid.
import { call } from '../shell/core.js';

let all = null;
let byName = null;
let byKind = null;

function load() {
  if (all) return;
  all = call('allModels', {});
  byName = new Map(all.map((r) => [r.m, r]));
  byKind = new Map();
  for (const r of all) {
    if (!byKind.has(r.kind)) byKind.set(r.kind, []);
    byKind.get(r.kind).push(r);
  }
}

export function invalidateCatalog() {
  all = byName = byKind = null;
}

export function allRecords() { load(); return all; }
export function lookup(m) { load(); return byName.get(m) ?? null; }
export function modelsOfKind(kind) { load(); return byKind.get(kind) ?? []; }

// A model of the built-in range (with or without the user's price on it).
export function isBuiltIn(m) {
  return call('builtinModel', { m }) !== null;
}
