// The dialog "生成视频": format and options, a preview with sound, and the
// generation of the MP4 with progress, stop and saving of video and subtitles.
import { call } from '../shell/core.js';
import { state, hooks, rebuildScene, DEFAULT_SCHEME_NAME } from '../shell/state.js';
import { saveExport } from '../shell/exports.js';
import { productLabel } from '../shell/summary.js';
import { loadClipTable } from './clipTable.js';
import { loadSoundAssets, decodeRecording, RECORDING_UNREADABLE } from './soundAssets.js';
import { mixSoundtrack } from './mixSoundtrack.js';
import { probeCodecs } from './probeCodecs.js';
import { renderFrame } from './renderFrame.js';
import { drawVideoOverlay, overlayFacts } from './drawVideoOverlay.js';
import { encodeVideo, frameSize } from './encodeVideo.js';

export const MSG_NO_ENCODER = '这个浏览器不能直接生成视频，请用电脑上新版的 Chrome 或 Edge 打开。可以先看一遍。';
export const MSG_STOPPED = '已停止';
export const MSG_OPUS = '这台电脑的浏览器只能存 Opus 声音，发微信前请先试听。';
export const MSG_SILENT = '这个浏览器不能编码声音，视频没有声音。';
export const MSG_PREPARING_SOUND = '正在准备声音…';
const STILL_AT_S = 3;

const FORMATS = [
  ['h', '横屏 1920 × 1080'],
  ['f', '横屏 1280 × 720，电脑慢选这个'],
  ['v', '竖屏 1080 × 1920'],
];

const MARKUP = `
<div class="vid">
  <canvas id="pv" width="960" height="540" aria-label="视频预览"></canvas>
  <div class="vopts">
    <label>画面 <select id="vS">${FORMATS.map(([v, t]) => `<option value="${v}">${t}</option>`).join('')}</select></label>
    <label><input type="checkbox" id="vo" checked> 配音和字幕</label>
    <label><input type="checkbox" id="vm" checked> 配乐</label>
    <label><input type="checkbox" id="ve" checked> 加电控房画面</label>
    <label class="vfile">换成自己的录音（不选就用软件配音） <input type="file" id="vf" accept="audio/*"></label>
  </div>
  <div class="vbtns">
    <button type="button" id="vPlay">先看一遍</button>
    <button type="button" id="vGo" class="inv">开始生成</button>
    <button type="button" id="vStop" hidden>停止</button>
    <button type="button" id="vSave" hidden>保存视频 MP4</button>
    <button type="button" id="vSrt" hidden>保存字幕</button>
  </div>
  <div class="vpg" hidden><div id="vPg"></div></div>
  <div id="vMsg" role="status"></div>
</div>`;

// "大约还要" in minutes above a minute and a half, else in seconds.
export function remainingText(s) {
  return s > 90 ? Math.ceil(s / 60) + ' 分钟' : Math.ceil(s) + ' 秒';
}

export function progressText(fraction, secondsLeft) {
  return `正在生成 ${Math.round(fraction * 100)}%，大约还要 ${remainingText(secondsLeft)}。别切到别的标签页。`;
}

export function doneText(bytes, total, audio) {
  let t = `生成好了，${Math.round(bytes / 1e6)} MB，${Math.round(total)} 秒。`;
  if (audio === 'opus') t += MSG_OPUS;
  else if (!audio) t += MSG_SILENT;
  return t;
}

export function failureText(e) {
  return '没能生成：' + (e?.message === 'nocodec' ? '请用电脑上新版的 Chrome 或 Edge' : e?.message ?? String(e));
}

