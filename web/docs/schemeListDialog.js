// The scheme list dialog "方案清单": customer, number and author fields, the
// A4 pages of the current scheme as a preview, and saving them as a PDF or
// the scheme as a spreadsheet file into the user's Documents folder.
//
// The layout pictures are taken once when the dialog opens; a change in a
// field recomposes the pages with the same pictures.
import { call } from '../shell/core.js';
import { state, getScene, rebuildScene, DEFAULT_SCHEME_NAME } from '../shell/state.js';
import { saveExport } from '../shell/exports.js';
import { productLabel } from '../shell/summary.js';
import { PAGE_W, PAGE_H } from './pageStyle.js';
import { layoutSchemeList } from './composeSchemeList.js';
import { paintPage, canvasMeasure } from './paintPage.js';
import { documentSettings, nextFreeNumber } from './documentSettings.js';
import { takeLayoutSnapshots } from './layoutSnapshots.js';
import { planViewSource } from './planViewSource.js';
import { writePdf } from './writePdf.js';
import { textRuns } from './textRuns.js';

export const NOT_SAVED = '请先在“方案库”里保存这个方案，再导出清单';
export const drawing = (k, n) => `正在画第 ${k} / ${n} 页…`;
export const encoding = (k, n) => `正在压缩第 ${k} / ${n} 页…`;
export const NO_PICTURES = '布置图没能画出来，这份清单里没有布置图。';
const RECOMPOSE_MS = 200;

const $ = (id) => document.getElementById(id);

function body() {
  return `<div class="qForm">
<label><span>客户名称</span><input id="qC" autocomplete="off" spellcheck="false"></label>
<label><span>编号</span><input id="qN" autocomplete="off" spellcheck="false"></label>
<label><span>编制人</span><input id="qB" autocomplete="off" spellcheck="false"></label>
</div>
<div class="qAct"><button type="button" id="qPdf">保存 PDF</button><button type="button" id="qCsv">保存表格（Excel 能打开）</button></div>
<p id="qMsg" role="status" aria-live="polite"></p>
<div id="pages" aria-label="清单预览"></div>`;
}

const makeCanvas = (w, h) => Object.assign(document.createElement('canvas'), { width: w, height: h });

// What the open dialog works on.
let snapshots = [];
let pictures3d = false;
let canvases = [];
let composed = { pages: [], measure: null };   // what the canvases show
let composing = Promise.resolve();
let generation = 0;
let settled = '';       // what the message line says once the pages are drawn
let saving = false;
let recomposeTimer = null;
// Document numbers: those of the PDFs saved while the program runs, and the
// one the field was last given.
const issued = [];
let proposed = null;

function say(text) { $('qMsg').textContent = text; }

const nextFrame = () => new Promise((r) => requestAnimationFrame(() => r()));

// The pictures of the layout, from the scene's own view source when it has
// one (the 3D view), else drawn from the plan.
function layoutPictures(scene, ev) {
  const view3d = scene.layoutViewSource?.() ?? null;
  const source = view3d ?? planViewSource(ev, productLabel);
  const box = ev.box ?? [-20, 20, -15, 15];
  return { canvases: takeLayoutSnapshots(source, box, makeCanvas), pictures3d: view3d !== null };
}

function settings() {
  return documentSettings({ customer: $('qC').value, no: $('qN').value, by: $('qB').value });
}

