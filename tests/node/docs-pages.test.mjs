// The scheme list's pages as composed (drawing operations, before any canvas):
// wrapping, page breaks with "（接上页）", the room rules between sections,
// footers, the camera views of the layout pictures, and the texts the PDF lays over each page.
import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

const load = (f) => import(path.join(siteDir, 'docs', f));
const { wrapLine } = await load('wrapText.js');
const { layoutSchemeList } = await load('composeSchemeList.js');
const { createPageDocument } = await load('pageDocument.js');
const { fitProducts } = await load('infoBox.js');
const { snapshotViews } = await load('layoutSnapshots.js');
const { nextFreeNumber, dateText, documentSettings } = await load('documentSettings.js');
const { textRuns } = await load('textRuns.js');
const core = await loadSiteCore();

// A font-free measure: a wide (CJK) character is as wide as the font size,
// anything else half of it.
function fakeMeasure(text, fontText) {
  const size = Number(/(\d+)px/.exec(fontText)[1]);
  let w = 0;
  for (const ch of text) w += ch.codePointAt(0) > 0x2e80 ? size : size / 2;
  return w;
}

const LOWER_LIMIT = 1754 - 130;
const FOOTER_Y = 1754 - 70;
const PICTURE = { width: 1600, height: 660 };   // stands for a layout picture
const settings = documentSettings({ customer: '客户甲', no: 'KFT20250314-001', by: '王工' }, new Date(2025, 2, 14));
const texts = (page) => page.ops.filter((o) => o.op === 'text');
const section = (page) => texts(page)[0].text.replace('KORVANTO / ', '');
const footerOf = (page) => texts(page).at(-1).text;
const pageWith = (pages, text) => pages.findIndex((p) => texts(p).some((o) => o.text === text));

function contentOf(k, patch = {}) {
  return { ...core.call('schemeListContent', { scheme: core.call('buildPreset', { i: k }) }), ...patch };
}

test('lines break before the character that would pass the limit, never inside a model or a number, never leaving a line empty', () => {
  const w10 = (s) => Array.from(s).length * 10;
  const cases = [
    ['abcdef', 30, ['abc', 'def']],
    ['abcdefg', 30, ['abc', 'def', 'g']],
    ['abc', 30, ['abc']],
    ['', 30, ['']],
    ['abc', 5, ['a', 'b', 'c']],                // each wider than the limit: one a line
    ['ab cd', 20, ['ab', 'cd']],                // the space at the break goes
    ['𠀀𠀁𠀂', 20, ['𠀀𠀁', '𠀂']],               // characters outside the basic plane stay whole
    ['出成品。', 30, ['出成', '品。']],             // a closing mark takes the character before it along
    ['去，', 10, ['去', '，']],                     // ... unless that would leave its line empty
    ['以下20 mm以上', 60, ['以下', '20 mm以', '上']],   // a number with its unit moves down whole
    ['去JKQ-1200', 80, ['去', 'JKQ-1200']],            // so does a model name
    ['去31.5。', 50, ['去', '31.5。']],                // and comes down with a closing mark
    ['JKQ-1200 × 1', 100, ['JKQ-1200', '× 1']],        // a unit count keeps its sign
  ];
  for (const [text, limit, want] of cases) assert.deepEqual(wrapLine(text, limit, w10), want, text);
});

