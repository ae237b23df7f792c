// The one-line description under a model in the library list.

// A capacity range [low, high] in t/h: "96–160", "380" (no lower figure), "1250".
function capacityText([low, high]) {
  const lo = Number(low) || 0;
  const hi = Number(high) || 0;
  let s = lo ? String(lo) : '';
  if (lo && lo !== hi) s += '–';
  if (hi !== lo || !lo) s += String(hi);
  return s + ' 吨/时';
}

function chamberText(chambers) {
  let low = Infinity;
  let high = -Infinity;
  for (const c of chambers)
    for (const row of c.t ?? []) {
      low = Math.min(low, row[1]);
      high = Math.max(high, row[2]);
    }
  const range = Number.isFinite(low) ? `${low}–${high} 吨/时，` : '';
  return range + (chambers.length > 1 ? `${chambers.length} 种腔型` : '按排料口');
}

export function describeModel(r) {
  const parts = [];
  if (r.vol != null) parts.push(`容积 ${r.vol} 立方米`);
  if (r.k != null) parts.push(`${r.k} 层，${r.W} × ${r.l} 米`);
  if (r.dia != null) parts.push(`辊径 ${r.dia} mm`);
  if (Array.isArray(r.q)) parts.push(capacityText(r.q));
  if (Array.isArray(r.ch) && r.ch.length) parts.push(chamberText(r.ch));
  if (r.p) parts.push(String(r.p).replace('×', ' × ') + ' kW');
  return parts.join('，');
}
