// The MP4 file: every frame rendered from the scene with the overlay on top,
// encoded with the browser's H.264 encoder; the sound track mixed offline,
// limited and encoded completely before the first frame; all written by the
// MP4 writer into memory with the index at the front.
import { Muxer, ArrayBufferTarget } from 'mp4-muxer';

import { probeCodecs, AUDIO_BITRATE, AUDIO_RATE } from './probeCodecs.js';
import { mixSoundtrack } from './mixSoundtrack.js';
import { limit } from './limiter.js';
import { renderFrame, FRAME_RATE } from './renderFrame.js';
import { drawVideoOverlay } from './drawVideoOverlay.js';

export const KEY_FRAME_EVERY = 50;  // frames: a key frame every 2 s
export const MAX_QUEUED = 6;        // frames waiting in the encoder before rendering pauses
export const POLL_MS = 4;
const AUDIO_BLOCK = 4800;           // sample frames (0.1 s)

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// [width, height] of the frames for a format scale.
export function frameSize(scale, vertical) {
  const long = Math.round(1920 * scale), short = Math.round(1080 * scale);
  return vertical ? [short, long] : [long, short];
}

export function videoBitrate(scale, bitrate) {
  return bitrate ?? Math.round(9000000 * Math.max(0.2, scale * scale));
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
    enc.configure({ codec, sampleRate: AUDIO_RATE, numberOfChannels: 2, bitrate: AUDIO_BITRATE });
    const L = track.getChannelData(0), R = track.getChannelData(1);
    limit([L, R]);
    for (let at = 0; at < L.length; at += AUDIO_BLOCK) {
      const n = Math.min(AUDIO_BLOCK, L.length - at);
      const planes = new Float32Array(2 * n);
      planes.set(L.subarray(at, at + n), 0);
      planes.set(R.subarray(at, at + n), n);
      const data = new AudioData({
        format: 'f32-planar', sampleRate: AUDIO_RATE, numberOfFrames: n, numberOfChannels: 2,
        timestamp: Math.round(at * 1e6 / AUDIO_RATE), data: planes,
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

// Renders, overlays and encodes every frame; false when stopped.
async function encodeFrames(kit, script, video, ctx, canvas, options, frames, progress, stop, failed) {
  const { width: W, height: H } = canvas;
  const timing = options.timing ?? null;
  const source = kit.rd?.domElement ?? kit.canvas;
  const started = performance.now();
  for (let n = 0; n < frames; n++) {
    if (stop()) return false;
    if (failed()) throw failed();
    const t = n / FRAME_RATE;
    let mark = performance.now();
    renderFrame(kit, script, t);
    if (timing) { const now = performance.now(); timing.render += now - mark; mark = now; }
    ctx.drawImage(source, 0, 0, W, H);
    if (timing) { const now = performance.now(); timing.readback += now - mark; mark = now; }
    drawVideoOverlay(ctx, W, H, t, kit, script, options.facts);
    if (timing) { const now = performance.now(); timing.overlay += now - mark; mark = now; }
    const frame = new VideoFrame(canvas, { timestamp: Math.round(n * 1e6 / FRAME_RATE), duration: 40000 });
    video.encode(frame, { keyFrame: n % KEY_FRAME_EVERY === 0 });
    frame.close();
    while (video.encodeQueueSize > MAX_QUEUED) await sleep(POLL_MS);
    if (timing) { timing.encode += performance.now() - mark; timing.frames = n + 1; }
    if (n % 3 === 0) {
      const elapsed = performance.now() - started;
      progress((n + 1) / frames, elapsed / (n + 1) * (frames - n - 1) / 1000, canvas);
      await sleep(0);
    }
  }
  return true;
}

// kit: the scene kit (its canvas `rd.domElement` is copied into every frame);
// script: the video script; options: {scale, vertical, bitrate, music, file,
// assets, facts, timing}; progress(fraction, secondsLeft, canvas); stop() → true
// to stop. → {blob, audio} or null when stopped.
export async function encodeVideo(kit, script, options, progress = () => {}, stop = () => false) {
  const codecs = await probeCodecs();
  if (!codecs) throw new Error('nocodec');
  const [W, H] = frameSize(options.scale ?? 1, !!script.vert);
  const frames = Math.round(script.total * FRAME_RATE);

  const track = codecs.audio
    ? await mixSoundtrack(script, { music: options.music, file: options.file ?? null }, options.assets ?? {})
    : null;
  const canvas = makeCanvas(W, H);
  const ctx = canvas.getContext('2d', { alpha: false });
  const target = new ArrayBufferTarget();
  const muxer = new Muxer({
    target,
    fastStart: 'in-memory',
    firstTimestampBehavior: 'offset',
    video: { codec: 'avc', width: W, height: H, frameRate: FRAME_RATE },
    ...(codecs.audio ? { audio: { codec: codecs.audio === 'opus' ? 'opus' : 'aac', numberOfChannels: 2, sampleRate: AUDIO_RATE } } : {}),
  });

  let failure = null;
  const video = new VideoEncoder({
    output: (chunk, meta) => muxer.addVideoChunk(chunk, meta),
    error: (e) => { failure ??= e; },
  });
  video.configure({
    codec: codecs.video, width: W, height: H, bitrate: videoBitrate(options.scale ?? 1, options.bitrate),
    framerate: FRAME_RATE, latencyMode: 'quality', avc: { format: 'avc' },
  });
  try {
    if (track) await encodeAudio(track, codecs.audio, muxer);
    if (!(await encodeFrames(kit, script, video, ctx, canvas, options, frames, progress, stop, () => failure))) return null;
    await video.flush();
  } finally {
    if (video.state !== 'closed') video.close();
  }
  if (failure) throw failure;
  muxer.finalize();
  return { blob: new Blob([target.buffer], { type: 'video/mp4' }), audio: codecs.audio };
}
