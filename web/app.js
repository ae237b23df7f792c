// Page start-up: read the data file, lay the user's products over the catalog,
// wire the panels, load the draft (or the first ready-made scheme) and draw.
import { loadCore, call, defaultSchemeName } from './shell/core.js';
import { store, readDataFile } from './shell/store.js';
import {
  state, hooks, loadScheme, recompute, undo, redo, isValidScheme, newScheme, setHint, refreshHint, setScene,
  setSummaryRenderer, writeHeaderInputs, rebuildScene, getScene, setStandingHint,
} from './shell/state.js';
import { escapeHtml } from './shell/text.js';
import { renderSummary, productLabel } from './shell/summary.js';
import { wireHeader } from './shell/header.js';
import { wireDialogs, anyDialogOpen } from './shell/dialogs.js';
import { wireLinks } from './shell/links.js';
import { wireTabs, showTab, isNarrow } from './shell/tabs.js';
import { guardUnreadableData } from './shell/dataRecovery.js';
import { saveExport } from './shell/exports.js';
import { wireSchemeFileDrop } from './shell/schemeFiles.js';
import { createPlanView } from './layout/planView.js';

// Panels owned elsewhere plug in through these modules' `wire()`.
const PANEL_MODULES = ['./flow/panel.js', './catalog/panel.js', './control/controlRoom.js', './docs/schemeListDialog.js'];

const $ = (id) => document.getElementById(id);

function mergeProducts() {
  call('mergeUserProducts', { products: Object.values(store.collection('products')) });
}

function typingTarget(el) {
  return !!el && (el.tagName === 'INPUT' || el.tagName === 'SELECT' || el.tagName === 'TEXTAREA' || el.isContentEditable);
}

// Ctrl+Z (Command+Z) undoes; Ctrl+Y, Ctrl+Shift+Z and Command+Shift+Z redo.
function historyKey(e) {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const key = e.key.toLowerCase();
  if (key === 'z') return e.shiftKey ? redo : undo;
  if (key === 'y' && e.ctrlKey && !e.shiftKey) return redo;
  return null;
}

function wireUndo() {
  $('vU').addEventListener('click', () => undo());
  $('vY')?.addEventListener('click', () => redo());
  document.addEventListener('keydown', (e) => {
    const action = historyKey(e);
    if (!action) return;
    if (typingTarget(document.activeElement) || anyDialogOpen()) return;
    e.preventDefault();
    action();
  });
}

function wireStoreListener() {
  store.onStoreChange((name) => {
    if (name === 'products') {
      try { mergeProducts(); } catch (e) { console.error('mergeUserProducts', e); }
      hooks.refreshLibrary?.();
      if (state.scheme && isValidScheme(state.scheme)) recompute();
    } else if (hooks.schemeLibraryOpen?.()) {
      hooks.renderSchemeLibrary?.(name);
    }
  });
}

const panels = {};

async function wirePanels() {
  for (const path of PANEL_MODULES) {
    try {
      const mod = await import(path);
      panels[path] = mod;
      mod.wire?.();
    } catch (e) {
      // A panel that is not there yet must not stop the rest of the page.
      console.warn('panel not loaded:', path, e.message);
    }
  }
}

// The scheme library dialog "方案库" works on the store and the page state.
async function wireSchemeLibrary() {
  let mod;
  try { mod = await import('./shell/SchemeLibrary.js'); } catch (e) {
    console.warn('scheme library not loaded:', e.message);
    return;
  }
  const dialog = $('dS');
  const library = mod.createSchemeLibrary({
    dialog,
    store,
    escapeHtml,
    saveExport,
    page: {
      scheme: () => state.scheme,
      inUse: () => state.inUse,
      setInUse: (id) => { state.inUse = id ?? null; },
      setReframe: () => { state.reframe = true; },
      loadScheme,
      writeHeaderInputs,
      writeDraft: () => store.writeDraft(state.scheme),
      showTab,
    },
    core: {
      isValidScheme,
      newScheme,
      presetList: () => call('presetList', {}),
      buildPreset: (i) => call('buildPreset', { i }),
      schemeFile: (args) => call('schemeFile', args),
      readSchemeFile: (args) => call('readSchemeFile', args),
      schemeFileLimit: () => call('schemeFileLimit', {}),
      defaultSchemeName,
    },
  });
  $('bS').addEventListener('click', () => library.open());
  // A scheme file dropped anywhere on the page opens, unless another dialog is in the way.
  wireSchemeFileDrop(document, {
    canOpen: () => !document.querySelector('dialog[open]:not(#dS)'),
    open: (file) => library.openFile(file),
  });
  hooks.schemeLibraryOpen = () => dialog.open;
  hooks.renderSchemeLibrary = (name) => library.storeChanged(name);
}

