// Conveyors carried by a mobile plant: the plant's `belt` builder in the
// plant's own frame, with their pulleys as one turning instanced set.
import { turningPulleys } from '../belt.js';

// belts: [{ a, b, w, rr, perM, G, frame }] → the drawn belts ({ basis, L }).
export function mobileBelts(ctx, belts) {
  const bc = Object.create(ctx);
  bc.pulleys = [];
  const drawn = belts.map((d) => ctx.belt(bc, d.label ?? '', d.a, d.b, d.w, d.frame, d.rr, d.perM, d.G,
    { legs: 0, walk: false, nosign: true }));
  turningPulleys(ctx, bc.pulleys);
  return drawn;
}