test('a table row that would end below the lower limit starts a page with "（接上页）" and the header again', () => {
  // The belt page: head to 136, title to 214, header to 260, then rows of 40:
  // 34 rows end at 1620, the 35th would end at 1660.
  const rows = Array.from({ length: 80 }, (_, k) => [`${k + 1}#`, '主皮带', 'A → B', 'B800', '20 m', '100 t/h', '7.5 kW']);
  const pages = layoutSchemeList(contentOf(1, { belts: [...rows, ['', '合计', '', '', '1600 m', '', '600 kW']] }),
    settings, [PICTURE, PICTURE], fakeMeasure);
  const first = pageWith(pages, '皮带机清单');
  const rowTops = (page) => texts(page).filter((o) => /^\d+#$/.test(o.text)).map((o) => o.text);
  assert.equal(rowTops(pages[first]).length, 34);
  assert.equal(rowTops(pages[first]).at(-1), '34#');
  assert.equal(rowTops(pages[first + 1])[0], '35#');
  for (const page of [pages[first + 1], pages[first + 2]]) {
    assert.equal(section(page), '皮带机');
    const t = texts(page).map((o) => o.text);
    assert.equal(t[1], '（接上页）');
    assert.deepEqual(t.slice(2, 9), ['编号', '用途', '起止位置', '带宽', '长度', '负荷', '功率'], 'header repeated');
  }
  assert.ok(texts(pages[first + 2]).some((o) => o.text === '合计'));

  // Eight pages in all: every footer counts them, with two digits.
  assert.equal(pages.length, 8);
  assert.equal(footerOf(pages[2]), 'KFT20250314-001　·　03 / 08');
  assert.equal(footerOf(pages[7]), 'KFT20250314-001　·　08 / 08');
  assert.ok(pages.every((p) => texts(p).at(-2).text === '上海科凡拓技术有限公司'));
});

test('nothing but the footer passes the lower limit, on the pages of every ready-made scheme', () => {
  const presets = core.call('presetList', {});
  assert.ok(presets.length >= 2);
  presets.forEach((_, k) => {
    const pages = layoutSchemeList(contentOf(k), settings, [PICTURE], fakeMeasure);
    assert.deepEqual(pages.map(section).slice(0, 2), ['方案配置', '工艺流程'], `preset ${k}`);
    for (const [n, page] of pages.entries()) {
      const body = page.ops.slice(0, -2);
      for (const o of body) {
        const bottom = o.op === 'text' ? o.y + 10 : o.y + o.h;
        if (o.op === 'rect' && o.h === 1754) continue;       // the white page itself
        assert.ok(bottom <= LOWER_LIMIT + 1, `preset ${k} page ${n + 1}: ${o.text ?? o.op} ends at ${bottom}`);
      }
      assert.deepEqual(page.ops.slice(-2).map((o) => o.y), [FOOTER_Y, FOOTER_Y]);
    }
  });
});

test('the steel section stays on the electrical page while 500 pixels are left', () => {
  // Electrical page: head 136, title 214, rule paragraph 251, gap 259, header
  // 305; n rows of 40, 14 after the table, the note paragraph 37: the cursor
  // ends at 356 + 40·n. Above 1254 the steel goes to a page of its own.
  const startRows = (n) => Array.from({ length: n }, (_, k) => [String(k + 1), 'M1', '给料', 'A', '7.5 kW', '5 秒', '']);
  for (const [n, steelSection] of [[22, '电控'], [23, '钢结构']]) {
    const pages = layoutSchemeList(contentOf(0, { start: startRows(n) }), settings, [], fakeMeasure);
    assert.equal(section(pages[pageWith(pages, '钢结构重量估算')]), steelSection, `${n} start rows`);
  }
});

test('the steel title keeps its distance from the note above it; the picture page is titled for what its pictures show', () => {
  const pages = layoutSchemeList(contentOf(0), settings, [PICTURE], fakeMeasure);
  const electrical = pages[pageWith(pages, '设备编号和启动顺序')];
  const title = texts(electrical).find((o) => o.text === '钢结构重量估算');
  assert.ok(title, 'the steel section stays on the electrical page');
  const note = texts(electrical).filter((o) => o.y < title.y).at(-1);
  // From the note's lower edge (19 px line) to the title's upper edge (42 px)
  // at least the title's own height, as between a table and the next title.
  assert.ok(title.y - 21 - (note.y + 9.5) >= 42, `${note.y} → ${title.y}`);

  for (const [options, want] of [[undefined, '三维工艺布置'], [{ pictures3d: true }, '三维工艺布置'], [{ pictures3d: false }, '工艺布置']]) {
    const composed = layoutSchemeList(contentOf(0), settings, [PICTURE], fakeMeasure, options);
    assert.equal(texts(composed[1])[1].text, want, JSON.stringify(options));
  }
});

test('the text layer takes each text from its left end, whatever its alignment, with one advance a character', () => {
  const doc = createPageDocument(fakeMeasure);
  doc.newPage('产量核对');
  const cases = [
    // x, alignment, text at 20 px → left end, advances
    [100, 'left', '够用', 100, [20, 20]],
    [600, 'right', '1,600 t/h', 600 - 90, [10, 10, 10, 10, 10, 10, 10, 10, 10]],
    [500, 'center', '12 台', 500 - 25, [10, 10, 10, 20]],
    [300, 'left', '𠮷野', 300, [20, 20]],      // one advance for a character outside the basic plane
  ];
  for (const [x, align, text] of cases) doc.text(x, 400, text, { size: 20, align });
  doc.text(100, 500, '', { size: 20 });       // nothing drawn, nothing to find
  const runs = textRuns(doc.page, fakeMeasure).filter((r) => r.y === 400 || r.y === 500);
  assert.deepEqual(runs, cases.map(([, , t, left, a]) => ({ x: left, y: 400, s: 20, t, a })));
});

test('a paragraph or subtitle at the foot of a page moves to the next page', () => {
  const doc = createPageDocument(fakeMeasure);
  doc.newPage('产量核对');
  doc.cursor = LOWER_LIMIT - 40;
  doc.paragraph('段落里的文字。'.repeat(34));               // 240 characters of 19 px: 5 lines
  assert.equal(doc.pages.length, 2);
  assert.equal(section(doc.pages[1]), '产量核对');
  assert.equal(texts(doc.pages[1])[1].y, 136 + 14);
  doc.cursor = LOWER_LIMIT - 60;
  doc.subtitle('成品产量', 86);                               // header and first row must follow it
  assert.equal(doc.pages.length, 3);
  assert.equal(texts(doc.pages[2])[1].text, '成品产量');
});

test('the machine table marks only "主机小计" as subtotal; the belt and steel rows follow it', () => {
  const content = contentOf(1);
  const pages = layoutSchemeList(content, settings, [], fakeMeasure);
  const t = texts(pages[0]);
  const sub = t.find((o) => o.text === '主机小计');
  assert.match(sub.font, /^700 /);
  const fills = pages[0].ops.filter((o) => o.op === 'rect' && o.fill === '#e8eff5');
  assert.equal(fills.length, 1);
  assert.ok(sub.y > fills[0].y && sub.y < fills[0].y + fills[0].h);
  const beltRow = t.find((o) => o.text === '皮带机配件');
  assert.match(beltRow.font, /^700 /, 'bold first line');
  assert.match(t.find((o) => o.text === '明细见后页').font, /^400 /);
  assert.ok(beltRow.y > sub.y);
});

test('a long scheme name, customer or author stays inside the page and its column', () => {
  const long = documentSettings({ customer: '某'.repeat(60), no: 'KFT20250314-001', by: '编'.repeat(30) });
  const content = contentOf(0, { title: '长'.repeat(40) + '方案清单' });
  const [first] = layoutSchemeList(content, long, [], fakeMeasure);
  const title = texts(first)[1];
  assert.equal(title.text, content.title, 'one line, smaller');
  for (const o of texts(first)) {
    const w = fakeMeasure(o.text, o.font);
    const [left, right] = o.align === 'right' ? [o.x - w, o.x] : o.align === 'center' ? [o.x - w / 2, o.x + w / 2] : [o.x, o.x + w];
    assert.ok(left >= 78 && right <= 1162, `${o.text} spans ${left}…${right}`);
    if (o.x > 100 && o.x < 640 && o.y < 420) assert.ok(right <= 640, `${o.text} runs into the right column`);
  }
});

test('the product line of the information box shrinks to fit, and is cut only below 13 px', () => {
  const doc = createPageDocument(fakeMeasure);
  const cases = [
    ['中'.repeat(40), 21, false],     // 840 px at 21 px
    ['中'.repeat(60), 16, false],     // 984 px at 16.4 px → 16
    ['中'.repeat(90), 13, true],      // 1170 px even at 13 px
  ];
  for (const [text, size, cut] of cases) {
    const fit = fitProducts(doc, text);
    assert.equal(fit.size, size, `${text.length} characters`);
    assert.equal(fit.text.endsWith('…'), cut);
    assert.ok(doc.measure(fit.text, fit.size, 700) <= 984);
  }
});

test('document number and date come from the local day; each new document gets the next free number of its day', () => {
  const day = new Date(2025, 2, 4, 23, 59);
  const cases = [
    [[], 'KFT20250304-001'],
    [['KFT20250304-001'], 'KFT20250304-002'],
    [['KFT20250304-001', 'KFT20250304-002'], 'KFT20250304-003'],
    [['KFT20250304-007', 'KFT20250304-003'], 'KFT20250304-008'],      // after the highest, not into a gap
    [['KFT20250303-004', 'KV-7', 'KFT20250304-x1', ''], 'KFT20250304-001'], // other days and forms do not count
    [['KFT20250304-999'], 'KFT20250304-1000'],
  ];
  for (const [used, want] of cases) assert.equal(nextFreeNumber(used, day), want, JSON.stringify(used));
  assert.equal(dateText(day), '2025-03-04');
  assert.deepEqual(documentSettings({ customer: '  甲 ', no: ' N1 ', by: '' }, day),
    { customer: '甲', no: 'N1', by: '', date: '2025-03-04', company: '上海科凡拓技术有限公司' });
});

test('layout pictures: one view of a short plant, two halves of a long one', () => {
  const cases = [
    // box, views [target x, y, z, azimuth, elevation, distance]
    [[0, 60, -10, 10], [[30, 3, 0, -20, 24, 1.02 * 60 + 18]]],
    [[0, 20, 0, 10], [[10, 3, 5, -20, 24, 1.02 * 45 + 18]]],               // at least 45 m
    [[-10, 50, -20, 20], [[20, 3, 0, -20, 24, 1.02 * 76 + 18]]],           // 1.9 × 40 deep
    [[0, 75, 0, 10], [[37.5, 3, 5, -20, 24, 1.02 * 75 + 18]]],             // 75 m is still one view
    [[0, 120, -10, 30], [[30, 4, 10, -16, 20, 0.62 * 120 + 20], [90, 4, 10, -14, 25, 0.62 * 120 + 20]]],
  ];
  for (const [box, want] of cases) {
    const got = snapshotViews(box).map((v) => [v.target.x, v.target.y, v.target.z, v.azimuth, v.elevation, v.distance]);
    assert.equal(got.length, want.length, JSON.stringify(box));
    got.forEach((v, k) => v.forEach((x, j) => assert.ok(Math.abs(x - want[k][j]) < 1e-9, `${JSON.stringify(box)} view ${k}: ${v} vs ${want[k]}`)));
  }
});
