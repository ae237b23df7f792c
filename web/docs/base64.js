// Bytes to standard padded base64 and back, for the page images the core
// writes into the PDF.
const CHUNK = 0x8000;

export function bytesToBase64(bytes) {
  let text = '';
  for (let k = 0; k < bytes.length; k += CHUNK) text += String.fromCharCode.apply(null, bytes.subarray(k, k + CHUNK));
  return btoa(text);
}

export function base64ToBytes(b64) {
  const text = atob(b64);
  const bytes = new Uint8Array(text.length);
  for (let k = 0; k < text.length; k++) bytes[k] = text.charCodeAt(k);
  return bytes;
}
