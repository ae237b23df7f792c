// The table of the scheme list: an accent header row, rows of wrapped cells,
// subtotal and odd-row fills, a rule under every row, and a table that runs
// past the page's lower limit continued on a new page under "（接上页）" with
// its header repeated.
//
// A column: { label, w (relative width), align: 'l' | 'r' | 'c', bold (first
// line of each cell in bold) }. A row: a list of cell texts, "\n" breaking a
// line inside a cell.
import { MARGIN, CONTENT_W, TOP_CURSOR, LOWER_LIMIT, COLOURS } from './pageStyle.js';
import { wrapLine } from './wrapText.js';

export const CONTINUED = '（接上页）';
const HEADER_H = 46;
const HEADER_DY = 24;
const LINE_H = 26;
const ROW_PAD = 14;
const MIN_ROW_H = 40;
const CELL_PAD = 10;       // text to the column edge
const WRAP_PAD = 16;       // column width − this = wrapping width
const AFTER = 14;

// Column edges splitting the content width in proportion to the relative widths.
export function columnEdges(columns) {
  const total = columns.reduce((s, c) => s + c.w, 0);
  const edges = [MARGIN];
  let run = 0;
  for (const c of columns) {
    run += c.w;
    edges.push(MARGIN + Math.round((CONTENT_W * run) / total));
  }
  return edges;
}

// The lines of every cell of a row ([{ text, bold }] per cell) and the row height.
export function rowLayout(doc, columns, row, { size = 20, subtotal = false } = {}) {
  const edges = columnEdges(columns);
  let most = 1;
  const cells = columns.map((col, c) => {
    const width = edges[c + 1] - edges[c] - WRAP_PAD;
    const lines = [];
    String(row[c] ?? '').split('\n').forEach((part, k) => {
      const bold = subtotal || (col.bold && k === 0);
      const weight = bold ? 700 : 400;
      for (const t of wrapLine(part, width, (s) => doc.measure(s, size, weight))) lines.push({ text: t, bold });
    });
    most = Math.max(most, lines.length);
    return lines;
  });
  return { cells, height: Math.max(MIN_ROW_H, LINE_H * most + ROW_PAD) };
}

// What must stand together at the top of a table: its header and first row.
export function tableLead(doc, columns, rows, opts = {}) {
  const first = rows.length ? rowLayout(doc, columns, rows[0], { ...opts, subtotal: !!opts.subtotal?.(0, rows) }).height : 0;
  return HEADER_H + first;
}

function textX(edges, c, align) {
  if (align === 'r') return edges[c + 1] - CELL_PAD;
  if (align === 'c') return (edges[c] + edges[c + 1]) / 2;
  return edges[c] + CELL_PAD;
}

const ALIGN = { l: 'left', r: 'right', c: 'center' };

function header(doc, columns, edges, size) {
  doc.rect(MARGIN, doc.cursor, CONTENT_W, HEADER_H, COLOURS.accent);
  columns.forEach((col, c) => {
    if (col.label) {
      doc.text(textX(edges, c, col.align), doc.cursor + HEADER_DY, col.label,
        { size, weight: 700, colour: COLOURS.headText, align: ALIGN[col.align] ?? 'left' });
    }
  });
  doc.cursor += HEADER_H;
}

// Draws the table at the cursor. `subtotal(k, rows)` marks subtotal rows.
export function drawTable(doc, section, columns, rows, { size = 20, subtotal = () => false } = {}) {
  const edges = columnEdges(columns);
  const limit = LOWER_LIMIT;
  if (doc.cursor > TOP_CURSOR && doc.cursor + tableLead(doc, columns, rows, { size, subtotal }) > limit) doc.newPage(section);
  header(doc, columns, edges, size);
  rows.forEach((row, k) => {
    const sub = !!subtotal(k, rows);
    const { cells, height } = rowLayout(doc, columns, row, { size, subtotal: sub });
    if (doc.cursor + height > limit) {
      doc.newPage(section);
      doc.subtitle(CONTINUED);
      header(doc, columns, edges, size);
    }
    const top = doc.cursor;
    if (sub) doc.rect(MARGIN, top, CONTENT_W, height, COLOURS.subtotalFill);
    else if (k % 2 === 1) doc.rect(MARGIN, top, CONTENT_W, height, COLOURS.oddRowFill);
    cells.forEach((lines, c) => {
      const col = columns[c];
      const y0 = top + height / 2 - ((lines.length - 1) * LINE_H) / 2;
      lines.forEach((line, j) => {
        if (line.text === '') return;
        doc.text(textX(edges, c, col.align), y0 + j * LINE_H, line.text, {
          size, weight: line.bold ? 700 : 400, colour: sub ? COLOURS.total : COLOURS.text, align: ALIGN[col.align] ?? 'left',
        });
      });
    });
    doc.cursor = top + height;
    doc.rect(MARGIN, doc.cursor - 1, CONTENT_W, 1, COLOURS.rule);
  });
  doc.cursor += AFTER;
}
