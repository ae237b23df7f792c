// The plant seen from above, drawn from the layout result: stations, belts by
// role, stockpiles, the raw-material spot and the control room. It is what the
// stage shows while there is no 3D view.

export const ROOM_SIZE_M = [13, 10];   // control-room footprint, unturned [x, z]
export const BELT_COLOURS = { main: '#3f6fb5', ret: '#e07b1a', out: '#2f9e57' };
const BELT_NAMES = { main: '主皮带', ret: '回笼皮带', out: '成品皮带' };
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
    const bg = cssVar('--stage', '#dfe4ea');
    const text = cssVar('--text', '#1c222b');
    const muted = cssVar('--muted', '#69717d');
    const panel = cssVar('--panel', '#ffffff');
    ctx.fillStyle = bg;
    ctx.fillRect(0, 0, w, h);
    const m = last;
    toPlan = null;
    if (!m?.extent) return;

    // Leave room for the toolbar at the top and the hint line at the bottom.
    const top = 56;
    const bottom = 46;
    const [x0, x1, z0, z1] = m.extent;
    const scale = Math.min((w - 2 * MARGIN_PX) / Math.max(x1 - x0, 1), (h - top - bottom) / Math.max(z1 - z0, 1));
    const ox = (w - (x1 - x0) * scale) / 2 - x0 * scale;
    const oz = top + (h - top - bottom - (z1 - z0) * scale) / 2 - z0 * scale;
    const X = (x) => ox + x * scale;
    const Z = (z) => oz + z * scale;
    toPlan = (px, pz) => [(px - ox) / scale, (pz - oz) / scale];
    toScreen = (x, z) => [X(x), Z(z)];

    drawGrid(ctx, w, h, X, Z, scale, m.extent, muted);

    if (m.room) {
      const [a, b, c, d] = m.room;
      ctx.fillStyle = '#9aa6b2';
      ctx.strokeStyle = '#5d6975';
      ctx.lineWidth = 1;
      ctx.fillRect(X(a), Z(c), (b - a) * scale, (d - c) * scale);
      ctx.strokeRect(X(a) + .5, Z(c) + .5, (b - a) * scale - 1, (d - c) * scale - 1);
      label(ctx, '电控房', X((a + b) / 2), Z((c + d) / 2), '#fff', 12);
    }

    // Names that go under a small pile are drawn last, so stations and belts
    // drawn later do not cover them.
    const outside = [];
    for (const p of m.piles) {
      ctx.beginPath();
      ctx.arc(X(p.x), Z(p.z), Math.max(p.r * scale, 3), 0, Math.PI * 2);
      ctx.fillStyle = 'rgba(168, 150, 120, .55)';
      ctx.fill();
      ctx.strokeStyle = 'rgba(120, 100, 72, .9)';
      ctx.stroke();
      // The product's name inside its pile, or under it when the pile is small.
      if (p.label) {
        if (fits(ctx, p.label, 2 * p.r * scale - 6, 11)) label(ctx, p.label, X(p.x), Z(p.z), text, 11);
        else outside.push([p.label, X(p.x), Z(p.z) + Math.max(p.r * scale, 3) + 9]);
      }
    }
    if (m.raw) {
      ctx.beginPath();
      ctx.arc(X(m.raw.x), Z(m.raw.z), Math.max(4 * scale, 4), 0, Math.PI * 2);
      ctx.setLineDash([4, 3]);
      ctx.strokeStyle = muted;
      ctx.stroke();
      ctx.setLineDash([]);
      label(ctx, '原料', X(m.raw.x), Z(m.raw.z), muted, 11);
    }

    const sel = selected();
    for (const s of m.stations) {
      const [a, b, c, d] = s.rect;
      const px = X(a), pz = Z(c), pw = (b - a) * scale, ph = (d - c) * scale;
      const fill = KIND_FILL[s.kind] ?? '#7b8794';
      if (!s.primary) {
        ctx.fillStyle = panel;
        ctx.fillRect(px, pz, pw, ph);
        ctx.fillStyle = fill + '30';
        ctx.fillRect(px, pz, pw, ph);
      }
      ctx.strokeStyle = fill;
      ctx.lineWidth = s.id && s.id === sel ? 3 : 1.5;
      ctx.setLineDash(s.primary ? [5, 3] : []);
      ctx.strokeRect(px, pz, pw, ph);
      ctx.setLineDash([]);
    }

    ctx.lineCap = 'round';
    for (const b of m.belts) {
      ctx.strokeStyle = BELT_COLOURS[b.kind] ?? '#555';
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

    // Tags never cover each other: a tag that would is moved down a line.
    const placed = [];
    for (const s of m.stations) {
      const [a, b, c, d] = s.own;
      const cx = X((a + b) / 2);
      const tall = (d - c) * scale > 44;
      let cz = Z((c + d) / 2) - (tall ? 9 : 0);
      while (placed.some((q) => Math.abs(q.x - cx) < 30 && Math.abs(q.z - cz) < 19)) cz += 20;
      placed.push({ x: cx, z: cz });
      tag(ctx, s.tag, cx, cz, KIND_FILL[s.kind] ?? '#7b8794');
      const name = s.n > 1 ? `${s.m} ×${s.n}` : s.m;
      if (tall && fits(ctx, name, (b - a) * scale - 8, 11)) label(ctx, name, cx, cz + 20, text, 11);
    }
    for (const [t, x, y] of outside) {
      ctx.font = labelFont(11);
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.lineWidth = 3;
      ctx.lineJoin = 'round';
      ctx.strokeStyle = bg;
      ctx.strokeText(t, x, y);
      label(ctx, t, x, y, text, 11);
    }
    if (w >= 640) drawLegend(ctx, w, h, panel, text, scale);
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

  return { rebuild, draw, screenOf, model: () => last, idleHint: '平面布置图：设备、皮带和料堆按比例画出' };
}

