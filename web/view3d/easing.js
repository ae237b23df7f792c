// Small number helpers shared by every builder and animation of the 3D view.
export const clamp = (x, lo = 0, hi = 1) => (x < lo ? lo : x > hi ? hi : x);
export const lerp = (a, b, t) => a + (b - a) * t;
export const prog = (x, a, b) => clamp((x - a) / (b - a));
// Smoothstep and the smoother quintic step, for t in [0, 1].
export const sm = (t) => t * t * (3 - 2 * t);
export const es = (t) => t * t * t * (t * (6 * t - 15) + 10);
