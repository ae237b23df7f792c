// The central-control screen: a live flow diagram of every machine, belt and
// stockpile, a title bar with the line state and power, and the equipment
// table with load bars. Drawn on Canvas 2D in a fixed logical frame 1920
// wide, scaled to the canvas.
//
//   drawControlScreen(ctx, width, height, evaluation, numbering, stateOf, time)
//     ctx         CanvasRenderingContext2D of a canvas `width` × `height` px
//     evaluation  the evaluation record {S, F, Y, ...} of the plant
//     numbering   its equipment numbering record (core `numberEquipment`)
//     stateOf     node id → "on" | "starting" | "off" | "trip" | "lock"
//                 (`allOn` from ./equipmentStates.js for a plant running)
//     time        seconds; moves the running belts' dashes and the load bars
//   → hit boxes [{ id, x, y, w, h }] in canvas pixels, in drawing order
//     (machines, belt tags, table rows): the last one containing a point is
//     the one on top.
//
// The 3D control room textures its screens with the same drawing (1920 ×
// 1080, or 1280 × 720 in the light mode, with `allOn`). The diagram layout is
// asked of the core once per numbering record and kept with it.
import { call } from '../shell/core.js';
import { loadThresholds } from '../shell/core.js';
import { productLabel } from '../shell/summary.js';
import { STATE_COLOR, STATE_LABEL } from './equipmentStates.js';
import { BOX_HALF_HEIGHT, branchTo, routeBetween } from './diagramRoutes.js';
import { TAG_H, TAG_HIT_H, TAG_HIT_W, TAG_W, placeTags } from './beltTags.js';

export const SCREEN_W = 1920;

const FONT = '"PingFang SC","Microsoft YaHei","Noto Sans CJK SC","Noto Sans SC",sans-serif';
const BACKGROUND = '#06131f';
const TITLE_BAR = { h: 84, fill: '#0d2437' };
const PANEL = { x: 24, y: 104, w: 1130, fill: '#0a1c2b', bottomMargin: 24 };
const TABLE = { x: 1176, w: 720, y: 104, cols: [1186, 1242, 1426, 1596, 1696, 1810], right: 1896 };
const BOX = { fill: '#12324a', radius: 8, h: 2 * BOX_HALF_HEIGHT, minW: 92, share: 0.66 };
const UNDER_STROKE = { color: '#1d3a50', width: 12 };
const LINE_WIDTH = 5;
const DASH = [16, 11];
const DASH_SPEED = 46;        // logical px per second
const PILE = { fill: '#8a6a2c', label: '#f0cf86', half: 30, minLabelPx: 12, labelGap: 10 };
const MAX_COL_W = 236;
const MAX_V_SCALE = 1.3;
const DIAGRAM_TOP = 148;
const TEXT = '#dce8f2';
const STOPPED_TEXT = '#9db0c0';
const POWER_TEXT = '#a9bfd1';
const LEGEND = { x: 40, y: 128, color: '#8fa6b8', text: '绿：运行　黄：启动中　灰：停止　红：故障　橙：联锁停' };
const TABLE_HEAD = { fill: '#12324a', text: '#bcd3e6' };
const ROW_FILL = ['#0d2233', '#0a1c2b'];   // even, odd rows from the table top
const BAR = { w: 92, bg: '#1d3a50' };

const font = (px, weight = 500) => `${weight} ${px}px ${FONT}`;

// Per numbering record: the diagram layout and what the frames look up.
const prepared = new WeakMap();

function prepare(evaluation, numbering) {
  let p = prepared.get(numbering);
  if (p) return p;
  const dia = call('layoutControlDiagram', { scheme: evaluation.S });
  const steps = evaluation.S.steps ?? [];
  const byId = new Map(numbering.N.map((n) => [n.id, n]));
  const pileLabels = (evaluation.Y?.piles ?? []).map((pile) => (pile.pr && productLabel(pile.pr)) || '成品');
  p = { dia, steps, byId, machines: numbering.N.filter((n) => n.id.startsWith('m')), belts: numbering.N.filter((n) => n.id.startsWith('b')), pileLabels, fits: new Map() };
  prepared.set(numbering, p);
  return p;
}

function roundRect(ctx, x, y, w, h, r) {
  ctx.beginPath();
  ctx.roundRect(x, y, w, h, r);
}

function strokeLine(ctx, points, state, time) {
  if (points.length < 2) return;
  ctx.beginPath();
  ctx.moveTo(points[0].x, points[0].y);
  for (let i = 1; i < points.length; i++) ctx.lineTo(points[i].x, points[i].y);
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  ctx.setLineDash([]);
  ctx.strokeStyle = UNDER_STROKE.color;
  ctx.lineWidth = UNDER_STROKE.width;
  ctx.stroke();
  ctx.strokeStyle = STATE_COLOR[state] ?? STATE_COLOR.off;
  ctx.lineWidth = LINE_WIDTH;
  if (state === 'on') {
    const period = DASH[0] + DASH[1];
    ctx.setLineDash(DASH);
    ctx.lineDashOffset = -((time * DASH_SPEED) % period);
  }
  ctx.stroke();
  ctx.setLineDash([]);
  ctx.lineDashOffset = 0;
}

