// The 2D layer over every video frame: word mark, opening title, title bars,
// callouts, closing cards, subtitles and the white flashes between parts.
// Drawn in a logical frame of 1920 × 1080 (1080 × 1920 portrait), scaled to
// the canvas.
import { roundRect } from '../shell/roundRect.js';
import { defaultSchemeName } from '../shell/core.js';

export const FONT = '"PingFang SC","Microsoft YaHei","Noto Sans CJK SC","Noto Sans SC",sans-serif';
const RED = '#d7141a', NAVY = '#12314c';
const STRIP = { main: '#1f66b5', ret: '#d7141a', out: '#d99a00' };

const clamp01 = (x) => (x < 0 ? 0 : x > 1 ? 1 : x);
export const ramp = (t, a, b) => clamp01((t - a) / (b - a));
export const smootherstep = (g) => g * g * g * (g * (g * 6 - 15) + 10);

const font = (weight, px) => `${weight} ${px}px ${FONT}`;

function shadow(ctx, blur, offset, color) {
  ctx.shadowBlur = blur;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = offset;
  ctx.shadowColor = color;
}
function noShadow(ctx) {
  ctx.shadowBlur = 0;
  ctx.shadowOffsetY = 0;
  ctx.shadowColor = 'transparent';
}

// Largest size from `max` down to `min` at which the text fits `width`.
function fitFont(ctx, text, weight, max, min, width) {
  let px = max;
  ctx.font = font(weight, px);
  while (px > min && ctx.measureText(text).width > width) ctx.font = font(weight, --px);
  return px;
}

// Lines of at most `limit` characters, breaking between the joined items.
export function packLines(items, sep, limit) {
  const lines = [];
  let line = '';
  for (const it of items) {
    const next = line ? line + sep + it : it;
    if (line && [...next].length > limit) { lines.push(line); line = it; } else line = next;
  }
  if (line) lines.push(line);
  return lines;
}

// What the overlay needs of the plant besides the script: texts of the
// opening title and rows of the closing cards, from an evaluation record.
// `labelOf(product)` gives a product's label (its name, else its size range).
// Closing-card limits: machine rows before "其他", characters per line and
// lines of the product labels.
const MACHINE_ROWS = 11;
const LABEL_LINE_CHARS = 24, LABEL_LINES = 3;

export function overlayFacts(ev, labelOf) {
  const S = ev.S ?? {};
  const piles = ev.Y?.piles ?? [];
  const labels = (ev.F?.prods ?? []).map(labelOf);
  const models = [];
  for (const st of S.steps ?? []) {
    const row = models.find((r) => r.m === st.m);
    if (row) row.n += st.n ?? 1; else models.push({ m: st.m, n: st.n ?? 1 });
  }
  const belts = ev.Y?.B ?? [];
  const metres = belts.reduce((s, b) => s + (Number(b.L) || 0), 0);
  const kw = Number(ev.kw) || 0, bkw = Number(ev.bkw) || 0;
  const machineRows = models.slice(0, MACHINE_ROWS).map((r) => [r.m, r.n + ' 台']);
  if (models.length > MACHINE_ROWS) machineRows.push(['其他', models.slice(MACHINE_ROWS).reduce((s, r) => s + r.n, 0) + ' 台']);
  const lineRows = [
    ['目标产量', S.tph + ' t/h'],
    ['成品', labels.length + ' 种'],
    ...packLines(labels, '、', LABEL_LINE_CHARS).slice(0, LABEL_LINES).map((l) => ['', l]),
    ['主机功率', Math.round(kw) + ' kW'],
    ['皮带机', `${belts.length} 条 ${Math.round(metres)} 米，${Math.round(bkw)} kW`],
    ['总装机功率', Math.round(kw + bkw) + ' kW'],
  ];
  return {
    name: S.name || defaultSchemeName(),
    brand: S.brand || '科凡拓',
    rock: S.rock || '',
    tph: S.tph,
    labels,
    piles: piles.length,
    cards: [
      { title: `主机 ${ev.n ?? 0} 台`, rows: machineRows },
      { title: '整线参数', rows: lineRows },
    ],
  };
}

