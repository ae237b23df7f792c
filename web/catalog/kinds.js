// The kinds a user's own product may have (with the name shown for each, the
// library category it is listed under and the series whose picture stands for
// it) and the library categories, as the catalog defines them.
import { call } from '../shell/core.js';

let table = null;

function load() {
  if (!table) {
    const t = call('kindTable', {});
    table = { kinds: t.kinds, categories: t.categories, byKind: new Map(t.kinds.map((k) => [k.kind, k])) };
  }
  return table;
}

export const productKinds = () => load().kinds;
export const categories = () => load().categories;
export const kindInfo = (kind) => load().byKind.get(kind) ?? null;

// Picture of a catalog record: its series, or for an own product the series
// that stands for its kind.
export function thumbCode(record) {
  if (!record) return '';
  if (record.sid === 'mine') return kindInfo(record.kind)?.thumb ?? '';
  return record.sid ?? '';
}

export function thumbUrl(record) {
  const code = thumbCode(record);
  return code ? `img/${code}.webp` : '';
}
