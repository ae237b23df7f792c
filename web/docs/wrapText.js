// Breaking text into lines the way Chinese text is set: a line ends before
// the character that would make it wider than the limit. A model name, a
// number, a number with its unit and a unit count ("JKQ-1200×1500II",
// "31.5 mm", "× 2") are pieces that move down whole; only a piece wider than a
// whole line is broken by characters. A line never stays empty, so one
// character wider than the limit still gets a line. A space where a line
// breaks is dropped rather than ending or starting a line, and a closing mark
// (。，、) never starts one: the piece before it comes down with it.
const NO_LINE_START = new Set(Array.from('。，、；：？！）」』】》〉”’%…·—–'));
const PIECES = /[0-9][A-Za-z0-9.×#/+-]*(?: (?:mm|kW|t\/h|m)(?![A-Za-z0-9]))?|× [0-9]+|[A-Za-z0-9.×#/+-]+|[\s\S]/gu;

// `widthOf(text)` → pixels. Returns at least one line ("" for empty text).
export function wrapLine(text, maxWidth, widthOf) {
  const lines = [];
  let line = [];
  const pieces = String(text ?? '').match(PIECES) ?? [];
  for (let k = 0; k < pieces.length; k++) {
    const p = pieces[k];
    if (Array.from(p).length > 1 && widthOf(p) > maxWidth) {
      pieces.splice(k, 1, ...Array.from(p));
      k--;
      continue;
    }
    if (line.length && widthOf(line.join('') + p) > maxWidth) {
      if (p === ' ') {
        lines.push(line.join(''));
        line = [];
        continue;
      }
      const carry = NO_LINE_START.has(p) && line.length > 1 ? [line.pop()] : [];
      if (line.at(-1) === ' ') line.pop();
      lines.push(line.join(''));
      line = [...carry, p];
    } else {
      line.push(p);
    }
  }
  if (line.length || lines.length === 0) lines.push(line.join(''));
  return lines;
}
