// Turns one evaluation record into the animated plant inside the kit: a group
// per step built by its station, every belt segment as a trussed conveyor
// with its head stream, the stockpiles and the raw-material pile, the control
// room, and the ground fitted under it all. Returns the plan record; its
// `st[i]` is step i's group, `piles` maps a pile key (`pileKey`) to its group,
// `room` is the control room's group. The evaluation is left as it came.
//
// The plant is made of units (a station, a belt, a pile, the room), each
// keyed by everything it is built from. Given the previous plan, a unit whose
// key is unchanged keeps its group and GPU objects; only the others are
// built anew, and the old ones no longer wanted are disposed.
import * as THREE from 'three';
import { Batch } from './Batch.js';
import { rockSize, rockShape, halve } from './particleSizes.js';
import {
  loadFactor, rocksPerMetre, trestleRange, trestleCount, beltTag, headStreamFloor, headStreamThrow,
} from './beltFacts.js';
import { turningPulleys } from './belt.js';
import { stepRectAt } from './picking.js';
import { screenUnitZ } from './stations/screenStation.js';
import { plantExtent, groundFit } from './groundFit.js';
import { YARD_SIZE_M, YARD_TEX_REPEAT_M } from './landscape.js';
import { disposeGroup } from './disposePlant.js';

export const PLANT_SEED = 42;
export const BELT_LOOK = {
  main: { frame: 'blue', plaque: '#1f5fa8' },
  ret: { frame: 'rtr', plaque: '#c3262a' },
  out: { frame: 'ora', plaque: '#b87d08' },
};
export const RAW_PILE = { dx: -3, r: 5.5, h: 3.6, rock: 0.2 };
const now = () => globalThis.performance?.now() ?? Date.now();

// A plan offset (x, z) turned by t quarter turns: (x, z) → (z, −x) per turn.
export function turnPoint(t, x, z) {
  switch (((t % 4) + 4) % 4) {
    case 1: return [z, -x];
    case 2: return [-x, -z];
    case 3: return [-z, x];
    default: return [x, z];
  }
}

// Rock radii and bed fullness as the eye tells them apart: a small change of
// the mass balance far downstream leaves a unit as it is.
const lookStep = (radiusM) => Math.round(radiusM * 500) / 500;
const loadStep = (factor) => Math.round(factor * 20) / 20;

// A point seen from o, to the millimetre (rounding noise of the layout is no change).
const mm = (v) => Math.round(v * 1000) / 1000;
const relative = (p, o) => ({ x: mm(p.x - o.x), y: mm(p.y), z: mm(p.z - o.z) });

// The first segments of the belts leaving step i.
const ownFirstBelts = (layout, i) => (layout.B ?? []).filter((b) => b.i === i && b.seg === 0);

// Height of the belt under a screen's side chute for discharge group `gr`
// and unit z (layout record and step index). Side group g discharges over
// the line at X = plan length + 1.15 + 1.9·g.
export function screenBeltY(layout, i, geo, gr, unitZ) {
  const gIndex = Math.max(0, (geo.gr ?? []).indexOf(gr));
  const X = geo.l * Math.cos(geo.ang * Math.PI / 180) + 1.15 + 1.9 * gIndex;
  const [tx, tz] = turnPoint(geo.rot ?? 0, X, unitZ);
  const px = layout.P[i].x + tx, pz = layout.P[i].z + tz;
  const own = ownFirstBelts(layout, i);
  const near = (b) => {
    const ax = b.a.x, az = b.a.z, dx = b.b.x - ax, dz = b.b.z - az;
    const l2 = dx * dx + dz * dz || 1;
    const f = Math.min(1, Math.max(0, ((px - ax) * dx + (pz - az) * dz) / l2));
    return { f, d: Math.hypot(ax + dx * f - px, az + dz * f - pz) };
  };
  let hit = own.find((b) => gr.decks.includes(b.j) && near(b).d <= 0.6);
  hit ??= own.find((b) => b.j === gr.j);
  const y = geo.outs?.[gr.j]?.y ?? 2.2;
  if (!hit) return y;
  const { f } = near(hit);
  return hit.a.y + (hit.b.y - hit.a.y) * f;
}

