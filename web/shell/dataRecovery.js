// A data file that exists but cannot be used may still hold the user's saved
// schemes and products. The host moves such a file aside unchanged and says
// where; the user is told, and nothing is written before the notice has been
// read. When the file could not be moved, or its state is unknown, nothing is
// written for the whole session, so it cannot be replaced by an empty store.
//
// When the host also found a readable backup, the user chooses between
// restoring it and starting empty; until then nothing is written, and the
// dialog cannot be closed without a choice.
import { store, readBackup, postData } from './store.js';
import { escapeHtml } from './text.js';

export const HELD_FOR_SESSION = '这次打开期间的修改不会保存，以免盖掉原来的数据';

const OK_BUTTON = '<div class="dact"><button type="button" data-close class="pri">知道了</button></div>';

export const RESTORE_LABEL = '用备份恢复';
export const START_EMPTY_LABEL = '不恢复，先用空的开始';
export const RESTORING = '正在用备份恢复…';
export const RESTORE_FAILED = '没能用备份恢复：';

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// What a backup holds, in one line: its time, how many schemes, the draft's name.
export function describeBackup(data, timeMs) {
  const schemes = isRecord(data.schemes) ? Object.keys(data.schemes).length : 0;
  const draftName = isRecord(data.draft) && typeof data.draft.name === 'string' ? data.draft.name.trim() : '';
  const when = timeMs > 0
    ? new Date(timeMs).toLocaleString('zh-CN', { dateStyle: 'short', timeStyle: 'short' })
    : '时间不明';
  return `备份时间 ${when}，里面有 ${schemes} 个保存的方案`
    + (draftName ? `，正在做的方案叫“${draftName}”` : '，没有正在做的方案');
}

// The notice with the choice: starting empty releases the store; a restore
// writes the backup as the data file and reloads the page, which then reads it.
// The store is already held by the caller.
function offerRestore(readResult, backup, dialog, body, why, reload) {
  body.innerHTML = `<p>保存方案和产品的数据文件 data.json 读不出来${why}。</p>`
    + (readResult.kept ? `<p>原来的文件没有丢，已原样改名留在：<b>${escapeHtml(readResult.kept)}</b></p>` : '')
    + `<p>上一次保存的备份还在：<b>${escapeHtml(readResult.bak)}</b><br>`
    + `${escapeHtml(describeBackup(backup.data, readResult.bakTime))}。</p>`
    + '<p>选好以前什么都不会保存。</p>'
    + '<p data-restore-msg></p>'
    + `<div class="dact"><button type="button" class="pri" data-restore>${RESTORE_LABEL}</button>`
    + `<button type="button" data-start-empty>${START_EMPTY_LABEL}</button></div>`;
  const closeButton = dialog.querySelector('.dh [data-close]');
  if (closeButton) closeButton.hidden = true;
  const msg = body.querySelector('[data-restore-msg]');
  let chosen = false;
  const noCancel = (e) => e.preventDefault();
  // A backdrop click closes any dialog: without a choice it opens again.
  const reopen = () => { if (!chosen) dialog.showModal(); };
  dialog.addEventListener('cancel', noCancel);
  dialog.addEventListener('close', reopen);
  const done = () => {
    chosen = true;
    dialog.removeEventListener('cancel', noCancel);
    dialog.removeEventListener('close', reopen);
    if (closeButton) closeButton.hidden = false;
  };
  body.querySelector('[data-restore]').addEventListener('click', async (e) => {
    const button = e.currentTarget;
    button.disabled = true;
    msg.textContent = RESTORING;
    // The backup's own bytes go through the host's ordinary atomic write.
    const cause = await postData(backup.text, false);
    if (cause) {
      msg.textContent = RESTORE_FAILED + cause;
      button.disabled = false;
      return;
    }
    done();
    reload();
  });
  body.querySelector('[data-start-empty]').addEventListener('click', () => {
    done();
    dialog.close();
    store.release();
  });
  dialog.showModal();
}

// readResult: the answer of readDataFile.
export async function guardUnreadableData(readResult, doc = document,
  { fetchBackup = readBackup, reload = () => doc.defaultView.location.reload() } = {}) {
  if (readResult.state === 'ok') return;
  const dialog = doc.getElementById('dD');
  const body = doc.getElementById('dDb');
  const why = readResult.why ? `（${escapeHtml(readResult.why)}）` : '';
  if (readResult.state === 'kept' && readResult.bak) {
    store.hold();  // at once: nothing may be written while the backup is fetched
    const backup = await fetchBackup();
    if (backup.state === 'ok') { offerRestore(readResult, backup, dialog, body, why, reload); return; }
  }
  if (readResult.state === 'kept') {
    store.hold();
    // With only a backup there (and it unreadable now) no file was moved aside.
    body.innerHTML = `<p>保存方案和产品的数据文件 data.json 读不出来${why}。</p>`
      + (readResult.kept
        ? `<p>原来的文件没有丢，已原样改名留在：<b>${escapeHtml(readResult.kept)}</b>，需要时可以从那里找回。</p>`
        : '')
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
