// Turns the product editor's form into the record stored under `products`.
// Pure: the caller tells which names are taken, which are built in and the
// names of the kinds.

export const NAME_TAKEN = '这个型号已经有了，换一个名字';

// An empty or unreadable field counts as absent.
function num(v) {
  if (v == null || String(v).trim() === '') return undefined;
  const n = Number(v);
  return Number.isFinite(n) ? n : undefined;
}

// fields: the form's values by field name without the "n_" prefix (m, series,
// kind, q0, q1, f, c0, c1, W, l, k, p, w, price), as texts.
// editing: the model being edited or null; isBuiltIn(name), isRegistered(name);
// kindName(kind): the kind's display name, null for a kind a product cannot have.
// Answers { product } or { error }.
export function productFromForm(fields, { editing = null, isBuiltIn, isRegistered, kindName }) {
  const price = num(fields.price) ?? 0;
  if (editing && isBuiltIn(editing)) return { product: { m: editing, price } };

  const m = String(fields.m ?? '').trim();
  if (!m) return { error: '请填型号' };
  if (isBuiltIn(m) || (m !== editing && isRegistered(m))) return { error: NAME_TAKEN };

  const kind = kindName(fields.kind) ? fields.kind : 'cone';
  const high = num(fields.q1);
  if (high == null || high < 1) return { error: '请填产量到（吨/时），至少 1' };
  const low = num(fields.q0) ?? Math.round(0.6 * high);
  if (low > high) return { error: '“产量从”不能大于“产量到”' };

  const p = { m, series: String(fields.series ?? '').trim() || kindName(kind), kind, q: [low, high] };
  const f = num(fields.f);
  if (f != null) p.f = f;
  const power = String(fields.p ?? '').trim();
  if (power) p.p = power;
  const w = num(fields.w);
  if (w != null) p.w = w;
  p.price = price;

  if (kind === 'jaw' || kind === 'cone' || kind === 'impact') {
    const a = num(fields.c0) ?? (kind === 'jaw' ? 80 : 13);
    const b = num(fields.c1) ?? 2.5 * a;
    p.c = [a, Math.max(a + 1, b)];
  } else if (kind === 'screen') {
    p.W = num(fields.W) ?? 2.4;
    p.l = num(fields.l) ?? 6;
    const k = num(fields.k);
    p.k = k != null ? Math.round(k) : 2;
  } else if (kind === 'vsi') {
    p.po = [[power || '2×200', low, high]];
    p.use = '制砂';
  } else if (kind === 'hpgr') {
    p.dia = 1000;
  }
  return { product: p };
}