// Screen position of a world point through the kit's camera, or null when it
// lies behind the camera. Writes into `out` ({x, y} in logical pixels).
function project(cam, p, W, H, out) {
  if (!cam?.matrixWorldInverse || !cam.projectionMatrix) return null;
  const v = cam.matrixWorldInverse.elements, m = cam.projectionMatrix.elements;
  const x = v[0] * p.x + v[4] * p.y + v[8] * p.z + v[12];
  const y = v[1] * p.x + v[5] * p.y + v[9] * p.z + v[13];
  const z = v[2] * p.x + v[6] * p.y + v[10] * p.z + v[14];
  if (z >= 0) return null;  // the camera looks down −z
  const cx = m[0] * x + m[4] * y + m[8] * z + m[12];
  const cy = m[1] * x + m[5] * y + m[9] * z + m[13];
  const cw = m[3] * x + m[7] * y + m[11] * z + m[15];
  out.x = (cx / cw * 0.5 + 0.5) * W;
  out.y = (0.5 - cy / cw * 0.5) * H;
  return out;
}

function segmentAt(segs, t) {
  for (const g of segs) if (t >= g.t0 && t < g.t1) return g;
  return segs[segs.length - 1];
}

// Layouts of the overlay's parts, in logical px of the 1920 × 1080 frame
// (1080 × 1920 portrait); "p" variants are the portrait ones.
const WORD_MARK = { right: 56, y: 62, yP: 70, px: 30, pxP: 34, gap: 12, glow: 12 };
const OPENING = {
  y: 235, yP: 330, namePx: 112, namePxP: 92, minPx: 24, sideRoom: 120,
  lineBelow: 110, linePx: 42, linePxP: 40, labelChars: 46,
  nameShadow: [24, 4, 'rgba(10,30,50,.7)'], lineShadow: [14, 2, 'rgba(10,30,50,.85)'],
};
const TITLE_BAR = {
  top: 44, topP: 150, height: 92, slide: 120, headPx: 54, headIn: 54, headPad: 90,
  subPx: 34, subMinPx: 20, subIn: 36, subPad: 72, keepFree: 520, keepFreeP: 70,
  shadow: [18, 6, 'rgba(10,30,50,.35)'],
  inS: [0.1, 0.5], outS: 0.25,   // [s] after the segment's start, before its end
};
const CALLOUT = {
  edge: 30, lift: 40, bottomFree: 130, bottomFreeP: 420, inside: 20, topFree: 168, topFreeP: 280,
  titlePx: 30, subPx: 24, pad: 44, height: 52, heightTwo: 82, radius: 8, strip: 8,
  textIn: 24, titleDown: 28, subDown: 61, stem: [3, 38],
  shadow: [18, 6, 'rgba(10,30,50,.28)'],
  inS: 0.35, outS: 0.3,           // [s] fade in after its start, out before its end
};
const CARD = {
  width: 742, widthP: 940, radius: 14, head: 86, titlePx: 46, textIn: 34, rowsFrom: 96, row: 56, foot: 24,
  rulerIn: 24, textPx: 31, valueMinPx: 18, labelRoom: 250, plainRoom: 70, slide: 60,
  at: [[200, 120], [978, 120]], atP: [[70, 210], [70, 240]],   // the second portrait card: below the first
};
// The closing: the veil from 1.4 s to 2 s into the end segment, the cards
// sliding in after it, the note under them; before it, the note on the picture.
const CLOSING = {
  veilS: [1.4, 2], cardS: [[1.6, 2.2], [1.9, 2.5]], veil: 0.76,
  notePx: 25, noteY: 900, noteUpP: 400,
  schematicPx: 20, schematicX: 56, schematicUp: 28, schematicUpP: 330, schematicBlur: 6,
};

