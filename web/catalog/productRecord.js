// Turns the product editor's form into the record stored under `products`.
// Pure: the caller tells which names are taken, which are built in and the
// names of the kinds.

export const NAME_TAKEN = '这个型号已经有了，换一个名字';
export const POWER_UNREADABLE = '功率要写成数字，比如 160，两台电机写 2×220';
// Per unit [kW]: the largest drives of the range stay far below it.
export const MAX_POWER_KW = 20000;
export const POWER_TOO_LARGE = `功率不能大于 ${MAX_POWER_KW} kW`;
// A stored power that is no power text at all.
export const POWER_NOT_TEXT = '功率要写成文字，比如 160，两台电机写 2×220';

// The numeric fields of the form: label and allowed range. The form shows
// the same limits on its spinners; these checks give the messages.
// The upper bounds keep a figure real: no machine of the range comes near them.
export const NUMBER_FIELDS = {
  q0: { label: '产量从（吨/时）', min: 0, max: 10000 },
  q1: { label: '产量到（吨/时）', min: 1, max: 10000 },
  f: { label: '最大进料（mm）', min: 1, max: 2000 },
  c0: { label: '排料口最小（mm）', min: 1, max: 1000 },
  c1: { label: '排料口最大（mm）', min: 1, max: 1000 },
  W: { label: '筛面宽（米）', min: 1, max: 4 },
  l: { label: '筛面长（米）', min: 3, max: 10 },
  k: { label: '筛层', min: 1, max: 4 },
  w: { label: '重量（吨）', min: 0, max: 2000 },
  // Not a field shown: the form carries the stored price through.
  price: { label: '价格', min: 0, max: 1e9 },
};

// The first field whose entry is out of its range, as { error, field }, or null.
// A field that is absent (empty, or left out for the chosen kind) passes.
function numberProblem(fields) {
  for (const [name, { label, min, max }] of Object.entries(NUMBER_FIELDS)) {
    const text = String(fields[name] ?? '').trim();
    if (!text) continue;
    const v = Number(text);
    if (!Number.isFinite(v)) return { error: `“${label}”要填数字`, field: name };
    if (v < min) return { error: `“${label}”不能小于 ${min}`, field: name };
    if (max != null && v > max) return { error: `“${label}”不能大于 ${max}`, field: name };
  }
  return null;
}

// An empty or unreadable field counts as absent.
function num(v) {
  if (v == null || String(v).trim() === '') return undefined;
  const n = Number(v);
  return Number.isFinite(n) ? n : undefined;
}

// fields: the form's values by field name without the "n_" prefix (m, series,
// kind, q0, q1, f, c0, c1, W, l, k, p, w, price), as texts.
// A field that is not a number (the browser's number field hands over its
// text as it is when it cannot read it) is refused, not taken as empty.
// editing: the model being edited or null; isBuiltIn(name), isRegistered(name);
// kindName(kind): the kind's display name, null for a kind a product cannot have;
// powerKw(text): kW per unit of a power text (0 when it does not read as one).
// Answers { product } or { error, field } (field: the form field at fault).
export function productFromForm(fields, { editing = null, isBuiltIn, isRegistered, kindName, powerKw }) {
  const price = num(fields.price) ?? 0;
  if (editing && isBuiltIn(editing)) return { product: { m: editing, price } };

  const m = String(fields.m ?? '').trim();
  if (!m) return { error: '请填型号', field: 'm' };
  if (isBuiltIn(m) || (m !== editing && isRegistered(m))) return { error: NAME_TAKEN, field: 'm' };

  const kind = kindName(fields.kind) ? fields.kind : 'cone';
  if (!String(fields.q1 ?? '').trim()) return { error: '请填产量到（吨/时），至少 1', field: 'q1' };
  const wrong = numberProblem(fields);
  if (wrong) return wrong;
  const high = num(fields.q1);
  const low = num(fields.q0) ?? Math.round(0.6 * high);
  if (low > high) return { error: '“产量从”不能大于“产量到”', field: 'q0' };
  const power = String(fields.p ?? '').trim();
  const kw = power && powerKw ? powerKw(power) : null;
  if (kw !== null && !(kw > 0)) return { error: POWER_UNREADABLE, field: 'p' };
  if (kw !== null && kw > MAX_POWER_KW) return { error: POWER_TOO_LARGE, field: 'p' };

  const p = { m, series: String(fields.series ?? '').trim() || kindName(kind), kind, q: [low, high] };
  const f = num(fields.f);
  if (f != null) p.f = f;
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

// The stored keys that hold numbers, and the form fields each one fills.
const STORED_NUMBERS = { q: ['q0', 'q1'], c: ['c0', 'c1'], f: ['f'], W: ['W'], l: ['l'], k: ['k'], w: ['w'], price: ['price'] };

// Why a stored product (one received in a scheme file) would not pass the
// editor's own checks, naming the product; null when it would. It is put
// back into the form's fields and checked as if entered there; a number
// stored as text is refused like one the form could not read.
// kindName, powerKw: as for productFromForm.
export function storedProductProblem(product, { kindName, powerKw }) {
  const m = typeof product?.m === 'string' ? product.m : '';
  const named = (error) => `产品“${m}”：${error}`;
  const fields = { m, series: product?.series, kind: product?.kind };
  for (const [key, names] of Object.entries(STORED_NUMBERS)) {
    const stored = product?.[key];
    if (stored == null) continue;
    const values = names.length > 1 ? stored : [stored];
    for (let i = 0; i < names.length; i++) {
      const v = Array.isArray(values) ? values[i] : undefined;
      if (typeof v !== 'number' || !Number.isFinite(v)) return named(`“${NUMBER_FIELDS[names[i]].label}”要填数字`);
      fields[names[i]] = String(v);
    }
  }
  if (product?.p != null) {
    if (typeof product.p !== 'string') return named(POWER_NOT_TEXT);
    fields.p = product.p;
  }
  // A price override: only the price is the user's.
  if (!kindName(product?.kind)) {
    const wrong = numberProblem({ price: fields.price });
    return wrong ? named(wrong.error) : null;
  }
  const checked = productFromForm(fields, { isBuiltIn: () => false, isRegistered: () => false, kindName, powerKw });
  return checked.error ? named(checked.error) : null;
}
