// The plant seen from above, drawn from the layout result: stations, belts by
// role, stockpiles, the raw-material spot and the control room. It is what the
// stage shows while there is no 3D view.
import { placeLabels } from './labelPlacement.js';
import { roundRect } from '../shell/roundRect.js';

export const ROOM_SIZE_M = [13, 10];   // control-room footprint, unturned [x, z]
export const BELT_COLOURS = { main: '#3f6fb5', ret: '#e07b1a', out: '#2f9e57' };
const BELT_NAMES = { main: '主皮带', ret: '回笼皮带', out: '成品皮带' };
const BELT_SHORT_NAMES = { main: '主', ret: '回笼', out: '成品' };
// Below this stage width the legend is drawn small, on a line of its own
// above the hint line, which would otherwise run into it.
const FULL_LEGEND_PX = 700;
const TOOLBAR_BAND_PX = 46;   // labels keep clear of the toolbar ...
const HINT_BAND_PX = 44;      // ... and of the hint line and the legend
const COMPACT_LEGEND_BAND_PX = 68;
// Which names give way first when there is no room for all.
const PRIO = { tag: 4, room: 3, pile: 2, raw: 1, model: 0 };
const KIND_FILL = {
  feeder: '#8d99a6', jaw: '#c8102e', cone: '#d9561c', impact: '#b7412f', vsi: '#c77a12', hpgr: '#7a4a9e',
  screen: '#1f7a8c', washer: '#2b6cb0', mbin: '#6b7b3a', mobile: '#a33a5c', mscreen: '#1f7a8c',
};
const MARGIN_PX = 34;

// Plan rectangle [x−, x+, z−, z+] of step i: its footprint moved to its position.
export function stationRect(Y, i) {
  const box = Y?.geo?.[i]?.box;
  const p = Y?.P?.[i];
  if (!Array.isArray(box) || !p || !Number.isFinite(p.x) || !Number.isFinite(p.z)) return null;
  return [p.x + box[0], p.x + box[1], p.z + box[2], p.z + box[3]];
}

export function roomRect(room) {
  if (!room || !Number.isFinite(room.x) || !Number.isFinite(room.z)) return null;
  const [sx, sz] = (room.r ?? 0) % 2 ? [ROOM_SIZE_M[1], ROOM_SIZE_M[0]] : ROOM_SIZE_M;
  return [room.x - sx / 2, room.x + sx / 2, room.z - sz / 2, room.z + sz / 2];
}

// Everything to draw, in plan metres, with the extent [x min, x max, z min, z max].
// `labelOf(product)` names a pile's product (its name, or its size range).
export function planModel(ev, labelOf = (pr) => pr?.name ?? '') {
  const Y = ev?.Y ?? {};
  const steps = ev?.S?.steps ?? [];
  const stations = [];
  (Y.geo ?? []).forEach((g, i) => {
    const rect = stationRect(Y, i);
    if (!rect) return;
    // A primary crusher's footprint covers its feeder; its own part starts at the origin.
    const own = g?.primary ? [Y.P[i].x - 1, rect[1], rect[2], rect[3]] : rect;
    stations.push({
      i, id: steps[i]?.id ?? null, rect, own, primary: !!g?.primary, kind: g?.kind ?? '',
      tag: 'M' + (i + 1), m: steps[i]?.m ?? '', n: g?.n ?? steps[i]?.n ?? 1,
    });
  });
  const belts = (Y.B ?? []).filter((b) => b?.a && b?.b)
    .map((b) => ({ a: b.a, b: b.b, kind: b.kind, id: b.id ?? '', w: b.w }));
  const piles = (Y.piles ?? []).filter((p) => Number.isFinite(p?.x))
    .map((p) => ({ x: p.x, z: p.z, r: p.r || 3, label: p.pr ? labelOf(p.pr) : '' }));
  const raw = Y.raw && Number.isFinite(Y.raw.x) ? { x: Y.raw.x, z: Y.raw.z } : null;
  const room = roomRect(Y.room);

  const ext = [Infinity, -Infinity, Infinity, -Infinity];
  const grow = (x0, x1, z0, z1) => {
    ext[0] = Math.min(ext[0], x0); ext[1] = Math.max(ext[1], x1);
    ext[2] = Math.min(ext[2], z0); ext[3] = Math.max(ext[3], z1);
  };
  for (const s of stations) grow(...s.rect);
  for (const b of belts) { grow(b.a.x, b.a.x, b.a.z, b.a.z); grow(b.b.x, b.b.x, b.b.z, b.b.z); }
  for (const p of piles) grow(p.x - p.r, p.x + p.r, p.z - p.r, p.z + p.r);
  if (raw) grow(raw.x - 4, raw.x + 4, raw.z - 4, raw.z + 4);
  if (room) grow(...room);
  const extent = Number.isFinite(ext[0]) ? ext : null;
  return { stations, belts, piles, raw, room, extent };
}

