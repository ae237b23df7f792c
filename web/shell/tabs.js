// The tab bar of narrow windows: which side column shows under the stage.
export const NARROW_MAX_PX = 1060;

export function showTab(tab, doc = document) {
  const t = tab === 'lib' ? 'lib' : 'flow';
  const main = doc.getElementById('main');
  if (main) main.dataset.tab = t;
  for (const b of doc.querySelectorAll('#tabs [data-tab]'))
    b.setAttribute('aria-pressed', String(b.dataset.tab === t));
}

export const isNarrow = () => globalThis.innerWidth <= NARROW_MAX_PX;

export function wireTabs(doc = document) {
  for (const b of doc.querySelectorAll('#tabs [data-tab]'))
    b.addEventListener('click', () => showTab(b.dataset.tab, doc));
}
