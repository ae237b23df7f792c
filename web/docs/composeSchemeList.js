// The scheme list, page by page: configuration, process with the layout
// sketch, capacity check and products, belts, electrical start order and
// steel. The core writes every text and figure (schemeListContent); this
// file decides where it goes.
import { MARGIN, CONTENT_W, COLOURS, PAGE_H } from './pageStyle.js';
import { createPageDocument } from './pageDocument.js';
import { drawTable, tableLead } from './table.js';
import { drawInfoBox } from './infoBox.js';
import { addFooters } from './footer.js';

const col = (label, w, align = 'l', bold = false) => ({ label, w, align, bold });

// The capacity table's 设备 column holds "<model> × <n>" on one line even for
// the longest model names ("JKQ-1200×1500II × 1"); 情况 needs two characters.
export const COLUMNS = {
  machines: [col('序号', 52), col('设备及型号', 340, 'l', true), col('用途', 260), col('单台功率', 150), col('台数', 80, 'c')],
  process: [col('步骤', 60, 'c'), col('工序', 130, 'l', true), col('说明', 760)],
  capacity: [col('工序', 130, 'l', true), col('设备', 280), col('要处理', 120, 'r'), col('样本能力', 130, 'r'), col('负荷', 90, 'r'), col('情况', 200)],
  products: [col('成品', 400, 'l', true), col('产量', 200, 'r'), col('占比', 160, 'r'), col('', 200)],
  belts: [col('编号', 60, 'l', true), col('用途', 100), col('起止位置', 360), col('带宽', 80), col('长度', 80, 'r'), col('负荷', 100, 'r'), col('功率', 104, 'r')],
  start: [col('顺序', 60, 'c'), col('编号', 70, 'l', true), col('设备', 130), col('参数', 270), col('功率', 110, 'r'), col('启动间隔', 110, 'r'), col('', 180)],
  steel: [col('名称', 420, 'l', true), col('规格', 400), col('重量（吨）', 140, 'r')],
};

export const TEXT = {
  power: (kw) => `总装机功率约 ${kw} kW。皮带机长度和钢结构重量为估算，以总图设计为准。不含整线电控、土建、运输、安装。产量随石料硬度、含水含泥和给料粒度变化，以技术确认为准。`,
  layoutTitle3d: '三维工艺布置',
  layoutTitlePlan: '工艺布置',
  legend: '蓝色：主皮带　｜　红色：回笼皮带　｜　黄色：成品皮带。布置为示意，以总图设计为准。',
  capacity: '产量核对',
  products: '成品产量',
  productsNote: '按样本能力和通用破碎粒度曲线估算，实际比例随石料性质和排料口变化，以试生产为准。',
  beltsTitle: '皮带机清单',
  beltsNote: '长度按三维布置估算，机架、支腿和走台的重量见钢结构表。',
  startTitle: '设备编号和启动顺序',
  startRule: '先开后面的皮带，再开主机，最后开给料机；停车反过来，先停给料机。任何一台停了，给它送料的设备马上联锁停。',
  startNote: '启动间隔为参考值，以电控设计为准。圆锥等主机先开油泵，油压、油温正常后再开主电机。',
  steelTitle: '钢结构重量估算',
  steelNote: '按布置尺寸估算，误差约 ±20%，以施工图重量为准。不含厂房、防雨罩、地脚螺栓和预埋件。',
};

// How much must be left on a page for a section to start on it.
const NEEDS = { powerNote: 420, capacity: 560, steel: 500 };
const LEGEND = { dy: 12, size: 19, advance: 44 };
const CAPACITY_GAP = 10;
const STEEL_GAP = 24;       // between the electrical page's note and the steel title below it
const RULE_GAP = 8;

const lastRow = (k, rows) => k === rows.length - 1;
// The machine table: groups, "主机小计", then the belt and steel rows.
const machineSubtotal = (k, rows) => k === rows.length - 3;

// Starts a page of `section` unless `need` pixels are left on this one.
function needRoom(doc, section, need) {
  if (PAGE_H - doc.cursor < need) {
    doc.newPage(section);
    return true;
  }
  return false;
}

// `snapshots`: pictures of the layout (canvases), each drawn across the content
// width; `pictures3d`: whether they show the 3D view (else the plan).
export function layoutSchemeList(content, settings, snapshots, measure, { pictures3d = true } = {}) {
  const doc = createPageDocument(measure);

  doc.newPage('方案配置');
  doc.title(content.title);
  drawInfoBox(doc, content, settings);
  drawTable(doc, '方案配置', COLUMNS.machines, content.machines, { subtotal: machineSubtotal });
  needRoom(doc, '方案配置', NEEDS.powerNote);
  doc.paragraph(TEXT.power(content.powerKw));

  doc.newPage('工艺流程');
  doc.title(pictures3d ? TEXT.layoutTitle3d : TEXT.layoutTitlePlan);
  for (const shot of snapshots) doc.image(shot, CONTENT_W, Math.round((shot.height * CONTENT_W) / shot.width));
  doc.keep(LEGEND.advance);
  doc.text(MARGIN, doc.cursor + LEGEND.dy, TEXT.legend, { size: LEGEND.size, colour: COLOURS.muted });
  doc.cursor += LEGEND.advance;
  drawTable(doc, '工艺流程', COLUMNS.process, content.process);

  if (!needRoom(doc, '产量核对', NEEDS.capacity)) doc.cursor += CAPACITY_GAP;
  doc.subtitle(TEXT.capacity, tableLead(doc, COLUMNS.capacity, content.capacity));
  drawTable(doc, '产量核对', COLUMNS.capacity, content.capacity);
  doc.subtitle(TEXT.products, tableLead(doc, COLUMNS.products, content.products));
  drawTable(doc, '产量核对', COLUMNS.products, content.products);
  doc.paragraph(TEXT.productsNote);

  doc.newPage('皮带机');
  doc.title(TEXT.beltsTitle);
  drawTable(doc, '皮带机', COLUMNS.belts, content.belts, { size: 19, subtotal: lastRow });
  doc.paragraph(TEXT.beltsNote);

  doc.newPage('电控');
  doc.title(TEXT.startTitle);
  doc.paragraph(TEXT.startRule);
  doc.cursor += RULE_GAP;
  drawTable(doc, '电控', COLUMNS.start, content.start, { size: 19 });
  doc.paragraph(TEXT.startNote);

  if (!needRoom(doc, '钢结构', NEEDS.steel)) doc.cursor += STEEL_GAP;
  doc.title(TEXT.steelTitle);
  drawTable(doc, '钢结构', COLUMNS.steel, content.steel, { subtotal: lastRow });
  doc.paragraph(TEXT.steelNote);

  addFooters(doc, settings);
  return doc.pages;
}
