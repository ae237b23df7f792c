// The MP4 file: every frame rendered from the scene with the overlay on top,
// encoded with the browser's H.264 encoder; the sound track mixed offline,
// limited and encoded completely before the first frame; all written by the
// MP4 writer into memory with the index at the front.
import { Muxer, ArrayBufferTarget } from 'mp4-muxer';

import { probeCodecs, AUDIO_BITRATE, AUDIO_RATE, AUDIO_CHANNELS } from './probeCodecs.js';
import { mixSoundtrack } from './mixSoundtrack.js';
import { limit } from './limiter.js';
import { renderFrame, FRAME_RATE } from './renderFrame.js';
import { drawVideoOverlay } from './drawVideoOverlay.js';
import { createOverlayLayer } from './overlayLayer.js';
import { withTransfer, TRANSFER_BT709 } from './avcColour.js';

export const KEY_FRAME_EVERY = 50;  // frames: a key frame every 2 s
export const MAX_QUEUED = 6;        // frames waiting in the encoder before rendering pauses
export const POLL_MS = 4;
export const PROGRESS_EVERY = 3;    // frames between progress reports (each followed by a yield)
export const PREVIEW_EVERY_MS = 500;
const US_PER_S = 1e6;
const FRAME_US = US_PER_S / FRAME_RATE;  // [µs] one frame's duration
const AUDIO_BLOCK = 4800;           // sample frames (0.1 s)
const FULL_BITRATE = 9000000;       // [bit/s] at 1920 × 1080
const MIN_BITRATE_SHARE = 0.2;      // of the full rate, for small formats
const LONG_PX = 1920, SHORT_PX = 1080;
// HD video as players expect it: BT.709 transfer, whatever the canvas's own
// (sRGB) transfer; primaries, matrix and range stay as the encoder wrote them.
export const VIDEO_COLOUR = { primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// [width, height] of the frames for a format scale.
export function frameSize(scale, vertical) {
  const long = Math.round(LONG_PX * scale), short = Math.round(SHORT_PX * scale);
  return vertical ? [short, long] : [long, short];
}

export function videoBitrate(scale, bitrate) {
  return bitrate ?? Math.round(FULL_BITRATE * Math.max(MIN_BITRATE_SHARE, scale * scale));
}

function makeCanvas(w, h) {
  return typeof OffscreenCanvas === 'function'
    ? new OffscreenCanvas(w, h)
    : Object.assign(document.createElement('canvas'), { width: w, height: h });
}

async function encodeAudio(track, codec, muxer) {
  let failure = null;
  const enc = new AudioEncoder({
    output: (chunk, meta) => muxer.addAudioChunk(chunk, meta),
    error: (e) => { failure ??= e; },
  });
  try {
    enc.configure({ codec, sampleRate: AUDIO_RATE, numberOfChannels: AUDIO_CHANNELS, bitrate: AUDIO_BITRATE });
    const L = track.getChannelData(0), R = track.getChannelData(1);
    limit([L, R]);
    for (let at = 0; at < L.length; at += AUDIO_BLOCK) {
      const n = Math.min(AUDIO_BLOCK, L.length - at);
      const planes = new Float32Array(AUDIO_CHANNELS * n);
      planes.set(L.subarray(at, at + n), 0);
      planes.set(R.subarray(at, at + n), n);
      const data = new AudioData({
        format: 'f32-planar', sampleRate: AUDIO_RATE, numberOfFrames: n, numberOfChannels: AUDIO_CHANNELS,
        timestamp: Math.round(at * US_PER_S / AUDIO_RATE), data: planes,
      });
      enc.encode(data);
      data.close();
    }
    await enc.flush();
  } finally {
    if (enc.state !== 'closed') enc.close();
  }
  if (failure) throw failure;
}

// The encoder's description of the stream, tagged as HD video in the
// container's colour box and in the stream's own parameter sets.
export function taggedMeta(meta) {
  if (!meta?.decoderConfig) return meta;
  const own = meta.decoderConfig.colorSpace ?? {};
  const colorSpace = {
    primaries: own.primaries ?? VIDEO_COLOUR.primaries,
    transfer: VIDEO_COLOUR.transfer,
    matrix: own.matrix && own.matrix !== 'rgb' ? own.matrix : VIDEO_COLOUR.matrix,
    fullRange: own.fullRange ?? VIDEO_COLOUR.fullRange,
  };
  const description = meta.decoderConfig.description && withTransfer(meta.decoderConfig.description, TRANSFER_BT709);
  return { ...meta, decoderConfig: { ...meta.decoderConfig, colorSpace, ...(description ? { description } : {}) } };
}

// Waits until the GPU has finished what was drawn: a 1-pixel read.
const onePixel = new Uint8Array(4);
function finishDrawing(kit) {
  const gl = kit.rd?.getContext?.();
  if (gl) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, onePixel);
}