function cssVar(name, fallback) {
  const v = getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  return v || fallback;
}

// Index into `stations` of the topmost one whose rectangle holds plan point (x, z), or -1.
export function stationAt(stations, x, z) {
  for (let k = stations.length - 1; k >= 0; k--) {
    const [a, b, c, d] = stations[k].own;
    if (x >= a && x <= b && z >= c && z <= d) return k;
  }
  return -1;
}

// `onPick(step id)` is called when a station is clicked.
export function createPlanView(canvas, { selected = () => null, labelOf, onPick = null } = {}) {
  let last = null;
  let lastLabels = [];
  let toPlan = null; // canvas CSS pixel → plan metres, for the last drawing
  let toScreen = null; // the reverse

  function draw() {
    const ctx = canvas.getContext('2d');
    const w = canvas.clientWidth;
    const h = canvas.clientHeight;
    if (!w || !h) return;
    const ratio = Math.min(globalThis.devicePixelRatio || 1, 2);
    if (canvas.width !== Math.round(w * ratio) || canvas.height !== Math.round(h * ratio)) {
      canvas.width = Math.round(w * ratio);
      canvas.height = Math.round(h * ratio);
    }
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    const colours = {
      bg: cssVar('--stage', '#dfe4ea'), text: cssVar('--text', '#1c222b'),
      muted: cssVar('--muted', '#69717d'), panel: cssVar('--panel', '#ffffff'),
    };
    const drawn = paintPlan(ctx, w, h, last, { selected: selected(), colours });
    toPlan = drawn?.toPlan ?? null;
    toScreen = drawn?.toScreen ?? null;
    lastLabels = drawn?.labels ?? [];
  }

  function rebuild(ev) {
    last = planModel(ev, labelOf);
    if (ev && last.extent) ev.box = last.extent.slice();
    draw();
  }

  function pickAt(e) {
    if (!toPlan || !last) return -1;
    const r = canvas.getBoundingClientRect();
    const [x, z] = toPlan(e.clientX - r.left, e.clientY - r.top);
    return stationAt(last.stations, x, z);
  }
  if (onPick) {
    canvas.addEventListener('click', (e) => {
      const k = pickAt(e);
      if (k >= 0 && last.stations[k].id) onPick(last.stations[k].id);
    });
    canvas.addEventListener('pointermove', (e) => {
      canvas.style.cursor = pickAt(e) >= 0 ? 'pointer' : '';
    });
  }

  const ro = typeof ResizeObserver === 'function' ? new ResizeObserver(() => draw()) : null;
  ro?.observe(canvas);
  globalThis.matchMedia?.('(prefers-color-scheme: dark)').addEventListener?.('change', draw);

  // Where plan point (x, z) is on the canvas, in CSS pixels (null before a drawing).
  const screenOf = (x, z) => (toScreen ? toScreen(x, z) : null);

  // The names as drawn last: [{ text, x, y, w, h }] in CSS pixels.
  const labelsDrawn = () => lastLabels.map(({ label: l, x, y }) => ({ text: l.text, x, y, w: l.w, h: l.h }));

  return { rebuild, draw, screenOf, model: () => last, labelsDrawn, idleHint: '平面布置图：设备、皮带和料堆按比例画出' };
}

