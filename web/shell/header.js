// The scheme's header inputs (name, rock, throughput, largest lump) and the
// automatic unit count button. Values are committed on change, normalised,
// written back into the field and evaluated.
import { call } from './core.js';
import { state, recompute, writeHeaderInputs, notify, applyScheme, DEFAULT_SCHEME_NAME } from './state.js';

export const NAME_MAX_CHARS = 40;
export const TPH_DEFAULT = 100;   // [t/h]
export const TPH_RANGE = [5, 5000];
export const TOP_DEFAULT = 600;   // [mm]
export const TOP_RANGE = [20, 2000];

function clampedNumber(text, fallback, [lo, hi]) {
  const v = Number(String(text ?? '').trim());
  const n = Number.isFinite(v) && v !== 0 && String(text ?? '').trim() !== '' ? v : fallback;
  return Math.min(hi, Math.max(lo, n));
}

// Field id → [scheme member, rule]; the rules are pure so they can be checked alone.
export const HEADER_RULES = {
  nm: ['name', (t) => Array.from(String(t ?? '').trim()).slice(0, NAME_MAX_CHARS).join('') || DEFAULT_SCHEME_NAME],
  rock: ['rock', (t) => String(t ?? '').trim()],
  tph: ['tph', (t) => clampedNumber(t, TPH_DEFAULT, TPH_RANGE)],
  top: ['top', (t) => clampedNumber(t, TOP_DEFAULT, TOP_RANGE)],
};

export function wireHeader(doc = document) {
  for (const [id, [member, rule]] of Object.entries(HEADER_RULES)) {
    const field = doc.getElementById(id);
    field?.addEventListener('change', () => {
      if (!state.scheme) return;
      state.scheme[member] = rule(field.value);
      writeHeaderInputs();
      recompute();
    });
  }
  doc.getElementById('bA')?.addEventListener('click', () => {
    if (!state.scheme) return;
    applyScheme(call('autoCount', { scheme: state.scheme }));
    recompute();
    notify('台数已经按产量配好');
  });
}
