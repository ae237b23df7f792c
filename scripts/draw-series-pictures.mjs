#!/usr/bin/env node
// Draws the series thumbnails web/img/<code>.webp: one small, flat-shaded side
// view per machine type on a common light tile, so the library and the step
// cards read at a glance. Rendered in headless Chromium, converted with cwebp.
//   node scripts/draw-series-pictures.mjs [outDir]
// Stand-ins until the 3D models are rendered into pictures.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const outDir = path.resolve(process.argv[2] || path.join(root, 'web/img'));
const W = 240, H = 180;

// Palette: the maker's red, machine grey, steel, the "orange" look, rubber.
const RED = '#c8202c', GREY = '#6d7680', STEEL = '#9aa4ad', DARK = '#3b4249',
  ORANGE = '#e8871e', BLUE = '#2f6fb0', GREEN = '#3c8f5a', RUBBER = '#2b2f33';

function shade(hex, f) {
  const n = parseInt(hex.slice(1), 16);
  const ch = (v) => Math.max(0, Math.min(255, Math.round(f >= 0 ? v + (255 - v) * f : v * (1 + f))));
  const r = ch(n >> 16), g = ch((n >> 8) & 255), b = ch(n & 255);
  return '#' + ((1 << 24) | (r << 16) | (g << 8) | b).toString(16).slice(1);
}

// A box in a light oblique projection: front face, top face, right side face.
function box(x, y, w, h, c, d = 14) {
  const dx = d, dy = -d * 0.6;
  return `<polygon points="${x},${y} ${x + dx},${y + dy} ${x + w + dx},${y + dy} ${x + w},${y}" fill="${shade(c, 0.28)}"/>`
    + `<polygon points="${x + w},${y} ${x + w + dx},${y + dy} ${x + w + dx},${y + h + dy} ${x + w},${y + h}" fill="${shade(c, -0.25)}"/>`
    + `<rect x="${x}" y="${y}" width="${w}" height="${h}" fill="${c}"/>`;
}
const rect = (x, y, w, h, c, rx = 0) => `<rect x="${x}" y="${y}" width="${w}" height="${h}" rx="${rx}" fill="${c}"/>`;
const circ = (x, y, r, c) => `<circle cx="${x}" cy="${y}" r="${r}" fill="${c}"/>`;
const poly = (pts, c) => `<polygon points="${pts.map((p) => p.join(',')).join(' ')}" fill="${c}"/>`;
const line = (x1, y1, x2, y2, c, w = 2) => `<line x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}" stroke="${c}" stroke-width="${w}" stroke-linecap="round"/>`;
function wheel(x, y, r, c = DARK) {
  return circ(x, y, r, c) + circ(x, y, r * 0.72, shade(c, 0.35)) + circ(x, y, r * 0.18, c)
    + [0, 60, 120].map((a) => {
      const t = (a * Math.PI) / 180;
      return line(x - Math.cos(t) * r * 0.68, y - Math.sin(t) * r * 0.68, x + Math.cos(t) * r * 0.68, y + Math.sin(t) * r * 0.68, c, 2.5);
    }).join('');
}
function spring(x, y, h, c = DARK) {
  let d = `M${x} ${y}`;
  const n = 5;
  for (let i = 1; i <= n * 2; i++) d += ` L${x + (i % 2 ? 5 : -5)} ${y + (h * i) / (n * 2)}`;
  return `<path d="${d}" fill="none" stroke="${c}" stroke-width="2.2" stroke-linejoin="round"/>`;
}
const motor = (x, y, w = 30, h = 18, c = BLUE) => box(x, y, w, h, c, 8) + circ(x, y + h / 2, h / 2, shade(c, -0.2));
const rocks = (pts) => pts.map(([x, y, r]) => poly([[x - r, y], [x - r * 0.4, y - r * 0.9], [x + r * 0.6, y - r * 0.7], [x + r, y], [x + r * 0.3, y + r * 0.4]], '#a08c74')).join('');
const ground = (y = 150) => rect(12, y, W - 24, 5, '#c9cdd1', 2);

