// The colour tag inside an H.264 stream: the transfer characteristics of
// the sequence parameter set's video signal description. The browser's
// encoder writes there what the canvas was (the sRGB curve); players expect
// HD video to say BT.709. The field is a plain 8-bit number, so it is
// rewritten in place; the rest of the parameter set stays bit for bit.
//
// withTransfer(avcC, code) → a copy of the decoder configuration record
// (ISO/IEC 14496-15 "avcC") with every parameter set saying `code`, or the
// record itself when a parameter set carries no colour description.

export const TRANSFER_BT709 = 1;
// Profiles whose parameter sets carry the chroma format and bit depths.
const HIGH_PROFILES = new Set([100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135]);
const ASPECT_EXTENDED = 255;
const NAL_HEADER_BYTES = 1;

// Parameter set bytes without the emulation-prevention bytes (00 00 03).
function unescape(nal) {
  const out = [];
  for (let i = 0; i < nal.length; i++) {
    if (i >= 2 && nal[i] === 3 && nal[i - 1] === 0 && nal[i - 2] === 0 && out.length >= 2
      && out[out.length - 1] === 0 && out[out.length - 2] === 0) continue;
    out.push(nal[i]);
  }
  return out;
}

function escape(rbsp) {
  const out = [];
  let zeros = 0;
  for (const b of rbsp) {
    if (zeros >= 2 && b <= 3) { out.push(3); zeros = 0; }
    out.push(b);
    zeros = b === 0 ? zeros + 1 : 0;
  }
  return Uint8Array.from(out);
}

function bitReader(bytes, from) {
  let at = from * 8;
  const bit = () => {
    if (at >= bytes.length * 8) throw new RangeError('short parameter set');
    const v = (bytes[at >> 3] >> (7 - (at & 7))) & 1;
    at++;
    return v;
  };
  const u = (n) => { let v = 0; for (let k = 0; k < n; k++) v = v * 2 + bit(); return v; };
  const ue = () => { let z = 0; while (bit() === 0) z++; return (2 ** z - 1) + u(z); };
  const se = () => { const k = ue(); return k % 2 ? (k + 1) / 2 : -k / 2; };
  return { u, ue, se, at: () => at };
}

function skipScalingList(r, size) {
  let last = 8, next = 8;
  for (let j = 0; j < size; j++) {
    if (next !== 0) next = (last + r.se() + 256) % 256;
    last = next === 0 ? last : next;
  }
}

// Bit position of transfer_characteristics in a parameter set (escapes
// removed, header included), or -1 when it has no colour description.
export function transferBit(rbsp) {
  const r = bitReader(rbsp, NAL_HEADER_BYTES);
  const profile = r.u(8);
  r.u(16);  // constraint flags, level
  r.ue();   // parameter set id
  if (HIGH_PROFILES.has(profile)) {
    const chroma = r.ue();
    if (chroma === 3) r.u(1);
    r.ue(); r.ue(); r.u(1);  // bit depths, lossless bypass
    if (r.u(1)) {
      for (let i = 0; i < (chroma === 3 ? 12 : 8); i++) if (r.u(1)) skipScalingList(r, i < 6 ? 16 : 64);
    }
  }
  r.ue();  // frame number bits
  const poc = r.ue();
  if (poc === 0) r.ue();
  else if (poc === 1) {
    r.u(1); r.se(); r.se();
    for (let n = r.ue(); n > 0; n--) r.se();
  }
  r.ue(); r.u(1);  // reference frames, gaps allowed
  r.ue(); r.ue();  // size in macroblocks
  if (!r.u(1)) r.u(1);  // frames only, else adaptive frame/field
  r.u(1);  // direct 8 × 8 inference
  if (r.u(1)) { r.ue(); r.ue(); r.ue(); r.ue(); }  // cropping
  if (!r.u(1)) return -1;  // no usability information
  if (r.u(1) && r.u(8) === ASPECT_EXTENDED) r.u(32);
  if (r.u(1)) r.u(1);  // overscan
  if (!r.u(1)) return -1;  // no video signal type
  r.u(3); r.u(1);  // video format, full range
  if (!r.u(1)) return -1;  // no colour description
  r.u(8);  // primaries
  return r.at();
}

function retagged(nal, code) {
  const rbsp = unescape(nal);
  const at = transferBit(rbsp);
  if (at < 0) return null;
  for (let k = 0; k < 8; k++) {
    const i = (at + k) >> 3, m = 0x80 >> ((at + k) & 7);
    rbsp[i] = (code >> (7 - k)) & 1 ? rbsp[i] | m : rbsp[i] & ~m;
  }
  return escape(rbsp);
}

export function withTransfer(avcC, code) {
  const src = avcC instanceof Uint8Array ? avcC : new Uint8Array(avcC instanceof ArrayBuffer ? avcC : avcC.buffer);
  try {
    const count = src[5] & 0x1f;
    const head = [...src.subarray(0, 6)];
    const sets = [];
    let at = 6;
    for (let k = 0; k < count; k++) {
      const len = (src[at] << 8) | src[at + 1];
      const nal = retagged(src.subarray(at + 2, at + 2 + len), code);
      if (!nal) return avcC;
      sets.push(nal);
      at += 2 + len;
    }
    const tail = src.subarray(at);
    const out = [...head];
    for (const s of sets) out.push(s.length >> 8, s.length & 0xff, ...s);
    out.push(...tail);
    return Uint8Array.from(out);
  } catch {
    return avcC;  // a record not as expected is left as the encoder wrote it
  }
}
