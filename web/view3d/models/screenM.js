// Vibrating screen box: side plates, decks of wire mesh on cross beams, the
// exciter with its turning weights; the box shakes on a small circle while
// rock travels down every deck, and fines fall from under the box into the
// undersize hopper.
import { part, extruded, disc } from './parts.js';
import { PALETTE } from '../palette.js';
import { particleSet, placeInstance, animate, fract } from './particles.js';
import { PLAQUE_BLUE } from './liveries.js';
import { screenGeometry, DECK_SPACING_M } from './screenGeometry.js';

const DEG = Math.PI / 180;
const SHAKE_M = 0.014, SHAKE_RAD_S = 26;

export function screenM(ctx, x, y, z, decks, o = {}) {
  const { M, lerp, sm, clamp, R } = ctx;
  const l = o.l ?? 6, w = o.w ?? 1.8, ang = o.ang ?? 20;
  const D = Math.max(1, decks.length);
  const bot = -DECK_SPACING_M * (D - 1) - 0.5;
  const bodyName = o.or ? 'org' : 'yel';
  const body = M[bodyName];
  const fade = [];
  const ghost = (name) => {
    const [c, m, r, e] = PALETTE[name];
    const g = ctx.ghost(c, m, r, e);
    fade.push(g);
    return g;
  };
  const gBody = ghost(bodyName);
  const redFront = o.cut ? ghost('red') : M.red;

  const sloped = ctx.grp(ctx.g, x, y, z);
  sloped.rotation.z = -ang * DEG;
  const vib = part(ctx, sloped);
  const b = vib.b;

  const outline = [[-0.2, bot + 0.25], [0.3, bot], [l + 0.1, bot], [l + 0.25, 0.1], [l - 0.6, 0.75], [-0.2, 0.75]];
  for (const [zz, plate, red, side] of [[-w / 2 - 0.07, body, M.red, -1], [w / 2, gBody, redFront, 1]]) {
    extruded(b, outline, 0.07, plate, zz);
    const out = side > 0 ? w / 2 + 0.09 : -w / 2 - 0.09;
    for (let q = 0; q < 15; q++) {
      const bx = 0.1 + (l - 0.5) * q / 14;
      b.box(0.05, 0.05, 0.04, red, bx, 0.6, out);
      b.box(0.05, 0.05, 0.04, red, bx, bot + 0.15, out);
    }
    for (const f of [0.27, 0.74]) b.box(0.1, 0.75 - bot - 0.1, 0.06, plate, f * l, (0.75 + bot) / 2, out);
    for (const f of [0.14, 0.86]) b.box(0.8, 0.24, 0.4, red, f * l, bot + 0.05, side * (w / 2 + 0.27));
    b.cyl(0.42, 0.42, 0.12, red, l / 2, bot / 2 + 0.1, out + side * 0.04, 'z', 24);
  }
  // Feed-end wall between the plates.
  b.box(0.06, 0.75 - bot - 0.25, w, body, -0.17, (0.75 + bot + 0.25) / 2, 0);
  // Decks: cross beams under wire mesh.
  const cross = Math.round((ctx.opt.vude ? 4 : 7.5) * l);
  for (let d = 0; d < D; d++) {
    const dy = -DECK_SPACING_M * d;
    for (let q = 0; q < 16; q++) b.box(0.08, 0.1, w, M.red, 0.05 + (l - 0.1) * q / 15, dy - 0.09, 0);
    for (let q = 0; q < 27; q++) b.box(l, 0.018, 0.018, M.dk, l / 2, dy, -w / 2 + 0.03 + (w - 0.06) * q / 26);
    for (let q = 0; q < cross; q++) b.box(0.018, 0.018, w, M.dk, (l * (q + 0.5)) / cross, dy + 0.012, 0);
  }
  // Exciter shaft across the box.
  b.cyl(0.2, 0.2, w + 0.5, M.dk, l / 2, bot / 2 + 0.1, 0, 'z', 18);
  const plaque = o.tag
    ? ctx.sign(vib.g, o.tag, Math.min(2.3, 0.36 * l), Math.min(0.46, 0.072 * l), PLAQUE_BLUE, 0.22 * l, 0.36, w / 2 + 0.2)
    : null;
  if (o.cut) ctx.cut.push([o.cut, plaque ? [...fade, plaque.material] : fade]);
  else fade.length = 0;
  vib.done();

  // Eccentric weights outside the plates.
  const weights = [];
  for (const side of [-1, 1]) {
    const ew = part(ctx, vib.g, l / 2, bot / 2 + 0.1, side * (w / 2 + 0.34));
    disc(ew.b, 0.36, 0.1, M.red, 0, { holes: 0 });
    ew.b.box(0.34, 0.2, 0.12, M.dk, 0.17, 0, 0);
    ew.done();
    weights.push(ew.g);
  }

  // Rock on every deck, hopping down it; fines falling to the hopper.
  const sets = decks.map((dk, d) => {
    const P = particleSet(ctx, sloped, dk.n ?? 0, d === 0 ? 1 : 2, 4, (_, c, i) => {
      c[i] = R(); c[i + 1] = (R() - 0.5) * (w - 0.2); c[i + 2] = R(); c[i + 3] = R() * 6;
    });
    return { P, s: dk.s ?? 0.05, dy: -DECK_SPACING_M * d };
  });
  const geo = screenGeometry(x, y, l, ang, D);
  const hop = o.hop;
  const fines = hop ? particleSet(ctx, ctx.g, o.fn ?? 300, 2, 8, (_, c, i) => {
    const p = geo.bot(0.3 + (l - 0.8) * Math.pow(R(), 1.25));
    c[i] = R(); c[i + 1] = p.x; c[i + 2] = p.y; c[i + 3] = z + (R() - 0.5) * (w - 0.3);
    c[i + 4] = hop.x + (R() * 2 - 1) * 0.8 * (hop.r ?? 0.5);
    c[i + 5] = (hop.z ?? 0) + (R() * 2 - 1) * 0.3;
    c[i + 6] = (o.fs ?? 0.03) * (0.7 + 0.6 * R());
    c[i + 7] = R() * 6;
  }) : null;
  const hopY = hop ? hop.y - 0.2 : 0;
  const vg = vib.g, zPhase = z;
  animate(ctx, (t) => {
    const a = SHAKE_RAD_S * t + zPhase;
    vg.position.set(SHAKE_M * Math.cos(a), SHAKE_M * Math.sin(a), 0);
    weights[0].rotation.z = weights[1].rotation.z = -9 * t;
    for (let d = 0; d < sets.length; d++) {
      const { P, s, dy } = sets[d];
      const c = P.c;
      for (let n = 0; n < P.n; n++) {
        const i = 4 * n;
        const u = fract(0.13 * t + c[i]);
        const hopH = 0.09 * Math.abs(Math.sin(9 * t + 5 * c[i + 3]));
        const sp = c[i + 3] + 20 * u;
        placeInstance(P.mesh, n, 0.1 + (l + 0.1) * u, dy + 0.7 * s + hopH, c[i + 1], sp, 0.6 * sp, 0.3 * sp,
          s * (0.65 + 0.7 * c[i + 2]));
      }
      P.mesh.instanceMatrix.needsUpdate = true;
    }
    if (fines) {
      const c = fines.c;
      for (let n = 0; n < fines.n; n++) {
        const i = 8 * n;
        const q = fract(0.8 * t + c[i]);
        const f = sm(clamp((q - 0.35) / 0.65));
        const sp = c[i + 7] + 8 * q;
        placeInstance(fines.mesh, n, lerp(c[i + 1], c[i + 4], f), lerp(c[i + 2], hopY, q * q), lerp(c[i + 3], c[i + 5], f),
          sp, 0.6 * sp, 0.3 * sp, c[i + 6]);
      }
      fines.mesh.instanceMatrix.needsUpdate = true;
    }
  });
  return { g: sloped, ...geo };
}
