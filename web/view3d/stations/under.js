// The undersize hopper under a screen: a funnel from a rectangle under the
// box (from `start` to `end` along it, z from z0 to z1) down to a 2r × 1
// opening around the hopper point; the +z face stays see-through.
import { funnel, rim, P } from './faces.js';

export function under(ctx, start, end, z0, z1, hop) {
  const top = [Math.min(start.x, end.x), Math.max(start.x, end.x), z0, z1];
  const yTop = Math.min(start.y, end.y) - 0.05;
  const bot = [hop.x - hop.r, hop.x + hop.r, hop.z - 0.5, hop.z + 0.5];
  funnel(ctx, top, yTop, bot, hop.y, ctx.HW, ctx.HT);
  rim(ctx.b, top, yTop, 0.1, ctx.M.red);
  rim(ctx.b, bot, hop.y, 0.08, ctx.M.red);
  return { top, yTop, bot };
}

export { P };
