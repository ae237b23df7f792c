// The in-page store: the parsed data file, its three collections and the
// debounced write-back of the whole file to the host.
//
// A panel reads a collection with `collection(name)` (the live object) and
// changes it only through `putRecord` / `deleteRecord`, so that every change is
// saved and every listener hears of it.
import { guarded } from './host.js';

export const COLLECTIONS = ['schemes', 'products', 'folders'];
export const SAVE_DELAY_MS = 250;
// Browsers refuse keep-alive request bodies above 64 KiB (counted in bytes, so
// Chinese text counts three times); a larger file is sent as an ordinary
// request, which still completes when the page is only hidden.
export const KEEPALIVE_LIMIT_BYTES = 60000;

export function fitsKeepalive(bodyText) {
  // Cheap bound first: no text of n UTF-16 units needs more than 3n bytes.
  if (bodyText.length * 3 <= KEEPALIVE_LIMIT_BYTES) return true;
  return bodyText.length <= KEEPALIVE_LIMIT_BYTES
    && new TextEncoder().encode(bodyText).length <= KEEPALIVE_LIMIT_BYTES;
}
const DATA_URL = '/vude/data';

// A copy through JSON text: functions and undefined members are dropped.
export function deepCopy(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

// "p" + the lower-case hex codes of the name's UTF-8 bytes, cut after 180 digits.
export function productKey(modelName) {
  const bytes = new TextEncoder().encode(String(modelName ?? ''));
  let hex = '';
  for (const b of bytes) {
    if (hex.length >= 180) break;
    hex += b.toString(16).padStart(2, '0');
  }
  return 'p' + hex.slice(0, 180);
}

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// Interprets the text of the data file. `state` is "ok" (usable, possibly empty)
// or "broken" (there is content, but not a JSON object: it must not be replaced
// without the user knowing).
export function parseDataText(text) {
  if (text === null || text === undefined || String(text).trim() === '') return { state: 'ok', data: {} };
  let parsed;
  try { parsed = JSON.parse(text); } catch { return { state: 'broken', data: {} }; }
  if (parsed === null) return { state: 'ok', data: {} };
  if (!isRecord(parsed)) return { state: 'broken', data: {} };
  return { state: 'ok', data: parsed };
}

// Reads the data file once. "failed" means the host did not answer properly:
// the file's content is unknown, so it must not be written over either.
export async function readDataFile(fetchFn = globalThis.fetch) {
  let text;
  try {
    const res = await fetchFn(DATA_URL, { headers: guarded(), cache: 'no-store' });
    if (!res.ok) return { state: 'failed', data: {}, text: null };
    text = await res.text();
  } catch {
    return { state: 'failed', data: {}, text: null };
  }
  return { ...parseDataText(text), text };
}

function postData(body, keepalive) {
  const init = {
    method: 'POST',
    headers: guarded({ 'Content-Type': 'application/json' }),
    body,
    keepalive: keepalive && fitsKeepalive(body),
  };
  try {
    globalThis.fetch(DATA_URL, init).catch(() => {});
  } catch { /* the answer and failures are ignored; the next change tries again */ }
}

// `post(bodyText, keepalive)` sends the file; `timers` supplies setTimeout/clearTimeout.
export function createStore({ post = postData, timers = globalThis } = {}) {
  let data = {};
  let cols = {};
  let timer = null;
  let held = false;
  let pendingWhileHeld = false;
  const listeners = [];

  function load(dataObject) {
    data = isRecord(dataObject) ? dataObject : {};
    cols = {};
    for (const name of COLLECTIONS) cols[name] = isRecord(data[name]) ? data[name] : {};
  }

  function collection(name) {
    if (!(name in cols)) throw new Error('没有这个集合：' + name);
    return cols[name];
  }

  // A collection the file did not have joins the data object at its first change.
  function adopt(name) {
    collection(name);
    if (data[name] !== cols[name]) data[name] = cols[name];
  }

  function send(keepalive) {
    if (held) { pendingWhileHeld = true; return; }
    post(JSON.stringify(data), keepalive);
  }

  function scheduleSave() {
    if (timer !== null) timers.clearTimeout(timer);
    timer = timers.setTimeout(() => { timer = null; send(false); }, SAVE_DELAY_MS);
  }

  function changed(name) {
    scheduleSave();
    for (const fn of listeners) fn(name);
  }

  function putRecord(name, id, value) {
    adopt(name);
    cols[name][id] = deepCopy(value);
    changed(name);
    return true;
  }

  function deleteRecord(name, id) {
    adopt(name);
    delete cols[name][id];
    changed(name);
  }

  function onStoreChange(listener) { listeners.push(listener); }

  function readDraft() { return data.draft === undefined ? null : data.draft; }

  function writeDraft(scheme) {
    data.draft = deepCopy(scheme);
    scheduleSave();
  }

  // Page hide: a pending save goes out at once as a keep-alive request.
  function flushOnHide() {
    if (timer === null) return;
    timers.clearTimeout(timer);
    timer = null;
    send(true);
  }

  // While held, nothing is written (the file on disk holds something we could
  // not read); changes are remembered and saved once released.
  function hold() { held = true; }
  function release() {
    held = false;
    if (pendingWhileHeld) { pendingWhileHeld = false; scheduleSave(); }
  }
  const isHeld = () => held;
  const savePending = () => timer !== null;
  const dataObject = () => data;

  return {
    load, collection, putRecord, deleteRecord, onStoreChange, readDraft, writeDraft,
    flushOnHide, hold, release, isHeld, savePending, dataObject,
  };
}

// The page's one store.
export const store = createStore();
