// Library search: model names are written many ways ("QMV-560", "qmv 560",
// "600x180" for "600×180"), so both sides drop case, blanks, dashes and the
// multiplication sign (and the letter x that people type for it).
export function normaliseSearch(text) {
  return String(text ?? '').trim().toLowerCase().replace(/[-\s×x]/g, '');
}

// `needle` is already normalised; an empty needle matches everything.
export function matchesSearch(record, needle) {
  if (!needle) return true;
  return normaliseSearch((record.m ?? '') + (record.series ?? '')).includes(needle);
}
