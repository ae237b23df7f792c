// Page start-up: read the data file, lay the user's products over the catalog,
// wire the panels, load the draft (or the first ready-made scheme) and draw.
import { loadCore, call } from './shell/core.js';
import { store, readDataFile } from './shell/store.js';
import {
  state, hooks, loadScheme, recompute, undo, isValidScheme, setHint, setScene,
  setSummaryRenderer, rebuildScene,
} from './shell/state.js';
import { renderSummary } from './shell/summary.js';
import { wireHeader } from './shell/header.js';
import { wireDialogs, anyDialogOpen } from './shell/dialogs.js';
import { wireLinks } from './shell/links.js';
import { wireTabs } from './shell/tabs.js';
import { guardUnreadableData } from './shell/dataRecovery.js';
import { createPlanView } from './layout/planView.js';

// Panels owned elsewhere plug in through these modules' `wire()`.
const PANEL_MODULES = ['./flow/panel.js', './catalog/panel.js'];

const $ = (id) => document.getElementById(id);

function mergeProducts() {
  call('mergeUserProducts', { products: Object.values(store.collection('products')) });
}

function typingTarget(el) {
  return !!el && (el.tagName === 'INPUT' || el.tagName === 'SELECT' || el.tagName === 'TEXTAREA' || el.isContentEditable);
}

function wireUndo() {
  $('vU').addEventListener('click', () => undo());
  document.addEventListener('keydown', (e) => {
    if (!(e.ctrlKey || e.metaKey) || e.key !== 'z' || e.altKey) return;
    if (typingTarget(document.activeElement) || anyDialogOpen()) return;
    e.preventDefault();
    undo();
  });
}

function wireStoreListener() {
  store.onStoreChange((name) => {
    if (name === 'products') {
      try { mergeProducts(); } catch (e) { console.error('mergeUserProducts', e); }
      hooks.refreshLibrary?.();
      if (state.scheme && isValidScheme(state.scheme)) recompute();
    } else if (hooks.schemeLibraryOpen?.()) {
      hooks.renderSchemeLibrary?.();
    }
  });
}

async function wirePanels() {
  for (const path of PANEL_MODULES) {
    try {
      const mod = await import(path);
      mod.wire?.();
    } catch (e) {
      // A panel that is not there yet must not stop the rest of the page.
      console.warn('panel not loaded:', path, e.message);
    }
  }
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

  // Until the 3D view exists the stage shows the plan.
  const stage = $('stage');
  stage.classList.add('plan');
  const plan = createPlanView($('plan'), { selected: () => state.selected });
  setScene(plan);
  // A card selected without a re-render: show the mark on the plan too.
  hooks.frameStep ??= () => plan.draw();

  hooks.refreshLibrary?.();
  loadScheme(firstScheme());
  document.body.dataset.ready = '1';
}

start().catch((e) => {
  console.error('start-up', e);
  setHint('启动没有成功：' + e.message);
  document.body.dataset.ready = 'failed';
});

export { rebuildScene };
