// The document settings of a scheme list, built from the dialog's fields
// each time the pages are drawn.
import { COMPANY } from './pageStyle.js';

const two = (n) => String(n).padStart(2, '0');

// Today in local time, "2025-03-14".
export function dateText(now = new Date()) {
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

// The number offered when the field is empty: "KFT20250314-001".
export function defaultNumber(now = new Date()) {
  return 'KFT' + dateText(now).replaceAll('-', '') + '-001';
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