function drawWordMark(ctx, W, portrait, facts) {
  const L = WORD_MARK;
  const y = portrait ? L.yP : L.y;
  ctx.font = font(900, portrait ? L.pxP : L.px);
  ctx.textAlign = 'right';
  shadow(ctx, L.glow, 0, 'rgba(255,255,255,.9)');
  let x = W - L.right;
  ctx.fillStyle = NAVY;
  ctx.fillText(facts.brand, x, y);
  x -= ctx.measureText(facts.brand).width + L.gap;
  ctx.fillText('VANTO', x, y);
  x -= ctx.measureText('VANTO').width;
  ctx.fillStyle = RED;
  ctx.fillText('KOR', x, y);
  noShadow(ctx);
}

function drawOpening(ctx, W, portrait, facts, alpha) {
  if (alpha <= 0) return;
  const L = OPENING;
  ctx.globalAlpha = alpha;
  ctx.textAlign = 'center';
  ctx.fillStyle = '#fff';
  shadow(ctx, ...L.nameShadow);
  const y = portrait ? L.yP : L.y;
  fitFont(ctx, facts.name, 900, portrait ? L.namePxP : L.namePx, L.minPx, W - L.sideRoom);
  ctx.fillText(facts.name, W / 2, y);
  shadow(ctx, ...L.lineShadow);
  ctx.font = font(700, portrait ? L.linePxP : L.linePx);
  const joined = facts.labels.join('　');
  const line = portrait || [...joined].length > L.labelChars
    ? (facts.rock ? facts.rock + '，' : '') + `${facts.tph} t/h，${facts.labels.length} 种成品`
    : `${facts.tph} t/h` + (joined ? '　' + joined : '');
  ctx.fillText(line, W / 2, y + L.lineBelow);
  noShadow(ctx);
  ctx.globalAlpha = 1;
}

function drawTitleBar(ctx, W, portrait, g, t) {
  if (!g?.title) return;
  const L = TITLE_BAR;
  const v = smootherstep(ramp(t, g.t0 + L.inS[0], g.t0 + L.inS[1])) * (1 - ramp(t, g.t1 - L.outS, g.t1));
  if (v <= 0) return;
  ctx.globalAlpha = v;
  const left = -(1 - v) * L.slide;
  const top = portrait ? L.topP : L.top, h = L.height;
  const head = `${g.no ?? ''} ${g.title}`.trim();
  ctx.font = font(900, L.headPx);
  const partW = ctx.measureText(head).width + L.headPad;
  shadow(ctx, ...L.shadow);
  ctx.fillStyle = RED;
  ctx.fillRect(left, top, partW, h);
  if (g.sub) {
    fitFont(ctx, g.sub, 700, L.subPx, L.subMinPx, W - partW - (portrait ? L.keepFreeP : L.keepFree));
    const subW = ctx.measureText(g.sub).width + L.subPad;
    ctx.fillStyle = 'rgba(18,49,76,.94)';
    ctx.fillRect(left + partW, top, subW, h);
    noShadow(ctx);
    ctx.fillStyle = '#fff';
    ctx.textAlign = 'left';
    ctx.fillText(g.sub, left + partW + L.subIn, top + h / 2);
  }
  noShadow(ctx);
  ctx.font = font(900, L.headPx);
  ctx.fillStyle = '#fff';
  ctx.textAlign = 'left';
  ctx.fillText(head, left + L.headIn, top + h / 2);
  ctx.globalAlpha = 1;
}

const screenPoint = { x: 0, y: 0 };

