import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

await loadSiteCore();
const { probeCodecs } = await import(path.join(siteDir, 'video/probeCodecs.js'));
const { frameSize, videoBitrate } = await import(path.join(siteDir, 'video/encodeVideo.js'));
const { remainingText, progressText, doneText, failureText } = await import(path.join(siteDir, 'video/videoDialog.js'));

// An encoder class that supports the listed codecs (and throws for `broken`).
const encoder = (codecs, broken = []) => ({
  isConfigSupported: async (c) => {
    if (broken.includes(c.codec)) throw new Error('probe failed');
    return { supported: codecs.includes(c.codec) };
  },
});
const asClass = (o) => Object.assign(function Encoder() {}, o);

test('codec probe: H.264 from High down, AAC before Opus, a failing probe is a no', async () => {
  const cases = [
    [{}, null],
    [{ VideoEncoder: asClass(encoder([])) }, null],
    [{ VideoEncoder: asClass(encoder(['avc1.42e028', 'avc1.4d0028'])) }, { video: 'avc1.4d0028', audio: null }],
    [{ VideoEncoder: asClass(encoder(['avc1.640028'], [])), AudioEncoder: asClass(encoder(['opus'])) }, { video: 'avc1.640028', audio: 'opus' }],
    [{ VideoEncoder: asClass(encoder(['avc1.42001f'], ['avc1.640028'])), AudioEncoder: asClass(encoder(['opus', 'mp4a.40.2'])) },
      { video: 'avc1.42001f', audio: 'mp4a.40.2' }],
  ];
  for (const [env, want] of cases) assert.deepEqual(await probeCodecs(env), want);
});

test('frame sizes and bit rates of the formats', () => {
  assert.deepEqual(frameSize(1, false), [1920, 1080]);
  assert.deepEqual(frameSize(2 / 3, false), [1280, 720]);
  assert.deepEqual(frameSize(1, true), [1080, 1920]);
  assert.equal(videoBitrate(1), 9000000);
  assert.equal(videoBitrate(2 / 3), 4000000);
  assert.equal(videoBitrate(0.3), 1800000, 'never below a fifth of the full rate');
  assert.equal(videoBitrate(2 / 3, 2500000), 2500000);
});

test('what the dialog says while generating and after', () => {
  assert.equal(remainingText(90), '90 秒');
  assert.equal(remainingText(12.2), '13 秒');
  assert.equal(remainingText(91), '2 分钟');
  assert.equal(progressText(0.5, 30), '正在生成 50%，大约还要 30 秒。别切到别的标签页。');
  assert.equal(doneText(23.6e6, 60.2, 'opus'), '生成好了，24 MB，60 秒。这台电脑的浏览器只能存 Opus 声音，发微信前请先试听。');
  assert.equal(doneText(8e6, 30, 'mp4a.40.2'), '生成好了，8 MB，30 秒。');
  assert.equal(doneText(8e6, 30, null), '生成好了，8 MB，30 秒。这个浏览器不能编码声音，视频没有声音。');
  assert.equal(failureText(new Error('nocodec')), '没能生成：请用电脑上新版的 Chrome 或 Edge');
  assert.equal(failureText(new Error('编码出错')), '没能生成：编码出错');
});
