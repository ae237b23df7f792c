// Small texts and figures of the step cards, from plain records.

export const BULK_DENSITY = 1.6; // [t/m³] of crushed rock in a bin
export const BAR_GREEN = '#2f9e57';
export const BAR_AMBER = '#e39a1b';
export const BAR_RED = '#d23b3b';

export const EMPTY_FLOW = '还没有设备。点“选设备”加一台给料机，再加颚破、圆锥、振动筛，流程会自动接好。也可以在“方案库”里打开现成方案改。';

export const isScreenKind = (kind) => kind === 'screen' || kind === 'mscreen';

// Status word of a load record, from the status the core judged it by (the
// same rule as its warnings). A machine without a rated capacity has no
// ratio to judge: its word says so rather than "够用".
const STATUS_WORDS = { over: '不够', tight: '偏紧', unknown: '不明' };
export function loadStatus(load) {
  return STATUS_WORDS[load.st] ?? (load.q > 0 ? '够用' : '没料');
}

// "bad" when any warning is bad, "tight" for any other warning, "" otherwise.
export function loadClass(warn) {
  if (!warn?.length) return '';
  return warn.some((w) => w[0] === 'bad') ? 'bad' : 'tight';
}

export function barPercent(r) {
  const v = Math.round(Math.min(100, (Number(r) || 0) * 100));
  return Math.max(0, v);
}

export function barColour(cls) {
  return cls === 'bad' ? BAR_RED : cls === 'tight' ? BAR_AMBER : BAR_GREEN;
}

// Minutes a full bin of `volM3` lasts at `qTph`.
export function storageMinutes(volM3, qTph) {
  return Math.round(((volM3 * BULK_DENSITY) / qTph) * 60);
}

// Label of outlet j: "出料去" for a single-outlet machine; for a screen with
// apertures a0 > a1 > … the size band that leaves by that outlet.
export function outletLabel(kind, mesh, j) {
  if (!isScreenKind(kind) || !Array.isArray(mesh) || !mesh.length) return '出料去';
  if (j === 0) return `${mesh[0]} mm 以上`;
  if (j < mesh.length) return `${mesh[j]}–${mesh[j - 1]} mm`;
  return `${mesh[mesh.length - 1]} mm 以下`;
}

export const stepRef = (k, model) => `第 ${k + 1} 步 ${model}`;
export const unitRef = (k, model) => `M${k + 1} ${model}`;

// Up to three names joined by "、", "等" when there are more.
export function listSome(names, most = 3) {
  return names.slice(0, most).join('、') + (names.length > most ? '等' : '');
}

export const MERGE_MODES = [['n', '不合并'], ['i', '只合并进料'], ['o', '只合并出料'], ['a', '进料、出料都合并']];
export const MERGE_NOTES = {
  n: ' 挨着，可以合并',
  i: ' 共用一个料仓，出料分开',
  o: ' 共用出料皮带，进料分开：前面来的料进粗的，筛上的料进细的',
  a: ' 共用料仓和出料皮带',
};
export const TURNS = ['横着', '竖着', '横着，掉头', '竖着，掉头'];
export const ROWS = ['横排', '竖排'];

// Numeric field fallbacks.
export function clampSetting(value, [a, b]) {
  const v = Number(value);
  if (String(value ?? '').trim() === '' || !Number.isFinite(v)) return a;
  return Math.min(b, Math.max(a, v));
}

export function apertureValue(value) {
  const v = Number(value);
  if (String(value ?? '').trim() === '' || !Number.isFinite(v) || v === 0) return 5;
  return Math.max(0.5, v);
}

export function splitValue(value) {
  const v = Number(value);
  if (String(value ?? '').trim() === '' || !Number.isFinite(v)) return 0;
  return Math.min(100, Math.max(0, v));
}