const labelFont = (size) => `${size}px "PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", sans-serif`;

function fits(ctx, t, width, size) {
  ctx.font = labelFont(size);
  return ctx.measureText(t).width <= width;
}

function label(ctx, t, x, y, colour, size) {
  ctx.font = labelFont(size);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillStyle = colour;
  ctx.fillText(t, x, y);
}

function tag(ctx, t, x, y, colour) {
  ctx.font = '600 12px "Segoe UI", "Noto Sans CJK SC", sans-serif';
  const tw = ctx.measureText(t).width + 10;
  ctx.fillStyle = colour;
  roundRect(ctx, x - tw / 2, y - 9, tw, 18, 4);
  ctx.fill();
  ctx.fillStyle = '#fff';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(t, x, y + .5);
}

function roundRect(ctx, x, y, w, h, r) {
  ctx.beginPath();
  ctx.moveTo(x + r, y);
  ctx.arcTo(x + w, y, x + w, y + h, r);
  ctx.arcTo(x + w, y + h, x, y + h, r);
  ctx.arcTo(x, y + h, x, y, r);
  ctx.arcTo(x, y, x + w, y, r);
  ctx.closePath();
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

function drawLegend(ctx, w, h, panel, text, scale) {
  const items = Object.entries(BELT_NAMES);
  const x = w - 12;
  let y = h - 14;
  ctx.font = '12px "PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", sans-serif';
  ctx.textBaseline = 'middle';
  const widths = items.map(([, n]) => ctx.measureText(n).width + 30);
  const totalW = widths.reduce((s, v) => s + v, 0) + 130;
  ctx.fillStyle = panel;
  ctx.globalAlpha = .88;
  roundRect(ctx, x - totalW - 8, y - 13, totalW + 8, 26, 6);
  ctx.fill();
  ctx.globalAlpha = 1;
  let cx = x - totalW;
  for (let k = 0; k < items.length; k++) {
    const [kind, name] = items[k];
    ctx.strokeStyle = BELT_COLOURS[kind];
    ctx.lineWidth = 4;
    ctx.beginPath(); ctx.moveTo(cx, y); ctx.lineTo(cx + 16, y); ctx.stroke();
    ctx.fillStyle = text;
    ctx.textAlign = 'left';
    ctx.fillText(name, cx + 21, y);
    cx += widths[k];
  }
  // Scale bar of a round length between about 30 and 80 pixels.
  let metres = 5;
  for (const c of [5, 10, 20, 50, 100, 200, 500]) { metres = c; if (c * scale >= 30) break; }
  const len = metres * scale;
  ctx.strokeStyle = text;
  ctx.lineWidth = 2;
  ctx.beginPath(); ctx.moveTo(cx + 4, y - 3); ctx.lineTo(cx + 4, y); ctx.lineTo(cx + 4 + len, y); ctx.lineTo(cx + 4 + len, y - 3); ctx.stroke();
  ctx.fillStyle = text;
  ctx.fillText(metres + ' 米', cx + 10 + len, y);
}
