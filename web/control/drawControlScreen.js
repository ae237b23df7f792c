// The central-control screen: a live flow diagram of every machine, belt and
// stockpile, a title bar with the line state and power, and the equipment
// table with load bars. Drawn on Canvas 2D in a fixed logical frame 1920
// wide, scaled to the canvas.
//
//   drawControlScreen(ctx, width, height, evaluation, numbering, stateOf, time, { originY })
//     ctx         CanvasRenderingContext2D of a canvas `width` × `height` px
//     evaluation  the evaluation record {S, F, Y, ...} of the plant
//     numbering   its equipment numbering record (core `numberEquipment`)
//     stateOf     node id → "on" | "starting" | "off" | "trip" | "lock"
//                 (`allOn` from ./equipmentStates.js for a plant running)
//     time        seconds; moves the running belts' dashes and the load bars
//     originY     optional: the screen's logical y at the canvas's top
//   → hit boxes [{ id, x, y, w, h }] in canvas pixels, in drawing order
//     (machines, belt tags, table rows): the last one containing a point is
//     the one on top.
//
//   controlScreenHeight(evaluation, numbering) → the logical height the plant
//     needs to stay readable: 1080 for most, more for a big plant (the
//     dialog's canvas gets that height and scrolls or zooms it).
//
// The 3D control room textures its screens with the same drawing (1920 ×
// 1080, or 1280 × 720 in the light mode, with `allOn`; a taller screen is
// shown a window at a time, see ./controlScreenCanvas.js). The diagram layout
// is asked of the core once per numbering record and kept with it.
import { call } from '../shell/core.js';
import { loadThresholds } from '../shell/core.js';
import { productLabel } from '../shell/summary.js';
import { STATE_COLOR, STATE_LABEL } from './equipmentStates.js';
import { BOX_HALF_HEIGHT, branchTo, routeBetween } from './diagramRoutes.js';
import { TAG_H, TAG_HIT_H, TAG_HIT_W, TAG_W, placeTags } from './beltTags.js';

export const SCREEN_W = 1920;
// The screen's logical height while the plant fits it; a bigger plant gets a
// taller screen (`controlScreenHeight`) rather than rows too small to read.
export const SCREEN_H = 1080;

const FONT = '"PingFang SC","Microsoft YaHei","Noto Sans CJK SC","Noto Sans SC",sans-serif';
const BACKGROUND = '#06131f';
const TITLE_BAR = { h: 84, fill: '#0d2437' };
const TITLE = { x: 32, y: 44, px: 38 };
const STATUS = { x: 1888, y: 30, px: 27, powerY: 62, powerPx: 22 };
const PANEL = { x: 24, y: 104, w: 1130, fill: '#0a1c2b', bottomMargin: 24 };
const PANEL_INSET_H = 60;     // of the panel's height kept free around the diagram
const TABLE = { x: 1176, w: 720, y: 104, cols: [1186, 1242, 1426, 1596, 1696, 1810], right: 1896 };
const TABLE_TOP_ROOM = 128;   // screen height not available to the table's rows
const TABLE_EXTRA_ROWS = 3;   // two headers and the gap between the tables
const BOX = { fill: '#12324a', radius: 8, h: 2 * BOX_HALF_HEIGHT, minW: 92, share: 0.66, border: 4 };
const BOX_LABEL = { maxPx: 21, minPx: 11, pad: 24, room: 14, dy: -10, stateDy: 14, statePx: 17 };
const UNDER_STROKE = { color: '#1d3a50', width: 12 };
const LINE_WIDTH = 5;
const DASH = [16, 11];
const DASH_SPEED = 46;        // logical px per second
const PILE = { fill: '#8a6a2c', label: '#f0cf86', half: 30, top: -2, base: 32, labelDy: -16, labelPx: 19, minLabelPx: 12, labelGap: 10, lineEnd: 34, shiftInset: 30, platePad: 4 };
const TAG_LABEL_PX = 19;
const MAX_COL_W = 236;
const MAX_V_SCALE = 1.3;
// Below this vertical scale the boxes of neighbouring levels (92 layout
// units apart, 58 px high) and a feeder over its crusher start to touch:
// the screen grows instead.
const MIN_V_SCALE = 1;
const DIAGRAM_TOP = 148;
const TEXT = '#dce8f2';
const STOPPED_TEXT = '#9db0c0';
const POWER_TEXT = '#a9bfd1';
const LEGEND = { x: 40, y: 128, px: 19, color: '#8fa6b8', text: '绿：运行　黄：启动中　灰：停止　红：故障　橙：联锁停' };
const TABLE_HEAD = { fill: '#12324a', text: '#bcd3e6' };
const ROW_FILL = ['#0d2233', '#0a1c2b'];   // even, odd rows from the table top
const ROW = { maxH: 40, fontShare: 0.58, minPx: 12, maxPx: 21, cellMinPx: 9, cellPad: 8, gapShare: 0.4 };
// The smallest text the table sets; rows of 25 set theirs at 14.5 px.
const LEGIBLE_PX = 14;
const LEGIBLE_ROW_H = 25;
// Canvases much taller than this fail to allocate in the browser; a plant
// needing more (several hundred pieces of equipment) gets smaller rows.
const MAX_SCREEN_H = 16384;
const BAR = { w: 92, bg: '#1d3a50', minH: 3, hShare: 0.16, yShare: 0.62, labelYShare: 0.34, labelShare: 0.82 };
const LOAD_WOBBLE = { rate: 0.9, amount: 0.012 };
// A running machine draws this share of its rated power idle, plus this
// share times its load ratio (up to 1).
const LIVE_POWER = { idle: 0.35, perLoad: 0.6 };
const TAG_BORDER = 3;
const TAG_LABEL_DY = 1;       // the number sits a pixel low in its pill
const WHITE = '#ffffff';

