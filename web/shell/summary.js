// The summary bar under the stage: machines, power, belts, steel and products.
import { callOr } from './core.js';
import { state } from './state.js';
import { escapeHtml, formatInt } from './text.js';

export const NO_PRODUCTS = '还没有成品';
export const RUNAWAY = '回笼料越积越多，请把筛网调大或排料口调小';

// A product's name, or its size range when it has none.
export function productLabel(pr) {
  if (pr.name) return pr.name;
  return callOr('', 'sizeRangeLabel', { product: pr });
}

// The bar's content as plain values (what is shown, not how).
export function summaryModel(ev) {
  const belts = ev?.Y?.B ?? [];
  const metres = belts.reduce((sum, b) => sum + (Number(b.L) || 0), 0);
  const products = (ev?.Y?.piles ?? [])
    .map((p) => p.pr)
    .filter((pr) => pr && typeof pr === 'object')
    .sort((a, b) => (Number(b.lo) || 0) - (Number(a.lo) || 0))
    .map((pr) => ({ label: productLabel(pr), q: formatInt(pr.q) + ' 吨/时' }));
  return {
    cells: [
      ['主机', (ev?.n ?? 0) + ' 台'],
      ['总功率', formatInt((Number(ev?.kw) || 0) + (Number(ev?.bkw) || 0)) + ' kW'],
      ['皮带机', belts.length + ' 条 ' + Math.round(metres) + ' 米'],
      ['钢结构', Math.round(Number(ev?.T?.total) || 0) + ' 吨'],
    ],
    products,
    bad: !!ev?.F?.bad,
  };
}

export function renderSummary() {
  const box = document.getElementById('sum');
  if (!box) return;
  const m = summaryModel(state.evaluation);
  const cells = m.cells.map(([k, v]) =>
    `<div class="cell"><span class="k">${escapeHtml(k)}</span><span class="v">${escapeHtml(v)}</span></div>`).join('');
  const prods = m.products.length
    ? m.products.map((p) => `<span class="pr">${escapeHtml(p.label)} <b>${escapeHtml(p.q)}</b></span>`).join('')
    : `<span class="none">${NO_PRODUCTS}</span>`;
  const bad = m.bad ? `<span class="badm">${RUNAWAY}</span>` : '';
  box.innerHTML = `<div class="cells">${cells}</div><div class="prods" id="prods">${prods}${bad}</div>`;
}
