// Jaw crusher: side plates, fixed jaw, the swing jaw on its eccentric shaft
// with toggle, two flywheels, the motor with its V-belts, and rocks crushed
// down the chamber. The point x = 0.5 lies under the feed.
import { modelFrame, part, liveryMats, extruded, disc, beltStrands, slab } from './parts.js';
import { particleSet, placeInstance, animate, fract } from './particles.js';
import { PLAQUE_RED } from './liveries.js';

const OUTLINE = [[-1.75, 0], [1.5, 0], [1.5, 2.75], [0.2, 2.95], [-0.35, 3.05], [-1.3, 2.95], [-1.75, 2.1]];
const PIVOT = [-0.72, 2.35];
const ROCKS = 70;

// Bolt heads along the plate outline (inset), on the outside face at z.
const BOLTS = [[-1.55, 0.3], [-0.6, 0.3], [0.4, 0.3], [1.3, 0.3], [1.3, 1.4], [1.3, 2.5], [0.2, 2.7],
  [-1.25, 2.7], [-1.55, 2.0], [-1.55, 1.15], [0.35, 1.35], [-0.35, 1.0], [0.9, 2.0]];

export function jaw(ctx, x, y, k, name, cut, orange) {
  const { M, lerp, clamp, sm, R } = ctx;
  const L = liveryMats(ctx, 'jaw', orange ? 'orange' : undefined);
  const gBody = L.ghostOf(L.bodyName), gTrim = L.ghostOf(L.trimName), gDk = L.ghostOf('dk');
  const { g, b, done } = modelFrame(ctx, x, y, 0, k);

  // Side plates, bolts and bottom bars; the front ones fade.
  for (const [z0, mat, trim, out] of [[-0.92, L.body, L.trim, -0.93], [0.8, gBody, gTrim, 0.93]]) {
    extruded(b, OUTLINE, 0.12, mat, z0);
    for (const [bx, by] of BOLTS) b.cyl(0.05, 0.05, 0.04, mat === L.body ? M.dk : gDk, bx, by, out, 'z', 6);
    b.box(3.25, 0.16, 0.16, trim, -0.125, 0.08, out > 0 ? 0.86 : -0.86);
    // Stiffening ribs standing out of the plate.
    for (const rx of [-1.2, 0.95]) b.box(0.1, 2.2, 0.08, mat, rx, 1.35, out + Math.sign(out) * 0.03);
  }
  // Front end wall with its ribs, back wall, base rails.
  b.box(0.12, 2.7, 1.6, L.trim, 1.5, 1.35, -0.06);
  for (let r = 0; r < 5; r++) b.box(0.1, 0.08, 1.6, L.trim, 1.58, 0.35 + r * 0.55, -0.06);
  for (let r = 0; r < 4; r++) b.box(0.1, 2.6, 0.08, L.trim, 1.6, 1.35, -0.66 + r * 0.4);
  b.box(0.12, 1.5, 1.6, L.body, -1.72, 0.9, -0.06);
  for (const z of [-0.85, 0.85]) b.box(3.7, 0.22, 0.3, M.blk, -0.12, -0.11, z);

  // Fixed jaw: wear plate with teeth on a dark backing.
  slab(b, 1.32, 2.65, 0.62, 0.22, 0.12, 1.55, M.man);
  slab(b, 1.45, 2.65, 0.78, 0.22, 0.2, 1.6, M.dk);
  for (let t = 0; t < 9; t++) slab(b, 1.26, 2.63, 0.56, 0.24, 0.06, 0.07, M.man, -0.7 + t * 0.175);

  // Swing jaw on the eccentric shaft.
  const sw = part(ctx, g, PIVOT[0], PIVOT[1], 0);
  sw.b.cyl(0.42, 0.42, 1.45, L.trim, 0, 0, 0, 'z', 28);
  sw.b.cyl(0.2, 0.2, 2.9, M.steel, 0, 0, 0, 'z', 16);
  slab(sw.b, 0.42, 0.1, 1.02, -2.1, 0.12, 1.55, M.man);
  slab(sw.b, 0.28, 0.1, 0.86, -2.1, 0.22, 1.5, L.trim);
  for (let t = 0; t < 9; t++) slab(sw.b, 0.48, 0.08, 1.08, -2.08, 0.06, 0.07, M.man, -0.7 + t * 0.175);
  // Toggle plate from the jaw's foot back to its seat, tension bar beside it.
  slab(sw.b, 0.8, -2.1, -0.98, -2.0, 0.1, 1.3, M.dk);
  slab(sw.b, 0.6, -1.9, -1.0, -1.7, 0.07, 0.07, M.steel, 0.55);
  slab(sw.b, 0.6, -1.9, -1.0, -1.7, 0.07, 0.07, M.steel, -0.55);
  sw.done();

  // Flywheels at z ±1.22, the front one fading.
  const wheels = [];
  for (const [z, rim, web] of [[-1.22, M.blk, L.trim], [1.22, gDk, gTrim]]) {
    const fw = part(ctx, g, PIVOT[0], PIVOT[1], z);
    disc(fw.b, 0.95, 0.34, rim, 0, { inner: 0.74 });
    disc(fw.b, 0.75, 0.1, web, 0, { holes: 6, hr: 0.15, hR: 0.47 });
    fw.b.cyl(0.22, 0.22, 0.4, rim, 0, 0, 0, 'z', 16);
    // Grooves on the rim for the V-belts (back wheel) read as dark bands.
    fw.b.box(0.06, 0.06, 0.36, rim, 0.95, 0, 0);
    fw.done();
    wheels.push(fw.g);
  }
  // Drive: motor on its base, V-belts to the back flywheel.
  b.cyl(0.4, 0.4, 1.1, M.motor, -3.1, 0.55, -1.2, 'z', 24);
  b.cyl(0.25, 0.25, 0.2, M.steel, -3.1, 0.55, -1.85 + 0.6, 'z', 16);
  b.box(1.0, 0.16, 1.3, M.blk, -3.1, 0.08, -1.2);
  b.cyl(0.18, 0.18, 0.3, M.blk, -3.1, 0.55, -1.22 - 0.2, 'z', 16);
  beltStrands(b, [-3.1, 0.55, 0.18], [PIVOT[0], PIVOT[1], 0.95], -1.22, 0.26, M.rub);

  const plaque = ctx.sign(g, name, 0.95, 0.26, PLAQUE_RED, 0.75, 1.55, 0.935);
  if (cut) ctx.cut.push([cut, [gBody, gTrim, gDk, plaque.material]]);
  done();

  // Rocks crushed down the chamber between the jaws.
  const P = particleSet(ctx, g, ROCKS, 0, 5, (_, c, i) => {
    c[i] = R(); c[i + 1] = (R() - 0.5) * 1.35; c[i + 2] = 0.15 + 0.7 * R(); c[i + 3] = 0.7 + 0.5 * R(); c[i + 4] = R() * 6;
  });
  const sg = sw.g;
  animate(ctx, (t) => {
    const phi = 11 * t;
    sg.position.set(PIVOT[0] + 0.045 * Math.cos(phi), PIVOT[1] + 0.045 * Math.sin(phi), 0);
    sg.rotation.z = 0.03 * Math.cos(phi + 0.6);
    wheels[0].rotation.z = wheels[1].rotation.z = -6 * t;
    const c = P.c;
    for (let n = 0; n < P.n; n++) {
      const i = 5 * n;
      const u = fract(0.42 * t + c[i]);
      const yy = 2.7 - 2.75 * u;
      const p = clamp((2.65 - yy) / 2.4);
      const xa = lerp(-0.28, 0.42, p) + 0.1, xb = lerp(1.28, 0.6, p) - 0.08;
      const r = lerp(0.2, 0.075, sm(p)) * c[i + 3];
      const s = c[i + 4] + u * 3;
      placeInstance(P.mesh, n, lerp(xa, xb, c[i + 2]), yy, c[i + 1], s, 0.7 * s, 0.3 * s, r);
    }
    P.mesh.instanceMatrix.needsUpdate = true;
  });
  return g;
}
