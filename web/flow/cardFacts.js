// What the cards need to know about each step that only the core can answer:
// its process name, setting range, merge candidates, neighbours, the other
// outlets into the same targets, its belt partners and whether it is a
// grouped crusher. One entry per step, in step order.
//
// Each question is asked only where it can have an answer (a setting range
// needs a setting, belt partners need a belt key, …): a 40-step plant would
// otherwise cost a few hundred core calls per edit.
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

// Editing queries answer {scheme, result}; the others their result alone.
// A failing question leaves its part of the card out (reported once).
function ask(name, args, fallback) {
  try {
    const a = call(name, args);
    const v = a && typeof a === 'object' && 'result' in a && 'scheme' in a ? a.result : a;
    return v ?? fallback;
  } catch (e) {
    if (!reported.has(name)) { reported.add(name); console.error(name, e); }
    return fallback;
  }
}

// P, geo: the plant's positions and station geometry in step order, so that
// questions about neighbouring machines need no second layout of the plant.
export function cardFacts(scheme, lookup, { prim = false, P = null, geo = null } = {}) {
  const steps = scheme?.steps ?? [];
  const ids = new Set(steps.map((s) => s.id));
  const heads = new Set(steps.filter((s) => s.par).map((s) => s.par));
  // How many outlets of the whole plant run into each step: belt sharing
  // needs at least one other machine's outlet into the same target.
  const inflow = new Map();
  for (const s of steps) for (const t of s.to ?? []) inflow.set(t, (inflow.get(t) ?? 0) + 1);
  return steps.map((S, i) => {
    const rec = lookup(S.m);
    const kind = rec?.kind;
    const outlets = S.to?.length ?? 0;
    const single = outlets === 1 && kind !== 'feeder';
    const facts = { title: S.title ?? ask('stepTitle', { scheme, i }, ''), range: null, cands: [], nbrs: [], same: [], partners: [], grouped: false };
    if (rec && (rec.c || rec.ch)) facts.range = ask('settingRange', { step: S }, null);
    if (single && !(i === 0 && prim)) facts.cands = ask('mergeCandidates', P ? { scheme, id: S.id, P } : { scheme, id: S.id }, []);
    if (single && S.sh?.[0]) facts.partners = ask('beltPartners', { scheme, id: S.id }, []);
    // A stationary crusher with several units or in a group is laid out as a row.
    facts.grouped = CRUSHERS.has(kind) && (S.n > 1 || !!S.par || heads.has(S.id));
    // Only a machine on a platform has neighbours to merge with (screens merge in 3D).
    if (rec && !isScreenKind(kind) && !S.par && !heads.has(S.id) && (!geo || (geo[i]?.yp && anyoneNear(steps, geo, P, i)))) facts.nbrs = ask('neighboursOf', { scheme, i }, []);
    if (outlets > 1)
      facts.same = S.to.map((t, j) => {
        const own = S.to.filter((x) => x === t).length;
        return ids.has(t) && inflow.get(t) > own ? ask('sameTargetOutlets', { scheme, id: S.id, j }, []) : [];
      });
    return facts;
  });
}
