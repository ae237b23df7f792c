// Markup of the step cards, from the scheme, its evaluation and the per-step
// facts the core answered (see cardFacts.js). Pure: no page state, no DOM.
//
// ctx: { scheme, F, Y, facts[], lookup(model) → record, modelsOfKind(kind) → records,
//        selected, openTables: Set of step ids, esc, fmt, thumb(record) → url }
import {
  EMPTY_FLOW, MERGE_MODES, MERGE_NOTES, ROWS, TURNS, barColour, barPercent, isScreenKind,
  listSome, loadClass, loadStatus, outletLabel, stepRef, storageMinutes, unitRef,
} from './cardText.js';

export function cardsHtml(ctx) {
  const c = renderContext(ctx);
  if (!c.steps.length) return emptyHtml(ctx.esc);
  return c.steps.map((_, i) => cardHtml(c, i)).join('');
}

export const emptyHtml = (esc) => `<p class="empty">${esc(EMPTY_FLOW)}</p>`;

const OUTLET_PILE = '出成品，到料堆';
const OUTLET_NEXT_DECK = '和下面一层合在一起';
const OUTLET_GONE = '（这一步已经没有了）';

const attr = (name, on) => (on ? ` ${name}` : '');

function options(esc, list, value) {
  return list.map(([v, text]) => `<option value="${esc(v)}"${attr('selected', String(v) === String(value))}>${esc(text)}</option>`).join('');
}

function modelOptions(c, rec) {
  let html = c.optionCache.get(rec.kind);
  if (html === undefined) {
    html = c.modelsOfKind(rec.kind).map((r) => `<option value="${c.esc(r.m)}">${c.esc(r.m)}</option>`).join('');
    c.optionCache.set(rec.kind, html);
  }
  const mark = `<option value="${c.esc(rec.m)}">`;
  return html.includes(mark) ? html.replace(mark, `<option value="${c.esc(rec.m)}" selected>`)
    : `<option value="${c.esc(rec.m)}" selected>${c.esc(rec.m)}</option>` + html;
}

const membersOf = (c, id) => c.steps.filter((s) => s.par === id);

// Card i as its sections (head; load, warnings and notes; count and
// configuration; outlets; merge selector; multi-merge table; direction), so
// that a re-render can leave untouched sections in place.
export const SECTIONS = 7;

export function cardParts(c, i) {
  const { esc, fmt } = c;
  const step = c.steps[i];
  const rec = c.lookup(step.m) ?? { m: step.m, kind: '' };
  const load = c.F?.st?.[i] ?? { q: 0, cap: 0, r: 0, warn: [], all: 0, by: 0 };
  const facts = c.facts[i] ?? {};
  const last = c.steps.length - 1;
  const cls = loadClass(load.warn);

  const thumb = c.thumb(rec);
  const head = `<div class="ch">`
    + `<span class="thumb">${thumb ? `<img src="${esc(thumb)}" alt="" loading="lazy">` : ''}<b class="tag">M${i + 1}</b></span>`
    + `<div class="cht"><input class="ti" data-f="title" aria-label="工序名称" maxlength="10" value="${esc(facts.title ?? step.title ?? '')}">`
    + `<select class="mo" data-f="m" aria-label="型号">${modelOptions(c, rec)}</select></div>`
    + `<div class="tools"><button type="button" data-a="up" title="往前移" aria-label="往前移"${attr('disabled', i === 0)}>↑</button>`
    + `<button type="button" data-a="down" title="往后移" aria-label="往后移"${attr('disabled', i === last)}>↓</button>`
    + `<button type="button" data-a="del" title="删除" aria-label="删除">✕</button></div></div>`;

  const pct = barPercent(load.r);
  let loadHtml = `<div class="load${cls ? ' ' + cls : ''}"><span>要处理 ${fmt(load.q)}，能做 ${fmt(load.cap)} 吨/时</span>`
    + `<b class="st">${loadStatus(load)}</b>`
    + `<span class="bar"><i style="width:${pct}%;background:${barColour(cls)}"></i></span></div>`;
  for (const [level, text] of load.warn ?? []) loadHtml += `<p class="warn ${esc(level)}">${esc(text)}</p>`;
  if (rec.kind === 'mbin' && load.q > 0 && rec.vol)
    loadHtml += `<p class="note">装满能存约 ${storageMinutes(rec.vol, load.q)} 分钟的料，仓底配振动喂料机</p>`;
  if (load.by > 0.02) loadHtml += `<p class="note">棒条先筛走约 ${fmt(load.all * load.by)} 吨细料，不进破碎机</p>`;

  const config = `<div class="row cnt"><span class="lb">台数</span>`
    + `<button type="button" data-a="minus" aria-label="减一台">−</button><b class="n">${esc(step.n)}</b>`
    + `<button type="button" data-a="plus" aria-label="加一台">+</button></div>`
    + configHtml(c, step, rec, facts);

  let outlets = '';
  for (let j = 0; j < (step.to?.length ?? 0); j++) outlets += outletHtml(c, i, step, rec, facts, j);

  return {
    id: step.id,
    sel: c.selected === step.id,
    parts: [head, loadHtml, config, outlets, mergeHtml(c, i, step, rec, facts), multiMergeHtml(c, i, step, facts), directionHtml(c, i, step, rec, facts)],
  };
}