// Text in `font(px, weight)` shrunk until it fits `maxW` (not below `minPx`);
// sets the font and answers the size. The sizes found are kept in `memo`
// (one per numbering record): the same texts come back every frame.
function fitFont(ctx, text, px, minPx, maxW, weight, memo) {
  const key = `${weight}|${px}|${minPx}|${maxW}|${text}`;
  let size = memo?.get(key);
  if (size === undefined) {
    size = px;
    ctx.font = font(size, weight);
    while (size > minPx && ctx.measureText(text).width > maxW) {
      size -= 1;
      ctx.font = font(size, weight);
    }
    memo?.set(key, size);
  }
  ctx.font = font(size, weight);
  return size;
}

function machineLabel(node) {
  return node.m + (node.n > 1 ? ' ×' + node.n : '');
}

function drawTitle(ctx, evaluation, numbering, stateOf) {
  ctx.fillStyle = TITLE_BAR.fill;
  ctx.fillRect(0, 0, SCREEN_W, TITLE_BAR.h);
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';
  ctx.fillStyle = '#ffffff';
  ctx.font = font(38, 800);
  ctx.fillText((evaluation.S.name || '生产线') + '　集中控制', 32, 44);

  let on = 0;
  let trip = false;
  let live = 0;
  for (const n of numbering.N) {
    const s = stateOf(n.id);
    if (s === 'trip') trip = true;
    if (s === 'on') {
      on++;
      live += (Number(n.kw) || 0) * (0.35 + 0.6 * Math.min(1, Number(n.r) || 0));
    }
  }
  const all = numbering.N.length;
  let status;
  let color;
  if (trip) [status, color] = ['故障停车', STATE_COLOR.trip];
  else if (on === all) [status, color] = ['全线运行', STATE_COLOR.on];
  else if (on > 0) [status, color] = [`已启动 ${on} / ${all}`, STATE_COLOR.starting];
  else [status, color] = ['全线停止', STOPPED_TEXT];
  ctx.textAlign = 'right';
  ctx.font = font(27, 700);
  ctx.fillStyle = color;
  ctx.fillText(status, 1888, 30);
  const tph = on === all ? Math.round(Number(evaluation.S.tph) || 0) : 0;
  ctx.font = font(22);
  ctx.fillStyle = POWER_TEXT;
  ctx.fillText(`装机 ${Math.round(Number(numbering.kw) || 0)} kW　实时约 ${Math.round(live)} kW　产量 ${tph} t/h`, 1888, 62);
}

