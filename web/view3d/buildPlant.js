// Turns one evaluation record into the animated plant inside the kit: a group
// per step built by its station, every belt segment as a trussed conveyor
// with its head stream, the stockpiles and the raw-material pile, the control
// room, and the ground fitted under it all. Returns the plan record.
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
export function unitSeed(id) {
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
      i, lite, geo, place, step,
      binR: rockSize(0.35 * (stepFlow.d97 ?? 0)),
      productR: rockSize(stepFlow.outs?.[0]?.d50),
      screenR: rockSize(0.45 * (stepFlow.d97 ?? 0)),
      // What the kind-specific builders read beyond their own step.
      feederOwn: geo.kind === 'feeder' ? !!layout.prim : undefined,
      feederRec: geo.primary ? geos[0]?.p : undefined,
      belts: geo.kind === 'screen' ? ownFirstBelts(layout, i) : undefined,
    };
    units.push({
      id: `step:${step.id ?? i}`, key: JSON.stringify(input), kind: 'station', step: i,
      make: (group, ctx) => buildStation(kit, ctx, group, layout, input),
      settle: (group) => settleStation(group, input),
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

  // A belt is known by where it runs from and to, not by its number, so that
  // renumbering the belts keeps their units.
  const beltIds = new Set();
  (layout.B ?? []).forEach((b, k) => {
    let id = `belt:${b.i}:${b.j}:${b.t}:${b.seg ?? 0}`;
    while (beltIds.has(id)) id += "'";
    beltIds.add(id);
    const [l0, l1] = trestleRange(b, rectOf);
    const binTop = b.t >= 0 && b.last && !b.jn ? geos[b.t]?.yt : undefined;
    const input = { lite, b, l0, l1, legs: trestleCount(b.L, l0, l1, supportCount(b.L)), binTop };
    units.push({
      id, key: JSON.stringify(input), kind: 'belt', belt: k,
      make: (group, ctx) => buildBelt(kit, ctx, input),
    });
  });

  (layout.piles ?? []).forEach((p, k) => {
    const input = { lite, x: p.x, z: p.z, r: p.r, h: p.h, rock: rockSize(p.size) };
    units.push({
      id: `pile:${k}`, key: JSON.stringify(input), kind: 'pile', pile: k,
      make: (group, ctx) => { kit.pile(ctx, input.x, input.z, input.r, input.h, input.rock); },
      settle: (group) => group.position.set(0, 0, 0),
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
      ctx.beltY = (gr, unitZ) => screenBeltY(layout, i, geo, gr, unitZ);
      kit.screenStation(ctx, geo, step, input.screenR, cutKey);
      break;
    case 'washer': kit.washerStation(ctx, geo, step); break;
    case 'mbin': kit.binStation(ctx, geo, step, input.binR); break;
    case 'mobile': kit.mobileCrusherM(ctx, geo, name, i === 0, cutKey); break;
    case 'mscreen': kit.mobileScreenM(ctx, geo, name, cutKey); break;
    default:
      if (geo.primary) kit.primaryStation(ctx, geo, input.feederRec, step, input.productR, cutKey);
      else kit.crusherStation(ctx, geo, step, input.binR, input.productR, cutKey);
  }
}

// One belt segment and its head stream; returns what the plan records of it.
function buildBelt(kit, ctx, { lite, b, l0, l1, legs, binTop }) {
  const rockR = rockSize(b.size);
  const look = BELT_LOOK[b.kind] ?? BELT_LOOK.main;
  ctx.pulleys = [];
  const drawn = kit.belt(ctx, b.id, b.a, b.b, b.w / 1000, kit.M[look.frame], rockR, rocksPerMetre(rockR),
    loadFactor(b.w, b.qq ?? b.q), { sg: (l0 + l1) / 2, sc: look.plaque, l0, l1, legs, walk: b.walk, tag: beltTag(b) });
  const dx = b.b.x - b.a.x, dz = b.b.z - b.a.z, planLength = Math.hypot(dx, dz) || 1;
  const ux = dx / planLength, uz = dz / planLength, thrown = headStreamThrow(b);
  kit.stream(ctx, { x: b.b.x + 0.2 * ux, y: b.b.y + 0.1, z: b.b.z + 0.2 * uz }, { x: thrown * ux, y: 0.3, z: thrown * uz },
    headStreamFloor(b, b.b.y, binTop), halve(40, lite), rockR, 0.6, rockShape(rockR));
  return { basis: drawn?.basis ?? null, L: drawn?.L ?? 0, pulleys: ctx.pulleys };
}

// Builds one unit into its own group, update list and cut list.
function makeUnit(kit, root, spec) {
  const group = kit.grp(root);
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
  const t0 = now();
  const layout = evaluation.Y ?? {};
  const geos = layout.geo ?? [];
  const root = previous?.g ?? new THREE.Group();
  root.name = 'plant';
  if (!root.parent) kit.scene.add(root);
  const old = new Map(previous?.units ?? []);
  const plan = {
    g: root, up: [], cut: [], dz: evaluation, st: [], piles: [], room: null, box: null, belts: [], disposables: [],
    units: new Map(), built: [], timing: {},
  };
  const stage = { station: 0, belt: 0, pile: 0, raw: 0, room: 0 };
  const pulleys = [];
  for (const spec of plantUnits(kit, evaluation)) {
    const t = now();
    let unit = old.get(spec.id);
    if (unit && unit.key === spec.key) old.delete(spec.id);
    else {
      if (unit) { disposeUnit(kit, unit); old.delete(spec.id); }
      unit = makeUnit(kit, root, spec);
      plan.built.push(spec.id);
    }
    spec.settle?.(unit.g);
    plan.units.set(spec.id, unit);
    stage[spec.kind] += now() - t;
    plan.up.push(...unit.up);
    plan.cut.push(...unit.cut);
    if (spec.kind === 'station') plan.st[spec.step] = unit.g;
    else if (spec.kind === 'belt') {
      const rec = layout.B[spec.belt];
      plan.belts.push({ rec, basis: unit.result?.basis ?? null, L: unit.result?.L ?? 0 });
      pulleys.push(...(unit.result?.pulleys ?? []));
    } else if (spec.kind === 'pile') {
      const p = layout.piles[spec.pile];
      unit.g.userData.pile = spec.pile;
      p.obj = unit.g;
      plan.piles.push(p);
    } else if (spec.kind === 'room') {
      plan.room = unit.g.children[0] ?? null;
      plan.room?.userData.show?.(evaluation);
    }
  }
  for (const unit of old.values()) disposeUnit(kit, unit);
  if (previous?.pulleys) { previous.pulleys.removeFromParent(); previous.pulleys.dispose(); }
  const t1 = now();

  // Pulleys of all belts turn as one instanced set (a few dozen instances).
  const pctx = kit.context(root, null, plan);
  plan.pulleys = turningPulleys(pctx, pulleys);
  // The root's children in build order, as a fresh build would have them.
  root.children.length = 0;
  for (const unit of plan.units.values()) root.children.push(unit.g);
  if (plan.pulleys) root.children.push(plan.pulleys);

  // Ground fitted under the plant (the control room does not count).
  plan.box = plantExtent(geos.map((_, i) => stepRectAt(layout, i)), layout.B ?? [], layout.piles ?? []);
  const fit = groundFit(plan.box);
  const { yard, yt, hill, tree } = kit.GR;
  yard.scale.set(fit.yard.w / YARD_SIZE_M, 1, fit.yard.d / YARD_SIZE_M);
  yard.position.set(fit.yard.x, 0, fit.yard.z);
  yt.repeat.set(fit.yard.w / YARD_TEX_REPEAT_M, fit.yard.d / YARD_TEX_REPEAT_M);
  hill.position.set(fit.hill.x, 0, fit.hill.z);
  hill.scale.x = fit.hill.sx;
  tree.position.set(fit.tree.x, 0, fit.tree.z);
  tree.scale.x = fit.tree.sx;
  // Build times [ms] by stage, for the rebuild benchmark.
  plan.timing = {
    stations: stage.station, belts: stage.belt + stage.raw, piles: stage.pile, room: stage.room,
    rest: now() - t1, total: now() - t0,
  };
  return plan;
}

// Releases one unit's group and everything it holds on the GPU.
export function disposeUnit(kit, unit) {
  disposeGroup(kit, unit.g);
  for (const extra of unit.disposables) extra.dispose();
  unit.up.length = 0;
  unit.cut.length = 0;
}
