// The summary bar under the stage: machines, power, belts, steel and products.
import { callOr } from './core.js';
import { state } from './state.js';
import { escapeHtml, formatInt } from './text.js';

export const NO_PRODUCTS = '还没有成品';
export const RUNAWAY = '回笼料越积越多，请把筛网调大或排料口调小';
// The product row never takes more lines than this; what does not fit is
// counted in a "等 N 种产品" button that opens the whole list.
export const PRODUCT_LINES = 2;
export const moreProducts = (count) => `等 ${count} 种产品`;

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

const productMarkup = (p) => `${escapeHtml(p.label)} <b>${escapeHtml(p.q)}</b>`;

// Lines the row's shown children take: a child starts a new line when it
// lies wholly below the line before (children of one line differ in height
// and sit on a common baseline, so their tops differ).
function linesOf(row) {
  const spans = [...row.children]
    .filter((el) => el.offsetParent !== null)
    .map((el) => ({ top: el.offsetTop, bottom: el.offsetTop + el.offsetHeight }))
    .sort((a, b) => a.top - b.top);
  let lines = 0;
  let lineBottom = -Infinity;
  for (const span of spans) {
    if (span.top >= lineBottom - 1) { lines++; lineBottom = span.bottom; } else lineBottom = Math.max(lineBottom, span.bottom);
  }
  return lines;
}

// Hides the products from the end until the row, with its "等 N 种产品"
// button, fits its lines again. The hidden ones stay listed in the popup.
function fitProducts(row) {
  const items = [...row.querySelectorAll(':scope > .pr')];
  const more = row.querySelector(':scope > .more');
  if (!more) return;
  for (const el of items) el.hidden = false;
  more.hidden = true;
  if (linesOf(row) <= PRODUCT_LINES) return;
  more.hidden = false;
  let shown = items.length;
  while (shown > 0 && linesOf(row) > PRODUCT_LINES) {
    items[--shown].hidden = true;
    more.querySelector('.n').textContent = moreProducts(items.length - shown);
  }
}

let refitWired = false;

export function renderSummary() {
  const box = document.getElementById('sum');
  if (!box) return;
  const m = summaryModel(state.evaluation);
  const cells = m.cells.map(([k, v]) =>
    `<div class="cell"><span class="k">${escapeHtml(k)}</span><span class="v">${escapeHtml(v)}</span></div>`).join('');
  const all = m.products.map((p) => escapeHtml(`${p.label} ${p.q}`)).join('&#10;');
  const more = m.products.length
    ? `<button type="button" class="more" hidden popovertarget="prodAll" title="${all}"><span class="n"></span></button>`
    : '';
  const popup = m.products.length
    ? `<div id="prodAll" popover><h4>全部成品（${m.products.length} 种）</h4><ol>${m.products.map((p) => `<li>${productMarkup(p)}</li>`).join('')}</ol></div>`
    : '';
  const prods = m.products.length
    ? m.products.map((p) => `<span class="pr">${productMarkup(p)}</span>`).join('')
    : `<span class="none">${NO_PRODUCTS}</span>`;
  const bad = m.bad ? `<span class="badm">${RUNAWAY}</span>` : '';
  box.innerHTML = `<div class="cells">${cells}</div><div class="prods" id="prods">${prods}${more}${bad}</div>${popup}`;
  fitProducts(box.querySelector('#prods'));
  if (!refitWired && typeof ResizeObserver === 'function') {
    refitWired = true;
    let width = 0;
    new ResizeObserver(() => {
      const row = document.getElementById('prods');
      if (row && row.clientWidth !== width) { width = row.clientWidth; fitProducts(row); }
    }).observe(box);
  }
}
