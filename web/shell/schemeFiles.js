// Scheme files (".vude"): a scheme with the own products it uses, written to
// the export folder to send to a colleague, and opened from a file chosen or
// dropped onto the page. What goes into a file and how a received one is
// checked and merged is the core's (`schemeFile`, `readSchemeFile`); here is
// only the page's side: names, text, reading the chosen file and the drop.

export const SCHEME_FILE_EXTENSION = '.vude';
export const SCHEME_FILE_ACCEPT = '.vude,.json';
export const EXPORTED = '已导出：';
export const OPENED = '已打开方案文件：';
export const READ_FAILED = '这个文件读不出来，请再试一次';
// Before the reason a file is refused for that the page found itself.
export const FILE_REFUSED = '方案文件没有打开：';

// The file name asked of the export folder; the host cleans and numbers it.
export function schemeFileName(scheme, fallbackName) {
  const name = String(scheme?.name ?? '').trim() || fallbackName;
  return name + SCHEME_FILE_EXTENSION;
}

// Indented: the file is also something a person may open and read.
export function schemeFileText(record) {
  return JSON.stringify(record, null, 1) + '\n';
}

// Only these names are taken from a drop; anything else dropped on the page
// (a picture, a PDF) is someone else's business or nobody's.
export function isSchemeFileName(name) {
  return /\.(vude|json)$/i.test(String(name ?? ''));
}

// The text of a chosen file, or { error } with the message for the user:
// a file over `limit.bytes` is refused before a byte of it is read.
export async function readChosenFile(file, limit) {
  if (!file) return { error: READ_FAILED };
  if (file.size > limit.bytes) return { error: limit.message };
  try {
    return { text: await file.text() };
  } catch {
    return { error: READ_FAILED };
  }
}

const carriesFiles = (e) => Array.from(e.dataTransfer?.types ?? []).includes('Files');

// Files dragged over the page never make the browser leave it for the file.
// A drop no element handled itself (`defaultPrevented`) is passed to
// `open(file)` when it holds a scheme file and `canOpen()` says yes.
export function wireSchemeFileDrop(target, { canOpen, open }) {
  target.addEventListener('dragover', (e) => {
    if (e.defaultPrevented || !carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = canOpen() ? 'copy' : 'none';
  });
  target.addEventListener('drop', (e) => {
    if (e.defaultPrevented || !carriesFiles(e)) return;
    e.preventDefault();
    const file = Array.from(e.dataTransfer.files ?? []).find((f) => isSchemeFileName(f.name));
    if (file && canOpen()) open(file);
  });
}
