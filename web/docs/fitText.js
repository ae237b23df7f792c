// Shrinking a one-line text until it fits its room.

// The largest whole font size from `max` down to `min` at which `text` is at
// most `width` wide, or null when it is wider even at `min`.
// `widthAt(text, size)` → pixels.
export function fittingSize(text, width, max, min, widthAt) {
  for (let size = max; size >= min; size--) if (widthAt(text, size) <= width) return size;
  return null;
}

// The text at the size that fits; cut with "…" at `min` when nothing fits.
export function fitLine(text, width, max, min, widthAt) {
  const size = fittingSize(text, width, max, min, widthAt);
  if (size !== null) return { size, text };
  const chars = Array.from(text);
  while (chars.length && widthAt(chars.join('') + '…', min) > width) chars.pop();
  return { size: min, text: chars.join('') + '…' };
}