// Draws plan model `m` (planModel) into a w × h area of `ctx`, in its own
// units. `frame` [x−, x+, z−, z+] is the part of the plan to fit (default: all
// of it); `bands` {top, bottom} the pixels kept free of the drawing at the top
// and bottom edges. Returns the mappings between plan metres and pixels and
// the placed names, or null when there is nothing to draw.
export function paintPlan(ctx, w, h, m, { selected = null, colours, beltColours = BELT_COLOURS, frame = null, bands = null } = {}) {
  const { bg, text, muted, panel } = colours;
  ctx.fillStyle = bg;
  ctx.fillRect(0, 0, w, h);
  if (!m?.extent) return null;

  // Leave room for the toolbar at the top and the hint line (and a compact
  // legend) at the bottom.
  const compact = w < FULL_LEGEND_PX;
  const top = bands?.top ?? 56;
  const bottom = bands?.bottom ?? (compact ? COMPACT_LEGEND_BAND_PX + 4 : 46);
  const [x0, x1, z0, z1] = frame ?? m.extent;
  const scale = Math.min((w - 2 * MARGIN_PX) / Math.max(x1 - x0, 1), (h - top - bottom) / Math.max(z1 - z0, 1));
  const ox = (w - (x1 - x0) * scale) / 2 - x0 * scale;
  const oz = top + (h - top - bottom - (z1 - z0) * scale) / 2 - z0 * scale;
  const X = (x) => ox + x * scale;
  const Z = (z) => oz + z * scale;
  const toPlan = (px, pz) => [(px - ox) / scale, (pz - oz) / scale];
  const toScreen = (x, z) => [X(x), Z(z)];
  const px = (r) => [X(r[0]), X(r[1]), Z(r[2]), Z(r[3])];

  drawGrid(ctx, w, h, X, Z, scale, m.extent, muted);

  // Every name is collected here and placed at the end, so none covers another.
  const labels = [];
  const obstacles = [];
  const textWidth = (s, size) => { ctx.font = labelFont(size); return ctx.measureText(s).width; };

  if (m.room) {
    const [a, b, c, d] = m.room;
    ctx.fillStyle = '#9aa6b2';
    ctx.strokeStyle = '#5d6975';
    ctx.lineWidth = 1;
    ctx.fillRect(X(a), Z(c), (b - a) * scale, (d - c) * scale);
    ctx.strokeRect(X(a) + .5, Z(c) + .5, (b - a) * scale - 1, (d - c) * scale - 1);
    obstacles.push({ box: px(m.room), owner: 'room' });
    const rw = textWidth('电控房', 12) + 4;
    labels.push({ text: '电控房', w: rw, h: 15, size: 12, prio: PRIO.room, box: px(m.room), owner: 'room', colour: '#fff',
      onBox: true, inside: rw <= (b - a) * scale - 4 });
  }

  m.piles.forEach((p, k) => {
    const r = Math.max(p.r * scale, 3);
    ctx.beginPath();
    ctx.arc(X(p.x), Z(p.z), r, 0, Math.PI * 2);
    ctx.fillStyle = 'rgba(168, 150, 120, .55)';
    ctx.fill();
    ctx.strokeStyle = 'rgba(120, 100, 72, .9)';
    ctx.stroke();
    // The product's name inside its pile, or beside it when the pile is small.
    if (!p.label) return;
    const tw = textWidth(p.label, 11);
    labels.push({
      text: p.label, w: tw + 4, h: 14, size: 11, prio: PRIO.pile, owner: 'pile' + k, colour: text,
      box: [X(p.x) - r, X(p.x) + r, Z(p.z) - r, Z(p.z) + r], inside: tw <= 2 * r - 6,
    });
  });
  if (m.raw) {
    const r = Math.max(4 * scale, 4);
    ctx.beginPath();
    ctx.arc(X(m.raw.x), Z(m.raw.z), r, 0, Math.PI * 2);
    ctx.setLineDash([4, 3]);
    ctx.strokeStyle = muted;
    ctx.stroke();
    ctx.setLineDash([]);
    labels.push({ text: '原料', w: textWidth('原料', 11) + 4, h: 14, size: 11, prio: PRIO.raw, owner: 'raw', colour: muted,
      box: [X(m.raw.x) - r, X(m.raw.x) + r, Z(m.raw.z) - r, Z(m.raw.z) + r], inside: 2 * r > 30 });
  }

  const sel = selected;
  for (const s of m.stations) {
    const [a, b, c, d] = s.rect;
    const sx = X(a), sz = Z(c), sw = (b - a) * scale, sh = (d - c) * scale;
    const fill = KIND_FILL[s.kind] ?? '#7b8794';
    if (!s.primary) {
      ctx.fillStyle = panel;
      ctx.fillRect(sx, sz, sw, sh);
      ctx.fillStyle = fill + '30';
      ctx.fillRect(sx, sz, sw, sh);
    }
    ctx.strokeStyle = fill;
    ctx.lineWidth = s.id && s.id === sel ? 3 : 1.5;
    ctx.setLineDash(s.primary ? [5, 3] : []);
    ctx.strokeRect(sx, sz, sw, sh);
    ctx.setLineDash([]);

    const own = px(s.own);
    const owner = 's' + s.i;
    obstacles.push({ box: own, owner });
    const tall = own[3] - own[2] > 44;
    ctx.font = TAG_FONT;
    labels.push({ text: s.tag, w: ctx.measureText(s.tag).width + 10, h: 18, prio: PRIO.tag, box: own, owner,
      dy: tall ? -9 : 0, keep: true, colour: fill, tag: true });
    const name = s.n > 1 ? `${s.m} ×${s.n}` : s.m;
    const nw = textWidth(name, 11);
    if (tall && nw <= own[1] - own[0] - 8)
      labels.push({ text: name, w: nw + 4, h: 14, size: 11, prio: PRIO.model, box: own, owner, dy: 11, sides: false, colour: text });
  }

  ctx.lineCap = 'round';
  for (const b of m.belts) {
    ctx.strokeStyle = beltColours[b.kind] ?? '#555';
    ctx.lineWidth = Math.max(2, Math.min(6, (b.w || 800) / 1000 * scale));
    ctx.beginPath();
    ctx.moveTo(X(b.a.x), Z(b.a.z));
    ctx.lineTo(X(b.b.x), Z(b.b.z));
    ctx.stroke();
    // Head end: a small dot where the material leaves the belt.
    ctx.fillStyle = ctx.strokeStyle;
    ctx.beginPath();
    ctx.arc(X(b.b.x), Z(b.b.z), ctx.lineWidth * .9, 0, Math.PI * 2);
    ctx.fill();
  }

  const bounds = [4, w - 4, bands?.top ?? TOOLBAR_BAND_PX, h - (bands?.bottom ?? (compact ? COMPACT_LEGEND_BAND_PX : HINT_BAND_PX))];
  const placed = placeLabels(labels, obstacles, bounds);
  for (const { label: l, x, y } of placed) {
    if (l.tag) { tag(ctx, l.text, x, y, l.colour); continue; }
    // A halo keeps a name readable over belts and grid; the room's name on
    // its roof needs none, and beside it is drawn like any other.
    const onRoof = l.onBox && y > l.box[2] && y < l.box[3];
    if (!onRoof) halo(ctx, l.text, x, y, l.size, bg);
    label(ctx, l.text, x, y, l.onBox && !onRoof ? text : l.colour, l.size);
  }
  drawLegend(ctx, w, h, panel, text, scale, compact, beltColours);
  return { toPlan, toScreen, labels: placed };
}