// The video dialog "生成视频" draws with the 3D scene kit.
async function wireVideo() {
  let mod;
  try { mod = await import('./video/videoDialog.js'); } catch (e) {
    console.warn('video dialog not loaded:', e.message);
    return;
  }
  const video = mod.wireVideoDialog({
    kit: () => hooks.sceneKit ?? getScene()?.kit ?? null,
    // The 3D view takes its stage's size again.
    restoreView: () => {
      const scene = getScene();
      if (typeof scene?.resize === 'function') scene.resize(); else dispatchEvent(new Event('resize'));
    },
  });
  $('bV').addEventListener('click', () => video?.open());
}

function firstScheme() {
  const draft = store.readDraft();
  if (draft && isValidScheme(draft) && draft.steps.length > 0) return draft;
  return call('buildPreset', { i: 0 });
}

async function start() {
  const [read] = await Promise.all([readDataFile(), loadCore()]);
  document.body.dataset.version = call('version').version;
  store.load(read.data);
  store.onSaveState(setStandingHint);
  guardUnreadableData(read);
  try { mergeProducts(); } catch (e) { console.error('mergeUserProducts', e); }

  wireHeader();
  wireDialogs();
  wireLinks();
  wireTabs();
  wireUndo();
  wireStoreListener();
  setSummaryRenderer(renderSummary);
  addEventListener('pagehide', () => store.flushOnHide());
  await wirePanels();
  await wireSchemeLibrary();
  await wireVideo();

  // Until the 3D view exists the stage shows the plan.
  const stage = $('stage');
  stage.classList.add('plan');
  const plan = createPlanView($('plan'), {
    selected: () => state.selected,
    labelOf: productLabel,
    // A machine clicked on the plan is selected, and its card shown.
    onPick(id) {
      const flow = panels['./flow/panel.js'];
      state.selected = id;
      if (isNarrow()) showTab('flow');
      flow?.markSelected?.(id);
      flow?.scrollSelectedIntoView?.();
      plan.draw();
    },
  });
  setScene(plan);
  // A card selected without a re-render: show the mark on the plan too.
  hooks.frameStep ??= () => plan.draw();

  hooks.refreshLibrary?.();
  loadScheme(firstScheme());
  document.body.dataset.ready = '1';
  setTimeout(() => start3d(stage, plan), START_3D_DELAY_MS);
}

// The 3D view replaces the plan on the stage; without WebGL the plan stays
// and the hint line says why.
const START_3D_DELAY_MS = 30;
export const NO_WEBGL_HINT = '这个浏览器打不开三维，请换新版 Chrome 或 Edge。搭配和清单还能用。';
async function start3d(stage, plan) {
  try {
    const { createStage3d } = await import('./view3d/stage3d.js');
    const view = createStage3d({
      canvas: $('gl'),
      stage,
      supportCount: (L) => call('supportCount', { L }),
      isPaused: () => anyDialogOpen(),
      isIdle: () => document.hidden || state.video,
    });
    const { wireViewControls } = await import('./view3d/viewControls.js');
    wireViewControls(view, {
      stage, canvas: $('gl'), overlayCanvas: $('ov2'), lowPower: view.lite, productName: productLabel,
    });
    stage.classList.remove('plan');
    setScene(view);
    rebuildScene();
    document.body.dataset.view = '3d';
  } catch (e) {
    console.error('3D view', e);
    plan.fixedHint = NO_WEBGL_HINT;
    refreshHint();  // behind a standing message (saves that fail), as on every later refresh
    document.body.dataset.view = 'plan';
  }
}

start().catch((e) => {
  console.error('start-up', e);
  setHint('启动没有成功：' + e.message);
  document.body.dataset.ready = 'failed';
});

export { rebuildScene };
