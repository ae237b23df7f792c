// Breaking text into lines by characters, the way Chinese text is set: a line
// ends before the character that would make it wider than the limit. A line
// never stays empty, so one character wider than the limit still gets a line.
// A space where a line breaks is dropped rather than starting the next line,
// and a closing mark (。，、) never starts one: the character before it comes
// down with it.
const NO_LINE_START = new Set(Array.from('。，、；：？！）」』】》〉”’%…·—–'));

// `widthOf(text)` → pixels. Returns at least one line ("" for empty text).
export function wrapLine(text, maxWidth, widthOf) {
  const lines = [];
  let line = [];
  for (const ch of Array.from(String(text ?? ''))) {
    if (line.length && widthOf(line.join('') + ch) > maxWidth) {
      if (ch === ' ') {
        lines.push(line.join(''));
        line = [];
        continue;
      }
      const carry = NO_LINE_START.has(ch) && line.length > 1 ? [line.pop()] : [];
      lines.push(line.join(''));
      line = [...carry, ch];
    } else {
      line.push(ch);
    }
  }
  if (line.length || lines.length === 0) lines.push(line.join(''));
  return lines;
}
