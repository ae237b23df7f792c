// Breaking text into lines by characters, the way Chinese text is set: a line
// ends before the character that would make it wider than the limit. A line
// never stays empty, so one character wider than the limit still gets a line.
// A space where a line breaks is dropped rather than starting the next line.

// `widthOf(text)` → pixels. Returns at least one line ("" for empty text).
export function wrapLine(text, maxWidth, widthOf) {
  const lines = [];
  let line = '';
  for (const ch of Array.from(String(text ?? ''))) {
    if (line !== '' && widthOf(line + ch) > maxWidth) {
      lines.push(line);
      line = ch === ' ' ? '' : ch;
    } else {
      line += ch;
    }
  }
  if (line !== '' || lines.length === 0) lines.push(line);
  return lines;
}
