// The scheme list's A4 page at 150 dpi: size, margins, colours and fonts.
export const PAGE_W = 1240;
export const PAGE_H = 1754;
export const MARGIN = 78;
export const CONTENT_W = PAGE_W - 2 * MARGIN;   // 1084
export const TOP_CURSOR = 136;                  // where content starts under the page head
export const LOWER_LIMIT = PAGE_H - 130;        // nothing but the footer below this line
export const FOOTER_Y = PAGE_H - 70;

export const COLOURS = {
  text: '#12314c',
  accent: '#1d466b',
  muted: '#52677a',
  total: '#c32026',
  page: '#ffffff',
  headText: '#ffffff',
  subtotalFill: '#e8eff5',
  oddRowFill: '#f5f8fb',
  rule: '#cbd9e6',
  infoFill: '#eef3f8',
};

export const FONT_FAMILY = '"PingFang SC","Microsoft YaHei","Noto Sans CJK SC","Noto Sans SC",sans-serif';

// A canvas font text: `font(20, 700)` → '700 20px "PingFang SC",…'.
export const font = (sizePx, weight = 400) => `${weight} ${sizePx}px ${FONT_FAMILY}`;

export const COMPANY = '上海科凡拓技术有限公司';