// A unit's own generator seed, from its id: a unit looks the same whichever
// other units are built with it.
function unitSeed(id) {
  let h = 0x811c9dc5;
  for (let k = 0; k < id.length; k++) h = Math.imul(h ^ id.charCodeAt(k), 0x01000193);
  return (PLANT_SEED ^ h) >>> 0;
}

// The units of one evaluation: { id, key, make(kit, unit) } in build order.
// Each key holds every input its builder reads, so equal keys mean equal units.
export function plantUnits(kit, evaluation) {
  const supportCount = kit.opt.supportCount ?? (() => Infinity);
  const lite = !!kit.opt.vude;
  const scheme = evaluation.S ?? { steps: [] };
  const layout = evaluation.Y ?? {};
  const flow = evaluation.F ?? {};
  const steps = scheme.steps ?? [];
  const geos = layout.geo ?? [];
  const rectOf = (i) => stepRectAt(layout, i);
  const units = [];

  // Stations, one group per step at its position, turned as the layout turned it.
  geos.forEach((geo, i) => {
    const place = layout.P?.[i] ?? { x: 0, z: 0 };
    const step = steps[i] ?? {};
    const stepFlow = flow.st?.[i] ?? {};
    const input = {
      i, first: i === 0, lite, geo, place, step,
      binR: lookStep(rockSize(0.35 * (stepFlow.d97 ?? 0))),
      productR: lookStep(rockSize(stepFlow.outs?.[0]?.d50)),
      screenR: lookStep(rockSize(0.45 * (stepFlow.d97 ?? 0))),
      // What the kind-specific builders read beyond their own step.
      feederOwn: geo.kind === 'feeder' ? !!layout.prim : undefined,
      feederRec: geo.primary ? geos[0]?.p : undefined,
      // Heights of the belts under a screen's side chutes, per discharge group and unit.
      chutes: geo.kind === 'screen'
        ? (geo.gr ?? []).map((gr) => screenUnitZ(geo).map((unitZ) => mm(screenBeltY(layout, i, geo, gr, unitZ)))) : undefined,
    };
    // A station moved as a whole, or renumbered, is the same station: neither
    // its place nor its index (which names its cut keys, set anew below) is in the key.
    const { place: _, i: __, ...built } = input;
    units.push({
      id: `step:${step.id ?? i}`, key: JSON.stringify(built), kind: 'station', step: i,
      make: (group, ctx) => buildStation(kit, ctx, group, layout, input),
      settle: (group, unit) => { settleStation(group, input); renumberCut(unit, i); },
    });
  });

  const raw = layout.raw ?? layout.geo?.raw;
  if (raw) {
    const input = { lite, x: raw.x + RAW_PILE.dx, z: raw.z, ...RAW_PILE };
    units.push({
      id: 'raw', key: JSON.stringify(input), kind: 'raw',
      make: (group, ctx) => { kit.pile(ctx, input.x, input.z, input.r, input.h, input.rock); },
    });
  }

  // The belts leaving one step (or the raw feed) form one unit with their
  // head streams: known by their source, so renumbering keeps them.
  const groups = new Map();
  (layout.B ?? []).forEach((b, k) => {
    const source = b.i >= 0 ? steps[b.i]?.id ?? b.i : 'feed';
    if (!groups.has(source)) groups.set(source, { origin: { x: b.a.x, z: b.a.z }, belts: [], records: [] });
    const group = groups.get(source);
    const [l0, l1] = trestleRange(b, rectOf);
    const binTop = b.t >= 0 && b.last && !b.jn ? geos[b.t]?.yt : undefined;
    // Drawn from the group's origin: belts shifted as a whole stay as they are.
    const input = {
      label: b.id, a: relative(b.a, group.origin), b: relative(b.b, group.origin), w: b.w, kind: b.kind, walk: b.walk, tag: beltTag(b), last: b.last, jn: b.jn,
      rockR: lookStep(rockSize(b.size)), load: loadStep(loadFactor(b.w, b.qq ?? b.q)),
      l0, l1, legs: trestleCount(b.L, l0, l1, supportCount(b.L)), binTop,
    };
    group.belts.push(input);
    group.records.push(k);
  });
  for (const [source, group] of groups) {
    units.push({
      id: `belts:${source}`, key: JSON.stringify({ lite, belts: group.belts }), kind: 'belt', belts: group.records,
      origin: group.origin,
      make: (unitGroup, ctx) => group.belts.map((input) => buildBelt(kit, ctx, lite, input)),
      settle: (unitGroup) => unitGroup.position.set(group.origin.x, 0, group.origin.z),
    });
  }

  (layout.piles ?? []).forEach((p, k) => {
    // Drawn to 5 cm: a pile grown by a few tonnes an hour looks the same.
    const input = { lite, r: Math.round(p.r * 20) / 20, h: Math.round(p.h * 20) / 20, rock: lookStep(rockSize(p.size)) };
    units.push({
      id: `pile:${k}`, key: JSON.stringify(input), kind: 'pile', pile: k,
      make: (group, ctx) => { kit.pile(ctx, 0, 0, input.r, input.h, input.rock); },
      settle: (group) => group.position.set(p.x, 0, p.z),
    });
  });

  if (layout.room) {
    units.push({
      id: 'room', key: JSON.stringify({ lite, room: layout.room }), kind: 'room',
      make: (group, ctx) => { kit.controlRoomM(group, ctx.up, evaluation).userData.room = true; },
      settle: (group) => group.children[0]?.position.set(layout.room.x ?? 0, 0, layout.room.z ?? 0),
    });
  }
  return units;
}

