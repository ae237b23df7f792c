// The scheme library dialog "dS": saved schemes in folders, the ready-made
// schemes, save / copy / new / open / rename / move / delete, folders, and
// scheme files to send to and receive from colleagues.
//
// Everything it needs from the rest of the page comes in through `deps`, so
// the dialog works on plain records and the store:
//   store: { collection(name), putRecord(name, id, value), deleteRecord(name, id) }
//   page:  { scheme() → current scheme, inUse() → id | null, setInUse(id | null),
//            setReframe(), loadScheme(record), writeHeaderInputs(), writeDraft(),
//            showTab(tab) }
//   core:  { isValidScheme(s) → bool, newScheme(), presetList() → [{title}], buildPreset(i),
//            schemeFile(args) → file record, readSchemeFile(args) → opened file (throws the
//            message for the user when refused), schemeFileLimit() → { bytes, message },
//            defaultSchemeName() → the name of a scheme that has none,
//            productProblem(product) → message | null (the product editor's checks;
//            by default the editor's own) }
//   saveExport(file name, producer, status)   (exports.js)
//   escapeHtml(value) → text
//   now() → ms, random() → [0, 1), prompt(text, def), confirm(text)   (browser by default)

import {
  SCHEME_FILE_ACCEPT, EXPORTED, OPENED, FILE_REFUSED, schemeFileName, schemeFileText, readChosenFile,
} from './schemeFiles.js';

export const VIEW_ALL = 'all';
export const VIEW_UNFILED = '';
export const VIEW_PRESETS = 'pre';

const SCHEME_NAME_MAX = 40;
const FOLDER_NAME_MAX = 30;

const TEXT = {
  all: '全部方案',
  unfiled: '未归类',
  presets: '现成方案库',
  noMatch: '没有找到。',
  empty: '这里还没有方案。做好方案后点上面的“保存当前方案”。',
  inUse: '　（正在用）',
  savedNew: '已保存为新方案：',
  saved: '已保存：',
  deleted: '已删除',
  armed: '确定删除',
  remove: '删除',
  renamed: '已改名为：',
  newFolderPrompt: '新文件夹名称',
  newFolderDefault: '新文件夹',
  renameFolderPrompt: '文件夹改名为',
  folderCreated: '已新建文件夹：',
  folderRenamed: '文件夹已改名为：',
  folderDeleted: '文件夹已删除',
  copySuffix: ' 副本',
};

// Scheme ids: "c" + time in ms (base 36) + four random base-36 characters.
export function newSchemeId(now, random) {
  let tail = '';
  for (let k = 0; k < 4; k++) tail += Math.floor(random() * 36).toString(36);
  return 'c' + now.toString(36) + tail;
}

// The name of a copy: " 副本" appended, the name cut first where the copy
// would pass the name limit, so copies of copies stay within it.
export function copyName(name) {
  const base = String(name ?? '');
  return base.slice(0, SCHEME_NAME_MAX - TEXT.copySuffix.length) + TEXT.copySuffix;
}

export function newFolderId(now) {
  return 'f' + now.toString(36);
}

