// The texts of a composed page as the PDF's text layer takes them: where each
// one was drawn (its left end, whatever its alignment), its size and the
// advance of every character, so that search, selection and copying find the
// text right over its picture.
//
// `measure(text, fontText)` → width in pixels, the same measure the page was
// composed and painted with.
const round2 = (v) => Math.round(v * 100) / 100;

export function textRuns(page, measure) {
  const runs = [];
  for (const o of page.ops) {
    if (o.op !== 'text' || o.text === '') continue;
    const chars = Array.from(o.text);
    const whole = measure(o.text, o.font);
    const own = chars.map((c) => measure(c, o.font));
    // Characters measured alone add up to a little more or less than the
    // line (kerning): spread the difference so the run ends where the line does.
    const sum = own.reduce((s, w) => s + w, 0);
    const k = sum > 0 ? whole / sum : 1;
    const left = o.align === 'right' ? o.x - whole : o.align === 'center' ? o.x - whole / 2 : o.x;
    runs.push({ x: round2(left), y: round2(o.y), s: o.size, t: o.text, a: own.map((w) => round2(w * k)) });
  }
  return runs;
}