// A kept station's cut keys ("m" and its step index) follow its new index.
function renumberCut(unit, i) {
  unit.cutIndex ??= i;
  if (unit.cutIndex === i) return;
  for (const entry of unit.cut) entry[0] = entry[0].replace(/^m\d+/, 'm' + i);
  unit.cutIndex = i;
}

// Where a station stands; also puts back a kept station a drag had moved.
function settleStation(group, { i, geo, place }) {
  group.position.set(place.x, 0, place.z);
  group.rotation.y = (geo.rot ?? 0) * Math.PI / 2;
  group.userData.step = i;
}

function buildStation(kit, ctx, group, layout, input) {
  const { i, geo, step } = input;
  settleStation(group, input);
  const cutKey = 'm' + i;
  const name = geo.p?.m ?? step.m ?? '';
  switch (geo.kind) {
    case 'feeder':
      if (!input.feederOwn) kit.feederStation(ctx, 0.4, geo.y + 0.4, geo.fk, name, geo.p?.look, 1.6);
      break;
    case 'screen':
      ctx.beltY = (gr, unitZ) => input.chutes[(geo.gr ?? []).indexOf(gr)]?.[screenUnitZ(geo).indexOf(unitZ)]
        ?? screenBeltY(layout, i, geo, gr, unitZ);
      kit.screenStation(ctx, geo, step, input.screenR, cutKey);
      break;
    case 'washer': kit.washerStation(ctx, geo, step); break;
    case 'mbin': kit.binStation(ctx, geo, step, input.binR); break;
    case 'mobile': kit.mobileCrusherM(ctx, geo, name, input.first, cutKey); break;
    case 'mscreen': kit.mobileScreenM(ctx, geo, name, cutKey); break;
    default:
      if (geo.primary) kit.primaryStation(ctx, geo, input.feederRec, step, input.productR, cutKey);
      else kit.crusherStation(ctx, geo, step, input.binR, input.productR, cutKey);
  }
}

// One belt segment and its head stream; returns what the plan records of it.
function buildBelt(kit, ctx, lite, o) {
  const look = BELT_LOOK[o.kind] ?? BELT_LOOK.main;
  ctx.pulleys = [];
  const drawn = kit.belt(ctx, o.label, o.a, o.b, o.w / 1000, kit.M[look.frame], o.rockR, rocksPerMetre(o.rockR), o.load,
    { sg: (o.l0 + o.l1) / 2, sc: look.plaque, l0: o.l0, l1: o.l1, legs: o.legs, walk: o.walk, tag: o.tag });
  const dx = o.b.x - o.a.x, dz = o.b.z - o.a.z, planLength = Math.hypot(dx, dz) || 1;
  const ux = dx / planLength, uz = dz / planLength, thrown = headStreamThrow(o);
  kit.stream(ctx, { x: o.b.x + 0.2 * ux, y: o.b.y + 0.1, z: o.b.z + 0.2 * uz }, { x: thrown * ux, y: 0.3, z: thrown * uz },
    headStreamFloor(o, o.b.y, o.binTop), halve(40, lite), o.rockR, 0.6, rockShape(o.rockR));
  return { basis: drawn?.basis ?? null, L: drawn?.L ?? 0, pulleys: ctx.pulleys };
}

