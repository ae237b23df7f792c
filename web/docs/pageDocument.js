// The pages of a document while it is being composed: a cursor running down
// the current page and the drawing primitives that move it. Nothing is drawn
// here; every page is a list of drawing operations (paintPage.js replays them
// on a canvas), so the same composition can be measured, tested and painted.
//
// `measure(text, fontText)` → width in pixels, with the fonts the page uses.
import {
  PAGE_W, PAGE_H, MARGIN, CONTENT_W, TOP_CURSOR, LOWER_LIMIT, COLOURS, font,
} from './pageStyle.js';
import { wrapLine } from './wrapText.js';
import { fittingSize } from './fitText.js';

const TITLE = { size: 42, minSize: 24, weight: 800, dy: 30, advance: 78, extraLine: 34 };
const SUBTITLE = { size: 25, weight: 700, dy: 22, advance: 48 };
const PARAGRAPH = { size: 19, dy: 14, line: 29, after: 8 };
const HEAD = { size: 20, weight: 700, x: MARGIN, y: 106, barY: 74, barH: 4 };

// One text operation: drawn with its baseline in the middle, as every text of the page.
export function textOp(x, y, text, { size, weight = 400, colour = COLOURS.text, align = 'left' }) {
  return { op: 'text', x, y, text: String(text), size, font: font(size, weight), fill: colour, align };
}

export function createPageDocument(measure) {
  const pages = [];
  let page = null;
  let cursor = 0;

  const doc = {
    pages,
    get page() { return page; },
    get section() { return page?.section ?? ''; },
    get cursor() { return cursor; },
    set cursor(y) { cursor = y; },
    // Pixels left above the lower limit.
    get left() { return LOWER_LIMIT - cursor; },

    measure(text, size, weight = 400) { return measure(text, font(size, weight)); },

    rect(x, y, w, h, fill) { page.ops.push({ op: 'rect', x, y, w, h, fill }); },
    text(x, y, text, style) { page.ops.push(textOp(x, y, text, style)); },

    // A white page headed by the accent bar and "KORVANTO / <section>".
    newPage(section) {
      page = { section, ops: [] };
      pages.push(page);
      doc.rect(0, 0, PAGE_W, PAGE_H, COLOURS.page);
      doc.rect(MARGIN, HEAD.barY, CONTENT_W, HEAD.barH, COLOURS.accent);
      doc.text(HEAD.x, HEAD.y, 'KORVANTO / ' + section, { size: HEAD.size, weight: HEAD.weight, colour: COLOURS.accent });
      cursor = TOP_CURSOR;
      return page;
    },

    // A new page of the same section when `px` more would pass the lower limit.
    keep(px) {
      if (cursor + px > LOWER_LIMIT && cursor > TOP_CURSOR) doc.newPage(doc.section);
    },

    // A title too long for one line at 42 px gets smaller, down to 24 px, and
    // only then wraps.
    title(text) {
      const widthAt = (t, size) => measure(t, font(size, TITLE.weight));
      const size = fittingSize(text, CONTENT_W, TITLE.size, TITLE.minSize, widthAt);
      const lines = size ? [text] : wrapLine(text, CONTENT_W, (t) => widthAt(t, TITLE.minSize));
      const extra = (lines.length - 1) * TITLE.extraLine;
      doc.keep(TITLE.advance + extra);
      lines.forEach((line, k) => {
        doc.text(MARGIN, cursor + TITLE.dy + k * TITLE.extraLine, line, { size: size ?? TITLE.minSize, weight: TITLE.weight });
      });
      cursor += TITLE.advance + extra;
    },

    // `keepWith`: the height of what must follow on the same page (a table's
    // header and first row), so that a subtitle never stands alone at the foot.
    subtitle(text, keepWith = 0) {
      doc.keep(SUBTITLE.advance + keepWith);
      doc.text(MARGIN, cursor + SUBTITLE.dy, text, { size: SUBTITLE.size, weight: SUBTITLE.weight, colour: COLOURS.accent });
      cursor += SUBTITLE.advance;
    },

    // Muted text wrapped to the content width. A paragraph that would pass the
    // lower limit moves to a new page whole when it fits there, else breaks
    // between lines.
    paragraph(text, { size = PARAGRAPH.size, colour = COLOURS.muted } = {}) {
      const f = font(size, 400);
      const lines = wrapLine(text, CONTENT_W, (t) => measure(t, f));
      const whole = lines.length * PARAGRAPH.line;
      if (whole <= LOWER_LIMIT - TOP_CURSOR) doc.keep(whole);
      for (const line of lines) {
        doc.keep(PARAGRAPH.line);
        doc.text(MARGIN, cursor + PARAGRAPH.dy, line, { size, colour });
        cursor += PARAGRAPH.line;
      }
      cursor += PARAGRAPH.after;
    },

    // A picture (canvas, image) drawn w × h at the left margin.
    image(source, w, h, gap = 14) {
      doc.keep(h);
      page.ops.push({ op: 'image', source, x: MARGIN, y: cursor, w, h });
      cursor += h + gap;
    },
  };
  return doc;
}
