import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir, loadSiteCore } from './core.mjs';

await loadSiteCore();
const { probeCodecs } = await import(path.join(siteDir, 'video/probeCodecs.js'));
const { frameSize, videoBitrate } = await import(path.join(siteDir, 'video/encodeVideo.js'));
const { withTransfer, transferBit } = await import(path.join(siteDir, 'video/avcColour.js'));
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

// The decoder configuration Chromium's H.264 encoder wrote for a 1280 × 720
// canvas: one parameter set saying sRGB (transfer 13), one picture set.
const bytes = (hex) => Uint8Array.from(hex.match(/../g).map((h) => parseInt(h, 16)));
const ENCODED = bytes('01640c1fffe1001367640c1fac191a805005ba6e021a020f08846a01000468ce3c80fdf8f800');
const SPS = { from: 8, length: 0x13 };

test('the stream\'s own colour tag is rewritten to BT.709 and nothing else changes', () => {
  const transferOf = (avcC) => {
    const sps = avcC.subarray(SPS.from, SPS.from + SPS.length);
    const at = transferBit(sps);
    let v = 0;
    for (let k = 0; k < 8; k++) v = v * 2 + ((sps[(at + k) >> 3] >> (7 - ((at + k) & 7))) & 1);
    return v;
  };
  assert.equal(transferOf(ENCODED), 13);
  const out = withTransfer(ENCODED, 1);
  assert.equal(transferOf(out), 1);
  assert.equal(out.length, ENCODED.length);
  const changed = [...out].flatMap((b, i) => (b !== ENCODED[i] ? [i] : []));
  assert.ok(changed.length === 1 && changed[0] > SPS.from && changed[0] < SPS.from + SPS.length, String(changed));
  // A parameter set cut short, or one without a colour description, stays as it was.
  const cut = Uint8Array.from([...ENCODED.subarray(0, 6), 0, 5, ...ENCODED.subarray(8, 13)]);
  assert.equal(withTransfer(cut, 1), cut);
});
