// Exported files (scheme list, spreadsheet, video, subtitles) go to the host,
// which writes them into the user's Documents folder.
import { guarded } from './host.js';

export const SAVED_PREFIX = '已保存到“文档\\KORVANTO Vude”：';
export const SAVE_FAILED = '没能保存，请再点一次';
export const PREPARING = '正在准备…';

// Keeps letters and digits of any script, spaces, ".", "_", "(", ")" and "-";
// runs of white space become one space.
export function cleanExportName(name) {
  return String(name ?? '')
    .replace(/[^\p{L}\p{N}\s._()-]/gu, '')
    .replace(/\s+/gu, ' ')
    .trim();
}

// Resolves true on a 2xx answer, false on any other answer or a network failure.
export async function postExport(fileName, content, fetchFn = globalThis.fetch) {
  const body = typeof content === 'string' ? new TextEncoder().encode(content) : content;
  try {
    const res = await fetchFn('/vude/save?name=' + encodeURIComponent(cleanExportName(fileName)),
      { method: 'POST', headers: guarded(), body });
    return res.status >= 200 && res.status <= 299;
  } catch {
    return false;
  }
}

// `producer()` may be async (the PDF and the video are made here).
export async function saveExport(fileName, producer, statusEl, fetchFn = globalThis.fetch) {
  const show = (t) => { if (statusEl) statusEl.textContent = t; };
  show(PREPARING);
  let ok = false;
  try {
    ok = await postExport(fileName, await producer(), fetchFn);
  } catch (e) {
    console.error('export', e);
  }
  show(ok ? SAVED_PREFIX + fileName : SAVE_FAILED);
  return ok;
}