function drawCallouts(ctx, W, H, portrait, script, t, cam) {
  const L = CALLOUT;
  const bottom = H - (portrait ? L.bottomFreeP : L.bottomFree);
  for (const c of script.callouts ?? []) {
    if (t < c.a || t > c.b) continue;
    const alpha = ramp(t, c.a, c.a + L.inS) * (1 - ramp(t, c.b - L.outS, c.b));
    if (alpha <= 0) continue;
    const p = project(cam, c.at, W, H, screenPoint);
    if (!p || p.x < L.edge || p.x > W - L.edge || p.y - L.lift < L.edge || p.y - L.lift > bottom) continue;
    ctx.font = font(700, L.titlePx);
    let bw = ctx.measureText(c.title).width;
    if (c.sub) { ctx.font = font(500, L.subPx); bw = Math.max(bw, ctx.measureText(c.sub).width); }
    bw += L.pad;
    const bh = c.sub ? L.heightTwo : L.height;
    const cx = Math.min(W - L.inside - bw / 2, Math.max(L.inside + bw / 2, p.x));
    const by = Math.max(p.y - L.lift, (portrait ? L.topFreeP : L.topFree) + bh);
    const x = cx - bw / 2, y = by - bh;
    const [stemW, stemH] = L.stem;
    ctx.globalAlpha = alpha;
    ctx.fillStyle = '#fff';
    ctx.fillRect(p.x - stemW / 2, by, stemW, stemH);
    shadow(ctx, ...L.shadow);
    ctx.fillStyle = 'rgba(255,255,255,.95)';
    roundRect(ctx, x, y, bw, bh, L.radius);
    ctx.fill();
    noShadow(ctx);
    ctx.save();
    roundRect(ctx, x, y, bw, bh, L.radius);
    ctx.clip();
    ctx.fillStyle = STRIP[c.color] ?? NAVY;
    ctx.fillRect(x, y, L.strip, bh);
    ctx.restore();
    ctx.textAlign = 'left';
    ctx.fillStyle = NAVY;
    ctx.font = font(700, L.titlePx);
    ctx.fillText(c.title, x + L.textIn, y + L.titleDown);
    if (c.sub) {
      ctx.fillStyle = '#41586c';
      ctx.font = font(500, L.subPx);
      ctx.fillText(c.sub, x + L.textIn, y + L.subDown);
    }
    ctx.globalAlpha = 1;
  }
}

function cardHeight(card) { return CARD.rowsFrom + CARD.row * card.rows.length + CARD.foot; }

function drawCard(ctx, card, x, y, w, alpha) {
  if (alpha <= 0) return;
  const L = CARD;
  ctx.globalAlpha = alpha;
  const h = cardHeight(card);
  ctx.fillStyle = '#fff';
  roundRect(ctx, x, y, w, h, L.radius);
  ctx.fill();
  ctx.save();
  roundRect(ctx, x, y, w, h, L.radius);
  ctx.clip();
  ctx.fillStyle = NAVY;
  ctx.fillRect(x, y, w, L.head);
  ctx.restore();
  ctx.fillStyle = '#fff';
  ctx.textAlign = 'left';
  ctx.font = font(900, L.titlePx);
  ctx.fillText(card.title, x + L.textIn, y + L.head / 2);
  card.rows.forEach(([label, value], r) => {
    const top = y + L.rowsFrom + L.row * r;
    const mid = top + L.row / 2;
    if (r > 0 && label) {
      ctx.fillStyle = '#d6e0eb';
      ctx.fillRect(x + L.rulerIn, top, w - 2 * L.rulerIn, 1);
    }
    if (label) {
      ctx.fillStyle = '#5d7385';
      ctx.textAlign = 'left';
      ctx.font = font(500, L.textPx);
      ctx.fillText(label, x + L.textIn, mid);
    }
    fitFont(ctx, value, 700, L.textPx, L.valueMinPx, w - (label ? L.labelRoom : L.plainRoom));
    ctx.fillStyle = NAVY;
    ctx.textAlign = 'right';
    ctx.fillText(value, x + w - L.textIn, mid);
  });
  ctx.globalAlpha = 1;
}

