// What the sound track plays when: the narration clips (or the user's own
// recording), the music level with its ducking under speech and the fade-out.
// Plain numbers only, so that the rules can be checked without an audio engine;
// mixSoundtrack turns the schedule into an offline rendering.

export const MUSIC_LEVEL = 0.5;
export const MUSIC_DUCKED = 0.17;
export const CLIP_GAIN = 0.98;
export const CLIP_PREROLL_S = 0.03;   // start a little before the clip: no clipped consonant
export const CLIP_TAIL_S = 0.08;      // and let it ring out a little after
export const OWN_START_S = 0.2;       // an own recording starts here ...
export const OWN_END_GAP_S = 0.4;     // ... and stops this long before the video ends
export const JOIN_GAP_S = 0.7;        // clips closer than this duck the music as one stretch
export const DUCK_LEAD_S = 0.12, DUCK_ATTACK_S = 0.06, DUCK_RELEASE_S = 0.25;
export const FADE_LEAD_S = 1.3, FADE_S = 0.35;

// script: {total, vo:[{t, clip:[start, dur, text]}]}; options: {music, recordingS}
// (recordingS: length of the user's own recording in seconds, or null).
// → {plays:[{at, from, dur, gain, own}], music:{level, events:[{at, level, tc}]}, speech:[[a, b]]}
export function soundSchedule(script, options = {}) {
  const total = Number(script.total) || 0;
  const plays = [];
  const speech = [];
  if (options.recordingS != null) {
    // The recording sounds from its offset; it ends OWN_END_GAP_S before the
    // end of the video or when it runs out, whichever comes first.
    const dur = Math.max(0, Math.min(options.recordingS, total - OWN_END_GAP_S - OWN_START_S));
    if (dur > 0) {
      plays.push({ at: OWN_START_S, from: 0, dur, gain: 1, own: true });
      speech.push([OWN_START_S, OWN_START_S + dur]);
    }
  } else {
    const vo = script.vo ?? [];
    for (let k = 0; k < vo.length; k++) {
      const { t, clip } = vo[k];
      const [start, length] = clip;
      let dur = length + CLIP_TAIL_S;
      // A clip's tail never runs under the next clip.
      if (k + 1 < vo.length) dur = Math.min(dur, vo[k + 1].t - t);
      plays.push({ at: t, from: Math.max(0, start - CLIP_PREROLL_S), dur, gain: CLIP_GAIN, own: false });
      const last = speech[speech.length - 1];
      if (last && t - last[1] < JOIN_GAP_S) last[1] = Math.max(last[1], t + length);
      else speech.push([t, t + length]);
    }
  }
  const on = options.music !== false;
  const level = on ? MUSIC_LEVEL : 0;
  const ducked = on ? MUSIC_DUCKED : 0;
  const fadeAt = Math.max(0, total - FADE_LEAD_S);
  const events = [];
  for (const [a, b] of speech) {
    // Nothing may lift the music again once it fades out.
    const from = Math.max(0, a - DUCK_LEAD_S);
    if (from < fadeAt) events.push({ at: from, level: ducked, tc: DUCK_ATTACK_S });
    if (b < fadeAt) events.push({ at: b, level, tc: DUCK_RELEASE_S });
  }
  events.push({ at: fadeAt, level: 0, tc: FADE_S });
  return { plays, music: { level, events }, speech };
}

// The music gain at time t for a schedule, as the audio engine computes it
// (each event approaches its level exponentially from the value at its start).
export function musicGainAt(music, t) {
  let v = music.level;
  let since = 0;
  let target = v;
  let tc = 1;
  for (const e of music.events) {
    if (e.at > t) break;
    v = target + (v - target) * Math.exp(-(e.at - since) / tc);
    since = e.at;
    target = e.level;
    tc = e.tc;
  }
  return target + (v - target) * Math.exp(-(t - since) / tc);
}