function drawDiagram(ctx, evaluation, numbering, stateOf, time, logicalH, p, hits) {
  const { dia, steps, byId } = p;
  const panelH = logicalH - PANEL.y - PANEL.bottomMargin;
  ctx.fillStyle = PANEL.fill;
  ctx.fillRect(PANEL.x, PANEL.y, PANEL.w, panelH);

  const cols = Math.max(1, dia.cols);
  const F = Math.min(MAX_COL_W, PANEL.w / cols);
  const colX = (c) => PANEL.x + (PANEL.w - F * cols) / 2 + F * (c + 0.5);
  const M = dia.H > 0 ? Math.min(MAX_V_SCALE, (panelH - 60) / dia.H) : MAX_V_SCALE;
  const y0 = DIAGRAM_TOP + (panelH - 60 - dia.H * M) / 2;
  const sy = (y) => y0 + y * M;
  const counters = new Map();
  const grid = {
    colX,
    bandTop: (band) => sy(dia.top[band] ?? 0),
    count(name, key) {
      const k = name + ':' + key;
      const v = counters.get(k) ?? 0;
      counters.set(k, v + 1);
      return v;
    },
  };

  // Machine boxes: sized first, drawn over the lines.
  const boxes = [];
  const maxLabel = BOX.share * F - 14;
  for (let i = 0; i < steps.length; i++) {
    const at = dia.at[i];
    const node = byId.get('m' + i);
    if (!at || !node) { boxes.push(null); continue; }
    const label = machineLabel(node);
    const px = fitFont(ctx, label, 21, 11, maxLabel, 800, p.fits);
    const w = Math.max(BOX.minW, Math.min(BOX.share * F, ctx.measureText(label).width + 24));
    boxes.push({ x: colX(at.c), y: sy(at.y), w, label, px, node });
  }
  const machineState = (i) => stateOf('m' + i);

  if (evaluation.Y?.prim && boxes[0] && boxes[1]) {
    const a = boxes[0];
    const b = boxes[1];
    strokeLine(ctx, [{ x: a.x, y: a.y + BOX_HALF_HEIGHT }, { x: b.x, y: b.y - BOX_HALF_HEIGHT }], machineState(0), time);
  }

  const piles = evaluation.Y?.piles ?? [];
  const tagRoutes = [];
  for (const ch of dia.ch) {
    const state = stateOf('b' + ch.b[0]);
    const first = boxes[ch.s[0]];
    if (ch.p !== null && ch.p !== undefined) {
      const pl = dia.pl[ch.p];
      if (!first || !pl) continue;
      const shift = pl.n > 1 ? (pl.k / (pl.n - 1) - 0.5) * (first.w - 30) : 0;
      const route = [{ x: first.x + shift, y: first.y - BOX_HALF_HEIGHT }, { x: colX(pl.c), y: sy(pl.y) + 34 }];
      strokeLine(ctx, route, state, time);
      tagRoutes.push({ route, belts: ch.b });
      continue;
    }
    let tagRoute = null;
    for (let a = 0; a < ch.s.length; a++) {
      const S = boxes[ch.s[a]];
      if (!S) continue;
      const U = dia.at[ch.s[a]];
      const sourceState = machineState(ch.s[a]);
      for (let b = 0; b < ch.d.length; b++) {
        if (a > 0 && b > 0) continue;
        const E = boxes[ch.d[b]];
        if (!E) continue;
        const head = boxes[ch.d[0]];
        const V = dia.at[ch.d[b]];
        const route = b === 0
          ? routeBetween(S, U, E, V, ch.s[a], ch.d[b], grid)
          : branchTo(head, E, dia.at[ch.d[0]], grid);
        const color = a === 0 && b === 0 ? state : sourceState === 'on' ? state : sourceState;
        strokeLine(ctx, route, color, time);
        if (a === 0 && b === 0) tagRoute = route;
      }
    }
    if (tagRoute) tagRoutes.push({ route: tagRoute, belts: ch.b });
  }

  // Piles.
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  for (let k = 0; k < piles.length; k++) {
    const pl = dia.pl[k];
    if (!pl) continue;
    const x = colX(pl.c);
    const y = sy(pl.y);
    ctx.fillStyle = PILE.fill;
    ctx.beginPath();
    ctx.moveTo(x - PILE.half, y + 32);
    ctx.lineTo(x, y - 2);
    ctx.lineTo(x + PILE.half, y + 32);
    ctx.closePath();
    ctx.fill();
    // Neighbouring piles sit as close as 0.56 columns: a long name is set
    // smaller rather than run into the next one.
    let room = Infinity;
    for (let o = 0; o < piles.length; o++) {
      const other = dia.pl[o];
      if (o !== k && other && other.y === pl.y) room = Math.min(room, Math.abs(other.c - pl.c) * F);
    }
    ctx.fillStyle = PILE.label;
    fitFont(ctx, p.pileLabels[k], 19, PILE.minLabelPx, room - PILE.labelGap, 700, p.fits);
    ctx.fillText(p.pileLabels[k], x, y - 16);
  }

  // Machine boxes over the lines.
  for (let i = 0; i < boxes.length; i++) {
    const b = boxes[i];
    if (!b) continue;
    const state = machineState(i);
    const color = STATE_COLOR[state];
    roundRect(ctx, b.x - b.w / 2, b.y - BOX_HALF_HEIGHT, b.w, BOX.h, BOX.radius);
    ctx.fillStyle = BOX.fill;
    ctx.fill();
    ctx.lineWidth = 4;
    ctx.strokeStyle = color;
    ctx.stroke();
    ctx.fillStyle = '#ffffff';
    ctx.font = font(b.px, 800);
    ctx.fillText(b.label, b.x, b.y - 10);
    ctx.fillStyle = color;
    ctx.font = font(17, 600);
    ctx.fillText(`${b.node.no}　${STATE_LABEL[state]}`, b.x, b.y + 14);
    hits.push({ id: b.node.id, x: b.x - b.w / 2, y: b.y - BOX_HALF_HEIGHT, w: b.w, h: BOX.h });
  }

  // Belt tags last, so that they are on top and found first.
  const placed = [];
  const obstacles = boxes.filter(Boolean);
  for (const { route, belts } of tagRoutes) {
    const tags = placeTags(route, belts.length, placed, obstacles);
    for (let u = 0; u < belts.length; u++) {
      const node = byId.get('b' + belts[u]);
      if (!node) continue;
      const { x, y } = tags[u];
      roundRect(ctx, x - TAG_W / 2, y - TAG_H / 2, TAG_W, TAG_H, TAG_H / 2);
      ctx.fillStyle = BACKGROUND;
      ctx.fill();
      ctx.lineWidth = 3;
      ctx.strokeStyle = STATE_COLOR[stateOf(node.id)];
      ctx.stroke();
      ctx.fillStyle = '#ffffff';
      ctx.font = font(19, 800);
      ctx.fillText(node.no, x, y + 1);
      hits.push({ id: node.id, x: x - TAG_HIT_W / 2, y: y - TAG_HIT_H / 2, w: TAG_HIT_W, h: TAG_HIT_H });
    }
  }

  ctx.textAlign = 'left';
  ctx.font = font(19);
  ctx.fillStyle = LEGEND.color;
  ctx.fillText(LEGEND.text, LEGEND.x, LEGEND.y);
}