const labelFont = (size) => `${size}px "PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", sans-serif`;
const TAG_FONT = '600 12px "Segoe UI", "Noto Sans CJK SC", sans-serif';

function halo(ctx, t, x, y, size, colour) {
  ctx.font = labelFont(size);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.lineWidth = 3;
  ctx.lineJoin = 'round';
  ctx.strokeStyle = colour;
  ctx.strokeText(t, x, y);
}

function label(ctx, t, x, y, colour, size) {
  ctx.font = labelFont(size);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillStyle = colour;
  ctx.fillText(t, x, y);
}

function tag(ctx, t, x, y, colour) {
  ctx.font = TAG_FONT;
  const tw = ctx.measureText(t).width + 10;
  ctx.fillStyle = colour;
  roundRect(ctx, x - tw / 2, y - 9, tw, 18, 4);
  ctx.fill();
  ctx.fillStyle = '#fff';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(t, x, y + .5);
}


// A 10 m grid (or coarser when the plant is large) under the drawing.
function drawGrid(ctx, w, h, X, Z, scale, ext, colour) {
  let step = 10;
  while (step * scale < 28) step *= 2;
  ctx.strokeStyle = colour;
  ctx.globalAlpha = .14;
  ctx.lineWidth = 1;
  ctx.beginPath();
  const gx0 = Math.floor((ext[0] - 200) / step) * step;
  for (let x = gx0; X(x) < w; x += step) { if (X(x) < 0) continue; ctx.moveTo(Math.round(X(x)) + .5, 0); ctx.lineTo(Math.round(X(x)) + .5, h); }
  const gz0 = Math.floor((ext[2] - 200) / step) * step;
  for (let z = gz0; Z(z) < h; z += step) { if (Z(z) < 0) continue; ctx.moveTo(0, Math.round(Z(z)) + .5); ctx.lineTo(w, Math.round(Z(z)) + .5); }
  ctx.stroke();
  ctx.globalAlpha = 1;
}

