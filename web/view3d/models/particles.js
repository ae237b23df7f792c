// Instanced particle sets of the machine models: one rock mesh plus the
// per-particle constants drawn once at build time (phase, offsets, size,
// spin); the frame function rewrites the matrices in place.
import { placeInstance } from '../rocks.js';

export { placeInstance };

// `draw(k, c, i)` fills the `stride` constants of particle k at c[i …].
export function particleSet(ctx, parent, n, shape, stride, draw) {
  const mesh = ctx.rocks(parent, n, shape);
  const c = new Float32Array(mesh.count * stride);
  for (let k = 0; k < mesh.count; k++) draw(k, c, k * stride);
  return { mesh, c, n: mesh.count };
}

// Registers `frame` in the update list and draws the first frame now, so a
// model looks under way before the first update.
export function animate(ctx, frame) {
  frame(20);
  ctx.up.push(frame);
}

export const fract = (x) => x - Math.floor(x);