function drawClosing(ctx, W, H, portrait, facts, we, t) {
  const L = CLOSING;
  const p = ramp(t, we + L.veilS[0], we + L.veilS[1]);
  if (p <= 0) {
    ctx.font = font(500, L.schematicPx);
    ctx.textAlign = 'left';
    ctx.fillStyle = '#fff';
    shadow(ctx, L.schematicBlur, 0, '#000');
    ctx.fillText('三维示意，设备外形和布置以总图设计为准', L.schematicX, H - (portrait ? L.schematicUpP : L.schematicUp));
    noShadow(ctx);
    return;
  }
  ctx.globalAlpha = L.veil * p;
  ctx.fillStyle = '#0a1a2a';
  ctx.fillRect(0, 0, W, H);
  ctx.globalAlpha = 1;
  const w = portrait ? CARD.widthP : CARD.width;
  const [c1, c2] = facts.cards;
  const [at1, at2] = portrait ? CARD.atP : CARD.at;
  // The second portrait card stands below the first.
  const y2 = at2[1] + (portrait ? cardHeight(c1) : 0);
  const [s1, s2] = L.cardS;
  const q1 = smootherstep(ramp(t, we + s1[0], we + s1[1])), q2 = smootherstep(ramp(t, we + s2[0], we + s2[1]));
  drawCard(ctx, c1, at1[0], at1[1] + CARD.slide * (1 - q1), w, p * q1);
  drawCard(ctx, c2, at2[0], y2 + CARD.slide * (1 - q2), w, p * q2);
  ctx.globalAlpha = p;
  ctx.font = font(500, L.notePx);
  ctx.fillStyle = '#c9d8e4';
  ctx.textAlign = 'center';
  ctx.fillText('产量为目标值，皮带机长度和功率为估算，以总图设计和技术确认为准', W / 2, portrait ? H - L.noteUpP : L.noteY);
  ctx.globalAlpha = 1;
}

// Subtitles: the text size of the format, the box's padding around the text
// and its height for one line, the room kept free at each side of the frame,
// and the smallest size a line that does not fit otherwise may shrink to
// (logical px).
const SUBTITLE_PX = { landscape: 46, portrait: 50 };
const SUBTITLE_MIN_PX = 34;
const SUBTITLE_PAD_PX = 30;
const SUBTITLE_BOX_PX = 78;
const SUBTITLE_LINE = 1.3;        // line pitch of a second line, × text size
const SUBTITLE_SIDE_PX = 40;
const SUBTITLE_BOTTOM_PX = { landscape: 84 - SUBTITLE_BOX_PX / 2, portrait: 470 - SUBTITLE_BOX_PX / 2 };
// Where a line may break: after a comma or an enumeration comma.
const BREAK_AFTER = new Set(['，', '、']);

// The lines and text size of a subtitle in a frame of logical width W:
// one line at the format's size when it fits the frame less its margins;
// else two lines broken after the "，" or "、" that balances them best;
// else (no such point, or a half still too wide) the text shrinks towards
// SUBTITLE_MIN_PX, and at that floor it breaks in the middle.
// measure(text, px) → width in logical px. → {px, lines: [text, …]}.
export function subtitleLayout(text, W, portrait, measure) {
  const base = portrait ? SUBTITLE_PX.portrait : SUBTITLE_PX.landscape;
  const room = W - 2 * (SUBTITLE_SIDE_PX + SUBTITLE_PAD_PX);
  const widest = (lines, px) => Math.max(...lines.map((l) => measure(l, px)));
  if (measure(text, base) <= room) return { px: base, lines: [text] };
  const chars = [...text];
  let best = null;
  for (let k = 1; k < chars.length - 1; k++) {
    if (!BREAK_AFTER.has(chars[k - 1])) continue;
    const lines = [chars.slice(0, k).join(''), chars.slice(k).join('')];
    const w = widest(lines, base);
    if (!best || w < best.w) best = { lines, w };
  }
  const lines = best ? best.lines : [text];
  for (let px = base; px >= SUBTITLE_MIN_PX; px--) if (widest(lines, px) <= room) return { px, lines };
  const half = Math.ceil(chars.length / 2);
  return { px: SUBTITLE_MIN_PX, lines: [chars.slice(0, half).join(''), chars.slice(half).join('')] };
}

// The subtitle on show with its layout and box width: working them out
// measures the text at many sizes, so it is done once per subtitle rather
// than on every frame.
const shownSub = { text: null, portrait: false, px: 0, font: '', lines: null, w: 0 };