// Composes the pages and paints them one by one into the preview, telling
// the progress. A newer composition makes an older one stop.
function compose() {
  const gen = ++generation;
  composing = (async () => {
    const content = call('schemeListContent', { scheme: state.scheme });
    const measure = canvasMeasure(makeCanvas(1, 1).getContext('2d'));
    const pages = layoutSchemeList(content, settings(), snapshots, measure, { pictures3d });
    composed = { pages, measure };
    const holder = $('pages');
    while (canvases.length < pages.length) canvases.push(makeCanvas(PAGE_W, PAGE_H));
    canvases.length = pages.length;
    for (let k = 0; k < pages.length; k++) {
      if (gen !== generation) return;
      if (!saving) say(drawing(k + 1, pages.length));
      paintPage(canvases[k].getContext('2d'), pages[k]);
      if (canvases[k].parentNode !== holder) holder.append(canvases[k]);
      await nextFrame();
    }
    while (holder.children.length > pages.length) holder.lastChild.remove();
    if (!saving && gen === generation) say(settled);
  })();
  composing.catch((e) => {
    console.error('scheme list', e);
    if (gen === generation) say('清单没能生成：' + e.message);
  });
  return composing;
}

// Waits for the pages of what the fields say now.
async function pagesOnShow() {
  if (recomposeTimer !== null) {
    clearTimeout(recomposeTimer);
    recomposeTimer = null;
    compose();
  }
  let seen;
  do { seen = composing; await seen; } while (seen !== composing);
  return canvases;
}

const schemeName = () => state.scheme?.name || DEFAULT_SCHEME_NAME;

async function save(fileName, producer) {
  if (!state.inUse) { say(NOT_SAVED); return false; }
  saving = true;
  try {
    return await saveExport(fileName, producer, $('qMsg'));
  } finally {
    saving = false;
  }
}

async function savePdf() {
  const no = $('qN').value;
  const saved = await save(no + ' ' + schemeName() + '.pdf', async () => {
    const shown = await pagesOnShow();
    const text = composed.pages.map((p) => textRuns(p, composed.measure));
    return writePdf(shown, { onPage: (k, n) => say(encoding(k, n)), text });
  });
  if (saved) issued.push(no.trim());
}

function saveCsv() {
  return save(schemeName() + '.csv', () => call('writeSchemeCsv', { scheme: state.scheme }));
}

export async function openSchemeList() {
  const d = $('dQ');
  const scene = getScene();
  if (!d || !scene || !state.scheme?.steps?.length) return;
  rebuildScene();
  const ev = state.evaluation;
  if (!ev) return;
  // Each new document gets the next free number of the day, unless the
  // user typed a number of their own that no saved PDF carries yet.
  const typed = $('qN').value.trim();
  if (typed === '' || typed === proposed || issued.includes(typed)) {
    proposed = nextFreeNumber(issued);
    $('qN').value = proposed;
  }
  say('');
  settled = '';
  try {
    ({ canvases: snapshots, pictures3d } = layoutPictures(scene, ev));
  } catch (e) {
    console.error('layout pictures', e);
    snapshots = [];
    pictures3d = false;
    settled = NO_PICTURES;
  }
  if (!d.open) d.showModal();
  $('dQb').scrollTop = 0;
  compose();
}

// Recomposes shortly after the last key; never under a PDF being encoded.
function onInput() {
  if (recomposeTimer !== null) clearTimeout(recomposeTimer);
  recomposeTimer = setTimeout(() => {
    recomposeTimer = null;
    if (saving) onInput();
    else compose();
  }, RECOMPOSE_MS);
}

export function wire() {
  if (!$('docsCss')) {
    document.head.append(Object.assign(document.createElement('link'), { id: 'docsCss', rel: 'stylesheet', href: './docs/docs.css' }));
  }
  const d = $('dQ');
  if (!d || d.dataset.wired) return;
  d.dataset.wired = '1';
  $('dQb').innerHTML = body();
  for (const id of ['qC', 'qN', 'qB']) $(id).addEventListener('input', onInput);
  $('qPdf').addEventListener('click', savePdf);
  $('qCsv').addEventListener('click', saveCsv);
  $('bQ')?.addEventListener('click', openSchemeList);
  d.addEventListener('close', () => {
    generation++;
    if (recomposeTimer !== null) clearTimeout(recomposeTimer);
    recomposeTimer = null;
    snapshots = [];
  });
}