const feederTrough = (c) => poly([[30, 78], [190, 98], [190, 122], [40, 112]], c)
  + poly([[30, 78], [44, 68], [200, 90], [190, 98]], shade(c, 0.3))
  + poly([[190, 98], [200, 90], [200, 114], [190, 122]], shade(c, -0.25));

const drawings = {
  RGV: () => ground() + feederTrough(GREY)
    + [0, 1, 2, 3, 4, 5].map((i) => line(128 + i * 11, 88 + i * 1.4, 140 + i * 11, 108 + i * 1.4, DARK, 3)).join('')
    + spring(58, 116, 34) + spring(172, 122, 28) + motor(90, 118, 34, 16, BLUE)
    + rocks([[70, 80, 9], [92, 84, 8], [112, 86, 7]]),
  VFT: () => ground() + feederTrough(STEEL) + spring(58, 116, 34) + spring(172, 122, 28)
    + motor(92, 118, 34, 16, BLUE) + rocks([[76, 80, 7], [100, 84, 6], [126, 88, 5], [150, 92, 4]]),
  AKQ: () => ground() + poly([[22, 72], [208, 112], [208, 130], [22, 92]], DARK)
    + Array.from({ length: 12 }, (_, i) => poly([[28 + i * 15, 70 + i * 3.2], [42 + i * 15, 73 + i * 3.2], [42 + i * 15, 80 + i * 3.2], [28 + i * 15, 77 + i * 3.2]], i % 2 ? ORANGE : shade(ORANGE, -0.15))).join('')
    + wheel(34, 86, 13) + wheel(198, 122, 13) + rect(50, 104, 8, 46, GREY) + rect(170, 126, 8, 24, GREY)
    + motor(150, 130, 30, 16, BLUE) + rocks([[60, 70, 9], [86, 74, 8], [110, 80, 9]]),
  HBQ: () => ground() + box(70, 34, 90, 60, GREY, 18)
    + poly([[70, 94], [160, 94], [130, 122], [100, 122]], shade(GREY, -0.1))
    + rect(74, 94, 6, 56, DARK) + rect(150, 94, 6, 56, DARK) + line(77, 120, 153, 98, DARK, 2) + line(77, 98, 153, 120, DARK, 2)
    + box(96, 124, 52, 10, STEEL, 8) + spring(102, 134, 14) + spring(140, 134, 14)
    + rect(84, 44, 64, 4, shade(GREY, 0.3)),
  JRV: () => jaw(RED),
  JKQ: () => jaw(ORANGE),
  QMV: () => cone(RED, 'single'),
  MCT: () => cone(BLUE, 'multi'),
  SKV: () => cone(GREEN, 'spring'),
  MKQ: () => cone(ORANGE, 'multi'),
  IMV: () => impact(RED, 'impact'),
  RHX: () => impact(DARK, 'heavy'),
  HMS: () => impact(GREY, 'hammer'),
  HMR: () => impact(BLUE, 'hammer'),
  HRVX: () => impact(GREEN, 'reversible'),
  HDY: () => impact(ORANGE, 'dryer'),
  KLZ: () => vsi(RED),
  TPV: () => vsi(ORANGE),
  GRQ: () => ground() + box(42, 54, 150, 84, BLUE, 16) + rect(52, 64, 130, 64, shade(BLUE, 0.45))
    + wheel(88, 96, 28, DARK) + wheel(146, 96, 28, DARK) + box(84, 26, 66, 22, STEEL, 10)
    + rect(30, 76, 12, 40, DARK) + rect(192, 76, 12, 40, DARK),
  CSQ: () => screen(RED, false),
  ZXL: () => screen(BLUE, true),
  WSQ: () => ground() + poly([[30, 140], [196, 64], [206, 76], [42, 150]], GREY)
    + poly([[30, 140], [42, 150], [42, 128], [30, 118]], shade(GREY, -0.2))
    + Array.from({ length: 9 }, (_, i) => `<ellipse cx="${52 + i * 17}" cy="${128 - i * 7.8}" rx="5" ry="11" fill="none" stroke="${DARK}" stroke-width="2.5" transform="rotate(-24 ${52 + i * 17} ${128 - i * 7.8})"/>`).join('')
    + box(186, 50, 26, 18, BLUE, 8) + rect(198, 76, 6, 74, DARK) + poly([[30, 120], [90, 120], [90, 150], [30, 150]], shade('#6fa8d8', 0.2)),
  MJQ: () => mobile(ORANGE, 'jaw'),
  MSQ: () => mobile(BLUE, 'screen'),
};
drawings.QMC = drawings.QMV;
drawings.CKR = drawings.SKV;

