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
import { useFullQuality } from './fullQuality.js';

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

// Preview canvas sizes [px] by format, the audio clock's rate [Hz] and how far
// ahead of the first frame the preview's sound is started [s].
const PREVIEW_SIZE = { landscape: [960, 540], portrait: [540, 960] };
const PREVIEW_RATE = 48000;
// The frame size of each format as a share of 1920 × 1080.
const FORMAT_SCALE = { h: 1, f: 2 / 3, v: 1 };
const SOUND_LEAD_S = 0.1;

// The dialog's state and elements, shared by its stages below.
function dialogContext(page, doc) {
  const $ = (id) => doc.getElementById(id);
  const msg = $('vMsg');
  return {
    page, $, msg,
    pv: $('pv'),
    bar: $('vPg'),
    say: (t) => { msg.textContent = t; },
    script: null,
    facts: null,
    recording: null,   // decoded own recording
    result: null,      // {blob, audio, script} of the last generation
    stopRequested: false,
    preview: null,     // {audio, start, raf}
  };
}

function readOptions(d) {
  const f = d.$('vS').value;
  const voice = d.$('vo').checked;
  return {
    voice,
    music: d.$('vm').checked,
    vertical: f === 'v',
    room: d.$('ve').checked,
    scale: FORMAT_SCALE[f] ?? 1,
    file: voice ? d.recording : null,
  };
}

function planBox(kit) {
  const box = kit.plan?.()?.box;
  return Array.isArray(box) && box.length === 4 ? box : undefined;
}

// The script of the current scheme for the dialog's options, and the facts
// its overlay shows.
async function buildScript(d, kit) {
  const o = readOptions(d);
  const clips = await loadClipTable();
  const ev = call('evaluatePlant', { scheme: state.scheme });
  const box = planBox(kit);
  const s = call('buildVideoScript', {
    scheme: state.scheme, clips, ...(box ? { box } : {}), voice: o.voice, vertical: o.vertical, room: o.room,
  });
  if (o.file) s.subs = [];  // own words: the clip texts would not match
  d.script = s;
  d.facts = overlayFacts(ev, productLabel);
  return s;
}

function drawInto(d, canvas, kit, t) {
  const ctx = canvas.getContext('2d');
  renderFrame(kit, d.script, t);
  ctx.drawImage(kit.rd?.domElement ?? kit.canvas, 0, 0, canvas.width, canvas.height);
  drawVideoOverlay(ctx, canvas.width, canvas.height, t, kit, d.script, d.facts);
}

function sizePreview(d) {
  [d.pv.width, d.pv.height] = d.$('vS').value === 'v' ? PREVIEW_SIZE.portrait : PREVIEW_SIZE.landscape;
}

function hideResults(d) {
  d.result = null;
  d.$('vSave').hidden = true;
  d.$('vSrt').hidden = true;
}

// After opening and every change of the options: a fresh script, its still
// frame and length; generating is offered only when the browser can encode.
async function prepare(d) {
  stopPreview(d);
  const kit = d.page.kit();
  if (!kit) return;
  sizePreview(d);
  kit.size(d.pv.width, d.pv.height, 1);
  hideResults(d);
  try {
    await buildScript(d, kit);
    drawInto(d, d.pv, kit, STILL_AT_S);
    d.say(`时长约 ${Math.round(d.script.total)} 秒，共 ${d.script.segs.length} 段。按当前方案自动写配音和字幕。`);
  } catch (e) {
    console.error('video script', e);
    d.say(failureText(e));
    return;
  }
  const codecs = await probeCodecs();
  d.$('vGo').disabled = !codecs;
  if (!codecs) d.say(MSG_NO_ENCODER);
}

function stopPreview(d) {
  if (!d.preview) return;
  cancelAnimationFrame(d.preview.raf);
  d.preview.audio.close().catch(() => {});
  d.preview = null;
  d.$('vPlay').textContent = '先看一遍';
  if (!state.video) d.page.restoreView?.();
}

// The preview in real time: the sound plays and its clock picks the frame.
async function play(d) {
  if (d.preview) { stopPreview(d); return; }
  const kit = d.page.kit();
  if (!kit) return;
  const audio = new AudioContext({ sampleRate: PREVIEW_RATE });
  d.say(MSG_PREPARING_SOUND);
  try {
    await prepare(d);
    const o = readOptions(d);
    const track = await mixSoundtrack(d.script, { music: o.music, file: o.file }, await loadSoundAssets());
    kit.size(d.pv.width, d.pv.height, 1);
    const src = audio.createBufferSource();
    src.buffer = track;
    src.connect(audio.destination);
    d.preview = { audio, start: audio.currentTime + SOUND_LEAD_S, raf: 0 };
    src.start(d.preview.start);
  } catch (e) {
    console.error('preview', e);
    d.say(failureText(e));
    audio.close().catch(() => {});
    return;
  }
  d.$('vPlay').textContent = '停止播放';
  d.say('');
  const tick = () => {
    if (!d.preview) return;
    const t = d.preview.audio.currentTime - d.preview.start;
    if (t >= d.script.total) { stopPreview(d); return; }
    drawInto(d, d.pv, kit, Math.max(0, t));
    d.preview.raf = requestAnimationFrame(tick);
  };
  d.preview.raf = requestAnimationFrame(tick);
}

