// The video dialog end to end: a short 1280 × 720 video of a small scheme,
// generated in the browser against the real host, saved, and checked with
// ffprobe; its subtitles; its sound levels; and a generation stopped halfway.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';

import { startHost, launchBrowser, openShell, eventually, exportDir, buildDir } from './harness.mjs';
import { installStandInKit } from './standInKit.mjs';

const SCHEME = {
  name: '小线', rock: '花岗岩', tph: 150, top: 500,
  steps: [
    { id: 'f', m: 'RGV-490×110II', to: ['j'] },
    { id: 'j', m: 'JRV-710', to: ['s'], css: 110 },
    { id: 's', m: '2CSQ-2470', to: ['P', 'P', 'P'], mesh: [25, 10] },
  ],
};
const clips = JSON.parse(fs.readFileSync(path.join(buildDir, 'site', 'voice.json'), 'utf8'));

function run(cmd, args, opts = {}) {
  const r = spawnSync(cmd, args, { encoding: opts.encoding ?? 'utf8', maxBuffer: 1 << 28 });
  assert.equal(r.status, 0, `${cmd} ${args.join(' ')}: ${r.stderr}`);
  return r.stdout;
}

// Top-level boxes of an MP4 file, in file order.
function topBoxes(buf) {
  const out = [];
  for (let at = 0; at + 8 <= buf.length;) {
    let size = buf.readUInt32BE(at);
    const type = buf.toString('latin1', at + 4, at + 8);
    if (size === 1) size = Number(buf.readBigUInt64BE(at + 8));
    out.push(type);
    if (size < 8) break;
    at += size;
  }
  return out;
}

// The sound track decoded at 48 kHz as [left, right].
function samples(file) {
  const raw = run('ffmpeg', ['-v', 'error', '-i', file, '-ar', '48000', '-f', 'f32le', '-'], { encoding: 'buffer' });
  const x = new Float32Array(raw.buffer, raw.byteOffset, raw.byteLength / 4);
  const L = new Float32Array(x.length / 2), R = new Float32Array(x.length / 2);
  for (let i = 0; i < L.length; i++) { L[i] = x[2 * i]; R[i] = x[2 * i + 1]; }
  return [L, R];
}

const db = (v) => 20 * Math.log10(Math.max(v, 1e-9));

