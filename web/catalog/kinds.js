// The eight kinds a user's own product may have, in the editor's order, with
// the name shown for each, the library category it is listed under and the
// series whose picture stands for it.
export const PRODUCT_KINDS = [
  { kind: 'feeder', name: '给料机', cat: '给料', thumb: 'RGV' },
  { kind: 'jaw', name: '颚式破碎机', cat: '颚破', thumb: 'JKQ' },
  { kind: 'cone', name: '圆锥破碎机', cat: '圆锥破', thumb: 'QMV' },
  { kind: 'impact', name: '反击/锤式破碎机', cat: '反击/锤破', thumb: 'IMV' },
  { kind: 'vsi', name: '立轴冲击破/制砂机', cat: '制砂整形', thumb: 'KLZ' },
  { kind: 'hpgr', name: '高压辊磨机', cat: '制砂整形', thumb: 'GRQ' },
  { kind: 'screen', name: '振动筛', cat: '筛分', thumb: 'CSQ' },
  { kind: 'washer', name: '洗砂机', cat: '洗砂', thumb: 'WSQ' },
];

// Library categories in list order (the chips after "全部").
export const CATEGORIES = ['给料', '料仓', '颚破', '圆锥破', '反击/锤破', '制砂整形', '筛分', '洗砂', '移动站'];

const byKind = new Map(PRODUCT_KINDS.map((k) => [k.kind, k]));

export function kindInfo(kind) {
  return byKind.get(kind) ?? null;
}

// Picture of a catalog record: its series, or for an own product the series
// that stands for its kind.
export function thumbCode(record) {
  if (!record) return '';
  if (record.sid === 'mine') return kindInfo(record.kind)?.thumb ?? '';
  return record.sid ?? '';
}

export function thumbUrl(record) {
  const code = thumbCode(record);
  return code ? `img/${code}.webp` : '';
}