// page: {kit() → the scene kit or null, restoreView() → gives the 3D view its normal size back}
export function wireVideoDialog(page, doc = document) {
  const dialog = doc.getElementById('dV');
  const body = doc.getElementById('dVb');
  if (!dialog || !body) return null;
  body.innerHTML = MARKUP;
  const $ = (id) => doc.getElementById(id);
  const pv = $('pv'), msg = $('vMsg'), bar = $('vPg');
  const say = (t) => { msg.textContent = t; };

  let script = null;
  let facts = null;
  let recording = null;   // decoded own recording
  let result = null;
  let stopRequested = false;
  let preview = null;     // {audio, start, raf}

  const options = () => {
    const f = $('vS').value;
    const voice = $('vo').checked;
    return {
      voice,
      music: $('vm').checked,
      vertical: f === 'v',
      room: $('ve').checked,
      scale: f === 'f' ? 2 / 3 : 1,
      file: voice ? recording : null,
    };
  };

  function planBox(kit) {
    const box = kit.plan?.()?.box;
    return Array.isArray(box) && box.length === 4 ? box : undefined;
  }

  async function buildScript(kit) {
    const o = options();
    const clips = await loadClipTable();
    const ev = call('evaluatePlant', { scheme: state.scheme });
    const box = planBox(kit);
    const s = call('buildVideoScript', {
      scheme: state.scheme, clips, ...(box ? { box } : {}), voice: o.voice, vertical: o.vertical, room: o.room, cta: false,
    });
    if (o.file) s.subs = [];  // own words: the clip texts would not match
    script = s;
    facts = overlayFacts(ev, productLabel);
    return s;
  }

  function drawInto(canvas, kit, t) {
    const ctx = canvas.getContext('2d');
    renderFrame(kit, script, t);
    ctx.drawImage(kit.rd?.domElement ?? kit.canvas, 0, 0, canvas.width, canvas.height);
    drawVideoOverlay(ctx, canvas.width, canvas.height, t, kit, script, facts);
  }

  function sizePreview() {
    const portrait = $('vS').value === 'v';
    pv.width = portrait ? 540 : 960;
    pv.height = portrait ? 960 : 540;
  }

  async function prepare() {
    stopPreview();
    const kit = page.kit();
    if (!kit) return;
    sizePreview();
    kit.size(pv.width, pv.height, 1);
    result = null;
    $('vSave').hidden = true;
    $('vSrt').hidden = true;
    try {
      await buildScript(kit);
      drawInto(pv, kit, STILL_AT_S);
      say(`时长约 ${Math.round(script.total)} 秒，共 ${script.segs.length} 段。按当前方案自动写配音和字幕。`);
    } catch (e) {
      console.error('video script', e);
      say(failureText(e));
      return;
    }
    const codecs = await probeCodecs();
    $('vGo').disabled = !codecs;
    if (!codecs) say(MSG_NO_ENCODER);
  }

  function stopPreview() {
    if (!preview) return;
    cancelAnimationFrame(preview.raf);
    preview.audio.close().catch(() => {});
    preview = null;
    $('vPlay').textContent = '先看一遍';
    if (!state.video) page.restoreView?.();
  }

  async function play() {
    if (preview) { stopPreview(); return; }
    const kit = page.kit();
    if (!kit) return;
    const audio = new AudioContext({ sampleRate: 48000 });
    say(MSG_PREPARING_SOUND);
    try {
      await prepare();
      const o = options();
      const track = await mixSoundtrack(script, { music: o.music, file: o.file }, await loadSoundAssets());
      kit.size(pv.width, pv.height, 1);
      const src = audio.createBufferSource();
      src.buffer = track;
      src.connect(audio.destination);
      preview = { audio, start: audio.currentTime + 0.1, raf: 0 };
      src.start(preview.start);
    } catch (e) {
      console.error('preview', e);
      say(failureText(e));
      audio.close().catch(() => {});
      return;
    }
    $('vPlay').textContent = '停止播放';
    say('');
    const tick = () => {
      if (!preview) return;
      const t = preview.audio.currentTime - preview.start;
      if (t >= script.total) { stopPreview(); return; }
      drawInto(pv, kit, Math.max(0, t));
      preview.raf = requestAnimationFrame(tick);
    };
    preview.raf = requestAnimationFrame(tick);
  }

  async function generate() {
    const kit = page.kit();
    if (!kit || state.video) return;
    state.video = true;
    stopRequested = false;
    result = null;
    $('vGo').disabled = true;
    $('vPlay').disabled = true;
    $('vStop').hidden = false;
    bar.parentElement.hidden = false;
    bar.style.width = '0%';
    $('vSave').hidden = true;
    $('vSrt').hidden = true;
    let rebuilt = false;
    try {
      stopPreview();
      if (kit.opt?.vude && typeof kit.build === 'function' && state.evaluation) {
        // The video is drawn at full quality even when the view runs light.
        kit.opt.vude = false;
        kit.build(state.evaluation);
        const box = planBox(kit);
        if (box) state.evaluation.box = box;
        rebuilt = true;
      }
      const s = await buildScript(kit);
      const o = options();
      const [W, H] = frameSize(o.scale, o.vertical);
      kit.size(W, H, 1);
      const assets = (await probeCodecs())?.audio ? await loadSoundAssets() : {};
      const out = await encodeVideo(kit, s, { ...o, assets, facts }, (fraction, left, canvas) => {
        bar.style.width = (fraction * 100).toFixed(1) + '%';
        say(progressText(fraction, left));
        if (Math.round(fraction * 10000) % 7 === 0) pv.getContext('2d').drawImage(canvas, 0, 0, pv.width, pv.height);
      }, () => stopRequested);
      if (!out) {
        say(MSG_STOPPED);
      } else {
        result = { ...out, script: s };
        $('vSave').hidden = false;
        $('vSrt').hidden = !(s.subs?.length > 0);
        say(doneText(out.blob.size, s.total, out.audio));
      }
    } catch (e) {
      console.error('video', e);
      say(failureText(e));
    } finally {
      state.video = false;
      $('vGo').disabled = false;
      $('vPlay').disabled = false;
      $('vStop').hidden = true;
      bar.parentElement.hidden = true;
      page.restoreView?.();
      if (rebuilt) rebuildScene();
    }
  }

  const schemeName = () => state.scheme?.name || DEFAULT_SCHEME_NAME;

  $('vS').addEventListener('change', prepare);
  for (const id of ['vo', 'vm', 've']) $(id).addEventListener('change', prepare);
  $('vf').addEventListener('change', async () => {
    const file = $('vf').files?.[0];
    recording = file ? await decodeRecording(file) : null;
    if (file && !recording) { await prepare(); say(RECORDING_UNREADABLE); return; }
    await prepare();
  });
  $('vPlay').addEventListener('click', play);
  $('vGo').addEventListener('click', generate);
  $('vStop').addEventListener('click', () => { stopRequested = true; });
  $('vSave').addEventListener('click', () => {
    if (!result) return;
    const blob = result.blob;
    saveExport(schemeName() + ' 三维动画.mp4', async () => new Uint8Array(await blob.arrayBuffer()), msg);
  });
  $('vSrt').addEventListener('click', () => {
    if (!result) return;
    const s = result.script;
    saveExport(schemeName() + ' 字幕.txt', () => call('subtitleFile', { script: s }), msg);
  });
  hooks.stopVideoPreview = stopPreview;

  function open() {
    if (!state.scheme?.steps?.length || !page.kit()) return;
    rebuildScene();
    if (!dialog.open) dialog.showModal();
    say('');
    prepare();
  }
  return { open, prepare };
}
