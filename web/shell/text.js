// Text helpers shared by every panel: escaping for markup and whole-number display.

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

// The value as text, safe inside markup and attribute values; nothing for null/undefined.
export function escapeHtml(value) {
  if (value === null || value === undefined) return '';
  return String(value).replace(/[&<>"']/g, (c) => ESCAPES[c]);
}

// Rounded to a whole number, thousands grouped with ",": 1234.5 → "1,235".
export function formatInt(number) {
  const v = Math.round(Number(number));
  if (!Number.isFinite(v)) return '0';
  const sign = v < 0 ? '-' : '';
  return sign + String(Math.abs(v)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}
