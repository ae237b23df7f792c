// Turns one evaluation record into the animated plant inside the kit: a group
// per step built by its station, every belt segment as a trussed conveyor
// with its head stream, the stockpiles and the raw-material pile, the control
// room, and the ground fitted under it all. Returns the plan record.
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

// Height of the belt under a screen's side chute for discharge group `gr`
// and unit z (Y, i: layout and step index). Side group g discharges over
// the line at X = plan length + 1.15 + 1.9·g.
export function screenBeltY(Y, i, geo, gr, unitZ) {
  const gIndex = Math.max(0, (geo.gr ?? []).indexOf(gr));
  const X = geo.l * Math.cos(geo.ang * Math.PI / 180) + 1.15 + 1.9 * gIndex;
  const [tx, tz] = turnPoint(geo.rot ?? 0, X, unitZ);
  const px = Y.P[i].x + tx, pz = Y.P[i].z + tz;
  const own = (Y.B ?? []).filter((b) => b.i === i && b.seg === 0);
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

// `kit.opt.supportCount(L)` gives the trestles a belt of L metres is costed
// with (the core's rule); fewer may be drawn, never more.
export function buildPlant(kit, E) {
  const supportCount = kit.opt.supportCount ?? (() => Infinity);
  const t0 = now();
  kit.seed(PLANT_SEED);
  const S = E.S ?? { steps: [] };
  const Y = E.Y ?? {};
  const F = E.F ?? {};
  const steps = S.steps ?? [];
  const geos = Y.geo ?? [];
  const g = new THREE.Group();
  g.name = 'plant';
  kit.scene.add(g);
  const plan = {
    g, up: [], cut: [], dz: E, st: [], piles: [], room: null, box: null, belts: [], disposables: [],
    timing: {},
  };
  const lite = kit.opt.vude;
  const rectOf = (i) => stepRectAt(Y, i);

  // Stations, one group per step at its position, turned as the layout turned it.
  for (let i = 0; i < geos.length; i++) {
    const geo = geos[i];
    const p = Y.P?.[i] ?? { x: 0, z: 0 };
    const st = kit.grp(g, p.x, 0, p.z);
    st.rotation.y = (geo.rot ?? 0) * Math.PI / 2;
    st.userData.step = i;
    plan.st[i] = st;
    geo.cn = 'm' + i;
    const step = steps[i] ?? {};
    const fl = F.st?.[i] ?? {};
    const binR = rockSize(0.35 * (fl.d97 ?? 0));
    const prodR = rockSize(fl.outs?.[0]?.d50);
    const ctx = kit.context(st, new Batch(), plan);
    const name = geo.p?.m ?? step.m ?? '';
    switch (geo.kind) {
      case 'feeder':
        if (!Y.prim) kit.feederStation(ctx, 0.4, geo.y + 0.4, geo.fk, name, geo.p?.look, 1.6);
        break;
      case 'screen':
        geo.beltY = (gr, unitZ) => screenBeltY(Y, i, geo, gr, unitZ);
        kit.screenStation(ctx, geo, step, rockSize(0.45 * (fl.d97 ?? 0)), geo.cn);
        break;
      case 'washer': kit.washerStation(ctx, geo, step); break;
      case 'mbin': kit.binStation(ctx, geo, step, binR); break;
      case 'mobile': kit.mobileCrusherM(ctx, geo, name, i === 0); break;
      case 'mscreen': kit.mobileScreenM(ctx, geo, name); break;
      default:
        if (geo.primary) kit.primaryStation(ctx, geo, geos[0]?.p, step, prodR, geo.cn);
        else { geo.size = binR; kit.crusherStation(ctx, geo, step, binR, prodR, geo.cn); }
    }
    ctx.b.build(st);
  }
  const t1 = now();

  // Belts and their head streams share the plant's batch.
  const pctx = kit.context(g, new Batch(), plan);
  pctx.pulleys = [];
  const raw = Y.raw ?? Y.geo?.raw;
  if (raw) kit.pile(pctx, raw.x + RAW_PILE.dx, raw.z, RAW_PILE.r, RAW_PILE.h, RAW_PILE.rock);
  for (const b of Y.B ?? []) {
    const rr = rockSize(b.size);
    const [l0, l1] = trestleRange(b, rectOf);
    const look = BELT_LOOK[b.kind] ?? BELT_LOOK.main;
    const drawn = kit.belt(pctx, b.id, b.a, b.b, b.w / 1000, kit.M[look.frame], rr, rocksPerMetre(rr),
      loadFactor(b.w, b.qq ?? b.q), {
        sg: (l0 + l1) / 2, sc: look.plaque, l0, l1, legs: trestleCount(b.L, l0, l1, supportCount(b.L)),
        walk: b.walk, tag: beltTag(b),
      });
    plan.belts.push({ rec: b, basis: drawn?.basis ?? null, L: drawn?.L ?? 0 });
    const dx = b.b.x - b.a.x, dz = b.b.z - b.a.z, pl = Math.hypot(dx, dz) || 1;
    const ux = dx / pl, uz = dz / pl, k = headStreamThrow(b);
    const binTop = b.t >= 0 && b.last && !b.jn ? geos[b.t]?.yt : undefined;
    kit.stream(pctx, { x: b.b.x + 0.2 * ux, y: b.b.y + 0.1, z: b.b.z + 0.2 * uz }, { x: k * ux, y: 0.3, z: k * uz },
      headStreamFloor(b, b.b.y, binTop), halve(40, lite), rr, 0.6, rockShape(rr));
  }
  turningPulleys(pctx, pctx.pulleys);
  const t2 = now();

  for (const p of Y.piles ?? []) {
    const pg = kit.grp(g);
    pg.userData.pile = plan.piles.length;
    kit.pile(kit.context(pg, null, plan), p.x, p.z, p.r, p.h, rockSize(p.size));
    p.obj = pg;
    plan.piles.push(p);
  }
  const t3 = now();

  if (Y.room) {
    plan.room = kit.controlRoomM(g, plan.up, E);
    plan.room.userData.room = true;
  }
  pctx.b.build(g);

  // Ground fitted under the plant (the control room does not count).
  plan.box = plantExtent(geos.map((_, i) => rectOf(i)), Y.B ?? [], Y.piles ?? []);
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
  plan.timing = { stations: t1 - t0, belts: t2 - t1, piles: t3 - t2, total: now() - t0 };
  return plan;
}
