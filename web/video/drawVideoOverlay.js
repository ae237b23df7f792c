// The 2D layer over every video frame: word mark, opening title, title bars,
// callouts, closing cards, subtitles and the white flashes between parts.
// Drawn in a logical frame of 1920 × 1080 (1080 × 1920 portrait), scaled to
// the canvas.
import { roundRect } from '../shell/roundRect.js';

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
  const machineRows = models.slice(0, 11).map((r) => [r.m, r.n + ' 台']);
  if (models.length > 11) machineRows.push(['其他', models.slice(11).reduce((s, r) => s + r.n, 0) + ' 台']);
  const lineRows = [
    ['目标产量', S.tph + ' t/h'],
    ['成品', labels.length + ' 种'],
    ...packLines(labels, '、', 24).slice(0, 3).map((l) => ['', l]),
    ['主机功率', Math.round(kw) + ' kW'],
    ['皮带机', `${belts.length} 条 ${Math.round(metres)} 米，${Math.round(bkw)} kW`],
    ['总装机功率', Math.round(kw + bkw) + ' kW'],
  ];
  return {
    name: S.name || '破碎筛分生产线',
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

function drawWordMark(ctx, W, portrait, facts) {
  const y = portrait ? 70 : 62;
  ctx.font = font(900, portrait ? 34 : 30);
  ctx.textAlign = 'right';
  shadow(ctx, 12, 0, 'rgba(255,255,255,.9)');
  let x = W - 56;
  ctx.fillStyle = NAVY;
  ctx.fillText(facts.brand, x, y);
  x -= ctx.measureText(facts.brand).width + 12;
  ctx.fillText('VANTO', x, y);
  x -= ctx.measureText('VANTO').width;
  ctx.fillStyle = RED;
  ctx.fillText('KOR', x, y);
  noShadow(ctx);
}

function drawOpening(ctx, W, portrait, facts, alpha) {
  if (alpha <= 0) return;
  ctx.globalAlpha = alpha;
  ctx.textAlign = 'center';
  ctx.fillStyle = '#fff';
  shadow(ctx, 24, 4, 'rgba(10,30,50,.7)');
  const y = portrait ? 330 : 235;
  fitFont(ctx, facts.name, 900, portrait ? 92 : 112, 24, W - 120);
  ctx.fillText(facts.name, W / 2, y);
  shadow(ctx, 14, 2, 'rgba(10,30,50,.85)');
  ctx.font = font(700, portrait ? 40 : 42);
  const joined = facts.labels.join('　');
  const line = portrait || [...joined].length > 46
    ? (facts.rock ? facts.rock + '，' : '') + `${facts.tph} t/h，${facts.labels.length} 种成品`
    : `${facts.tph} t/h` + (joined ? '　' + joined : '');
  ctx.fillText(line, W / 2, y + 110);
  noShadow(ctx);
  ctx.globalAlpha = 1;
}

function drawTitleBar(ctx, W, portrait, g, t) {
  if (!g?.title) return;
  const v = smootherstep(ramp(t, g.t0 + 0.1, g.t0 + 0.5)) * (1 - ramp(t, g.t1 - 0.25, g.t1));
  if (v <= 0) return;
  ctx.globalAlpha = v;
  const left = -(1 - v) * 120;
  const top = portrait ? 150 : 44, h = 92;
  const head = `${g.no ?? ''} ${g.title}`.trim();
  ctx.font = font(900, 54);
  const partW = ctx.measureText(head).width + 90;
  shadow(ctx, 18, 6, 'rgba(10,30,50,.35)');
  ctx.fillStyle = RED;
  ctx.fillRect(left, top, partW, h);
  if (g.sub) {
    fitFont(ctx, g.sub, 700, 34, 20, W - partW - (portrait ? 70 : 520));
    const subW = ctx.measureText(g.sub).width + 72;
    ctx.fillStyle = 'rgba(18,49,76,.94)';
    ctx.fillRect(left + partW, top, subW, h);
    noShadow(ctx);
    ctx.fillStyle = '#fff';
    ctx.textAlign = 'left';
    ctx.fillText(g.sub, left + partW + 36, top + h / 2);
  }
  noShadow(ctx);
  ctx.font = font(900, 54);
  ctx.fillStyle = '#fff';
  ctx.textAlign = 'left';
  ctx.fillText(head, left + 54, top + h / 2);
  ctx.globalAlpha = 1;
}

const screenPoint = { x: 0, y: 0 };

function drawCallouts(ctx, W, H, portrait, script, t, cam) {
  const bottom = H - (portrait ? 420 : 130);
  for (const c of script.callouts ?? []) {
    if (t < c.a || t > c.b) continue;
    const alpha = ramp(t, c.a, c.a + 0.35) * (1 - ramp(t, c.b - 0.3, c.b));
    if (alpha <= 0) continue;
    const p = project(cam, c.at, W, H, screenPoint);
    if (!p || p.x < 30 || p.x > W - 30 || p.y - 40 < 30 || p.y - 40 > bottom) continue;
    ctx.font = font(700, 30);
    let bw = ctx.measureText(c.title).width;
    if (c.sub) { ctx.font = font(500, 24); bw = Math.max(bw, ctx.measureText(c.sub).width); }
    bw += 44;
    const bh = c.sub ? 82 : 52;
    const cx = Math.min(W - 20 - bw / 2, Math.max(20 + bw / 2, p.x));
    const by = Math.max(p.y - 40, (portrait ? 280 : 168) + bh);
    const x = cx - bw / 2, y = by - bh;
    ctx.globalAlpha = alpha;
    ctx.fillStyle = '#fff';
    ctx.fillRect(p.x - 1.5, by, 3, 38);
    shadow(ctx, 18, 6, 'rgba(10,30,50,.28)');
    ctx.fillStyle = 'rgba(255,255,255,.95)';
    roundRect(ctx, x, y, bw, bh, 8);
    ctx.fill();
    noShadow(ctx);
    ctx.save();
    roundRect(ctx, x, y, bw, bh, 8);
    ctx.clip();
    ctx.fillStyle = STRIP[c.color] ?? NAVY;
    ctx.fillRect(x, y, 8, bh);
    ctx.restore();
    ctx.textAlign = 'left';
    ctx.fillStyle = NAVY;
    ctx.font = font(700, 30);
    ctx.fillText(c.title, x + 24, y + 28);
    if (c.sub) {
      ctx.fillStyle = '#41586c';
      ctx.font = font(500, 24);
      ctx.fillText(c.sub, x + 24, y + 61);
    }
    ctx.globalAlpha = 1;
  }
}

function cardHeight(card) { return 96 + 56 * card.rows.length + 24; }

function drawCard(ctx, card, x, y, w, alpha) {
  if (alpha <= 0) return;
  ctx.globalAlpha = alpha;
  const h = cardHeight(card);
  ctx.fillStyle = '#fff';
  roundRect(ctx, x, y, w, h, 14);
  ctx.fill();
  ctx.save();
  roundRect(ctx, x, y, w, h, 14);
  ctx.clip();
  ctx.fillStyle = NAVY;
  ctx.fillRect(x, y, w, 86);
  ctx.restore();
  ctx.fillStyle = '#fff';
  ctx.textAlign = 'left';
  ctx.font = font(900, 46);
  ctx.fillText(card.title, x + 34, y + 43);
  card.rows.forEach(([label, value], r) => {
    const top = y + 96 + 56 * r;
    if (r > 0 && label) {
      ctx.fillStyle = '#d6e0eb';
      ctx.fillRect(x + 24, top, w - 48, 1);
    }
    if (label) {
      ctx.fillStyle = '#5d7385';
      ctx.textAlign = 'left';
      ctx.font = font(500, 31);
      ctx.fillText(label, x + 34, top + 28);
    }
    fitFont(ctx, value, 700, 31, 18, w - (label ? 250 : 70));
    ctx.fillStyle = NAVY;
    ctx.textAlign = 'right';
    ctx.fillText(value, x + w - 34, top + 28);
  });
  ctx.globalAlpha = 1;
}

function drawClosing(ctx, W, H, portrait, facts, we, t) {
  const p = ramp(t, we + 1.4, we + 2);
  if (p <= 0) {
    ctx.font = font(500, 20);
    ctx.textAlign = 'left';
    ctx.fillStyle = '#fff';
    shadow(ctx, 6, 0, '#000');
    ctx.fillText('三维示意，设备外形和布置以总图设计为准', 56, H - (portrait ? 330 : 28));
    noShadow(ctx);
    return;
  }
  ctx.globalAlpha = 0.76 * p;
  ctx.fillStyle = '#0a1a2a';
  ctx.fillRect(0, 0, W, H);
  ctx.globalAlpha = 1;
  const w = portrait ? 940 : 742;
  const [c1, c2] = facts.cards;
  const at = portrait ? [[70, 210], [70, 240 + cardHeight(c1)]] : [[200, 120], [978, 120]];
  const q1 = smootherstep(ramp(t, we + 1.6, we + 2.2)), q2 = smootherstep(ramp(t, we + 1.9, we + 2.5));
  drawCard(ctx, c1, at[0][0], at[0][1] + 60 * (1 - q1), w, p * q1);
  drawCard(ctx, c2, at[1][0], at[1][1] + 60 * (1 - q2), w, p * q2);
  ctx.globalAlpha = p;
  ctx.font = font(500, 25);
  ctx.fillStyle = '#c9d8e4';
  ctx.textAlign = 'center';
  ctx.fillText('产量为目标值，皮带机长度和功率为估算，以总图设计和技术确认为准', W / 2, portrait ? H - 400 : 900);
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

function drawSubtitle(ctx, W, H, portrait, script, t) {
  const s = (script.subs ?? []).find((x) => t >= x.a && t < x.b);
  if (!s) return;
  const { px, lines } = subtitleLayout(s.s, W, portrait, (text, size) => {
    ctx.font = font(700, size);
    return ctx.measureText(text).width;
  });
  ctx.font = font(700, px);
  const w = Math.max(...lines.map((l) => ctx.measureText(l).width)) + 2 * SUBTITLE_PAD_PX;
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
  lines.forEach((l, k) => ctx.fillText(l, W / 2, first + k * pitch));
}

// The flash over the frame at time t (0: none).
export function flashAlpha(t, total, w2, we) {
  return Math.max(1 - ramp(t, 0, 0.4), ramp(t, total - 0.35, total),
    1 - Math.abs(t - w2) / 0.28, 1 - Math.abs(t - we) / 0.28);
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
  drawOpening(ctx, W, portrait, facts, ramp(t, 0.2, 0.8) * (1 - ramp(t, w2 - 0.6, w2 - 0.15)));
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
