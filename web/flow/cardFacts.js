// What the cards need to know about each step that only the core can answer:
// its process name, setting range, merge candidates, neighbours, the other
// outlets into the same targets, its belt partners and whether it is a
// grouped crusher. One list entry per step, in step order.
import { call } from '../shell/core.js';
import { isScreenKind } from './cardText.js';

function ask(name, args, fallback) {
  try { return call(name, args); } catch (e) { console.error(name, e); return fallback; }
}

export function cardFacts(scheme, lookup) {
  const steps = scheme?.steps ?? [];
  return steps.map((S, i) => {
    const rec = lookup(S.m);
    const facts = {
      title: ask('stepTitle', { scheme, i }, S.title ?? ''),
      range: ask('settingRange', { step: S }, null),
      cands: ask('mergeCandidates', { scheme, step: S.id }, []) ?? [],
      nbrs: [],
      same: [],
      partners: ask('beltPartners', { scheme, step: S.id }, []) ?? [],
      grouped: !!ask('isGroupedCrusher', { scheme, step: S.id }, false),
    };
    if (!S.par && rec && !isScreenKind(rec.kind) && !steps.some((x) => x.par === S.id))
      facts.nbrs = ask('neighboursOf', { scheme, i }, []) ?? [];
    if ((S.to?.length ?? 0) > 1)
      facts.same = S.to.map((_, j) => ask('sameTargetOutlets', { scheme, step: S.id, j }, []) ?? []);
    return facts;
  });
}