// Generating: the buttons while it runs, and back afterwards.
function showGenerating(d, on) {
  d.$('vGo').disabled = on;
  d.$('vPlay').disabled = on;
  d.$('vStop').hidden = !on;
  d.bar.parentElement.hidden = !on;
  if (on) d.bar.style.width = '0%';
}

// The frames as they are made: the bar and message on every report, the
// preview canvas about twice a second.
function generationReports(d) {
  return {
    progress(fraction, left) {
      d.bar.style.width = (fraction * 100).toFixed(1) + '%';
      d.say(progressText(fraction, left));
    },
    preview(picture) {
      d.pv.getContext('2d').drawImage(picture, 0, 0, d.pv.width, d.pv.height);
    },
  };
}

function showOutcome(d, out, s) {
  if (!out) { d.say(MSG_STOPPED); return; }
  d.result = { ...out, script: s };
  d.$('vSave').hidden = false;
  d.$('vSrt').hidden = !(s.subs?.length > 0);
  d.say(doneText(out.blob.size, s.total, out.audio));
}

async function generate(d) {
  const kit = d.page.kit();
  if (!kit || state.video) return;
  state.video = true;
  d.stopRequested = false;
  hideResults(d);
  showGenerating(d, true);
  let rebuilt = false;
  try {
    stopPreview(d);
    rebuilt = useFullQuality(kit, state.evaluation);
    const s = await buildScript(d, kit);
    const o = readOptions(d);
    const [W, H] = frameSize(o.scale, o.vertical);
    kit.size(W, H, 1);
    const assets = (await probeCodecs())?.audio ? await loadSoundAssets() : {};
    const reports = generationReports(d);
    const out = await encodeVideo(kit, s, { ...o, assets, facts: d.facts, preview: reports.preview },
      reports.progress, () => d.stopRequested);
    showOutcome(d, out, s);
  } catch (e) {
    console.error('video', e);
    d.say(failureText(e));
  } finally {
    state.video = false;
    showGenerating(d, false);
    d.page.restoreView?.();
    if (rebuilt) rebuildScene();
  }
}

const schemeName = () => state.scheme?.name || DEFAULT_SCHEME_NAME;

async function chooseRecording(d) {
  const file = d.$('vf').files?.[0];
  d.recording = file ? await decodeRecording(file) : null;
  await prepare(d);
  if (file && !d.recording) d.say(RECORDING_UNREADABLE);
}

function saveVideo(d) {
  if (!d.result) return;
  const blob = d.result.blob;
  saveExport(schemeName() + ' 三维动画.mp4', async () => new Uint8Array(await blob.arrayBuffer()), d.msg);
}

function saveSubtitles(d) {
  if (!d.result) return;
  const s = d.result.script;
  saveExport(schemeName() + ' 字幕.txt', () => call('subtitleFile', { script: s }), d.msg);
}

function wireControls(d) {
  const { $ } = d;
  const again = () => prepare(d);
  for (const id of ['vS', 'vo', 'vm', 've']) $(id).addEventListener('change', again);
  $('vf').addEventListener('change', () => chooseRecording(d));
  $('vPlay').addEventListener('click', () => play(d));
  $('vGo').addEventListener('click', () => generate(d));
  $('vStop').addEventListener('click', () => { d.stopRequested = true; });
  $('vSave').addEventListener('click', () => saveVideo(d));
  $('vSrt').addEventListener('click', () => saveSubtitles(d));
}

// page: {kit() → the scene kit or null, restoreView() → gives the 3D view its normal size back}
export function wireVideoDialog(page, doc = document) {
  const dialog = doc.getElementById('dV');
  const body = doc.getElementById('dVb');
  if (!dialog || !body) return null;
  body.innerHTML = MARKUP;
  const d = dialogContext(page, doc);
  wireControls(d);
  hooks.stopVideoPreview = () => stopPreview(d);

  function open() {
    if (!state.scheme?.steps?.length || !page.kit()) return;
    rebuildScene();
    if (!dialog.open) dialog.showModal();
    d.say('');
    prepare(d);
  }
  return { open, prepare: () => prepare(d) };
}