// Builds one unit into its own group (not yet in the plant), update list and cut list.
function makeUnit(kit, spec) {
  const group = new THREE.Group();
  const unit = { id: spec.id, key: spec.key, kind: spec.kind, g: group, up: [], cut: [], disposables: [], result: null };
  kit.seed(unitSeed(spec.id));
  const ctx = kit.context(group, new Batch(), unit);
  unit.result = spec.make(group, ctx) ?? null;
  ctx.b.build(group);
  return unit;
}

// `kit.opt.supportCount(L)` gives the trestles a belt of L metres is costed
// with (the core's rule); fewer may be drawn, never more. `previous` is the
// plan this one replaces: its units with unchanged keys are taken over, the
// rest of it is disposed.
export function buildPlant(kit, evaluation, previous = null) {
  const steps = planBuild(kit, evaluation, previous);
  for (;;) {
    const next = steps.next();
    if (next.done) return next.value;
  }
}

// The same build, a unit at a time: yields after every unit it builds (the
// caller may pause there) and returns the plan. Until the last step the
// previous plan stands untouched; a build stopped early (`return()`)
// releases what it had made. With no plant standing yet, `onPartial(plan)`
// hears of a plan that grows unit by unit (ground and stations first), so
// the stage fills while the rest is built.
export function* planBuild(kit, evaluation, previous = null, { onPartial = null } = {}) {
  const t0 = now();
  const old = new Map(previous?.units ?? []);
  const specs = plantUnits(kit, evaluation);
  const made = new Map();
  const stage = { station: 0, belt: 0, pile: 0, raw: 0, room: 0 };
  const partial = onPartial && (!previous || previous.partial) ? partialPlan(kit, evaluation, previous) : null;
  if (partial) onPartial(partial);
  let done = false;
  try {
    for (const spec of specs) {
      const kept = old.get(spec.id);
      if (kept && kept.key === spec.key) continue;
      const t = now();
      const unit = makeUnit(kit, spec);
      made.set(spec.id, unit);
      stage[spec.kind] += now() - t;
      if (partial) showPartial(partial, spec, unit);
      yield made.size;
    }
    done = true;
  } finally {
    if (!done) {
      for (const unit of made.values()) disposeUnit(kit, unit);
      if (partial) { partial.units.clear(); partial.up.length = 0; partial.cut.length = 0; }
    }
  }
  return commitPlant(kit, evaluation, partial ?? previous, specs, made, stage, t0);
}

// A plan of the units built so far, on the ground fitted to the whole plant.
function partialPlan(kit, evaluation, previous) {
  const root = plantRoot(kit, previous);
  const plan = {
    g: root, up: [], cut: [], dz: evaluation, st: [], piles: new Map(), room: null, box: plantBox(evaluation), belts: [],
    disposables: [], units: new Map(), built: [], timing: {}, partial: true,
  };
  fitGround(kit, plan.box);
  return plan;
}

function showPartial(plan, spec, unit) {
  spec.settle?.(unit.g, unit);
  plan.g.add(unit.g);
  plan.units.set(spec.id, unit);
  plan.up.push(...unit.up);
  plan.cut.push(...unit.cut);
  if (spec.kind === 'station') plan.st[spec.step] = unit.g;
  else if (spec.kind === 'pile') plan.piles.set(pileKey(plan.dz.Y.piles[spec.pile]), unit.g);
  // The rock sets the drawing picks its detail for are gathered anew with the new unit.
  plan.rockSets = undefined;
}

// The plant's root group in the scene: the previous plan's, or a new one.
function plantRoot(kit, previous) {
  const root = previous?.g ?? new THREE.Group();
  root.name = 'plant';
  if (!root.parent) kit.scene.add(root);
  return root;
}

// A stockpile is named by the step it is under and the product it holds.
export const pileKey = (pile) => `${pile.i}:${pile.j}`;

