// The footer of every page: the company at the left, the document number and
// "page / pages" at the right, both numbers with two digits ("03 / 08").
import { MARGIN, PAGE_W, FOOTER_Y, COLOURS } from './pageStyle.js';
import { textOp } from './pageDocument.js';

const SIZE = 18;
const two = (n) => String(n).padStart(2, '0');

export function footerNumber(no, page, pages) {
  const count = `${two(page)} / ${two(pages)}`;
  return no ? `${no}　·　${count}` : count;
}

// Adds the footer to every page of `doc`, once the page count is known.
export function addFooters(doc, settings) {
  const pages = doc.pages;
  pages.forEach((page, k) => {
    const style = { size: SIZE, colour: COLOURS.muted };
    page.ops.push(textOp(MARGIN, FOOTER_Y, settings.company, style));
    page.ops.push(textOp(PAGE_W - MARGIN, FOOTER_Y, footerNumber(settings.no, k + 1, pages.length), { ...style, align: 'right' }));
  });
}
