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

// Whether `text` takes at most `limitBytes` in UTF-8. Cheap bounds first: a
// text of n UTF-16 units needs at least n bytes and no more than 3n.
function fitsBytes(text, limitBytes) {
  if (text.length * 3 <= limitBytes) return true;
  return text.length <= limitBytes && new TextEncoder().encode(text).length <= limitBytes;
}

export const fitsKeepalive = (bodyText) => fitsBytes(bodyText, KEEPALIVE_LIMIT_BYTES);

const DATA_URL = '/vude/data';
// The host takes data files up to 64 MiB [bytes] and refuses longer ones.
export const DATA_LIMIT_BYTES = 64 * 1024 * 1024;
// Deepest nesting the core reads; a deeper file is damaged, not ours.
export const NESTING_LIMIT = 256;
// Waits before retrying a failed save [ms]: doubling from the first to the last.
export const RETRY_FIRST_MS = 1000;
export const RETRY_LAST_MS = 30000;

// Messages of the hint line while saves fail (the cause is added).
export const NOT_SAVED = '改动还没有保存：';
export const RETRYING = '，稍后自动重试';
export const CAUSE_NO_HOST = '连不上本机程序';
export const CAUSE_TOO_LARGE = '数据超过 64 MB 的上限，请删掉一些不用的方案';
export const CAUSE_REFUSED = '本机程序不接受这份数据';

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

// Deepest nesting of lists and objects in JSON text, strings skipped.
export function nestingDepth(text) {
  let depth = 0;
  let deepest = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 92) i++;            // backslash: skip the escaped character
      else if (c === 34) inString = false;
    } else if (c === 34) {
      inString = true;
    } else if (c === 91 || c === 123) {
      if (++depth > deepest) deepest = depth;
    } else if (c === 93 || c === 125) {
      depth--;
    }
  }
  return deepest;
}

// Interprets the text of the data file. `state` is "ok" (usable, possibly empty)
// or "broken" (there is content, but not a JSON object the core can read: it
// must not be replaced without the user knowing).
export function parseDataText(text) {
  if (text === null || text === undefined || String(text).trim() === '') return { state: 'ok', data: {} };
  if (nestingDepth(String(text)) > NESTING_LIMIT) return { state: 'broken', data: {} };
  let parsed;
  try { parsed = JSON.parse(text); } catch { return { state: 'broken', data: {} }; }
  if (parsed === null) return { state: 'ok', data: {} };
  if (!isRecord(parsed)) return { state: 'broken', data: {} };
  return { state: 'ok', data: parsed };
}

async function errorBody(res) {
  try { const b = JSON.parse(await res.text()); return isRecord(b) ? b : {}; } catch { return {}; }
}

// Reads the data file once. "failed" means the host did not answer properly:
// the file's content is unknown, so it must not be written over either.
// "kept" means the host found a file it could not hand out and moved it
// aside unchanged (`kept` its new path, `why` the reason): the place is free.
// When a readable backup was there too, `bak` is where a copy of it is kept
// and `bakTime` its last change [ms]; readBackup brings its content. A
// backup without a data file comes with `bak` alone (`kept` "").
export async function readDataFile(fetchFn = globalThis.fetch) {
  let text;
  try {
    const res = await fetchFn(DATA_URL, { headers: guarded(), cache: 'no-store' });
    if (!res.ok) {
      const b = await errorBody(res);
      const why = typeof b.why === 'string' ? b.why : '';
      const hasBak = typeof b.bak === 'string' && b.bak;
      if ((typeof b.kept === 'string' && b.kept) || hasBak) {
        const kept = { state: 'kept', data: {}, text: null, kept: typeof b.kept === 'string' ? b.kept : '', why };
        if (hasBak) Object.assign(kept, { bak: b.bak, bakTime: Number(b.bakTime) || 0 });
        return kept;
      }
      return { state: 'failed', data: {}, text: null, why };
    }
    text = await res.text();
  } catch {
    return { state: 'failed', data: {}, text: null, why: CAUSE_NO_HOST };
  }
  return { ...parseDataText(text), text };
}

// The backup the host holds after moving a damaged file aside, parsed as a
// data file: { state: "ok", data, text } or { state: "failed" | "broken" }.
export async function readBackup(fetchFn = globalThis.fetch) {
  try {
    const res = await fetchFn(DATA_URL + '?from=bak', { headers: guarded(), cache: 'no-store' });
    if (!res.ok) return { state: 'failed', data: {} };
    const text = await res.text();
    return { ...parseDataText(text), text };
  } catch {
    return { state: 'failed', data: {} };
  }
}

