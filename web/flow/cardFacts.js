// What the cards need to know about each step that only the core can answer:
// its process name, setting range, merge candidates, neighbours, the other
// outlets into the same targets, its belt partners and whether it is a
// grouped crusher. One entry per step, in step order.
//
// The core answers all of them in one call per edit; a fact is shown only
// where it can have an answer (a setting range needs a setting, belt partners
// need a belt key, …), as the card markup expects.
import { call } from '../shell/core.js';
import { isScreenKind } from './cardText.js';

// Stationary crushers: the ones that can stand in a group.
const CRUSHERS = new Set(['jaw', 'cone', 'impact', 'vsi', 'hpgr']);

const reported = new Set();
const NEIGHBOUR_GAP = 3; // [m] machines closer than this may be merged

// The plan rectangle of step i, or null when it has no position.
function rectOf(geo, P, i) {
  const b = geo?.[i]?.box;
  const p = P?.[i];
  return b && p ? [p.x + b[0], p.x + b[1], p.z + b[2], p.z + b[3]] : null;
}

// Whether any machine that could stand beside step i (same model, or also on
// a platform) comes within the merge gap of it: without one there is no
// neighbour to ask the layout about.
function anyoneNear(steps, geo, P, i) {
  const a = rectOf(geo, P, i);
  if (!a) return false;
  return steps.some((s, j) => {
    if (j === i || !(s.m === steps[i].m || geo[j]?.yp)) return false;
    const b = rectOf(geo, P, j);
    return b && Math.max(a[0] - b[1], b[0] - a[1]) < NEIGHBOUR_GAP && Math.max(a[2] - b[3], b[2] - a[3]) < NEIGHBOUR_GAP;
  });
}

// The core answers every step's facts in one call (the scheme read and laid
// out once). The facts depend on the steps and the positions alone, and not
// on a crusher's setting (`css`: neither the layout, the titles, the setting
// range nor the merge and belt rules read it), so an edit of the plant's feed
// rate, rock or name, or of a setting, asks nothing again. A failing call
// leaves those parts of the cards out (reported once). The answer is shared
// between renders: read it, never change it.
let last = { key: null, all: [] };

const withoutSetting = (s) => {
  if (!s || typeof s !== 'object' || !('css' in s)) return s;
  const { css, ...rest } = s;
  return rest;
};

// `open`: the step ids whose merge table is open; the others' tables come as
// their ticked rows and a row count (`nc`), a long plant's answer a tenth.
function askAll(scheme, P, open) {
  const steps = Array.isArray(scheme.steps) ? scheme.steps.map(withoutSetting) : scheme.steps;
  const key = JSON.stringify([steps, P, open]);
  if (key === last.key) return last.all;
  try {
    last = { key, all: call('cardFacts', P ? { scheme, P, open } : { scheme, open }) };
    return last.all;
  } catch (e) {
    if (!reported.has('cardFacts')) { reported.add('cardFacts'); console.error('cardFacts', e); }
    return [];
  }
}

// P, geo: the plant's positions and station geometry in step order (the
// evaluation's), so that the neighbour check needs no second layout.
export function cardFacts(scheme, lookup, { prim = false, P = null, geo = null, open = [] } = {}) {
  const steps = scheme?.steps ?? [];
  const ids = new Set(steps.map((s) => s.id));
  const heads = new Set(steps.filter((s) => s.par).map((s) => s.par));
  // How many outlets of the whole plant run into each step: belt sharing
  // needs at least one other machine's outlet into the same target.
  const inflow = new Map();
  for (const s of steps) for (const t of s.to ?? []) inflow.set(t, (inflow.get(t) ?? 0) + 1);
  const all = askAll(scheme, P, [...open]);
  return steps.map((step, i) => {
    const rec = lookup(step.m);
    const kind = rec?.kind;
    const outlets = step.to?.length ?? 0;
    const single = outlets === 1 && kind !== 'feeder';
    const got = all[i] ?? {};
    const facts = { title: step.title ?? got.title ?? '', range: null, cands: [], nc: 0, nbrs: [], same: [], partners: [], grouped: false };
    if (rec && (rec.c || rec.ch)) facts.range = got.range ?? null;
    if (single && !(i === 0 && prim)) {
      facts.cands = got.cands ?? [];
      facts.nc = got.nc ?? facts.cands.length;
    }
    if (single && step.sh?.[0]) facts.partners = got.partners ?? [];
    // A stationary crusher with several units or in a group is laid out as a row.
    facts.grouped = CRUSHERS.has(kind) && (step.n > 1 || !!step.par || heads.has(step.id));
    // Only a machine on a platform has neighbours to merge with (screens merge in 3D).
    if (rec && !isScreenKind(kind) && !step.par && !heads.has(step.id) && (!geo || (geo[i]?.yp && anyoneNear(steps, geo, P, i)))) facts.nbrs = got.nbrs ?? [];
    if (outlets > 1)
      facts.same = step.to.map((t, j) => {
        const own = step.to.filter((x) => x === t).length;
        return ids.has(t) && inflow.get(t) > own ? got.same?.[j] ?? [] : [];
      });
    return facts;
  });
}
