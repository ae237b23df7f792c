// Sheet-metal faces for hoppers, funnels and chutes, built through `quad`.
const P = (x, y, z) => ({ x, y, z });

// The four side faces of a funnel from a top rectangle to a bottom one, each
// rectangle [x−, x+, z−, z+] at its height. `front` is the material of the
// +z face (see-through walls), `wall` of the other three.
export function funnel(ctx, top, yTop, bot, yBot, wall, front = wall) {
  const [a0, a1, a2, a3] = top, [b0, b1, b2, b3] = bot;
  ctx.quad(ctx, [P(a0, yTop, a2), P(a1, yTop, a2), P(b1, yBot, b2), P(b0, yBot, b2)], wall);
  ctx.quad(ctx, [P(a0, yTop, a3), P(b0, yBot, b3), P(b1, yBot, b3), P(a1, yTop, a3)], front);
  ctx.quad(ctx, [P(a0, yTop, a2), P(b0, yBot, b2), P(b0, yBot, b3), P(a0, yTop, a3)], wall);
  ctx.quad(ctx, [P(a1, yTop, a2), P(a1, yTop, a3), P(b1, yBot, b3), P(b1, yBot, b2)], wall);
}

// Beams along the four edges of a rectangle at height y.
export function rim(b, [x0, x1, z0, z1], y, t, mat) {
  b.beam(P(x0, y, z0), P(x1, y, z0), t, mat);
  b.beam(P(x0, y, z1), P(x1, y, z1), t, mat);
  b.beam(P(x0, y, z0), P(x0, y, z1), t, mat);
  b.beam(P(x1, y, z0), P(x1, y, z1), t, mat);
}

export { P };
