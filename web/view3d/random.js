// Seeded random numbers for the 3D view: every look of the plant comes from
// these, so the same plant always looks the same.

// Mulberry32: a small 32-bit generator; returns a function giving [0, 1).
export function mulberry32(seed) {
  let a = seed >>> 0;
  return function next() {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// A generator whose seed can be reset; `R()` draws, `seed(s)` restarts.
export function sharedGenerator(initial = 42) {
  let g = mulberry32(initial);
  const R = () => g();
  R.seed = (s) => { g = mulberry32(s); };
  return R;
}