function cardHtml(c, i) {
  const { id, sel, parts } = cardParts(c, i);
  return `<article class="card${sel ? ' sel' : ''}" data-id="${c.esc(id)}">`
    + parts.map((p) => `<div class="sec">${p}</div>`).join('') + `</article>`;
}

// The shared context of one render: the steps with their positions and a cache
// of the model option lists.
export function renderContext(ctx) {
  const steps = ctx.scheme?.steps ?? [];
  const firstIdx = new Map();
  steps.forEach((s, i) => { if (!firstIdx.has(s.id)) firstIdx.set(s.id, i); });
  return { ...ctx, steps, idx: new Map(steps.map((s, i) => [s.id, i])), firstIdx, optionCache: new Map() };
}

function configHtml(c, step, rec, facts) {
  const { esc } = c;
  let h = '';
  if (Array.isArray(rec.ch) && rec.ch.length > 1)
    h += `<label class="row"><span class="lb">腔型（最大进料）</span><select data-f="ch">`
      + options(esc, rec.ch.map((ch, k) => [k, `${ch.n}，${ch.f} mm`]), step.ch ?? 0) + `</select></label>`;
  const range = facts.range;
  if (range) {
    const word = rec.kind === 'impact' ? '出料粒度' : '排料口';
    h += `<label class="row"><span class="lb">${word} ${range[0]}–${range[1]} mm</span>`
      + `<input type="number" data-f="css" min="${range[0]}" max="${range[1]}" step="any" value="${esc(step.css ?? '')}"></label>`;
  }
  if (Array.isArray(rec.po) && rec.po.length > 1)
    h += `<label class="row"><span class="lb">电机</span><select data-f="po">`
      + options(esc, rec.po.map((o, k) => [k, `${o[0]} kW，${o[1]}–${o[2]} 吨`]), step.po ?? 0) + `</select></label>`;
  if (rec.kind === 'vsi')
    h += `<label class="row"><span class="lb">用来</span><select data-f="use">`
      + options(esc, [['整形', '整形'], ['制砂', '制砂']], step.use ?? rec.use) + `</select></label>`;
  if (isScreenKind(rec.kind) && Array.isArray(step.mesh))
    h += `<div class="row mesh"><span class="lb">筛网 mm</span>`
      + step.mesh.map((a, d) => `<input type="number" data-f="mesh" data-j="${d}" aria-label="第 ${d + 1} 层筛网" min="0.5" step="any" value="${esc(a)}">`).join('')
      + `</div>`;
  return h;
}

// The two rules of an outlet's list, shared by the list and by the text of
// its current choice (which must name what the list would select).
// A screen's deck may join the deck below it, the bottom deck has none.
const joinsNextDeck = (rec, step, j) => isScreenKind(rec.kind) && j < step.to.length - 1;
// Step k is offered to step i's outlets: any other step but a feeder at the head.
const offersStep = (c, i, k) => k !== i && !(k === 0 && c.lookup(c.steps[0].m)?.kind === 'feeder');

// Where outlet j of step i may go, as [value, text] in list order: a product
// pile, the next deck down (screens), every other step but a feeder at the
// head, and the current target when none of these is it any more.
export function outletChoices(c, i, j) {
  const step = c.steps[i];
  const rec = c.lookup(step.m) ?? { kind: '' };
  const target = step.to[j];
  const list = [['P', OUTLET_PILE]];
  if (joinsNextDeck(rec, step, j)) list.push(['+', OUTLET_NEXT_DECK]);
  c.steps.forEach((other, k) => {
    if (offersStep(c, i, k)) list.push([other.id, stepRef(k, other.m)]);
  });
  if (!list.some(([v]) => v === target)) list.push([target, OUTLET_GONE]);
  return list;
}