function subtitleOnShow(ctx, W, portrait, text) {
  const c = shownSub;
  if (c.text === text && c.portrait === portrait) return c;
  const { px, lines } = subtitleLayout(text, W, portrait, (line, size) => {
    ctx.font = font(700, size);
    return ctx.measureText(line).width;
  });
  c.font = font(700, px);
  ctx.font = c.font;
  let widest = 0;
  for (const l of lines) widest = Math.max(widest, ctx.measureText(l).width);
  Object.assign(c, { text, portrait, px, lines, w: widest + 2 * SUBTITLE_PAD_PX });
  return c;
}

function subtitleAt(subs, t) {
  if (!subs) return null;
  for (const x of subs) if (t >= x.a && t < x.b) return x;
  return null;
}

function drawSubtitle(ctx, W, H, portrait, script, t) {
  const s = subtitleAt(script.subs, t);
  if (!s) return;
  const { px, lines, w } = subtitleOnShow(ctx, W, portrait, s.s);
  ctx.font = shownSub.font;
  const pitch = px * SUBTITLE_LINE;
  const h = SUBTITLE_BOX_PX + (lines.length - 1) * pitch;
  // The box grows upwards: its bottom edge stays where a one-line box has it.
  const bottom = H - (portrait ? SUBTITLE_BOTTOM_PX.portrait : SUBTITLE_BOTTOM_PX.landscape);
  ctx.fillStyle = 'rgba(8,20,32,.74)';
  roundRect(ctx, W / 2 - w / 2, bottom - h, w, h, 10);
  ctx.fill();
  ctx.fillStyle = '#fff';
  ctx.textAlign = 'center';
  const first = bottom - h + SUBTITLE_BOX_PX / 2;
  for (let k = 0; k < lines.length; k++) ctx.fillText(lines[k], W / 2, first + k * pitch);
}

// The white flash [s]: in from white, out to white, and a short one at the
// second segment and at the end segment.
const FLASH = { inS: 0.4, outS: 0.35, cutS: 0.28 };
// The opening title fades in over its first seconds and out before the second segment.
const OPENING_S = { in: [0.2, 0.8], outBefore: [0.6, 0.15] };

// The flash over the frame at time t (0: none).
export function flashAlpha(t, total, w2, we) {
  return Math.max(1 - ramp(t, 0, FLASH.inS), ramp(t, total - FLASH.outS, total),
    1 - Math.abs(t - w2) / FLASH.cutS, 1 - Math.abs(t - we) / FLASH.cutS);
}

// ctx: 2D context of a canvas `width` × `height` px; kit: the scene kit
// whose camera (`cam`) places the callouts; facts: overlayFacts of the plant.
export function drawVideoOverlay(ctx, width, height, t, kit, script, facts) {
  const portrait = !!script.vert;
  const W = portrait ? 1080 : 1920, H = portrait ? 1920 : 1080;
  const segs = script.segs ?? [];
  const w2 = segs[1]?.t0 ?? script.total;
  const we = segs.find((g) => g.kind === 'end')?.t0 ?? script.total;
  ctx.save();
  const s = width / W;
  ctx.setTransform(s, 0, 0, s, 0, 0);
  ctx.textBaseline = 'middle';
  const [inFrom, inTo] = OPENING_S.in, [outFrom, outTo] = OPENING_S.outBefore;
  drawOpening(ctx, W, portrait, facts, ramp(t, inFrom, inTo) * (1 - ramp(t, w2 - outFrom, w2 - outTo)));
  drawTitleBar(ctx, W, portrait, segmentAt(segs, t), t);
  if (t < we) drawCallouts(ctx, W, H, portrait, script, t, kit?.cam);
  drawClosing(ctx, W, H, portrait, facts, we, t);
  drawSubtitle(ctx, W, H, portrait, script, t);
  drawWordMark(ctx, W, portrait, facts);
  const f = flashAlpha(t, script.total, w2, we);
  if (f > 0) {
    ctx.globalAlpha = Math.min(1, f);
    ctx.fillStyle = '#eef3f7';
    ctx.fillRect(0, 0, W, H);
    ctx.globalAlpha = 1;
  }
  ctx.restore();
}