function kwText(kw) {
  const v = Math.round((Number(kw) || 0) * 10) / 10;
  return v === 0 ? '—' : `${v} kW`;
}

function loadValue(node, state, time) {
  if (state !== 'on') return 0;
  const r = Number(node.r) || 0;
  const wobble = r > 0 ? Math.sin(time * 0.9 + node.ord) * 0.012 : 0;
  return Math.max(0, r + wobble);
}

function drawTable(ctx, numbering, stateOf, time, logicalH, p, hits) {
  const { machines, belts } = p;
  const B = Math.min(40, (logicalH - 128) / (numbering.N.length + 3));
  const f = Math.max(12, Math.min(21, 0.58 * B));
  const cols = TABLE.cols;
  const colW = (c) => (c + 1 < cols.length ? cols[c + 1] : TABLE.right) - cols[c] - 8;
  let y = TABLE.y;
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';

  const header = (titles) => {
    ctx.fillStyle = TABLE_HEAD.fill;
    ctx.fillRect(TABLE.x, y, TABLE.w, B);
    ctx.fillStyle = TABLE_HEAD.text;
    titles.forEach((t, c) => {
      fitFont(ctx, t, f, 9, colW(c), 800, p.fits);
      ctx.fillText(t, cols[c], y + B / 2);
    });
    y += B;
  };
  const row = (node, cells) => {
    const state = stateOf(node.id);
    const position = Math.round((y - TABLE.y) / B);
    ctx.fillStyle = ROW_FILL[position % 2];
    ctx.fillRect(TABLE.x, y, TABLE.w, B);
    ctx.fillStyle = TEXT;
    cells.forEach((t, c) => {
      fitFont(ctx, t, f, 9, colW(c), 600, p.fits);
      ctx.fillText(t, cols[c], y + B / 2);
    });
    // Load bar with its percentage above it.
    const v = loadValue(node, state, time);
    const barH = Math.max(3, 0.16 * B);
    const barY = y + 0.62 * B;
    ctx.fillStyle = BAR.bg;
    ctx.fillRect(cols[4], barY, BAR.w, barH);
    ctx.fillStyle = v > loadThresholds().over ? STATE_COLOR.trip : v > loadThresholds().tight ? STATE_COLOR.starting : STATE_COLOR.on;
    ctx.fillRect(cols[4], barY, BAR.w * Math.min(1, v), barH);
    ctx.fillStyle = TEXT;
    ctx.font = font(0.82 * f, 600);
    ctx.fillText(`${Math.round(v * 100)}%`, cols[4], y + 0.34 * B);
    ctx.fillStyle = STATE_COLOR[state];
    fitFont(ctx, STATE_LABEL[state], f, 9, colW(5), 600, p.fits);
    ctx.fillText(STATE_LABEL[state], cols[5], y + B / 2);
    hits.push({ id: node.id, x: TABLE.x, y, w: TABLE.w, h: B });
    y += B;
  };

  header(['编号', '设备', '工序', '功率', '负荷', '状态']);
  for (const n of machines) row(n, [n.no, machineLabel(n), n.name, kwText(n.kw)]);
  y += 0.4 * B;
  header(['编号', '带宽 × 长度', '用途', '功率', '负荷', '状态']);
  for (const n of belts) row(n, [n.no, n.m, n.name, `${Math.round((Number(n.kw) || 0) * 10) / 10} kW`]);
}

export function drawControlScreen(ctx, width, height, evaluation, numbering, stateOf, time) {
  const scale = width / SCREEN_W;
  const logicalH = height / scale;
  const p = prepare(evaluation, numbering);
  const hits = [];
  ctx.save();
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  ctx.fillStyle = BACKGROUND;
  ctx.fillRect(0, 0, SCREEN_W, logicalH);
  drawTitle(ctx, evaluation, numbering, stateOf);
  drawDiagram(ctx, evaluation, numbering, stateOf, time, logicalH, p, hits);
  drawTable(ctx, numbering, stateOf, time, logicalH, p, hits);
  ctx.restore();
  return hits.map((h) => ({ id: h.id, x: h.x * scale, y: h.y * scale, w: h.w * scale, h: h.h * scale }));
}