// The whole option list of an outlet selector, for the moment it is opened.
export function outletOptionsHtml(c, i, j) {
  return options(c.esc, outletChoices(c, i, j), c.steps[i].to[j]);
}

// The text outletChoices gives the current target, without building the list.
function outletTargetText(c, i, rec, j) {
  const step = c.steps[i];
  const target = step.to[j];
  if (target === 'P') return OUTLET_PILE;
  if (target === '+') return joinsNextDeck(rec, step, j) ? OUTLET_NEXT_DECK : OUTLET_GONE;
  // A stored scheme may repeat an id: the list then shows the first it offers.
  const k = c.firstIdx.get(target);
  if (k === undefined) return OUTLET_GONE;
  if (offersStep(c, i, k)) return stepRef(k, c.steps[k].m);
  const n = c.steps.findIndex((other, m) => other.id === target && offersStep(c, i, m));
  return n >= 0 ? stepRef(n, c.steps[n].m) : OUTLET_GONE;
}

// An outlet selector holds only its current choice until the user opens it
// (the panel fills it then): with every step in every selector a long plant
// would carry steps² options, all parsed and laid out on each render.
function outletHtml(c, i, step, rec, facts, j) {
  const { esc } = c;
  const label = outletLabel(rec.kind, step.mesh, j);
  const target = step.to[j];
  let h = `<label class="row out"><span class="lb">${esc(label)}</span>`
    + `<select data-f="to" data-j="${j}" aria-label="${esc(label)} 去哪">`
    + `<option value="${esc(target)}" selected>${esc(outletTargetText(c, i, rec, j))}</option></select></label>`;

  const ti = c.idx.get(target);
  const targetStep = ti === undefined ? null : c.steps[ti];
  const isBin = (x) => c.lookup(x.m)?.kind === 'mbin';
  if (targetStep && !step.par && !isBin(step) && !isBin(targetStep) && !(i === 0 && c.Y?.prim))
    h += `<div class="sub"><button type="button" class="lk" data-a="bin" data-j="${j}">中间加一个料仓</button></div>`;

  // Belt sharing with other machines' outlets into the same step.
  const same = facts.same?.[j] ?? [];
  const shared = step.sh?.[j] != null && step.sh[j] !== 0 && step.sh[j] === target;
  const feederFirst = i === 0 && rec.kind === 'feeder';
  if (step.to.length > 1 && same.length && !feederFirst && (!shared || same.some((x) => x.on))) {
    const partnerIdx = [];
    for (const x of same) {
      if (shared && !x.on) continue;
      const k = c.idx.get(x.X);
      if (k !== undefined && !partnerIdx.includes(k)) partnerIdx.push(k);
    }
    const names = listSome(partnerIdx.map((k) => stepRef(k, c.steps[k].m)));
    h += `<label class="sub chk"><input type="checkbox" data-f="share" data-j="${j}"${attr('checked', shared)}> 和${esc(names)} 共用皮带</label>`;
    if (shared) {
      const sharedBelt = (c.Y?.shared ?? []).find((b) => b.t === ti && (b.mem ?? []).includes(i));
      if (sharedBelt) h += `<p class="note sm">${sharedBelt.full ? '出料落到同一条皮带' : '没对齐，只共用后半段。用“挪设备和料堆”把它们摆成一排，就能整条共用'}</p>`;
    }
  }

  // Part of a deck's output sent the way of the top deck.
  if (isScreenKind(rec.kind) && j > 0 && j < step.to.length - 1 && step.to[0] !== 'P' && step.to[0] !== '+' && target !== step.to[0])
    h += `<label class="sub split">其中 <input type="number" data-f="split" data-j="${j}" min="0" max="100" step="5" value="${esc(step.split?.[j] ?? 0)}"> % 改走最上层的去向</label>`;
  return h;
}

// The one partner the "合并" selector is about, or -1.
export function mergePartner(c, i, facts) {
  const step = c.steps[i];
  if (step.par) return c.idx.get(step.par) ?? -1;
  const members = membersOf(c, step.id);
  if (members.length) return c.idx.get(members[0].id);
  const rec = c.lookup(step.m);
  if (rec && isScreenKind(rec.kind)) return -1;
  return facts.nbrs?.length ? facts.nbrs[0] : -1;
}