function jaw(c) {
  return ground() + box(54, 56, 110, 84, c, 20)
    + poly([[64, 40], [100, 56], [128, 56], [156, 40]], shade(c, -0.35))
    + poly([[92, 66], [126, 66], [116, 122], [104, 122]], RUBBER)
    + wheel(54, 80, 36, DARK) + wheel(178, 72, 34, DARK)
    + rect(60, 140, 104, 10, DARK) + motor(186, 124, 30, 20, BLUE);
}
function cone(c, type) {
  let s = ground() + rect(66, 120, 108, 30, DARK) + box(62, 84, 110, 38, c, 16)
    + poly([[70, 84], [164, 84], [148, 54], [86, 54]], shade(c, 0.15))
    + poly([[96, 54], [138, 54], [146, 28], [88, 28]], STEEL) + rect(86, 24, 62, 6, shade(STEEL, -0.2));
  if (type === 'spring') for (let i = 0; i < 6; i++) s += spring(74 + i * 18, 123, 24, '#e2c04a');
  if (type === 'multi') for (let i = 0; i < 5; i++) s += rect(72 + i * 20, 124, 8, 22, STEEL, 2);
  if (type === 'single') s += rect(108, 124, 18, 26, STEEL, 3);
  return s + motor(184, 114, 32, 20, BLUE) + line(172, 124, 184, 124, DARK, 3);
}
function impact(c, type) {
  let s = ground() + rect(46, 132, 130, 18, DARK) + box(46, 70, 130, 64, c, 18)
    + `<path d="M46 70 Q111 14 176 70 Z" fill="${shade(c, 0.18)}"/>`
    + circ(111, 102, 24, shade(c, -0.35)) + circ(111, 102, 9, STEEL);
  const arms = type === 'impact' ? 3 : 6;
  for (let i = 0; i < arms; i++) {
    const t = (i * 2 * Math.PI) / arms;
    s += line(111, 102, 111 + Math.cos(t) * 22, 102 + Math.sin(t) * 22, STEEL, type === 'impact' ? 6 : 3);
  }
  if (type === 'heavy') s += rect(40, 64, 146, 8, DARK);
  if (type === 'dryer') s += rect(22, 40, 34, 14, '#b34a2a', 3) + rect(22, 40, 12, 60, '#b34a2a', 3);
  s += wheel(196, 102, 18, DARK) + motor(196, 128, 32, 18, BLUE);
  if (type === 'reversible') s += wheel(28, 102, 16, DARK);
  return s;
}
function vsi(c) {
  return ground() + rect(64, 128, 112, 22, DARK) + box(76, 64, 88, 66, c, 16)
    + poly([[76, 64], [164, 64], [150, 44], [90, 44]], shade(c, 0.2))
    + rect(108, 18, 24, 28, STEEL, 3) + rect(102, 14, 36, 8, shade(STEEL, -0.2), 2)
    + motor(28, 92, 34, 26, BLUE) + motor(182, 92, 34, 26, BLUE)
    + line(62, 100, 78, 100, DARK, 3) + line(164, 100, 182, 100, DARK, 3);
}
function screen(c, linear) {
  const tilt = linear ? 10 : 34;
  let s = ground() + rect(46, 96, 8, 54, DARK) + rect(182, 96 + tilt * 0.7, 8, 54 - tilt * 0.7, DARK)
    + poly([[32, 60], [206, 60 + tilt], [206, 108 + tilt], [32, 108]], c)
    + poly([[32, 60], [48, 50], [220, 50 + tilt], [206, 60 + tilt]], shade(c, 0.3));
  for (let d = 0; d < 3; d++) s += line(38, 74 + d * 12, 200, 74 + d * 12 + tilt, shade(c, 0.55), 2.5);
  s += spring(50, 108, 14) + spring(186, 108 + tilt * 0.9, 14);
  if (linear) s += box(86, 30, 26, 16, BLUE, 8) + box(140, 34, 26, 16, BLUE, 8);
  else s += circ(120, 84 + tilt / 2, 14, shade(c, -0.35)) + circ(120, 84 + tilt / 2, 5, STEEL);
  return s + motor(10, 118, 30, 18, BLUE);
}
function mobile(c, type) {
  let s = ground(156) + rect(18, 118, 200, 12, DARK) + wheel(150, 138, 16) + wheel(186, 138, 16) + rect(26, 130, 10, 24, GREY);
  if (type === 'jaw') {
    s += poly([[20, 70], [74, 70], [66, 100], [28, 100]], c) + box(30, 100, 50, 18, STEEL, 8)
      + box(96, 70, 52, 48, c, 14) + poly([[110, 78], [134, 78], [128, 110], [116, 110]], RUBBER)
      + wheel(98, 86, 18, DARK) + box(160, 92, 34, 26, BLUE, 8);
  } else {
    s += poly([[30, 66], [180, 90], [180, 112], [30, 92]], c) + poly([[30, 66], [42, 58], [192, 82], [180, 90]], shade(c, 0.3));
    for (let d = 0; d < 3; d++) s += line(36, 74 + d * 6, 176, 96 + d * 6, shade(c, 0.55), 2);
    s += rect(40, 92, 6, 26, DARK) + rect(168, 110, 6, 8, DARK);
  }
  return s + line(200, 118, 232, 84, RUBBER, 6);
}

