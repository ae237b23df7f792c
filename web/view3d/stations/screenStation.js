// A screen station: feed distributor over the units, one screen box per
// unit on its spring frame, undersize hoppers below, walkways, and side
// chutes from each discharge group down to its belt.
import { rockSize, rockShape, halve } from '../particleSizes.js';
import { funnel, rim, P } from './faces.js';
import { column } from './structure.js';

// Rocks on a deck by their radius, for a screen of 28.8 m² (3.6 × 8).
const DECK_ROCKS = [[0.09, 170], [0.06, 230], [0.04, 330], [-Infinity, 440]];
export const deckRockCount = (r, W, l, lite) =>
  halve(Math.round(DECK_ROCKS.find(([over]) => r > over)[1] * W * l / 28.8), lite);

// Rock radius on each deck from the apertures [mm]: the top deck carries
// lumps over its mesh, deck d the sizes between its mesh and the one above.
export function deckRadii(mesh, D) {
  const m = Array.from({ length: D }, (_, d) => Number(mesh?.[d]) || 20);
  return m.map((a, d) => rockSize(d === 0 ? 1.3 * a : (m[d - 1] + a) / 2));
}

// z of each screen unit across the station.
export const screenUnitZ = (geo) => Array.from({ length: geo.n ?? 1 }, (_, u) => -geo.zm + u * geo.zs);

export function screenStation(ctx, geo, step, distR, cut) {
  const { M } = ctx;
  const b = ctx.b;
  const n = geo.n ?? 1, D = geo.D ?? 1, W = geo.W, l = geo.l, ang = geo.ang;
  const lite = ctx.opt.vude;
  const zs = screenUnitZ(geo);
  const name = geo.p?.m ?? step.m ?? '';
  ctx.feedDistributor(ctx, 0.35, geo.yT, geo.yE, zs, W, distR);

  const radii = deckRadii(step.mesh, D);
  const decks = radii.map((s) => ({ s, n: deckRockCount(s, W, l, lite) }));
  const lastMesh = Number(step.mesh?.[D - 1]) || 20;
  const hopR = Math.min(0.95, geo.hop.r);
  const units = zs.map((uz, u) => ctx.screenM(ctx, 0, geo.yF, uz, decks, {
    l, w: W, ang, tag: name, cut: u === n - 1 ? cut : null,
    hop: { x: geo.hop.x, y: geo.hop.y, z: n <= 2 ? 0 : uz, r: hopR },
    fs: rockSize(0.5 * lastMesh), fn: halve(Math.round(300 * l / 8), lite), or: false,
  }));
  const first = units[0];

  // Undersize hoppers: one under one or two units, else one per unit and a trough.
  if (n <= 2) {
    ctx.under(ctx, first.bot(0.3), first.bot(l - 0.1), -geo.zm - W / 2, geo.zm + W / 2,
      { x: geo.hop.x, y: geo.hop.y, z: 0, r: hopR });
  } else {
    zs.forEach((uz) => ctx.under(ctx, first.bot(0.3), first.bot(l - 0.1), uz - W / 2, uz + W / 2,
      { x: geo.hop.x, y: geo.hop.y, z: uz, r: hopR }));
    const span = 2 * (geo.zm + W / 2 + 0.5);
    b.box(0.9, 0.5, span, M.hop, geo.hop.x, geo.hop.y - 0.25, 0);
  }

  // Frame: two support lines, columns outside the units, springs under every unit.
  const zc = geo.zm + W / 2 + 0.5;
  const lines = [0.24 * l, 0.86 * l].map((s) => first.bot(s));
  for (const pt of lines) {
    const top = pt.y - 0.45;
    for (const sz of [-1, 1]) column(b, M, pt.x, sz * zc, top, 0.34, 0.9);
    b.box(0.3, 0.3, 2 * zc + 0.34, M.grn, pt.x, top + 0.15, 0);
    for (const uz of zs) {
      for (const sz of [-1, 1]) b.cyl(0.14, 0.14, 0.3, M.red, pt.x, top + 0.45, uz + sz * (W / 2 + 0.15), 'y', 10);
    }
  }
  const [l0, l1] = lines;
  for (const sz of [-1, 1]) b.beam(P(l0.x, l0.y - 0.45, sz * zc), P(l1.x, l1.y - 0.45, sz * zc), 0.22, M.grn);
  b.beam(P(l0.x, 0.3, -zc), P(l1.x, l1.y - 0.6, -zc), 0.14, M.grn);
  b.beam(P(l1.x, 0.3, -zc), P(l0.x, l0.y - 0.8, -zc), 0.14, M.grn);
  // Walkways outside the columns on both sides, stepping down the screen.
  for (const sz of [-1, 1]) {
    const wz = sz * (zc + 0.75);
    const steps = 4;
    for (let k = 0; k < steps; k++) {
      const xa = l0.x + (l1.x - l0.x) * k / steps, xb = l0.x + (l1.x - l0.x) * (k + 1) / steps;
      const y = l0.y - 0.45 + (l1.y - l0.y) * k / steps;
      b.box(xb - xa, 0.05, 1.1, M.zinc, (xa + xb) / 2, y, wz);
      ctx.railing(b, xa, wz + sz * 0.55, xb, wz + sz * 0.55, y);
      b.box(0.1, 0.1, 1.1, M.grn, xa, y - 0.08, wz);
    }
  }

  // Side chutes from every discharge group's lowest deck to its belt.
  (geo.gr ?? []).forEach((gr, g) => {
    const X = l * Math.cos(ang * Math.PI / 180) + 1.15 + 1.9 * g;
    const topDeck = Math.min(...gr.decks);
    units.forEach((unit, u) => {
      const uz = zs[u];
      const h = (ctx.beltY ? ctx.beltY(gr, uz) : geo.outs?.[gr.j]?.y ?? 2.2) + 0.5;
      const e = unit.end(gr.j);
      const floorLow = Math.max(h + 0.35, e.y - 0.5 * (X - e.x - 0.4));
      const wallTop = unit.end(topDeck).y + (topDeck === 0 ? 0.9 : 0.28);
      const z0 = uz - W / 2, z1 = uz + W / 2;
      const front = u === n - 1 ? ctx.HT : ctx.HW;
      ctx.quad(ctx, [P(e.x, e.y - 0.12, z0), P(X - 0.45, floorLow, z0), P(X - 0.45, floorLow, z1), P(e.x, e.y - 0.12, z1)], ctx.HW);
      ctx.quad(ctx, [P(X + 0.62, h, z0), P(X + 0.62, wallTop, z0), P(X + 0.62, wallTop, z1), P(X + 0.62, h, z1)], ctx.HW);
      for (const [z, mat] of [[z0, ctx.HW], [z1, front]]) {
        ctx.quad(ctx, [P(e.x, e.y - 0.12, z), P(e.x, wallTop, z), P(X + 0.62, wallTop, z), P(X + 0.62, h, z)], mat);
      }
      rim(b, [e.x, X + 0.62, z0, z1], wallTop, 0.08, M.red);
      for (const d of gr.decks) {
        const de = unit.end(d);
        const r = decks[d].s;
        ctx.slide(ctx, [P(de.x, de.y + 0.05, uz), P(X - 0.1, Math.max(floorLow + 0.15, de.y - 1.2), uz),
          P(X + 0.08, h - 0.35, uz)], halve(80, lite), r, 0.85 * W, 3.8, rockShape(r));
      }
    });
  });
  return units;
}