// The folder list in display order: oldest folder first.
export function foldersByAge(folders) {
  return Object.entries(folders)
    .map(([id, f]) => ({ id, n: String(f?.n ?? ''), t: Number(f?.t) || 0 }))
    .sort((a, b) => a.t - b.t || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

// An entry pointing to a deleted folder counts as unfiled.
export function effectiveFolder(entry, folders) {
  const f = entry?.f;
  return f && Object.prototype.hasOwnProperty.call(folders, f) ? f : VIEW_UNFILED;
}

// The listed schemes: only those the catalog can still evaluate.
export function listedSchemes(schemes, isValid) {
  const out = [];
  for (const [id, e] of Object.entries(schemes)) {
    if (e && e.s && isValid(e.s)) out.push({ id, e });
  }
  return out;
}

// Trimmed, cut, and free of another folder's name; null when nothing to do,
// { error } when refused.
export function folderNameRule(text, folders, ownId = null) {
  if (text == null) return null;
  const name = String(text).trim().slice(0, FOLDER_NAME_MAX);
  if (!name) return null;
  for (const [id, f] of Object.entries(folders)) {
    if (id !== ownId && f?.n === name) return { error: '已经有叫“' + name + '”的文件夹了' };
  }
  return { name };
}

// Rows of a list view, newest first, filtered by the search text.
export function rowsOfView(view, search, schemes, folders, isValid) {
  const q = String(search ?? '').trim().toLowerCase();
  return listedSchemes(schemes, isValid)
    .filter(({ e }) => view === VIEW_ALL || effectiveFolder(e, folders) === view)
    .filter(({ e }) => !q || String(e.s.name ?? '').toLowerCase().includes(q))
    .sort((a, b) => (Number(b.e.t) || 0) - (Number(a.e.t) || 0));
}

export function shortDateTime(ms) {
  return new Date(ms).toLocaleString('zh-CN', { dateStyle: 'short', timeStyle: 'short' });
}

// The dialog's inner structure; filled in when the document carries only the
// dialog's frame (heading and close control).
const BODY = `
<div class="sTop">
  <button type="button" id="sSave" class="pri">保存当前方案</button>
  <button type="button" id="sCopy">另存一份</button>
  <button type="button" id="sNew">新建空白方案</button>
  <button type="button" id="sExp">导出方案文件</button>
  <button type="button" id="sImp">打开方案文件</button>
  <input type="file" id="sFile" accept="${SCHEME_FILE_ACCEPT}" hidden>
</div>
<p id="sMsg" class="msg" role="status"></p>
<div class="sBody">
  <nav id="fds" class="fds" aria-label="文件夹"></nav>
  <section class="sList">
    <div class="sHead">
      <h3 id="fT"></h3>
      <button type="button" id="fAdd">新建文件夹</button>
      <button type="button" id="fRen" hidden>重命名文件夹</button>
      <button type="button" id="fDel" hidden>删除文件夹</button>
      <input id="sQ" type="search" placeholder="搜方案名…" aria-label="搜方案名">
    </div>
    <div id="mine" class="mine"></div>
  </section>
</div>`;

export function ensureLibraryMarkup(dialog) {
  const doc = dialog.ownerDocument;
  if (!doc.getElementById('schemeLibraryCss')) {
    const link = doc.createElement('link');
    link.id = 'schemeLibraryCss';
    link.rel = 'stylesheet';
    link.href = new URL('./SchemeLibrary.css', import.meta.url).href;
    doc.head.append(link);
  }
  if (dialog.querySelector('#sSave')) return;
  const holder = dialog.querySelector('.db') || dialog;
  holder.insertAdjacentHTML('beforeend', BODY);
}

// The library is built in stages that share one context: the dependencies,
// the dialog state kept while the page lives, and small lookups. Each stage
// returns the functions the later ones use.
function libraryContext(deps) {
  const {
    dialog, store, page, core, escapeHtml, saveExport,
    now = () => Date.now(),
    random = Math.random,
    prompt = (t, d) => globalThis.prompt(t, d),
    confirm = (t) => globalThis.confirm(t),
  } = deps;
  ensureLibraryMarkup(dialog);
  return {
    dialog, store, page, core, escapeHtml, saveExport, now, random, prompt, confirm,
    // Kept while the page lives, also between openings.
    state: {
      view: VIEW_ALL,
      search: '',
      message: '',
      renaming: null, // { id, discarded }
      // Top-level keys of the scheme file the current scheme was opened from,
      // written again when it is exported; gone once another scheme is loaded.
      carried: {},
    },
    $: (id) => dialog.querySelector('#' + id),
    schemes: () => store.collection('schemes'),
    folders: () => store.collection('folders'),
    isValid: (s) => {
      try { return !!core.isValidScheme(s); } catch { return false; }
    },
  };
}

// Rendering: the folder list, the rows of the current view and the message line.
function libraryView(ctx) {
  const { dialog, page, core, escapeHtml, state, $, schemes, folders, isValid } = ctx;

  function folderName(id) {
    return id === VIEW_UNFILED ? TEXT.unfiled : String(folders()[id]?.n ?? '');
  }

  function viewName() {
    if (state.view === VIEW_ALL) return TEXT.all;
    if (state.view === VIEW_UNFILED) return TEXT.unfiled;
    if (state.view === VIEW_PRESETS) return TEXT.presets;
    return folderName(state.view);
  }

  function isFolderView() {
    return state.view !== VIEW_ALL && state.view !== VIEW_UNFILED && state.view !== VIEW_PRESETS;
  }

  function folderListHtml() {
    const all = listedSchemes(schemes(), isValid);
    const fs = folders();
    const count = (id) => all.filter(({ e }) => effectiveFolder(e, fs) === id).length;
    const btn = (v, icon, name, n) =>
      `<button type="button" class="fd${v === state.view ? ' on' : ''}" data-view="${escapeHtml(v)}" aria-pressed="${v === state.view}">` +
      `<span class="fdI">${icon}</span><span class="fdN">${escapeHtml(name)}</span><span class="fdC">${n}</span></button>`;
    let html = btn(VIEW_ALL, '🗂', TEXT.all, all.length) + btn(VIEW_UNFILED, '📁', TEXT.unfiled, count(VIEW_UNFILED));
    for (const f of foldersByAge(fs)) html += btn(f.id, '📁', f.n, count(f.id));
    html += btn(VIEW_PRESETS, '📚', TEXT.presets, core.presetList().length);
    return html;
  }

  function rowHtml({ id, e }, byAge) {
    const s = e.s;
    const fs = folders();
    const eff = effectiveFolder(e, fs);
    const inUse = page.inUse() === id;
    const steps = Array.isArray(s.steps) ? s.steps.length : 0;
    let small = `${escapeHtml(s.rock ?? '')}，${escapeHtml(s.tph)} 吨/时，${steps} 步，${escapeHtml(shortDateTime(Number(e.t) || 0))}`;
    if (state.view === VIEW_ALL && eff !== VIEW_UNFILED) small += '\u3000📁 ' + escapeHtml(folderName(eff));
    // The mark moves to the next line as a whole, never split in two.
    if (inUse) small += TEXT.inUse.replace(/（.*）/, (m) => `<span class="inU">${m}</span>`);
    const name = state.renaming?.id === id
      ? `<input class="rnIn" maxlength="${SCHEME_NAME_MAX}" aria-label="方案新名称" value="${escapeHtml(s.name ?? '')}">`
      : `<b class="rowN">${escapeHtml(s.name ?? '')}</b>`;
    const options = [`<option value=""${eff === '' ? ' selected' : ''}>${TEXT.unfiled}</option>`]
      .concat(byAge.map((f) => `<option value="${escapeHtml(f.id)}"${eff === f.id ? ' selected' : ''}>${escapeHtml(f.n)}</option>`))
      .join('');
    return `<div class="row${inUse ? ' inuse' : ''}" data-id="${escapeHtml(id)}">` +
      `<div class="rowT">${name}<div class="rowS">${small}</div></div>` +
      `<div class="rowB"><button type="button" data-act="open">打开</button>` +
      `<button type="button" data-act="rename">重命名</button>` +
      `<select data-act="move" aria-label="移到文件夹" title="移到文件夹">${options}</select>` +
      `<button type="button" data-act="delete">${TEXT.remove}</button></div></div>`;
  }

  function listHtml() {
    if (state.view === VIEW_PRESETS) {
      return core.presetList().map((p, i) =>
        `<div class="row" data-pre="${i}"><div class="rowT"><b class="rowN">${escapeHtml(p.title ?? p)}</b></div>` +
        `<div class="rowB"><button type="button" data-act="openPre">打开</button></div></div>`).join('');
    }
    const rows = rowsOfView(state.view, state.search, schemes(), folders(), isValid);
    if (!rows.length) return `<p class="empty">${state.search.trim() ? TEXT.noMatch : TEXT.empty}</p>`;
    const byAge = foldersByAge(folders());
    return rows.map((r) => rowHtml(r, byAge)).join('');
  }

  function showMessage(msg) {
    state.message = msg;
    $('sMsg').textContent = msg;
  }

  function render(msg = '') {
    state.message = msg;
    if (isFolderView() && !Object.prototype.hasOwnProperty.call(folders(), state.view)) state.view = VIEW_ALL;
    $('sMsg').textContent = state.message;
    $('fds').innerHTML = folderListHtml();
    $('fT').textContent = viewName();
    $('fAdd').hidden = state.view === VIEW_PRESETS;
    $('fRen').hidden = !isFolderView();
    $('fDel').hidden = !isFolderView();
    $('sQ').hidden = state.view === VIEW_PRESETS;
    $('mine').innerHTML = listHtml();
    const field = $('mine').querySelector('.rnIn');
    if (field) {
      field.focus();
      field.select();
    }
  }

  function close() {
    if (dialog.open) dialog.close();
  }

  return { folderName, isFolderView, showMessage, render, close };
}

// What the buttons of the top row and of a scheme row do.
function schemeActions(ctx, { folderName, isFolderView, showMessage, render, close }) {
  const { store, page, core, saveExport, now, random, state, schemes, folders, isValid } = ctx;

  function save(copy) {
    const cur = page.scheme();
    const all = schemes();
    const existing = page.inUse();
    const isNew = copy || !existing || !Object.prototype.hasOwnProperty.call(all, existing);
    let id = existing;
    let folder;
    if (isNew) {
      folder = isFolderView() ? state.view : '';
      id = newSchemeId(now(), random);
      page.setInUse(id);
      if (copy) {
        cur.name = copyName(cur.name);
        page.writeHeaderInputs();
        // The draft must know the new name now: without a further edit a
        // restart would bring the old one back.
        page.writeDraft();
      }
    } else {
      folder = all[id].f || '';
    }
    store.putRecord('schemes', id, { s: cur, t: now(), f: folder });
    let msg = (isNew ? TEXT.savedNew : TEXT.saved) + (cur.name ?? '');
    // An entry still pointing to a deleted folder is shown as unfiled.
    if (effectiveFolder({ f: folder }, folders())) msg += '（文件夹：' + folderName(folder) + '）';
    render(msg);
  }

  function load(scheme) {
    state.carried = {};
    page.setReframe();
    page.loadScheme(scheme);
  }

  function newBlank() {
    page.setInUse(null);
    load(core.newScheme());
    close();
    page.showTab('lib');
  }

  function openEntry(id) {
    const e = schemes()[id];
    if (!e || !isValid(e.s)) return render();
    page.setInUse(id);
    load(e.s);
    close();
  }

  function openPreset(i) {
    page.setInUse(null);
    load(core.buildPreset(i));
    close();
  }

  // The current scheme as a scheme file in the export folder.
  async function exportFile() {
    const cur = page.scheme();
    const name = schemeFileName(cur, core.defaultSchemeName());
    const produce = () => schemeFileText(core.schemeFile({
      scheme: cur, products: store.collection('products'), saved: new Date(now()).toISOString(), carried: state.carried,
    }));
    // saveExport's own lines (preparing, failure) go to the message line.
    const status = { set textContent(t) { showMessage(t); } };
    if (await saveExport(name, produce, status)) showMessage(EXPORTED + name);
  }

  // A chosen or dropped file: checked in full before anything changes; then
  // the products it brings are stored and its scheme becomes the current one,
  // in use by no library entry.
  async function openFile(file) {
    const read = await readChosenFile(file, core.schemeFileLimit());
    if (read.error) return render(read.error);
    let opened;
    try {
      opened = core.readSchemeFile({ text: read.text, products: store.collection('products') });
    } catch (e) {
      return render(e.message);
    }
    // What the file brings must pass the checks of the user's own entries.
    const productProblem = core.productProblem ?? (await import('../catalog/productEditor.js')).productProblem;
    for (const product of Object.values(opened.add)) {
      const problem = productProblem(product);
      if (problem) return render(FILE_REFUSED + problem);
    }
    for (const [key, product] of Object.entries(opened.add)) store.putRecord('products', key, product);
    page.setInUse(null);
    load(opened.scheme);
    state.carried = opened.carried ?? {};
    render(OPENED + opened.name);
  }

  function remove(id, button) {
    if (button.dataset.armed !== '1') {
      button.dataset.armed = '1';
      button.textContent = TEXT.armed;
      return;
    }
    if (page.inUse() === id) page.setInUse(null);
    store.deleteRecord('schemes', id);
    render(TEXT.deleted);
  }

  function finishRename(field) {
    const r = state.renaming;
    if (!r) return;
    state.renaming = null;
    const e = schemes()[r.id];
    const text = String(field.value).trim().slice(0, SCHEME_NAME_MAX);
    if (r.discarded || !text || !e || text === e.s?.name) return render();
    store.putRecord('schemes', r.id, { ...e, s: { ...e.s, name: text } });
    if (page.inUse() === r.id) {
      page.scheme().name = text;
      page.writeHeaderInputs();
      page.writeDraft();
    }
    render(TEXT.renamed + text);
  }

  function move(id, folder) {
    const e = schemes()[id];
    if (!e) return render();
    store.putRecord('schemes', id, { ...e, f: folder });
    render('“' + (e.s?.name ?? '') + '”已移到 ' + (folder ? folderName(folder) : TEXT.unfiled));
  }

  return { save, newBlank, openEntry, openPreset, exportFile, openFile, remove, finishRename, move };
}

// The three folder buttons.
function folderActions(ctx, { folderName, isFolderView, render }) {
  const { store, now, prompt, confirm, state, schemes, folders } = ctx;

  function addFolder() {
    const r = folderNameRule(prompt(TEXT.newFolderPrompt, TEXT.newFolderDefault), folders());
    if (!r) return;
    if (r.error) return render(r.error);
    const t = now();
    const id = newFolderId(t);
    store.putRecord('folders', id, { n: r.name, t });
    state.view = id;
    render(TEXT.folderCreated + r.name);
  }

  function renameFolder() {
    if (!isFolderView()) return;
    const f = folders()[state.view];
    const r = folderNameRule(prompt(TEXT.renameFolderPrompt, f.n), folders(), state.view);
    if (!r) return;
    if (r.error) return render(r.error);
    store.putRecord('folders', state.view, { ...f, n: r.name });
    render(TEXT.folderRenamed + r.name);
  }

  function deleteFolder() {
    if (!isFolderView()) return;
    const id = state.view;
    const name = folderName(id);
    const inside = Object.entries(schemes()).filter(([, e]) => e?.f === id);
    let question = '删除文件夹“' + name + '”？';
    if (inside.length) question += '里面的 ' + inside.length + ' 个方案会移到“未归类”，不会删掉。';
    if (!confirm(question)) return;
    for (const [sid, e] of inside) store.putRecord('schemes', sid, { ...e, f: '' });
    store.deleteRecord('folders', id);
    state.view = VIEW_ALL;
    render(TEXT.folderDeleted);
  }

  return { addFolder, renameFolder, deleteFolder };
}

// Wiring: one delegated listener per event kind.
function wireLibraryEvents(ctx, { render }, schemeOps, folderOps) {
  const { dialog, state, $ } = ctx;
  dialog.addEventListener('click', (ev) => {
    const t = ev.target.closest('button');
    if (!t || !dialog.contains(t)) return;
    if (t.id === 'sSave') return schemeOps.save(false);
    if (t.id === 'sCopy') return schemeOps.save(true);
    if (t.id === 'sNew') return schemeOps.newBlank();
    if (t.id === 'sExp') return schemeOps.exportFile();
    if (t.id === 'sImp') return $('sFile').click();
    if (t.id === 'fAdd') return folderOps.addFolder();
    if (t.id === 'fRen') return folderOps.renameFolder();
    if (t.id === 'fDel') return folderOps.deleteFolder();
    if (t.dataset.view !== undefined) {
      state.view = t.dataset.view;
      return render();
    }
    const row = t.closest('.row');
    if (!row) return;
    const act = t.dataset.act;
    if (act === 'openPre') return schemeOps.openPreset(Number(row.dataset.pre));
    const id = row.dataset.id;
    if (act === 'open') return schemeOps.openEntry(id);
    if (act === 'delete') return schemeOps.remove(id, t);
    if (act === 'rename') {
      state.renaming = { id, discarded: false };
      return render(state.message);
    }
  });
  dialog.addEventListener('change', (ev) => {
    const t = ev.target;
    if (t.id === 'sFile') {
      const file = t.files?.[0];
      t.value = ''; // the same file can be chosen again
      if (file) schemeOps.openFile(file);
      return;
    }
    if (t.dataset?.act === 'move') schemeOps.move(t.closest('.row').dataset.id, t.value);
  });
  dialog.addEventListener('input', (ev) => {
    if (ev.target.id === 'sQ') {
      state.search = ev.target.value;
      render();
    }
  });
  dialog.addEventListener('keydown', (ev) => {
    const t = ev.target;
    if (!t.classList?.contains('rnIn')) return;
    if (ev.key === 'Enter') {
      ev.preventDefault();
      t.blur();
    } else if (ev.key === 'Escape') {
      // Ends the editing only; the dialog stays open.
      ev.preventDefault();
      ev.stopPropagation();
      if (state.renaming) state.renaming.discarded = true;
      t.blur();
    }
  });
  dialog.addEventListener('cancel', (ev) => {
    if (state.renaming) ev.preventDefault();
  });
  dialog.addEventListener('focusout', (ev) => {
    if (ev.target.classList?.contains('rnIn')) schemeOps.finishRename(ev.target);
  });
}

export function createSchemeLibrary(deps) {
  const ctx = libraryContext(deps);
  const view = libraryView(ctx);
  const schemeOps = schemeActions(ctx, view);
  wireLibraryEvents(ctx, view, schemeOps, folderActions(ctx, view));
  const { dialog, state, $ } = ctx;
  return {
    open() {
      state.search = '';
      $('sQ').value = '';
      state.renaming = null;
      view.render();
      if (!dialog.open) dialog.showModal();
    },
    // Store listener: re-render while open, keeping the message.
    storeChanged(name) {
      if (dialog.open && (name === 'schemes' || name === 'folders') && !state.renaming) view.render(state.message);
    },
    // A scheme file dropped onto the page (the dialog is opened to tell how it went).
    openFile(file) {
      this.open();
      return schemeOps.openFile(file);
    },
    get view() { return state.view; },
  };
}