// Where each frame is put together: over the 3D picture in the renderer
// itself when it can (the frame goes to the encoder from there, no read-back),
// else on a 2D frame canvas the picture is copied onto.
function framePath(kit, W, H) {
  const source = kit.rd?.domElement ?? kit.canvas;
  if (source?.width === W && source?.height === H) {
    const layer = createOverlayLayer(kit, W, H);
    if (layer) {
      return {
        ctx: layer.ctx,
        begin: () => layer.clear(),
        finish: () => { layer.compose(); return source; },
        dispose: () => layer.dispose(),
      };
    }
  }
  const canvas = makeCanvas(W, H);
  const ctx = canvas.getContext('2d', { alpha: false });
  return {
    ctx,
    begin: () => {},
    // The copy comes first: the overlay is drawn over it.
    copy: () => ctx.drawImage(source, 0, 0, W, H),
    finish: () => canvas,
    dispose: () => {},
  };
}

// Renders, overlays and encodes every frame; false when stopped. With
// `timing`, each stage waits for the GPU so that its time is its own.
// While the GPU draws a frame the overlay is painted on the CPU, and the
// encoder works through up to MAX_QUEUED earlier frames meanwhile.
async function encodeFrames(kit, script, video, W, H, options, frames, progress, stop, failed) {
  const timing = options.timing ?? null;
  const preview = options.preview ?? null;
  const path = framePath(kit, W, H);
  const started = performance.now();
  let previewAt = -Infinity;
  let mark = 0;
  const lap = (key) => {
    if (!timing) return;
    const now = performance.now();
    timing[key] += now - mark;
    mark = now;
  };
  try {
    for (let n = 0; n < frames; n++) {
      if (stop()) return false;
      if (failed()) throw failed();
      const t = n / FRAME_RATE;
      if (timing) mark = performance.now();
      renderFrame(kit, script, t);
      if (timing) finishDrawing(kit);
      lap('render');
      if (path.copy) { path.copy(); lap('copy'); }
      path.begin();
      drawVideoOverlay(path.ctx, W, H, t, kit, script, options.facts);
      lap('overlay');
      const picture = path.finish();
      const frame = new VideoFrame(picture, { timestamp: Math.round(n * FRAME_US), duration: Math.round(FRAME_US), alpha: 'discard' });
      lap('copy');
      video.encode(frame, { keyFrame: n % KEY_FRAME_EVERY === 0 });
      frame.close();
      while (video.encodeQueueSize > MAX_QUEUED) await sleep(POLL_MS);
      lap('encode');
      if (timing) timing.frames = n + 1;
      const now = performance.now();
      if (preview && now - previewAt >= PREVIEW_EVERY_MS) { previewAt = now; preview(picture); }
      if (n % PROGRESS_EVERY === 0) {
        progress((n + 1) / frames, (now - started) / (n + 1) * (frames - n - 1) / 1000);
        await sleep(0);
      }
    }
  } finally {
    path.dispose();
  }
  return true;
}

// kit: the scene kit, sized to the frame (its canvas `rd.domElement` holds
// every frame); script: the video script; options: {scale, vertical, bitrate,
// music, file, assets, facts, timing, preview}; preview(picture) is called
// about every PREVIEW_EVERY_MS with the finished frame (to be copied at once);
// progress(fraction, secondsLeft); stop() → true to stop.
// → {blob, audio} or null when stopped.
export async function encodeVideo(kit, script, options, progress = () => {}, stop = () => false) {
  const codecs = await probeCodecs();
  if (!codecs) throw new Error('nocodec');
  const [W, H] = frameSize(options.scale ?? 1, !!script.vert);
  const frames = Math.round(script.total * FRAME_RATE);

  const track = codecs.audio
    ? await mixSoundtrack(script, { music: options.music, file: options.file ?? null }, options.assets ?? {})
    : null;
  const target = new ArrayBufferTarget();
  const muxer = new Muxer({
    target,
    fastStart: 'in-memory',
    firstTimestampBehavior: 'offset',
    video: { codec: 'avc', width: W, height: H, frameRate: FRAME_RATE },
    ...(codecs.audio ? { audio: { codec: codecs.audio === 'opus' ? 'opus' : 'aac', numberOfChannels: AUDIO_CHANNELS, sampleRate: AUDIO_RATE } } : {}),
  });

  let failure = null;
  const video = new VideoEncoder({
    output: (chunk, meta) => muxer.addVideoChunk(chunk, taggedMeta(meta)),
    error: (e) => { failure ??= e; },
  });
  video.configure({
    codec: codecs.video, width: W, height: H, bitrate: videoBitrate(options.scale ?? 1, options.bitrate),
    framerate: FRAME_RATE, latencyMode: 'quality', avc: { format: 'avc' },
  });
  try {
    if (track) await encodeAudio(track, codecs.audio, muxer);
    if (!(await encodeFrames(kit, script, video, W, H, options, frames, progress, stop, () => failure))) return null;
    await video.flush();
  } finally {
    if (video.state !== 'closed') video.close();
  }
  if (failure) throw failure;
  muxer.finalize();
  return { blob: new Blob([target.buffer], { type: 'video/mp4' }), audio: codecs.audio };
}
