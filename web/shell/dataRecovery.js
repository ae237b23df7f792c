// A data file that exists but cannot be read may still hold the user's saved
// schemes and products. Before anything is written over it, a copy of its text
// goes to the export folder and the user is told; if the copy fails, the page
// keeps its hands off the file unless the user says otherwise.
import { store } from './store.js';
import { postExport } from './exports.js';
import { escapeHtml } from './text.js';

function stamp(d = new Date()) {
  const p = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}-${p(d.getHours())}${p(d.getMinutes())}`;
}

export function backupName(d) { return `数据文件备份 ${stamp(d)}.json`; }

// readResult: the answer of readDataFile. Resolves once the user has been told.
export async function guardUnreadableData(readResult, doc = document) {
  if (readResult.state === 'ok') return;
  store.hold();
  const dialog = doc.getElementById('dD');
  const body = doc.getElementById('dDb');
  if (readResult.state === 'failed') {
    // The host did not answer: we do not know what is on disk, so nothing is written.
    body.innerHTML = '<p>没能从本机服务读到保存的方案和产品。这次打开期间的修改不会保存，'
      + '以免盖掉原来的数据。请关掉软件再重新打开。</p>'
      + '<div class="dact"><button type="button" data-close class="pri">知道了</button></div>';
    dialog.showModal();
    return;
  }
  const name = backupName();
  const copied = await postExport(name, readResult.text ?? '');
  const intro = '<p>保存方案和产品的数据文件 data.json 读不出来，可能已经损坏。原文件还在电脑上，没有改动。</p>';
  if (copied) {
    body.innerHTML = intro
      + `<p>里面的内容已另存一份到“文档\\KORVANTO Vude”：<b>${escapeHtml(name)}</b>，需要时可以找回。</p>`
      + '<p>现在先用空的方案库和第一个现成方案开始，关掉这个提示后，新的修改会正常保存。</p>'
      + '<div class="dact"><button type="button" data-close class="pri">知道了</button></div>';
    dialog.addEventListener('close', () => store.release(), { once: true });
  } else {
    body.innerHTML = intro
      + '<p>没能另存一份副本。为了不盖掉原文件，这次打开期间的修改先不保存。'
      + '可以先把 data.json 复制出来，再选“继续保存”。</p>'
      + '<div class="dact"><button type="button" data-close class="pri">先不保存</button>'
      + '<button type="button" data-close data-go>继续保存，盖掉原文件</button></div>';
    body.querySelector('[data-go]').addEventListener('click', () => store.release(), { once: true });
  }
  dialog.showModal();
}
