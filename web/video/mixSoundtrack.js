// The video's sound track, rendered offline: the music looped under the
// narration clips (or the user's own recording), ducked while someone speaks,
// faded out at the end.
import { soundSchedule } from './soundSchedule.js';

export const MIX_RATE = 48000;
// The music file holds a loop of 32 s with a second of the music before it
// and after it (scripts/assets/make_bgm.py). Any 32 s inside it then join
// seamlessly, whatever delay the MP3 decoder puts in front.
export const MUSIC_LOOP_S = 32;
export const MUSIC_LEAD_S = 1;

// script: {total, vo}; options: {music, file: AudioBuffer | null};
// assets: {voice: AudioBuffer, bgm: AudioBuffer}.
// → a stereo AudioBuffer of ⌈total × 48000⌉ frames.
export async function mixSoundtrack(script, options, assets, Offline = globalThis.OfflineAudioContext) {
  const frames = Math.max(1, Math.ceil(script.total * MIX_RATE));
  const ctx = new Offline(2, frames, MIX_RATE);
  const own = options.file ?? null;
  const plan = soundSchedule(script, { music: options.music, recordingS: own ? own.duration : null });

  if (assets.bgm && options.music !== false) {
    const gain = ctx.createGain();
    gain.gain.setValueAtTime(plan.music.level, 0);
    for (const e of plan.music.events) gain.gain.setTargetAtTime(e.level, e.at, e.tc);
    gain.connect(ctx.destination);
    const music = ctx.createBufferSource();
    music.buffer = assets.bgm;
    music.loop = true;
    let from = 0;
    if (assets.bgm.duration >= MUSIC_LEAD_S + MUSIC_LOOP_S) {
      from = MUSIC_LEAD_S;
      music.loopStart = MUSIC_LEAD_S;
      music.loopEnd = MUSIC_LEAD_S + MUSIC_LOOP_S;
    }
    music.connect(gain);
    music.start(0, from);
  }
  for (const p of plan.plays) {
    const buffer = p.own ? own : assets.voice;
    if (!buffer) continue;
    const g = ctx.createGain();
    g.gain.value = p.gain;
    g.connect(ctx.destination);
    const src = ctx.createBufferSource();
    src.buffer = buffer;
    src.connect(g);
    src.start(p.at, p.from, p.dur);
  }
  return ctx.startRendering();
}
