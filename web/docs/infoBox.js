// The information box on the first page: number, date, customer, author,
// material and throughput, largest lump, and the products of the piles.
import { MARGIN, CONTENT_W, COLOURS } from './pageStyle.js';
import { fitLine } from './fitText.js';

const BOX_H = 178;
const ADVANCE = 200;
const COLUMN_X = [100, 640];
const ROW_DY = [34, 70, 106];
const SIZE = 21;
const VALUE_GAP = 14;
const COLUMN_GAP = 20;         // kept free before the next column or the box edge
const PRODUCTS = { dy: 142, labelX: 100, x: 156, width: 984, minSize: 13 };
const BLANK_CUSTOMER = '_'.repeat(16);

// The six fields in reading order: left and right column, row by row.
export function infoFields(content, settings) {
  return [
    ['编号', settings.no || '—'],
    ['日期', settings.date],
    ['客户', settings.customer || BLANK_CUSTOMER],
    ['编制', settings.by || '—'],
    ['原料 / 产量', content.rockTph],
    ['原料最大块', content.top],
  ];
}

// The product line: 21 px, smaller down to 13 px until it fits 984, and cut
// with "…" only when it does not fit even then.
export function fitProducts(doc, text, width = PRODUCTS.width) {
  return fitLine(text, width, SIZE, PRODUCTS.minSize, (t, size) => doc.measure(t, size, 700));
}

export function drawInfoBox(doc, content, settings) {
  const top = doc.cursor;
  doc.rect(MARGIN, top, CONTENT_W, BOX_H, COLOURS.infoFill);
  infoFields(content, settings).forEach(([label, value], k) => {
    const x = COLUMN_X[k % 2];
    const y = top + ROW_DY[Math.floor(k / 2)];
    doc.text(x, y, label, { size: SIZE, colour: COLOURS.muted });
    // A long value gets smaller rather than run into the next column.
    const at = x + doc.measure(label, SIZE) + VALUE_GAP;
    const room = (k % 2 ? MARGIN + CONTENT_W : COLUMN_X[1]) - COLUMN_GAP - at;
    const fit = fitLine(value, room, SIZE, PRODUCTS.minSize, (t, size) => doc.measure(t, size, 700));
    doc.text(at, y, fit.text, { size: fit.size, weight: 700 });
  });
  const y = top + PRODUCTS.dy;
  doc.text(PRODUCTS.labelX, y, '成品', { size: SIZE, colour: COLOURS.muted });
  if (content.piles) {
    const { size, text } = fitProducts(doc, content.piles);
    doc.text(PRODUCTS.x, y, text, { size, weight: 700 });
  }
  doc.cursor = top + ADVANCE;
}
