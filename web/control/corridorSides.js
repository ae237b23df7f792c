// The sides a belt's walkway corridor can run on, seen in the direction of
// travel, with their labels.
export const CORRIDOR_SIDES = Object.freeze([
  ['L', '左边'],
  ['R', '右边'],
  ['B', '两边都有'],
  ['N', '不要'],
]);

// [m] belts shorter than this get no corridor when all are put on one side.
export const CORRIDOR_FROM_M = 6;

// One corridor entry per belt: every belt of 6 m or more on `side`, the
// shorter ones without.
export function corridorsAllOn(belts, side) {
  const walk = {};
  for (const b of belts) walk[b.key] = Number(b.L) >= CORRIDOR_FROM_M ? side : 'N';
  return walk;
}
