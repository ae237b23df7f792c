// Cut-away: machines' front shells fade open, one cut key at a time.

// Opacity of a shell material opened by fraction f; depth writing stays on
// only while it is still mostly solid.
export const cutOpacity = (f) => 1 - 0.94 * f;
export const cutDepthWrite = (f) => f < 0.3;

// `cut` holds entries [key, materials]; `f(key)` gives each key's fraction.
export function applyCut(cut, f) {
  for (let k = 0; k < cut.length; k++) {
    const [key, mats] = cut[k];
    const v = f(key);
    for (let j = 0; j < mats.length; j++) {
      mats[j].opacity = cutOpacity(v);
      mats[j].depthWrite = cutDepthWrite(v);
    }
  }
}
