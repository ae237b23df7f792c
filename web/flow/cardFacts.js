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

// P: the plant's positions in step order, so that questions about
// neighbouring machines need no second layout of the plant.
export function cardFacts(scheme, lookup, { prim = false, P = null } = {}) {
  const steps = scheme?.steps ?? [];
  const ids = new Set(steps.map((s) => s.id));
  const heads = new Set(steps.filter((s) => s.par).map((s) => s.par));
  return steps.map((S, i) => {
    const rec = lookup(S.m);
    const kind = rec?.kind;
    const outlets = S.to?.length ?? 0;
    const single = outlets === 1 && kind !== 'feeder';
    const facts = { title: ask('stepTitle', { scheme, i }, S.title ?? ''), range: null, cands: [], nbrs: [], same: [], partners: [], grouped: false };
    if (rec && (rec.c || rec.ch)) facts.range = ask('settingRange', { step: S }, null);
    if (single && !(i === 0 && prim)) facts.cands = ask('mergeCandidates', P ? { scheme, id: S.id, P } : { scheme, id: S.id }, []);
    if (single && S.sh?.[0]) facts.partners = ask('beltPartners', { scheme, id: S.id }, []);
    // A stationary crusher with several units or in a group is laid out as a row.
    facts.grouped = CRUSHERS.has(kind) && (S.n > 1 || !!S.par || heads.has(S.id));
    if (rec && !isScreenKind(kind) && !S.par && !heads.has(S.id)) facts.nbrs = ask('neighboursOf', { scheme, i }, []);
    if (outlets > 1)
      facts.same = S.to.map((t, j) => (ids.has(t) ? ask('sameTargetOutlets', { scheme, id: S.id, j }, []) : []));
    return facts;
  });
}
