// Mobile crushing plant: chassis on crawler tracks or wheels with outrigger
// legs, the feed hopper over its feeder, a jaw or impact crusher, the power
// pack, and the discharge conveyor. As the first step of the flow it also
// gets the raw-material heap and the excavator loading it from a bench.
import * as THREE from 'three';
import { track } from './track.js';
import { mobileBelts } from './mobileBelts.js';
import { placeInstance } from './particles.js';
import { halve } from '../particleSizes.js';

// Chassis beams along the plant: from the hopper's back to the power pack.
const CHASSIS = [-7.5, 5.7];

export function mobileCrusherM(ctx, geo, name, first, cutKey) {
  const { M, R } = ctx;
  const rec = geo?.p ?? {};
  const lite = ctx.opt.vude;
  const b = ctx.b;
  mobileChassis(ctx, b, CHASSIS, 1, 1.25, 7);
  if (rec.track) {
    for (const side of [-1, 1]) track(b, M, -4.2, 2.6, side * 1.45, 0.42, 0.6);
    b.box(6.4, 0.3, 2.2, M.blk, -0.8, 0.95, 0);
  } else {
    wheels(b, M, [-6.4, -5.2, -4], 2.3);
    outriggers(b, M, [-1.5, 3.2, 5.4], 1.25);
  }

  // Feed hopper: three sloping walls, open towards the crusher, on the feeder.
  const top = { x0: -7.6, x1: -3.1, z: 1.9, y: 4.6 }, bot = { x0: -7.1, x1: -3.1, z: 0.8, y: 2.9 };
  const V = (x, y, z) => ({ x, y, z });
  const qc = { b, g: ctx.g };
  ctx.quad(qc, [V(top.x0, top.y, -top.z), V(top.x0, top.y, top.z), V(bot.x0, bot.y, bot.z), V(bot.x0, bot.y, -bot.z)], M.orgd);
  for (const s of [-1, 1]) {
    ctx.quad(qc, [V(top.x0, top.y, s * top.z), V(top.x1, top.y, s * top.z), V(bot.x1, bot.y, s * bot.z), V(bot.x0, bot.y, s * bot.z)], M.orgd);
    b.beam(V(top.x0, top.y, s * top.z), V(top.x1, top.y, s * top.z), 0.12, M.org2);
    b.beam(V(top.x0, top.y, s * top.z), V(bot.x0, bot.y, s * bot.z), 0.1, M.org2);
    b.beam(V(top.x1, top.y, s * top.z), V(bot.x1, bot.y, s * bot.z), 0.1, M.org2);
  }
  b.beam(V(top.x0, top.y, -top.z), V(top.x0, top.y, top.z), 0.12, M.org2);
  // Feeder body under the hopper on four legs.
  b.box(4.3, 0.55, 1.8, M.org, -5.15, 2.62, 0);
  for (const x of [-7, -3.4]) for (const s of [-1, 1]) b.box(0.22, 1.2, 0.22, M.org, x, 1.85, s * 0.8);
  const heap = ctx.rocks(ctx.g, halve(130, lite), 0);
  for (let k = 0; k < heap.count; k++) {
    const u = R(), v = R() - 0.5;
    const x = -7.1 + 3.8 * u, zz = v * (1.6 + 1.4 * (1 - u));
    placeInstance(heap, k, x, 3.2 + 0.9 * (1 - Math.abs(v) * 1.5) * R() + 0.6 * (1 - u), zz, R() * 6, R() * 6, 0, 0.16 + 0.14 * R());
  }
  heap.instanceMatrix.needsUpdate = true;

  // The crusher inside, in the plant's livery.
  if (rec.inner === 'jaw') ctx.jaw(ctx, -0.6, 1.65, 0.86, name, cutKey, true);
  else ctx.impactM(ctx, -0.6, 1.6, 0, 1, cutKey, name);

  // Power pack with louvres; platform and walkway with a railing on the +z side.
  b.box(2.6, 1.7, 2, M.org, 3.6, 2.3, 0);
  for (let q = 0; q < 6; q++) b.box(0.3, 0.9, 0.04, M.dk, 2.65 + q * 0.38, 2.35, 1.02);
  b.box(2.7, 0.1, 2.1, M.org2, 3.6, 3.2, 0);
  b.box(3.2, 0.06, 0.8, M.zinc, 3.4, 1.45, 1.5);
  b.box(6.5, 0.06, 0.7, M.zinc, -1.2, 1.45, 1.45);
  ctx.railing(b, -4.45, 1.85, 5.0, 1.85, 1.45);

  // Discharge conveyor and its stream onto the ground.
  mobileBelts(ctx, [{ label: '出料', a: V(0.2, 1, 0), b: V(9.3, 3.1, 0), w: 0.9, frame: M.org, rr: 0.08, perM: 18, G: 0.9 }]);
  ctx.stream(ctx, V(9.5, 3.15, 0), V(1.2, 0.2, 0), 1.1, halve(26, lite), 0.08, 0.5, 1);

  if (first) {
    rawHeap(ctx, -16.7, 1.2, -4.5, 4.6, 2.6, halve(220, lite));
    const bench = ctx.mesh(new THREE.BoxGeometry(7, 2, 6), ctx.SOIL, ctx.g);
    bench.name = 'bench';
    bench.position.set(-12, 1, 0);
    ctx.excavatorM(ctx, -11.8, 2, 0, 0);
  }
  return ctx.g;
}

