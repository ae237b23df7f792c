// The document settings of a scheme list, built from the dialog's fields
// each time the pages are drawn.
import { COMPANY } from './pageStyle.js';

const two = (n) => String(n).padStart(2, '0');

// Today in local time, "2025-03-14".
export function dateText(now = new Date()) {
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

const dayPrefix = (now) => 'KFT' + dateText(now).replaceAll('-', '') + '-';
const SERIAL_DIGITS = 3;

// The number offered for a new document: the day's prefix with the serial
// after the highest one `used` holds for that day ("KFT20250314-001", then
// "-002", …). Numbers of other days and numbers of another form do not count.
export function nextFreeNumber(used = [], now = new Date()) {
  const prefix = dayPrefix(now);
  let highest = 0;
  for (const no of used) {
    const m = /^(\d+)$/.exec(String(no).startsWith(prefix) ? String(no).slice(prefix.length) : '');
    if (m) highest = Math.max(highest, Number(m[1]));
  }
  return prefix + String(highest + 1).padStart(SERIAL_DIGITS, '0');
}

export function documentSettings({ customer = '', no = '', by = '' } = {}, now = new Date()) {
  return {
    customer: String(customer).trim(),
    no: String(no).trim(),
    by: String(by).trim(),
    date: dateText(now),
    company: COMPANY,
  };
}