// Sends the file and reads the answer: resolves null when it is stored,
// else the cause in plain Chinese.
export async function postData(body, keepalive) {
  const init = {
    method: 'POST',
    headers: guarded({ 'Content-Type': 'application/json' }),
    body,
    keepalive: keepalive && fitsKeepalive(body),
  };
  let res;
  try {
    res = await globalThis.fetch(DATA_URL, init);
  } catch {
    return CAUSE_NO_HOST;
  }
  if (res.ok) {
    try { await res.body?.cancel(); } catch { /* nothing more to read */ }
    return null;
  }
  const b = await errorBody(res);
  if (typeof b.why === 'string' && b.why) return b.why;
  if (res.status === 400) return CAUSE_REFUSED;
  return `本机程序回答 ${res.status}`;
}

// `post(bodyText, keepalive)` sends the file and resolves null when it was
// stored, else the cause; `timers` supplies setTimeout/clearTimeout.
//
// Saves go out one at a time, in the order of the changes. While they fail,
// the save-state listeners hear the message for the hint line (null once a
// save succeeds) and the whole file is sent again after a growing wait.
export function createStore({ post = postData, timers = globalThis } = {}) {
  let data = {};
  let cols = {};
  let timer = null;
  let held = false;
  let pendingWhileHeld = false;
  const listeners = [];
  const saveListeners = [];
  let sending = false;      // a save is on its way
  let again = false;        // another change came while it was
  let retryTimer = null;
  let retryWait = 0;        // [ms] before the next retry; 0 while saves succeed
  let problem = null;       // the message shown while saves fail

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

  function tell(message) {
    if (message === problem) return;
    problem = message;
    for (const fn of saveListeners) fn(message);
  }

  function cancelRetry() {
    if (retryTimer !== null) timers.clearTimeout(retryTimer);
    retryTimer = null;
  }

  function failed(cause, retry) {
    tell(NOT_SAVED + cause + (retry ? RETRYING : ''));
    if (!retry) return;
    retryWait = Math.min(retryWait ? retryWait * 2 : RETRY_FIRST_MS, RETRY_LAST_MS);
    cancelRetry();
    retryTimer = timers.setTimeout(() => { retryTimer = null; send(false); }, retryWait);
    retryTimer?.unref?.();  // under Node, retries alone do not keep a process running
  }

  async function send(keepalive) {
    if (held) { pendingWhileHeld = true; return; }
    if (sending && !keepalive) { again = true; return; }
    cancelRetry();
    const body = JSON.stringify(data);
    // The host would refuse it; the next change (perhaps a deletion) tries again.
    if (!fitsBytes(body, DATA_LIMIT_BYTES)) { failed(CAUSE_TOO_LARGE, false); return; }
    sending = true;
    let cause;
    try { cause = await post(body, keepalive); } catch { cause = CAUSE_NO_HOST; }
    sending = false;
    if (again) {            // newer content is waiting: send that instead of retrying this
      again = false;
      if (cause) tell(NOT_SAVED + cause + RETRYING);
      send(false);
      return;
    }
    if (cause) {
      failed(cause, true);
    } else {
      retryWait = 0;
      tell(null);
    }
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

  // `text`: the scheme's JSON text when the caller has it already (an edit
  // has just written it for the undo list), so it is not written twice.
  function writeDraft(scheme, text) {
    data.draft = text === undefined ? deepCopy(scheme) : JSON.parse(text);
    scheduleSave();
  }

  // Page hide: a pending save goes out at once as a keep-alive request.
  function flushOnHide() {
    if (timer === null && retryTimer === null && !again) return;
    if (timer !== null) timers.clearTimeout(timer);
    timer = null;
    again = false;
    send(true);
  }

  // While held, nothing is written (the file on disk holds something we could
  // not read); changes are remembered and saved once released. A reason given
  // is shown like a failed save until then.
  function hold(reason = null) {
    held = true;
    if (reason) tell(reason);
  }
  function release() {
    held = false;
    tell(null);
    if (pendingWhileHeld) { pendingWhileHeld = false; scheduleSave(); }
  }
  const isHeld = () => held;
  const savePending = () => timer !== null || retryTimer !== null || sending;
  const dataObject = () => data;
  // `listener(message)`: the hint-line text while saves fail, null once they work.
  function onSaveState(listener) { saveListeners.push(listener); }
  const saveProblem = () => problem;

  return {
    load, collection, putRecord, deleteRecord, onStoreChange, readDraft, writeDraft,
    flushOnHide, hold, release, isHeld, savePending, dataObject, onSaveState, saveProblem,
  };
}

// The page's one store.
export const store = createStore();