// Puts the built units and the kept ones together into the new plan and
// releases the previous plan's units that are no longer wanted.
function commitPlant(kit, evaluation, previous, specs, made, stage, t0) {
  const layout = evaluation.Y ?? {};
  const root = plantRoot(kit, previous);
  const old = new Map(previous?.units ?? []);
  const plan = {
    g: root, up: [], cut: [], dz: evaluation, st: [], piles: new Map(), room: null, box: null, belts: [], disposables: [],
    units: new Map(), built: [...made.keys()], timing: {},
  };
  const t1 = now();
  const pulleys = [];
  const belts = [];
  for (const spec of specs) {
    const unit = made.get(spec.id) ?? old.get(spec.id);
    // A unit replaced by a new one stays in `old`, to be released below.
    if (old.get(spec.id) === unit) old.delete(spec.id);
    if (unit.g.parent !== root) root.add(unit.g);
    spec.settle?.(unit.g, unit);
    plan.units.set(spec.id, unit);
    plan.up.push(...unit.up);
    plan.cut.push(...unit.cut);
    if (spec.kind === 'station') plan.st[spec.step] = unit.g;
    else if (spec.kind === 'belt') {
      const shift = new THREE.Matrix4().makeTranslation(spec.origin.x, 0, spec.origin.z);
      const world = (basis) => basis && new THREE.Matrix4().multiplyMatrices(shift, basis);
      spec.belts.forEach((k, n) => {
        const drawn = unit.result[n];
        belts[k] = { rec: layout.B[k], basis: world(drawn.basis), L: drawn.L };
        for (const p of drawn.pulleys) pulleys.push({ ...p, basis: world(p.basis) });
      });
    } else if (spec.kind === 'pile') {
      unit.g.userData.pile = spec.pile;
      plan.piles.set(pileKey(layout.piles[spec.pile]), unit.g);
    } else if (spec.kind === 'room') {
      plan.room = unit.g.children[0] ?? null;
      plan.room?.userData.show?.(evaluation);
    }
  }
  for (const unit of old.values()) disposeUnit(kit, unit);
  plan.belts = belts.filter(Boolean);
  if (previous?.pulleys) { previous.pulleys.removeFromParent(); previous.pulleys.dispose(); }

  // Pulleys of all belts turn as one instanced set (a few dozen instances).
  const pctx = kit.context(root, null, plan);
  plan.pulleys = turningPulleys(pctx, pulleys);
  // The root's children in build order, as a fresh build would have them.
  root.children.length = 0;
  for (const unit of plan.units.values()) root.children.push(unit.g);
  if (plan.pulleys) root.children.push(plan.pulleys);

  plan.box = plantBox(evaluation);
  fitGround(kit, plan.box);
  // Build times [ms] by stage, for the rebuild benchmark.
  plan.timing = {
    stations: stage.station, belts: stage.belt + stage.raw, piles: stage.pile, room: stage.room,
    rest: now() - t1, total: now() - t0,
  };
  return plan;
}

// Ground fitted under the plant's extent (the control room does not count).
function fitGround(kit, box) {
  const fit = groundFit(box);
  const { yard, yt, hill, tree, soil } = kit.GR;
  yard.scale.set(fit.yard.w / YARD_SIZE_M, 1, fit.yard.d / YARD_SIZE_M);
  yard.position.set(fit.yard.x, 0, fit.yard.z);
  yt.repeat.set(fit.yard.w / YARD_TEX_REPEAT_M, fit.yard.d / YARD_TEX_REPEAT_M);
  hill.position.set(fit.hill.x, 0, fit.hill.z);
  hill.scale.x = fit.hill.sx;
  tree.position.set(fit.tree.x, 0, fit.tree.z);
  tree.scale.x = fit.tree.sx;
  // Scaled, not rebuilt: a plant of a new length costs no new geometry.
  soil.scale.set(fit.soil.size, 1, fit.soil.size);
  soil.position.set(fit.soil.x, soil.position.y, fit.soil.z);
  soil.material.map.repeat.set(fit.soil.repeat, fit.soil.repeat);
}

// The plan extent of an evaluation's plant [x−, x+, z−, z+] (the control room does not count).
export function plantBox(evaluation) {
  const layout = evaluation.Y ?? {};
  return plantExtent((layout.geo ?? []).map((_, i) => stepRectAt(layout, i)), layout.B ?? [], layout.piles ?? []);
}

// Releases one unit's group and everything it holds on the GPU.
function disposeUnit(kit, unit) {
  disposeGroup(kit, unit.g);
  for (const extra of unit.disposables) extra.dispose();
  unit.up.length = 0;
  unit.cut.length = 0;
}
