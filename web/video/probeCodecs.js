// Which encoders this browser offers for the video: H.264 from High down to
// Baseline, AAC-LC or else Opus for the sound.

export const VIDEO_CODECS = ['avc1.640028', 'avc1.4d0028', 'avc1.42e028', 'avc1.42001f'];
export const AUDIO_CODECS = ['mp4a.40.2', 'opus'];
export const AUDIO_BITRATE = 160000;
export const AUDIO_RATE = 48000;     // [Hz]
export const AUDIO_CHANNELS = 2;
// What the video encoder is asked for: the largest format at a generous rate.
const PROBE_VIDEO = { width: 1920, height: 1080, bitrate: 12000000, framerate: 25 };  // px, bit/s, frames/s

async function supported(Encoder, config) {
  try {
    return (await Encoder.isConfigSupported(config)).supported === true;
  } catch {
    return false;
  }
}

// → {video, audio | null}, or null when the browser cannot encode video.
export async function probeCodecs(env = globalThis) {
  if (typeof env.VideoEncoder !== 'function') return null;
  let video = null;
  for (const codec of VIDEO_CODECS) {
    if (await supported(env.VideoEncoder, { codec, ...PROBE_VIDEO })) {
      video = codec;
      break;
    }
  }
  if (!video) return null;
  let audio = null;
  if (typeof env.AudioEncoder === 'function') {
    for (const codec of AUDIO_CODECS) {
      if (await supported(env.AudioEncoder, { codec, sampleRate: AUDIO_RATE, numberOfChannels: AUDIO_CHANNELS, bitrate: AUDIO_BITRATE })) {
        audio = codec;
        break;
      }
    }
  }
  return { video, audio };
}
