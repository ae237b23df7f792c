// What the scheme list tests share: running the PDF tools, today's date as
// the document number has it, and opening the list dialog.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';

// Runs a program that must succeed; returns its standard output.
export function run(program, args, options = {}) {
  const r = spawnSync(program, args, { encoding: 'utf8', maxBuffer: 1 << 26, ...options });
  if (r.error) throw new Error(`${program} could not run: ${r.error.message}`);
  assert.equal(r.status, 0, `${program} ${args.join(' ')}: ${r.stderr}`);
  return r.stdout;
}

// Today in local time as eight digits: "20250314".
export const today = () => {
  const d = new Date();
  return `${d.getFullYear()}${String(d.getMonth() + 1).padStart(2, '0')}${String(d.getDate()).padStart(2, '0')}`;
};

// Opens the dialog and waits until every preview page is drawn.
export async function openList(page) {
  await page.click('#bQ');
  await page.waitForSelector('#dQ[open]');
  await page.waitForFunction(() => document.querySelectorAll('#pages canvas').length >= 5
    && document.getElementById('qMsg').textContent === '', null, { timeout: 30000 });
}
