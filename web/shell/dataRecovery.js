// A data file that exists but cannot be used may still hold the user's saved
// schemes and products. The host moves such a file aside unchanged and says
// where; the user is told, and nothing is written before the notice has been
// read. When the file could not be moved, or its state is unknown, nothing is
// written for the whole session, so it cannot be replaced by an empty store.
import { store } from './store.js';
import { escapeHtml } from './text.js';

export const HELD_FOR_SESSION = '这次打开期间的修改不会保存，以免盖掉原来的数据';

const OK_BUTTON = '<div class="dact"><button type="button" data-close class="pri">知道了</button></div>';

// readResult: the answer of readDataFile.
export function guardUnreadableData(readResult, doc = document) {
  if (readResult.state === 'ok') return;
  const dialog = doc.getElementById('dD');
  const body = doc.getElementById('dDb');
  const why = readResult.why ? `（${escapeHtml(readResult.why)}）` : '';
  if (readResult.state === 'kept') {
    store.hold();
    body.innerHTML = `<p>保存方案和产品的数据文件 data.json 读不出来${why}。</p>`
      + `<p>原来的文件没有丢，已原样改名留在：<b>${escapeHtml(readResult.kept)}</b>，需要时可以从那里找回。</p>`
      + '<p>现在先用空的方案库和第一个现成方案开始，关掉这个提示后，新的修改会正常保存。</p>'
      + OK_BUTTON;
    dialog.addEventListener('close', () => store.release(), { once: true });
  } else if (readResult.state === 'broken') {
    store.hold(HELD_FOR_SESSION);
    body.innerHTML = '<p>保存方案和产品的数据文件 data.json 读不出来，可能已经损坏。原文件还在电脑上，没有改动。</p>'
      + `<p>${HELD_FOR_SESSION}。可以先把 data.json 复制出来，再重新打开软件。</p>`
      + OK_BUTTON;
  } else {
    // The host did not answer properly: we do not know what is on disk.
    store.hold(HELD_FOR_SESSION);
    body.innerHTML = `<p>没能从本机服务读到保存的方案和产品${why}。${HELD_FOR_SESSION}。`
      + '请关掉软件再重新打开。</p>'
      + OK_BUTTON;
  }
  dialog.showModal();
}