function svgFor(code) {
  const body = drawings[code]();
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" viewBox="0 0 ${W} ${H}">
<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f4f6f8"/><stop offset="1" stop-color="#dde2e7"/></linearGradient></defs>
<rect width="${W}" height="${H}" rx="14" fill="url(#bg)"/>${body}</svg>`;
}

const seriesCodes = ['RGV', 'VFT', 'AKQ', 'HBQ', 'JRV', 'JKQ', 'QMC', 'QMV', 'MCT', 'CKR', 'SKV', 'MKQ', 'IMV',
  'RHX', 'HMS', 'HMR', 'HRVX', 'HDY', 'KLZ', 'TPV', 'GRQ', 'CSQ', 'ZXL', 'WSQ', 'MJQ', 'MSQ'];

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vude-img-'));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless=new', '--disable-gpu', '--no-first-run'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: W, height: H }, deviceScaleFactor: 1 });
    for (const code of seriesCodes) {
      await page.setContent(`<html><body style="margin:0;background:transparent">${svgFor(code)}</body></html>`);
      const png = path.join(tmp, code + '.png');
      await page.locator('svg').screenshot({ path: png, omitBackground: true });
      execFileSync('cwebp', ['-quiet', '-q', '86', '-alpha_q', '100', png, '-o', path.join(outDir, code + '.webp')]);
    }
  } finally {
    await browser.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  console.log(`${seriesCodes.length} pictures in ${outDir}`);
}

await main();