function mergeHtml(c, i, step, rec, facts) {
  const partnerIndex = mergePartner(c, i, facts);
  if (partnerIndex < 0) return '';
  const partnerStep = c.steps[partnerIndex];
  let mode = 'n';
  const member = step.par === partnerStep.id ? step : partnerStep.par === step.id ? partnerStep : null;
  if (member) mode = member.sep ? 'i' : 'a';
  else if ((facts.partners ?? []).includes(partnerStep.id)) mode = 'o';
  const members = membersOf(c, step.id);
  const who = !step.par && members.length
    ? members.map((m) => stepRef(c.idx.get(m.id), m.m)).join('、')
    : stepRef(partnerIndex, partnerStep.m);
  return `<label class="row"><span class="lb">合并</span><select data-f="merge" data-p="${c.esc(partnerStep.id)}" aria-label="合并">`
    + options(c.esc, MERGE_MODES, mode) + `</select></label>`
    + `<p class="note">和${c.esc(who)}${MERGE_NOTES[mode]}</p>`;
}

function multiMergeHtml(c, i, step, facts) {
  // A closed table's facts hold its ticked rows and the count of all (`nc`).
  const rows = facts.cands ?? [];
  if (!(facts.nc ?? rows.length)) return '';
  const { esc } = c;
  const feedOn = [];
  const outOn = [];
  for (const r of rows) {
    const tag = `M${r.k + 1}`;
    if (r.feed?.on && !feedOn.includes(tag)) feedOn.push(tag);
    if (r.out?.on && !outOn.includes(tag)) outOn.push(tag);
  }
  const summary = [feedOn.length ? `进料和 ${feedOn.join('、')}` : '', outOn.length ? `出料和 ${outOn.join('、')}` : '']
    .filter(Boolean).join('；') || '前面、后面的都能选';
  const row = (r) => {
    const other = c.steps[r.k];
    const name = unitRef(r.k, other.m);
    const otherRec = c.lookup(other.m);
    const outName = r.scr ? ' ' + outletLabel(otherRec?.kind, other.mesh, r.j) : '';
    const why = !r.out?.ok && r.out?.why ? `<small class="why">${esc(r.out.why)}</small>` : '';
    const cell = (kind, cell) => (cell?.ok
      ? `<input type="checkbox" data-f="mm" data-k="${kind}" data-x="${esc(other.id)}" data-j="${r.j ?? -1}"${attr('checked', cell.on)} aria-label="${kind === 'i' ? '进料' : '出料'}和 ${esc(name)} 合并">`
      : '–');
    return `<tr><td>${esc(name)}${esc(outName)}${why}</td><td>${cell('i', r.feed)}</td><td>${cell('o', r.out)}</td></tr>`;
  };
  const group = (title, list) => (list.length ? `<tr class="grp"><th colspan="3">${title}</th></tr>` + list.map(row).join('') : '');
  const open = !!c.openTables?.has(step.id);
  let h = `<details class="mm" data-id="${esc(step.id)}"${attr('open', open)}>`
    + `<summary>选多台合并 <small>${esc(summary)}</small></summary>`;
  if (!open) return h + `</details>`; // rows are written when it opens
  h += `<table><thead><tr><th>设备</th><th>进料</th><th>出料</th></tr></thead><tbody>`
    + group('前面的设备', rows.filter((r) => !r.after)) + group('后面的设备', rows.filter((r) => r.after))
    + `</tbody></table>`;
  if (outOn.length) {
    const rec = (c.Y?.shared ?? []).find((b) => (b.mem ?? []).includes(i));
    if (rec && !rec.full) h += `<p class="note sm">没对齐，先各走一段再并到一条。摆成一排就能整条共用</p>`;
  }
  return h + `</details>`;
}

function directionHtml(c, i, step, rec, facts) {
  if (rec.kind === 'feeder' || (i === 1 && c.Y?.prim)) return '';
  const { esc } = c;
  let h = `<label class="row"><span class="lb">机器方向</span><select data-f="r">`
    + options(esc, TURNS.map((t, k) => [k, t]), step.r ?? 0) + `</select></label>`;
  if (facts.grouped) {
    const head = step.par ? c.steps[c.idx.get(step.par)] ?? step : step;
    h += `<label class="row"><span class="lb">排列</span><select data-f="d">`
      + options(esc, ROWS.map((t, k) => [k, t]), head.d ?? 0) + `</select></label>`;
  }
  if (step.par || membersOf(c, step.id).length)
    h += `<div class="sub"><button type="button" class="lk" data-a="swap">对调位置</button></div>`;
  return `<div class="dir">${h}</div>`;
}
