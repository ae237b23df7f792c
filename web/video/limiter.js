// The soft limiter of the sound track: a tanh curve scaled so that the
// loudest point of the mix lands at 0.95 of full scale.

export const DRIVE = 1.55;
export const CEILING = 0.95;
const FLOOR = 0.5;  // below this peak the drive stays as for 0.5: quiet mixes are raised less

// Catmull-Rom value between p1 and p2 at fraction u.
function between(p0, p1, p2, p3, u) {
  return p1 + 0.5 * u * (p2 - p0 + u * (2 * p0 - 5 * p1 + 4 * p2 - p3 + u * (3 * (p1 - p2) + p3 - p0)));
}

// The true peak of the channels: every sample, and three points between
// each pair of samples (a reconstruction sees peaks that fall between
// samples; the encoders' decoders do too).
export function truePeak(channels) {
  let peak = 0;
  for (const x of channels) {
    const n = x.length;
    for (let i = 0; i < n; i++) {
      const a = Math.abs(x[i]);
      if (a > peak) peak = a;
      if (i + 1 < n) {
        const p0 = x[i > 0 ? i - 1 : i], p1 = x[i], p2 = x[i + 1], p3 = x[i + 2 < n ? i + 2 : i + 1];
        for (let k = 1; k <= 3; k++) {
          const v = Math.abs(between(p0, p1, p2, p3, k / 4));
          if (v > peak) peak = v;
        }
      }
    }
  }
  return peak;
}

// Limits the channels in place; returns the peak it measured.
export function limit(channels) {
  const peak = truePeak(channels);
  const k = DRIVE / Math.max(peak, FLOOR);
  const norm = CEILING / Math.tanh(DRIVE);
  for (const x of channels)
    for (let i = 0; i < x.length; i++) x[i] = Math.tanh(x[i] * k) * norm;
  return peak;
}
