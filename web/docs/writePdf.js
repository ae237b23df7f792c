// The scheme list as a PDF file: every page canvas encoded as a JPEG, one
// after the other, and the core writes the file around the images, with each
// page's texts (textRuns.js) laid invisibly over its picture.
import { call } from '../shell/core.js';
import { bytesToBase64, base64ToBytes } from './base64.js';

export const JPEG_QUALITY = 0.9;

function jpegOf(canvas) {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('页面图片没能生成'))), 'image/jpeg', JPEG_QUALITY);
  });
}

// `onPage(k, count)` is told before page k (from 1) is encoded; `text[k]`: the
// text runs of page k (none when absent).
export async function writePdf(canvases, { onPage = null, text = [] } = {}) {
  const pages = [];
  for (let k = 0; k < canvases.length; k++) {
    onPage?.(k + 1, canvases.length);
    const blob = await jpegOf(canvases[k]);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    pages.push({ w: canvases[k].width, h: canvases[k].height, jpeg: bytesToBase64(bytes), text: text[k] ?? [] });
  }
  return new Blob([base64ToBytes(call('writePdf', { pages }))], { type: 'application/pdf' });
}