// The belt colours and a scale bar, bottom right: on a wide stage in one
// row beside the hint line, on a narrow one smaller and above it.
function drawLegend(ctx, w, h, panel, text, scale, compact, beltColours) {
  const names = compact ? BELT_SHORT_NAMES : BELT_NAMES;
  const items = Object.entries(names);
  const size = compact ? 11 : 12;
  const swatch = compact ? 10 : 16;
  const x = w - 12;
  const y = compact ? h - COMPACT_LEGEND_BAND_PX + 12 : h - 14;
  ctx.font = labelFont(size);
  ctx.textBaseline = 'middle';
  const widths = items.map(([, n]) => ctx.measureText(n).width + swatch + (compact ? 10 : 14));
  // Scale bar of a round length between about 30 and 80 pixels.
  let metres = 5;
  for (const c of [5, 10, 20, 50, 100, 200, 500]) { metres = c; if (c * scale >= 30) break; }
  const len = metres * scale;
  const barW = len + 14 + ctx.measureText(metres + ' 米').width;
  const totalW = widths.reduce((s, v) => s + v, 0) + barW + 4;
  const boxH = compact ? 22 : 26;
  ctx.fillStyle = panel;
  ctx.globalAlpha = .88;
  roundRect(ctx, x - totalW - 8, y - boxH / 2, totalW + 12, boxH, 6);
  ctx.fill();
  ctx.globalAlpha = 1;
  let cx = x - totalW;
  for (let k = 0; k < items.length; k++) {
    const [kind, name] = items[k];
    ctx.strokeStyle = beltColours[kind];
    ctx.lineWidth = 4;
    ctx.beginPath(); ctx.moveTo(cx, y); ctx.lineTo(cx + swatch, y); ctx.stroke();
    ctx.fillStyle = text;
    ctx.textAlign = 'left';
    ctx.fillText(name, cx + swatch + 5, y);
    cx += widths[k];
  }
  ctx.strokeStyle = text;
  ctx.lineWidth = 2;
  ctx.beginPath(); ctx.moveTo(cx + 4, y - 3); ctx.lineTo(cx + 4, y); ctx.lineTo(cx + 4 + len, y); ctx.lineTo(cx + 4 + len, y - 3); ctx.stroke();
  ctx.fillStyle = text;
  ctx.fillText(metres + ' 米', cx + 10 + len, y);
}