// Two black beams along x at z ±hz, cross members between them.
export function mobileChassis(ctx, b, [x0, x1], hz, y, cross) {
  const { M } = ctx;
  for (const s of [-1, 1]) b.box(x1 - x0, 0.4, 0.3, M.blk, (x0 + x1) / 2, y, s * hz);
  for (let q = 0; q < cross; q++) b.box(0.22, 0.3, 2 * hz, M.blk, x0 + 0.2 + (x1 - x0 - 0.4) * q / (cross - 1), y, 0);
}

export function wheels(b, M, xs, gauge) {
  for (const x of xs) {
    b.box(0.14, 0.14, gauge, M.dk, x, 0.55, 0);
    for (const s of [-1, 1]) {
      b.cyl(0.55, 0.55, 0.42, M.rub, x, 0.55, s * gauge / 2, 'z', 20);
      b.cyl(0.3, 0.3, 0.44, M.hop, x, 0.55, s * gauge / 2, 'z', 12);
    }
  }
}

// Pairs of outrigger legs on pads down from the chassis at height y.
export function outriggers(b, M, xs, y) {
  for (const x of xs) {
    for (const s of [-1, 1]) {
      b.box(0.5, 0.16, 0.7, M.blk, x, y - 0.1, s * 1.3);
      b.box(0.22, y - 0.1, 0.22, M.blk, x, (y - 0.1) / 2, s * 1.55);
      b.box(0.6, 0.08, 0.6, M.blk, x, 0.04, s * 1.55);
    }
  }
}

// The raw-material cone with rocks lying on it.
function rawHeap(ctx, x, y, z, r, h, n) {
  const { R } = ctx;
  const geo = new THREE.ConeGeometry(r, h, 40, 6);
  const heap = ctx.mesh(geo, ctx.rockS, ctx.g);
  heap.name = 'rawHeap';
  heap.position.set(x, y, z);
  const base = y - h / 2;
  const rocks = ctx.rocks(ctx.g, n, 0);
  for (let k = 0; k < rocks.count; k++) {
    const a = R() * 2 * Math.PI, rel = Math.sqrt(R()) * 0.98;
    placeInstance(rocks, k, x + Math.sin(a) * rel * r, base + h * (1 - rel) * 0.97, z + Math.cos(a) * rel * r,
      R() * 6, R() * 6, 0, 0.15 + 0.2 * R());
  }
  rocks.instanceMatrix.needsUpdate = true;
}
