// The narration recording and the music, fetched and decoded once; and the
// user's own recording, decoded the same way.
import { MIX_RATE } from './mixSoundtrack.js';

export const RECORDING_UNREADABLE = '这个录音文件打不开，换 MP3 或 WAV 试试';

let assets = null;

function decoder() {
  return new OfflineAudioContext(2, 1, MIX_RATE);
}

async function fetchDecoded(url) {
  const res = await fetch(url);
  if (!res.ok) throw new Error('没能读取 ' + url);
  return decoder().decodeAudioData(await res.arrayBuffer());
}

// {voice, bgm}: AudioBuffers at 48 kHz; later calls return the same pair.
export function loadSoundAssets() {
  if (!assets) {
    assets = Promise.all([fetchDecoded('./voice.mp3'), fetchDecoded('./bgm.mp3')])
      .then(([voice, bgm]) => ({ voice, bgm }))
      .catch((e) => { assets = null; throw e; });
  }
  return assets;
}

// The AudioBuffer of a chosen file, or null when it cannot be decoded.
export async function decodeRecording(file) {
  try {
    return await decoder().decodeAudioData(await file.arrayBuffer());
  } catch {
    return null;
  }
}