const font = (px, weight = 500) => `${weight} ${px}px ${FONT}`;

// Per numbering record: the diagram layout and what the frames look up.
const prepared = new WeakMap();

function prepare(evaluation, numbering) {
  let plan = prepared.get(numbering);
  if (plan) return plan;
  const diagram = call('layoutControlDiagram', { scheme: evaluation.S });
  const nodeById = new Map(numbering.N.map((node) => [node.id, node]));
  const pileLabels = (evaluation.Y?.piles ?? []).map((pile) => (pile.pr && productLabel(pile.pr)) || '成品');
  plan = {
    diagram,
    steps: evaluation.S.steps ?? [],
    nodeById,
    machines: numbering.N.filter((node) => node.id.startsWith('m')),
    belts: numbering.N.filter((node) => node.id.startsWith('b')),
    pileLabels,
    fits: new Map(),
  };
  prepared.set(numbering, plan);
  return plan;
}

// The logical height (the width being 1920) at which the whole plant reads:
// diagram levels at least a box apart and table text at least 14 px. Never
// less than 1080, the height every plant of up to about a dozen steps keeps.
export function controlScreenHeight(evaluation, numbering) {
  const { diagram } = prepare(evaluation, numbering);
  const forTable = TABLE_TOP_ROOM + (numbering.N.length + TABLE_EXTRA_ROWS) * LEGIBLE_ROW_H;
  const forDiagram = PANEL.y + PANEL.bottomMargin + PANEL_INSET_H + (Number(diagram.H) || 0) * MIN_V_SCALE;
  return Math.min(MAX_SCREEN_H, Math.ceil(Math.max(SCREEN_H, forTable, forDiagram)));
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

function lineStatus(numbering, stateOf) {
  let running = 0;
  let tripped = false;
  let liveKw = 0;
  for (const node of numbering.N) {
    const state = stateOf(node.id);
    if (state === 'trip') tripped = true;
    if (state === 'on') {
      running++;
      liveKw += (Number(node.kw) || 0) * (LIVE_POWER.idle + LIVE_POWER.perLoad * Math.min(1, Number(node.r) || 0));
    }
  }
  const all = numbering.N.length;
  if (tripped) return { text: '故障停车', color: STATE_COLOR.trip, running, all, liveKw };
  if (running === all) return { text: '全线运行', color: STATE_COLOR.on, running, all, liveKw };
  if (running > 0) return { text: `已启动 ${running} / ${all}`, color: STATE_COLOR.starting, running, all, liveKw };
  return { text: '全线停止', color: STOPPED_TEXT, running, all, liveKw };
}

function drawTitle(ctx, evaluation, numbering, stateOf) {
  ctx.fillStyle = TITLE_BAR.fill;
  ctx.fillRect(0, 0, SCREEN_W, TITLE_BAR.h);
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';
  ctx.fillStyle = WHITE;
  ctx.font = font(TITLE.px, 800);
  ctx.fillText((evaluation.S.name || '生产线') + '　集中控制', TITLE.x, TITLE.y);

  const status = lineStatus(numbering, stateOf);
  ctx.textAlign = 'right';
  ctx.font = font(STATUS.px, 700);
  ctx.fillStyle = status.color;
  ctx.fillText(status.text, STATUS.x, STATUS.y);
  const tph = status.running === status.all ? Math.round(Number(evaluation.S.tph) || 0) : 0;
  ctx.font = font(STATUS.powerPx);
  ctx.fillStyle = POWER_TEXT;
  ctx.fillText(`装机 ${Math.round(Number(numbering.kw) || 0)} kW　实时约 ${Math.round(status.liveKw)} kW　产量 ${tph} t/h`, STATUS.x, STATUS.powerY);
}

// Where the diagram's layout units land on the screen: column centres and
// layout y to screen y, with the counters the routes stack their runs by.
function diagramFrame(diagram, panelH) {
  const cols = Math.max(1, diagram.cols);
  const colW = Math.min(MAX_COL_W, PANEL.w / cols);
  const left = PANEL.x + (PANEL.w - colW * cols) / 2;
  const colX = (col) => left + colW * (col + 0.5);
  const vScale = diagram.H > 0 ? Math.min(MAX_V_SCALE, (panelH - PANEL_INSET_H) / diagram.H) : MAX_V_SCALE;
  const top = DIAGRAM_TOP + (panelH - PANEL_INSET_H - diagram.H * vScale) / 2;
  const screenY = (y) => top + y * vScale;
  const counters = new Map();
  return {
    colW,
    colX,
    screenY,
    bandTop: (band) => screenY(diagram.top[band] ?? 0),
    count(name, key) {
      const counter = name + ':' + key;
      const value = counters.get(counter) ?? 0;
      counters.set(counter, value + 1);
      return value;
    },
  };
}

// Every machine's box, sized to its label; null for a step not placed.
function machineBoxes(ctx, plan, grid) {
  const { diagram, steps, nodeById } = plan;
  const boxes = [];
  const labelRoom = BOX.share * grid.colW - BOX_LABEL.room;
  for (let i = 0; i < steps.length; i++) {
    const at = diagram.at[i];
    const node = nodeById.get('m' + i);
    if (!at || !node) { boxes.push(null); continue; }
    const label = machineLabel(node);
    const px = fitFont(ctx, label, BOX_LABEL.maxPx, BOX_LABEL.minPx, labelRoom, 800, plan.fits);
    const w = Math.max(BOX.minW, Math.min(BOX.share * grid.colW, ctx.measureText(label).width + BOX_LABEL.pad));
    boxes.push({ x: grid.colX(at.c), y: grid.screenY(at.y), w, label, px, node, member: !!steps[i].par });
  }
  return boxes;
}

// Each pile's triangle and label, with the rectangles they cover (what belt
// tags keep off).
function pileMarks(ctx, plan, grid, pileCount) {
  const { diagram } = plan;
  const marks = [];
  for (let k = 0; k < pileCount; k++) {
    const place = diagram.pl[k];
    if (!place) { marks.push(null); continue; }
    const x = grid.colX(place.c);
    const y = grid.screenY(place.y);
    // Neighbouring piles sit as close as 0.56 columns: a long name is set
    // smaller rather than run into the next one.
    let room = Infinity;
    for (let o = 0; o < pileCount; o++) {
      const other = diagram.pl[o];
      if (o !== k && other && other.y === place.y) room = Math.min(room, Math.abs(other.c - place.c) * grid.colW);
    }
    const label = plan.pileLabels[k];
    const px = fitFont(ctx, label, PILE.labelPx, PILE.minLabelPx, room - PILE.labelGap, 700, plan.fits);
    const labelW = ctx.measureText(label).width;
    marks.push({
      x, y, label, px,
      covers: [
        { x: x - PILE.half, y: y + PILE.top, w: 2 * PILE.half, h: PILE.base - PILE.top },
        { x: x - labelW / 2, y: y + PILE.labelDy - px / 2, w: labelW, h: px },
      ],
    });
  }
  return marks;
}

// The lines of every channel; answers the routes the belt tags go on.
function drawChannels(ctx, evaluation, plan, boxes, grid, stateOf, time) {
  const { diagram } = plan;
  const machineState = (i) => stateOf('m' + i);
  const tagRoutes = [];
  for (const channel of diagram.ch) {
    const state = stateOf('b' + channel.b[0]);
    const firstSource = boxes[channel.s[0]];
    if (channel.p !== null && channel.p !== undefined) {
      const place = diagram.pl[channel.p];
      if (!firstSource || !place) continue;
      const shift = place.n > 1 ? (place.k / (place.n - 1) - 0.5) * (firstSource.w - PILE.shiftInset) : 0;
      const route = [
        { x: firstSource.x + shift, y: firstSource.y - BOX_HALF_HEIGHT },
        { x: grid.colX(place.c), y: grid.screenY(place.y) + PILE.lineEnd },
      ];
      strokeLine(ctx, route, state, time);
      tagRoutes.push({ route, belts: channel.b });
      continue;
    }
    let tagRoute = null;
    const headBox = boxes[channel.d[0]];
    // a: which source of the channel, b: which of its targets (0 the head,
    // further ones the head's group members, reached by a branch).
    for (let a = 0; a < channel.s.length; a++) {
      const source = boxes[channel.s[a]];
      if (!source) continue;
      const from = diagram.at[channel.s[a]];
      const sourceState = machineState(channel.s[a]);
      for (let b = 0; b < channel.d.length; b++) {
        if (a > 0 && b > 0) continue;
        const target = boxes[channel.d[b]];
        if (!target) continue;
        const route = b === 0
          ? routeBetween(source, from, target, diagram.at[channel.d[b]], channel.s[a], channel.d[b], grid)
          : branchTo(headBox, target, diagram.at[channel.d[0]], grid);
        const color = a === 0 && b === 0 ? state : sourceState === 'on' ? state : sourceState;
        strokeLine(ctx, route, color, time);
        if (a === 0 && b === 0) tagRoute = route;
      }
    }
    if (tagRoute) tagRoutes.push({ route: tagRoute, belts: channel.b });
  }
  return tagRoutes;
}

function drawPiles(ctx, marks) {
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  for (const mark of marks) {
    if (!mark) continue;
    ctx.fillStyle = PILE.fill;
    ctx.beginPath();
    ctx.moveTo(mark.x - PILE.half, mark.y + PILE.base);
    ctx.lineTo(mark.x, mark.y + PILE.top);
    ctx.lineTo(mark.x + PILE.half, mark.y + PILE.base);
    ctx.closePath();
    ctx.fill();
    // The name sits on a plate of the panel's colour: a line passing under
    // it is interrupted instead of striking the name through (over the bare
    // panel the plate does not show).
    const [, name] = mark.covers;
    ctx.fillStyle = PANEL.fill;
    // Whole pixels, so that the plate matches the panel exactly.
    const plateX = Math.floor(name.x - PILE.platePad);
    const plateY = Math.floor(name.y);
    ctx.fillRect(plateX, plateY, Math.ceil(name.x + name.w + PILE.platePad) - plateX, Math.ceil(name.y + name.h) - plateY);
    ctx.fillStyle = PILE.label;
    ctx.font = font(mark.px, 700);
    ctx.fillText(mark.label, mark.x, mark.y + PILE.labelDy);
  }
}

function drawBoxes(ctx, boxes, stateOf, hits) {
  for (let i = 0; i < boxes.length; i++) {
    const box = boxes[i];
    if (!box) continue;
    const state = stateOf('m' + i);
    const color = STATE_COLOR[state];
    roundRect(ctx, box.x - box.w / 2, box.y - BOX_HALF_HEIGHT, box.w, BOX.h, BOX.radius);
    ctx.fillStyle = BOX.fill;
    ctx.fill();
    ctx.lineWidth = BOX.border;
    ctx.strokeStyle = color;
    ctx.stroke();
    ctx.fillStyle = WHITE;
    ctx.font = font(box.px, 800);
    ctx.fillText(box.label, box.x, box.y + BOX_LABEL.dy);
    ctx.fillStyle = color;
    ctx.font = font(BOX_LABEL.statePx, 600);
    ctx.fillText(`${box.node.no}　${STATE_LABEL[state]}`, box.x, box.y + BOX_LABEL.stateDy);
    hits.push({ id: box.node.id, x: box.x - box.w / 2, y: box.y - BOX_HALF_HEIGHT, w: box.w, h: BOX.h });
  }
}

// Belt tags last, so that they are on top and found first.
// Where the tags sit depends on the layout and the panel's height alone, not
// on the states: worked out once per height and kept with the plan, rather
// than searched again on every frame of the dialog.
function tagPlaces(plan, panelH, tagRoutes, boxes, piles) {
  if (plan.tags?.panelH === panelH) return plan.tags.places;
  const placed = [];
  const obstacles = boxes.filter(Boolean);
  const areas = piles.flatMap((mark) => (mark ? mark.covers : []));
  const places = tagRoutes.map(({ route, belts }) => placeTags(route, belts.length, placed, obstacles, areas));
  plan.tags = { panelH, places };
  return places;
}

function drawTags(ctx, plan, panelH, tagRoutes, boxes, piles, stateOf, hits) {
  const places = tagPlaces(plan, panelH, tagRoutes, boxes, piles);
  for (let r = 0; r < tagRoutes.length; r++) {
    const { belts } = tagRoutes[r];
    const tags = places[r];
    for (let u = 0; u < belts.length; u++) {
      const node = plan.nodeById.get('b' + belts[u]);
      if (!node) continue;
      const { x, y } = tags[u];
      roundRect(ctx, x - TAG_W / 2, y - TAG_H / 2, TAG_W, TAG_H, TAG_H / 2);
      ctx.fillStyle = BACKGROUND;
      ctx.fill();
      ctx.lineWidth = TAG_BORDER;
      ctx.strokeStyle = STATE_COLOR[stateOf(node.id)];
      ctx.stroke();
      ctx.fillStyle = WHITE;
      ctx.font = font(TAG_LABEL_PX, 800);
      ctx.fillText(node.no, x, y + TAG_LABEL_DY);
      hits.push({ id: node.id, x: x - TAG_HIT_W / 2, y: y - TAG_HIT_H / 2, w: TAG_HIT_W, h: TAG_HIT_H });
    }
  }
}

function drawDiagram(ctx, evaluation, stateOf, time, logicalH, plan, hits) {
  const panelH = logicalH - PANEL.y - PANEL.bottomMargin;
  ctx.fillStyle = PANEL.fill;
  ctx.fillRect(PANEL.x, PANEL.y, PANEL.w, panelH);

  const grid = diagramFrame(plan.diagram, panelH);
  const boxes = machineBoxes(ctx, plan, grid);
  if (evaluation.Y?.prim && boxes[0] && boxes[1]) {
    const [feeder, crusher] = boxes;
    strokeLine(ctx, [{ x: feeder.x, y: feeder.y + BOX_HALF_HEIGHT }, { x: crusher.x, y: crusher.y - BOX_HALF_HEIGHT }], stateOf('m0'), time);
  }
  const tagRoutes = drawChannels(ctx, evaluation, plan, boxes, grid, stateOf, time);
  const piles = pileMarks(ctx, plan, grid, (evaluation.Y?.piles ?? []).length);
  drawPiles(ctx, piles);
  drawBoxes(ctx, boxes, stateOf, hits);
  drawTags(ctx, plan, panelH, tagRoutes, boxes, piles, stateOf, hits);

  ctx.textAlign = 'left';
  ctx.font = font(LEGEND.px);
  ctx.fillStyle = LEGEND.color;
  ctx.fillText(LEGEND.text, LEGEND.x, LEGEND.y);
}

function kwText(kw) {
  const rounded = Math.round((Number(kw) || 0) * 10) / 10;
  return rounded === 0 ? '—' : `${rounded} kW`;
}

function loadValue(node, state, time) {
  if (state !== 'on') return 0;
  const ratio = Number(node.r) || 0;
  const wobble = ratio > 0 ? Math.sin(time * LOAD_WOBBLE.rate + node.ord) * LOAD_WOBBLE.amount : 0;
  return Math.max(0, ratio + wobble);
}

// Row height of the equipment table on a screen of `logicalH`.
function tableRowHeight(logicalH, nodeCount) {
  return Math.min(ROW.maxH, (logicalH - TABLE_TOP_ROOM) / (nodeCount + TABLE_EXTRA_ROWS));
}

function drawTable(ctx, numbering, stateOf, time, logicalH, plan, hits) {
  const { machines, belts } = plan;
  const rowH = tableRowHeight(logicalH, numbering.N.length);
  const textPx = Math.max(ROW.minPx, Math.min(ROW.maxPx, ROW.fontShare * rowH));
  const cols = TABLE.cols;
  const cellW = (c) => (c + 1 < cols.length ? cols[c + 1] : TABLE.right) - cols[c] - ROW.cellPad;
  let y = TABLE.y;
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';

  const header = (titles) => {
    ctx.fillStyle = TABLE_HEAD.fill;
    ctx.fillRect(TABLE.x, y, TABLE.w, rowH);
    ctx.fillStyle = TABLE_HEAD.text;
    titles.forEach((title, c) => {
      fitFont(ctx, title, textPx, ROW.cellMinPx, cellW(c), 800, plan.fits);
      ctx.fillText(title, cols[c], y + rowH / 2);
    });
    y += rowH;
  };
  const row = (node, cells) => {
    const state = stateOf(node.id);
    const position = Math.round((y - TABLE.y) / rowH);
    ctx.fillStyle = ROW_FILL[position % 2];
    ctx.fillRect(TABLE.x, y, TABLE.w, rowH);
    ctx.fillStyle = TEXT;
    cells.forEach((cell, c) => {
      fitFont(ctx, cell, textPx, ROW.cellMinPx, cellW(c), 600, plan.fits);
      ctx.fillText(cell, cols[c], y + rowH / 2);
    });
    // Load bar with its percentage above it.
    const v = loadValue(node, state, time);
    const barH = Math.max(BAR.minH, BAR.hShare * rowH);
    const barY = y + BAR.yShare * rowH;
    ctx.fillStyle = BAR.bg;
    ctx.fillRect(cols[4], barY, BAR.w, barH);
    ctx.fillStyle = v > loadThresholds().over ? STATE_COLOR.trip : v > loadThresholds().tight ? STATE_COLOR.starting : STATE_COLOR.on;
    ctx.fillRect(cols[4], barY, BAR.w * Math.min(1, v), barH);
    ctx.fillStyle = TEXT;
    ctx.font = font(Math.max(LEGIBLE_PX, BAR.labelShare * textPx), 600);
    ctx.fillText(`${Math.round(v * 100)}%`, cols[4], y + BAR.labelYShare * rowH);
    ctx.fillStyle = STATE_COLOR[state];
    fitFont(ctx, STATE_LABEL[state], textPx, ROW.cellMinPx, cellW(5), 600, plan.fits);
    ctx.fillText(STATE_LABEL[state], cols[5], y + rowH / 2);
    hits.push({ id: node.id, x: TABLE.x, y, w: TABLE.w, h: rowH });
    y += rowH;
  };

  header(['编号', '设备', '工序', '功率', '负荷', '状态']);
  for (const node of machines) row(node, [node.no, machineLabel(node), node.name, kwText(node.kw)]);
  y += ROW.gapShare * rowH;
  header(['编号', '带宽 × 长度', '用途', '功率', '负荷', '状态']);
  for (const node of belts) row(node, [node.no, node.m, node.name, `${Math.round((Number(node.kw) || 0) * 10) / 10} kW`]);
}

// `originY` (logical px) is the screen's line drawn at the canvas's top:
// a canvas shorter than the screen shows the part from there (the hit
// boxes stay in the whole screen's pixels).
export function drawControlScreen(ctx, width, height, evaluation, numbering, stateOf, time, { originY = 0 } = {}) {
  const scale = width / SCREEN_W;
  const logicalH = height / scale;
  const plan = prepare(evaluation, numbering);
  const hits = [];
  ctx.save();
  ctx.setTransform(scale, 0, 0, scale, 0, -originY * scale);
  ctx.fillStyle = BACKGROUND;
  ctx.fillRect(0, 0, SCREEN_W, logicalH);
  drawTitle(ctx, evaluation, numbering, stateOf);
  drawDiagram(ctx, evaluation, stateOf, time, logicalH, plan, hits);
  drawTable(ctx, numbering, stateOf, time, logicalH, plan, hits);
  ctx.restore();
  return hits.map((hit) => ({ id: hit.id, x: hit.x * scale, y: hit.y * scale, w: hit.w * scale, h: hit.h * scale }));
}
