import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const { soundSchedule, musicGainAt, MUSIC_LEVEL, MUSIC_DUCKED } = await import(path.join(siteDir, 'video/soundSchedule.js'));
const { truePeak, limit, CEILING } = await import(path.join(siteDir, 'video/limiter.js'));

// Clips of 1 s with the narration's own spacing: a size word follows 0.06 s
// after the one before, a sentence 0.14 s.
const vo = [
  { t: 0.7, clip: [0.02, 1, '筛出三种成品'] },
  { t: 1.84, clip: [10, 1, '零到五'] },
  { t: 2.9, clip: [20, 1, '五到十'] },
  { t: 6, clip: [30, 1, '整线布置'] },
];
const script = { total: 9, vo };

test('narration clips play back to back without overlapping', () => {
  const { plays } = soundSchedule(script);
  assert.equal(plays.length, 4);
  for (let k = 0; k + 1 < plays.length; k++)
    assert.ok(plays[k].at + plays[k].dur <= plays[k + 1].at + 1e-12, `clip ${k} runs into the next`);
  assert.ok(Math.abs(plays[1].dur - 1.06) < 1e-9, 'cut where the next clip starts');
  assert.ok(Math.abs(plays[3].dur - 1.08) < 1e-9, 'the last clip keeps its tail');
  assert.ok(Math.abs(plays[1].from - 9.97) < 1e-9, 'starts 0.03 s early in the recording');
  assert.equal(plays[0].from, 0, 'never before the recording starts');
  assert.ok(plays.every((p) => p.gain === 0.98));
});

test('the music ducks under speech and comes back in between', () => {
  const { speech, music } = soundSchedule(script);
  // 0.7–3.9 is one stretch (gaps under 0.7 s), 6–7 another.
  assert.deepEqual(speech.map(([a, b]) => [a, +b.toFixed(6)]), [[0.7, 3.9], [6, 7]]);
  assert.equal(musicGainAt(music, 0.3), MUSIC_LEVEL);
  assert.ok(Math.abs(musicGainAt(music, 2) - MUSIC_DUCKED) < 1e-3);
  assert.ok(Math.abs(musicGainAt(music, 5.5) - MUSIC_LEVEL) < 0.01, 'back up between the stretches');
  assert.ok(musicGainAt(music, 8.99) < 0.05, 'faded out at the end');
  const off = soundSchedule(script, { music: false }).music;
  for (const t of [0, 2, 5]) assert.equal(musicGainAt(off, t), 0);
});

test('speech running into the fade-out never lifts the music again', () => {
  const late = { total: 9, vo: [{ t: 6.5, clip: [0, 2.3, '方案设计，找科凡拓'] }] };
  const { music } = soundSchedule(late);
  assert.ok(music.events.every((e) => e.level !== MUSIC_LEVEL || e.at < 9 - 1.3), JSON.stringify(music.events));
  let before = Infinity;
  for (let t = 7.7; t <= 9; t += 0.05) {
    const g = musicGainAt(music, t);
    assert.ok(g <= before + 1e-12, 'the music only falls after the fade-out begins');
    before = g;
  }
});

test('an own recording sounds from 0.2 s and stops 0.4 s before the end; ducking covers exactly that', () => {
  const long = soundSchedule(script, { recordingS: 60 });
  assert.deepEqual(long.plays, [{ at: 0.2, from: 0, dur: 8.4, gain: 1, own: true }]);
  assert.ok(Math.abs(long.plays[0].at + long.plays[0].dur - (9 - 0.4)) < 1e-9);
  assert.deepEqual(long.speech, [[0.2, 8.6]]);

  const short = soundSchedule(script, { recordingS: 3 });
  assert.deepEqual(short.speech, [[0.2, 3.2]]);
  assert.ok(Math.abs(musicGainAt(short.music, 3.1) - MUSIC_DUCKED) < 0.01);
  assert.ok(Math.abs(musicGainAt(short.music, 5.5) - MUSIC_LEVEL) < 0.01, 'unducked once the recording has ended');
});

test('the limiter finds peaks between samples and never passes its ceiling', () => {
  // A tone at a quarter of the sample rate, sampled 45° off its crests: every
  // sample reads 0.707 while the wave reaches 1.
  const tone = Float32Array.from({ length: 64 }, (_, i) => Math.sin(Math.PI / 2 * i + Math.PI / 4));
  assert.ok(truePeak([tone]) > 0.85, 'sees more than the samples show: ' + truePeak([tone]));
  // A single loud sample off the every-7th grid still sets the level.
  const spike = new Float32Array(70).fill(0.2);
  spike[3] = 1.4;
  const right = new Float32Array(70).fill(-0.1);
  limit([spike, right]);
  for (const x of [spike, right]) for (const v of x) assert.ok(Math.abs(v) <= CEILING + 1e-6, 'over the ceiling: ' + v);
  assert.ok(Math.abs(spike[3] - CEILING) < 1e-6, 'the peak lands on the ceiling');
  // A mix peaking at 0.5 or more lands at 0.95; a quiet one is raised less.
  const half = Float32Array.of(0.5, -0.25);
  limit([half]);
  assert.ok(Math.abs(half[0] - 0.95) < 1e-6);
});