test('video: generate, save, check, stop', { timeout: 20 * 60 * 1000 }, async (t) => {
  const host = await startHost();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await host.stop(); });
  const { page, errors } = await openShell(browser, host, { webgl: true });
  await page.evaluate(async (s) => {
    const { loadScheme } = await import('./shell/state.js');
    loadScheme(s);
  }, SCHEME);
  await installStandInKit(page, { lite: true });
  // The script as the page's own core builds it (the dialog's inputs).
  const script = await page.evaluate(async (clips) => {
    const { call } = await import('./shell/core.js');
    const { state, hooks } = await import('./shell/state.js');
    const s = call('buildVideoScript', { scheme: state.scheme, clips, box: hooks.sceneKit.plan().box });
    s.srt = call('subtitleFile', { script: s });
    return s;
  }, clips);

  const msg = () => page.textContent('#vMsg');
  await page.click('#bV');
  await eventually(async () => /时长约/.test(await msg()), { timeout: 30000 });
  await page.selectOption('#vS', 'f');
  await eventually(async () => /时长约/.test(await msg()), { timeout: 30000 });
  assert.equal(await msg(), `时长约 ${Math.round(script.total)} 秒，共 ${script.segs.length} 段。按当前方案自动写配音和字幕。`);

  // A chosen recording that cannot be decoded is refused; taking it away
  // prepares the narrated script again.
  await page.setInputFiles('#vf', { name: '录音.mp3', mimeType: 'audio/mpeg', buffer: Buffer.from('这不是声音') });
  await eventually(async () => (await msg()) === '这个录音文件打不开，换 MP3 或 WAV 试试', { timeout: 30000 });
  await page.setInputFiles('#vf', []);
  await eventually(async () => /时长约/.test(await msg()), { timeout: 30000 });

  const dir = exportDir(host.home);
  const mp4 = path.join(dir, '小线 三维动画.mp4');
  const srt = path.join(dir, '小线 字幕.txt');

  await t.test('the offline mix in the browser: music level, ducking, clips end to end, own recording', async () => {
    const got = await page.evaluate(async () => {
      const { mixSoundtrack } = await import('./video/mixSoundtrack.js');
      const R = 48000;
      const buffer = (seconds, fn) => {
        const b = new AudioBuffer({ numberOfChannels: 2, length: Math.round(seconds * R), sampleRate: R });
        for (let c = 0; c < 2; c++) { const x = b.getChannelData(c); for (let i = 0; i < x.length; i++) x[i] = fn(i / R); }
        return b;
      };
      const at = (track, t) => track.getChannelData(0)[Math.round(t * R)];
      const bgm = buffer(1, () => 1);
      const voice = buffer(4, (t) => (t < 2 ? 0.3 : -0.3));
      // Two clips: the first's tail would run 0.02 s into the second.
      const script = { total: 6, vo: [{ t: 1, clip: [1, 0.5, 'a'] }, { t: 1.56, clip: [2.5, 0.5, 'b'] }] };
      const mixed = await mixSoundtrack(script, { music: false }, { voice, bgm });
      const music = await mixSoundtrack({ total: 6, vo: script.vo }, { music: true }, { voice: buffer(4, () => 0), bgm });
      const own = await mixSoundtrack({ total: 6, vo: [] }, { music: false, file: buffer(20, () => 0.5) }, { voice, bgm });
      const short = await mixSoundtrack({ total: 6, vo: [] }, { music: true, file: buffer(1, () => 0) }, { voice, bgm });
      // The real music, past the end of its loop: no gap where it starts again.
      const { loadSoundAssets } = await import('./video/soundAssets.js');
      const real = await mixSoundtrack({ total: 34, vo: [] }, { music: true }, await loadSoundAssets());
      const x = real.getChannelData(0);
      const win = (t) => {
        let e = 0;
        for (let i = Math.round(t * R); i < Math.round((t + 0.005) * R); i++) e += x[i] * x[i];
        return Math.sqrt(e / (0.005 * R));
      };
      let quietest = Infinity, loudest = 0;
      for (let t = 31.5; t < 32.5; t += 0.005) { quietest = Math.min(quietest, win(t)); loudest = Math.max(loudest, win(t)); }
      return {
        length: mixed.length, channels: mixed.numberOfChannels,
        firstTail: at(mixed, 1.55), overlap: at(mixed, 1.57), second: at(mixed, 2),
        musicAlone: at(music, 0.5), musicDucked: at(music, 1.8), musicEnd: at(music, 5.99),
        ownBefore: at(own, 0.19), ownOn: at(own, 0.3), ownLast: at(own, 5.59), ownAfter: at(own, 5.61),
        shortDucked: at(short, 1), shortAfter: at(short, 3), quietest, loudest,
      };
    });
    const near = (a, b, eps = 0.01) => assert.ok(Math.abs(a - b) < eps, `${a} vs ${b}`);
    assert.equal(got.length, 6 * 48000);
    assert.equal(got.channels, 2);
    near(got.firstTail, 0.3 * 0.98);
    near(got.overlap, -0.3 * 0.98);  // the second clip alone: the first ended where it began
    near(got.second, -0.3 * 0.98);
    near(got.musicAlone, 0.5);
    near(got.musicDucked, 0.17);
    assert.ok(Math.abs(got.musicEnd) < 0.05, 'faded out: ' + got.musicEnd);
    near(got.ownBefore, 0);
    near(got.ownOn, 0.5);
    near(got.ownLast, 0.5);
    near(got.ownAfter, 0);  // 0.4 s before the end
    near(got.shortDucked, 0.17);
    near(got.shortAfter, 0.5, 0.02);  // unducked once the recording has ended
    assert.ok(got.quietest > 0.2 * got.loudest, `the music loop drops out: ${got.quietest} of ${got.loudest}`);
  });

  await t.test('a 1280 × 720 video with Opus sound, saved with its subtitles', async () => {
    // Each time the preview is redrawn, how far the generation had come.
    await page.evaluate(() => {
      const pv = document.getElementById('pv');
      const ctx = pv.getContext('2d');
      const draw = ctx.drawImage.bind(ctx);
      window.previewAt = [];
      ctx.drawImage = (...a) => {
        window.previewAt.push(parseFloat(document.getElementById('vPg').style.width) || 0);
        return draw(...a);
      };
    });
    await page.click('#vGo');
    assert.equal(await page.isVisible('#vStop'), true);
    await eventually(async () => /正在生成 \d+%，大约还要 \d+ (秒|分钟)。别切到别的标签页。/.test(await msg()), { timeout: 60000 });
    await eventually(async () => /^生成好了/.test(await msg()), { timeout: 15 * 60 * 1000, interval: 500 });
    const done = await msg();
    const previewAt = await page.evaluate(() => window.previewAt);
    for (const [from, to] of [[0, 25], [25, 50], [50, 75], [75, 100]])
      assert.ok(previewAt.some((p) => p >= from && p < to), `the preview stood still from ${from} to ${to} %: ${previewAt.join(' ')}`);
    assert.match(done, /^生成好了，\d+ MB，\d+ 秒。这台电脑的浏览器只能存 Opus 声音，发微信前请先试听。$/);
    assert.equal(await page.isVisible('#vStop'), false);
    await page.click('#vSave');
    await eventually(async () => (await msg()) === '已保存到“文档\\KORVANTO Vude”：小线 三维动画.mp4', { timeout: 30000 });
    await page.click('#vSrt');
    await eventually(async () => (await msg()) === '已保存到“文档\\KORVANTO Vude”：小线 字幕.txt', { timeout: 30000 });
  });

  await t.test('ffprobe: H.264 at 25 fps, Opus, the script\'s length, index first, a key frame every 2 s', () => {
    const probe = JSON.parse(run('ffprobe', ['-v', 'error', '-show_streams', '-show_format', '-of', 'json', mp4]));
    const v = probe.streams.find((s) => s.codec_type === 'video');
    const a = probe.streams.find((s) => s.codec_type === 'audio');
    assert.equal(v.codec_name, 'h264');
    assert.equal(v.width, 1280);
    assert.equal(v.height, 720);
    assert.equal(v.avg_frame_rate, '25/1');
    assert.equal(v.color_transfer, 'bt709', 'HD video, not the sRGB curve');
    assert.equal(Number(v.nb_frames), Math.round(script.total * 25));
    assert.equal(a.codec_name, 'opus');
    assert.equal(a.channels, 2);
    assert.ok(Math.abs(Number(probe.format.duration) - script.total) < 0.5, probe.format.duration + ' vs ' + script.total);
    const boxes = topBoxes(fs.readFileSync(mp4));
    assert.ok(boxes.indexOf('moov') >= 0 && boxes.indexOf('moov') < boxes.indexOf('mdat'), boxes.join(' '));
    // Frame numbers of the key frames: every 50th frame is one (the encoder
    // may add its own at a cut, such as the white flashes).
    const packets = run('ffprobe', ['-v', 'error', '-select_streams', 'v', '-show_entries', 'packet=pts_time,flags', '-of', 'csv=p=0', mp4])
      .trim().split('\n').map((l) => l.split(','));
    const keys = new Set(packets.filter(([, f]) => f.includes('K')).map(([pts]) => Math.round(Number(pts) * 25)));
    const frames = Math.round(script.total * 25);
    for (let n = 0; n < frames; n += 50) assert.ok(keys.has(n), 'key frame at ' + n);
    t.diagnostic('key frames at ' + [...keys].sort((a, b) => a - b).join(' '));
  });

  await t.test('the closing call ends the video', () => {
    assert.deepEqual(script.segs.at(-1).keys.slice(-1), ['cta']);
    assert.equal(script.subs.at(-1).s, clips.cta[2]);
  });

  await t.test('in the page\'s own fonts every clip text fits both frames', async () => {
    const over = await page.evaluate(async (clips) => {
      const { subtitleLayout, FONT } = await import('./video/drawVideoOverlay.js');
      const ctx = new OffscreenCanvas(8, 8).getContext('2d');
      const measure = (text, px) => { ctx.font = `700 ${px}px ${FONT}`; return ctx.measureText(text).width; };
      const out = [];
      for (const [W, portrait] of [[1920, false], [1080, true]]) {
        for (const [key, [, , text]] of Object.entries(clips)) {
          const { px, lines } = subtitleLayout(text, W, portrait, measure);
          // The box is the widest line and 30 px each side.
          const box = Math.max(...lines.map((l) => measure(l, px))) + 60;
          if (box > W || lines.length > 2 || lines.join('') !== text) out.push(`${W} ${key} ${lines.join('|')} ${px} px ${box}`);
        }
      }
      return out;
    }, clips);
    assert.deepEqual(over, []);
  });

  await t.test('a frame put together in the renderer equals the overlay painted over a copy of the picture', async () => {
    const diffs = await page.evaluate(async (clips) => {
      const { call } = await import('./shell/core.js');
      const { state, hooks } = await import('./shell/state.js');
      const { overlayFacts, drawVideoOverlay } = await import('./video/drawVideoOverlay.js');
      const { productLabel } = await import('./shell/summary.js');
      const { renderFrame } = await import('./video/renderFrame.js');
      const { createOverlayLayer } = await import('./video/overlayLayer.js');
      const kit = hooks.sceneKit;
      const script = call('buildVideoScript', { scheme: state.scheme, clips, box: kit.plan().box, vertical: true });
      const facts = overlayFacts(call('evaluatePlant', { scheme: state.scheme }), productLabel);
      const W = 270, H = 480;
      kit.size(W, H, 1);
      const pixels = (source) => {
        const c = new OffscreenCanvas(W, H).getContext('2d');
        c.drawImage(source, 0, 0);
        return c.getImageData(0, 0, W, H).data;
      };
      const layer = createOverlayLayer(kit, W, H);
      const end = script.segs.at(-1);
      // A subtitle with its half-clear box; the closing veil and cards.
      const out = [];
      for (const t of [(script.subs[0].a + script.subs[0].b) / 2, end.t0 + 2.6]) {
        renderFrame(kit, script, t);
        const copy = new OffscreenCanvas(W, H);
        const cx = copy.getContext('2d');
        cx.drawImage(kit.rd.domElement, 0, 0);
        drawVideoOverlay(cx, W, H, t, kit, script, facts);
        const want = pixels(copy);
        renderFrame(kit, script, t);
        layer.clear();
        drawVideoOverlay(layer.ctx, W, H, t, kit, script, facts);
        layer.compose();
        const got = pixels(kit.rd.domElement);
        let sum = 0, max = 0;
        for (let i = 0; i < want.length; i += 4) {
          for (let k = 0; k < 3; k++) { const d = Math.abs(want[i + k] - got[i + k]); sum += d; max = Math.max(max, d); }
        }
        out.push({ t, mean: sum / (W * H * 3), max });
      }
      layer.dispose();
      return out;
    }, clips);
    // Rounding leaves a few levels at the soft edges of shadows and glyphs; a
    // wrong blend would shift every half-clear box and the veil by tens.
    for (const d of diffs) assert.ok(d.mean < 0.5 && d.max <= 16, JSON.stringify(d));
  });

  await t.test('the subtitle file is the script\'s, in SRT form', () => {
    const text = fs.readFileSync(srt, 'utf8');
    assert.equal(text, script.srt);
    const blocks = text.trim().split('\n\n');
    assert.equal(blocks.length, script.subs.length);
    blocks.forEach((b, i) => {
      const [n, times, line] = b.split('\n');
      assert.equal(n, String(i + 1));
      assert.match(times, /^\d\d:\d\d:\d\d,\d{3} --> \d\d:\d\d:\d\d,\d{3}$/);
      assert.equal(line, script.subs[i].s);
    });
  });

  await t.test('listen: speech is loud, the music under it, nothing clips', () => {
    const [L, R] = samples(mp4);
    const rate = 48000, n = L.length;
    // Samples inside a narration clip; music alone is half a second away from
    // any clip, after the fade-in and before the fade-out.
    const speech = new Uint8Array(n);
    for (const e of script.vo)
      speech.fill(1, Math.floor(e.t * rate), Math.min(n, Math.ceil((e.t + e.clip[1]) * rate)));
    const gap = rate / 2;
    const lastBefore = new Int32Array(n), nextAfter = new Int32Array(n);
    for (let i = 0, last = -1e9; i < n; i++) { if (speech[i]) last = i; lastBefore[i] = last; }
    for (let i = n - 1, next = 1e9; i >= 0; i--) { if (speech[i]) next = i; nextAfter[i] = next; }
    let peak = 0, peakSpeech = 0, sumSpeech = 0, nSpeech = 0, sumMusic = 0, nMusic = 0;
    for (let i = 0; i < n; i++) {
      const a = Math.max(Math.abs(L[i]), Math.abs(R[i])), p = (L[i] * L[i] + R[i] * R[i]) / 2;
      peak = Math.max(peak, a);
      if (speech[i]) { peakSpeech = Math.max(peakSpeech, a); sumSpeech += p; nSpeech++; }
      else if (i - lastBefore[i] > gap && nextAfter[i] - i > gap && i > 0.5 * rate && i < (script.total - 1.5) * rate) { sumMusic += p; nMusic++; }
    }
    const speechRms = Math.sqrt(sumSpeech / nSpeech), musicRms = Math.sqrt(sumMusic / Math.max(1, nMusic));
    const wav = path.join(host.home, 'track.wav');
    run('ffmpeg', ['-v', 'error', '-y', '-i', mp4, '-ar', '48000', '-c:a', 'pcm_f32le', wav]);
    const stats = spawnSync('sox', [wav, '-n', 'stats'], { encoding: 'utf8' }).stderr;
    t.diagnostic(`levels: speech peak ${db(peakSpeech).toFixed(1)} dBFS, speech RMS ${db(speechRms).toFixed(1)} dBFS, `
      + `music alone RMS ${db(musicRms).toFixed(1)} dBFS, peak ${db(peak).toFixed(2)} dBFS`);
    t.diagnostic('sox: ' + stats.split('\n').filter((l) => /Pk lev|RMS lev|Pk count/.test(l)).map((l) => l.replace(/\s+/g, ' ')).join(' | '));
    assert.ok(nMusic > rate, 'some music alone to measure');
    assert.ok(db(peakSpeech) > -11, 'speech peaks at ' + db(peakSpeech));
    assert.ok(db(musicRms) < db(speechRms) - 3, `music ${db(musicRms)} dB under speech ${db(speechRms)} dB`);
    assert.ok(peak < 1, 'no clipping: peak ' + peak);
  });

  await t.test('stopping halfway shows 已停止 and saves nothing', async () => {
    const before = fs.readdirSync(dir).sort();
    await page.click('#vGo');
    await eventually(async () => {
      const m = (await msg()).match(/正在生成 (\d+)%/);
      return m && Number(m[1]) >= 50;
    }, { timeout: 15 * 60 * 1000, interval: 100 });
    await page.click('#vStop');
    await eventually(async () => (await msg()) === '已停止', { timeout: 30000 });
    assert.equal(await page.isVisible('#vSave'), false);
    assert.equal(await page.isVisible('#vSrt'), false);
    assert.equal(await page.isEnabled('#vGo'), true);
    assert.deepEqual(fs.readdirSync(dir).sort(), before);
  });

  assert.deepEqual(errors.map(String), []);
});
