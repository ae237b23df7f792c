// Impact crusher: side plates with edge beams, the blow-bar rotor turning
// fast, two hanging impact aprons, the belt drive, and rocks thrown from the
// rotor against the aprons and dropped out underneath.
import { modelFrame, part, liveryMats, extruded, disc, beltStrands, slab } from './parts.js';
import { particleSet, placeInstance, animate, fract } from './particles.js';
import { PLAQUE_RED } from './liveries.js';
import { halve } from '../particleSizes.js';

const OUTLINE = [[-1.5, 0], [1.6, 0], [1.6, 1.1], [1.25, 2.2], [0.45, 2.95], [-0.15, 2.75], [-0.55, 2.15],
  [-1.35, 1.75], [-1.5, 1.2]];
const ROTOR = [-0.12, 1.02];
// Outline edges closed by beams: all but the discharge (bottom) and the feed mouth.
const CLOSED = [1, 2, 3, 4, 5, 7, 8];

export function impactM(ctx, x, y, z, k, cut, name) {
  const { M, lerp, R } = ctx;
  const L = liveryMats(ctx, 'impact');
  const gOrg = L.ghostOf('org'), gOrg2 = L.ghostOf('org2');
  const { g, b, done } = modelFrame(ctx, x, y, z, k);

  for (const [z0, mat, trim, side] of [[-1.1, M.org, M.org2, -1], [1.02, gOrg, gOrg2, 1]]) {
    extruded(b, OUTLINE, 0.08, mat, z0);
    const out = side > 0 ? 1.12 : -1.12;
    // Ribs, bolts, bearing housing and inspection door on the outside.
    for (const rx of [-1.1, -0.6, 0.6, 1.2]) b.box(0.08, 1.0, 0.06, trim, rx, 0.6, out);
    for (let q = 0; q < 7; q++) {
      const a = q * 2 * Math.PI / 7;
      b.cyl(0.035, 0.035, 0.05, M.dk, ROTOR[0] + 0.38 * Math.cos(a), ROTOR[1] + 0.38 * Math.sin(a), out + side * 0.1, 'z', 6);
    }
    b.cyl(0.28, 0.28, 0.16, trim, ROTOR[0], ROTOR[1], side * 1.2, 'z', 20);
    b.box(0.7, 0.55, 0.05, trim, -0.82, 1.62, out, 0, 0, 0.38);
    b.box(0.06, 0.06, 0.08, M.steel, -0.55, 1.5, out + side * 0.04);
  }
  // Edge beams round the casing between the plates.
  for (const e of CLOSED) {
    const [x0, y0] = OUTLINE[e], [x1, y1] = OUTLINE[(e + 1) % OUTLINE.length];
    slab(b, x0, y0, x1, y1, 0.1, 2.1, e % 2 ? M.org : M.org2, -0.04);
  }
  for (const zz of [-0.95, 0.95]) b.box(3.4, 0.2, 0.26, M.blk, 0.05, -0.1, zz);
  // Feed chute over the mouth, its near wall fading with the shell.
  slab(b, -1.85, 3.05, -0.5, 2.12, 0.08, 1.9, M.org2, -0.04);
  for (const [zz, mat] of [[-1.0, M.org], [0.92, gOrg]]) {
    extruded(b, [[-1.85, 3.05], [-0.5, 2.12], [-0.5, 2.6], [-1.85, 3.6]], 0.08, mat, zz);
  }

  // Impact aprons on their hanging rods.
  slab(b, 0.3, 2.45, 0.75, 1.85, 0.16, 1.9, M.man, -0.04);
  slab(b, 0.95, 1.75, 1.12, 1.05, 0.16, 1.9, M.man, -0.04);
  b.cyl(0.06, 0.06, 2.1, M.steel, 0.25, 2.6, -0.04, 'z', 10);
  b.cyl(0.06, 0.06, 2.1, M.steel, 1.15, 1.85, -0.04, 'z', 10);

  // Motor on its base, belts up to the rotor pulley.
  b.cyl(0.36, 0.36, 1.1, M.motor, -1.45, 0.5, -1.9 + 0.45, 'z', 20);
  b.cyl(0.2, 0.2, 0.26, M.blk, -1.45, 0.5, -1.5, 'z', 16);
  b.box(1.0, 0.14, 1.4, M.blk, -1.45, 0.07, -1.55);
  beltStrands(b, [ROTOR[0], ROTOR[1], 0.72], [-1.45, 0.5, 0.2], -1.5, 0.22, M.rub);

  const plaque = ctx.sign(g, name, 1.25, 0.3, PLAQUE_RED, 0.62, 0.62, 1.22);
  if (cut) ctx.cut.push([cut, [...L.fade, plaque.material]]);
  done();

  // Rotor with its blow bars and the drive pulley on the same shaft.
  const ro = part(ctx, g, ROTOR[0], ROTOR[1], 0);
  ro.b.cyl(0.5, 0.5, 1.85, M.dk, 0, 0, -0.04, 'z', 28);
  ro.b.cyl(0.12, 0.12, 2.6, M.steel, 0, 0, -0.2, 'z', 12);
  for (let q = 0; q < 4; q++) {
    const a = q * Math.PI / 2, c = Math.cos(a), s = Math.sin(a);
    ro.b.box(0.3, 0.12, 1.8, M.steel, 0.58 * c, 0.58 * s, -0.04, 0, 0, a + Math.PI / 2);
    ro.b.box(0.2, 0.2, 1.84, M.org2, 0.47 * c, 0.47 * s, -0.04, 0, 0, a);
  }
  disc(ro.b, 0.72, 0.3, M.blk, -1.5, { inner: 0.6 });
  disc(ro.b, 0.55, 0.08, M.org2, -1.5, { holes: 5, hr: 0.1, hR: 0.34 });
  ro.done();

  const P = particleSet(ctx, g, halve(170, ctx.opt.vude), 1, 4, (_, c, i) => {
    c[i] = R(); c[i + 1] = R(); c[i + 2] = (R() - 0.5) * 1.7; c[i + 3] = R() * 6;
  });
  const rg = ro.g;
  animate(ctx, (t) => {
    rg.rotation.z = -10 * t;
    const c = P.c;
    for (let n = 0; n < P.n; n++) {
      const i = 4 * n, r = c[i + 1];
      const u = fract(0.55 * t + c[i]);
      let px, py, s;
      if (u < 0.35) {
        const m = u / 0.35;
        px = lerp(-1.1, -0.15, m); py = lerp(2.75, 1.72, m * m) + 0.25 * r; s = 0.12;
      } else if (u < 0.55) {
        const m = (u - 0.35) / 0.2;
        px = lerp(-0.1, 0.62 + 0.35 * r, m); py = lerp(1.72, 2.2 - 0.7 * r, m); s = 0.085;
      } else {
        const m = (u - 0.55) / 0.45;
        px = lerp(0.62 + 0.35 * r, 0.1 + 0.9 * r, m); py = lerp(2.2 - 0.7 * r, -0.25, m * m); s = 0.045;
      }
      const sp = c[i + 3] + 5 * u;
      placeInstance(P.mesh, n, px, py, c[i + 2], sp, 0.7 * sp, 0.3 * sp, s * (0.7 + 0.6 * r));
    }
    P.mesh.instanceMatrix.needsUpdate = true;
  });
  return g;
}
