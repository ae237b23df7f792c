// The narration and music files as served: every clip key of every family,
// the sentences the narration quotes, clips lying one after another inside
// one mono 24 kHz recording, and music that is stereo and quieter than speech.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync, spawnSync } from 'node:child_process';
import { siteDir } from './core.mjs';

const table = JSON.parse(fs.readFileSync(path.join(siteDir, 'voice.json'), 'utf8'));
const probe = (file) => JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-show_streams', '-show_format', '-of', 'json', path.join(siteDir, file)], { encoding: 'utf8' }));
// sox prints its statistics on the error stream.
const soxStats = (file) => spawnSync('sox', [path.join(siteDir, file), '-n', 'stats'], { encoding: 'utf8' }).stderr;

function expectedKeys() {
  const keys = [];
  for (const r of ['玄武岩', '花岗岩', '石灰石', '河卵石', '辉绿岩', '建筑垃圾', '铁矿石', '铅锌矿']) keys.push('r_' + r);
  keys.push('r_sand', 'r_');
  for (const q of [30, 50, 60, 80, 100, 120, 150, 180, 200, 250, 280, 300, 350, 400, 450, 500, 550, 600, 650, 700,
    750, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1800, 2000, 2500, 3000]) keys.push('q_' + q);
  for (const a of ['f_', 'a_']) for (const b of ['jaw', 'pf', 'pc', '']) keys.push(a + b);
  for (let n = 1; n <= 6; n++) for (const f of ['dg', 'mg', 'cone', 'pf', 'pc', 'jaw', 'vsi', 'scb', 'hpgr', 'th', 'fh']) keys.push(`n${n}_${f}`);
  for (const p of ['粗碎', '中碎', '细碎', '超细碎', '整形', '制砂']) keys.push('x_' + p, 'y_' + p);
  for (let n = 1; n <= 4; n++) for (const l of ['', 'l']) for (let d = 1; d <= 4; d++) keys.push(`s${n}${l}_${d}`);
  for (let n = 1; n <= 6; n++) keys.push('lz' + n);
  for (let n = 1; n <= 4; n++) keys.push('cc' + n);
  for (let n = 1; n <= 7; n++) keys.push('p' + n, 'e' + n);
  const sizes = ['0', '3', '5', '6', '8', '10', '12', '15', '16', '20', '25', '30', '31.5', '35', '40', '50', '60', '65', '80'];
  for (let a = 0; a < sizes.length; a++) for (let b = a + 1; b < sizes.length; b++) keys.push(`z_${sizes[a]}_${sizes[b]}`);
  keys.push('mbin', 'bin', 'loop', 'so', 'sog', 'cls', 'wash', 'mob', 'msc', 'mm', 'room1', 'room2', 'end1', 'cta');
  return keys;
}

test('the clip table holds every key of every family, and only those', () => {
  const want = expectedKeys();
  assert.equal(want.length, 371);
  assert.deepEqual(Object.keys(table).sort(), [...want].sort());
});

test('quoted sentences are spoken as written', () => {
  const quoted = {
    r_玄武岩: '玄武岩破碎筛分生产线', r_sand: '机制砂生产线', r_: '破碎筛分生产线', q_30: '每小时三十吨',
    f_jaw: '给料机均匀喂料，颚破先粗碎', n1_dg: '进一台单缸圆锥', n2_dg: '分给两台单缸圆锥',
    n1_th: '进一台弹簧圆锥', n2_fh: '分给两台复合圆锥', n1_mg: '进一台多缸圆锥', n1_cone: '进一台圆锥破', x_粗碎: '粗碎',
    y_粗碎: '粗碎后重新过筛', s1_2: '出料上双层筛', s3l_1: '出料均匀分到三台单层直线筛', lz2: '筛上的料，再进两台细圆锥',
    cc2: '大块料先分给两台粗圆锥', p3: '筛出三种成品', z_0_5: '零到五', z_50_65: '五十到六十五', e3: '三种成品，一次出齐',
    mbin: '先进中间料仓存料，再均匀往下送', bin: '皮带机送进缓冲料仓', loop: '筛上大块回笼',
    so: '粗、细圆锥共用一条出料皮带，一起上筛', sog: '出料共用一条皮带', cls: '按粒度分级', wash: '洗砂机清洗脱水，出干净砂',
    mob: '移动破碎站开进现场，直接破碎', msc: '轮式筛分站', mm: '单位毫米',
    room1: '电控房集中控制，设备和皮带都编好号，大屏上看运转情况', room2: '启动先开后面的皮带，再开主机，最后开给料机',
    end1: '整线布置', cta: '方案设计，找科凡拓',
  };
  for (const [k, text] of Object.entries(quoted)) assert.equal(table[k][2], text, k);
  assert.equal(table['z_31.5_40'][2], '三十一点五到四十');
  assert.equal(table.q_2500[2], '每小时两千五百吨');
});

test('the clips lie one after another inside one mono 24 kHz recording', () => {
  const p = probe('voice.mp3');
  const a = p.streams[0];
  assert.equal(a.codec_name, 'mp3');
  assert.equal(a.channels, 1);
  assert.equal(Number(a.sample_rate), 24000);
  const clips = Object.values(table).sort((x, y) => x[0] - y[0]);
  for (let k = 0; k < clips.length; k++) {
    const [start, dur, text] = clips[k];
    assert.ok(dur > 0.2 && text.length > 0, text);
    if (k + 1 < clips.length) assert.ok(start + dur < clips[k + 1][0], `${text} runs into ${clips[k + 1][2]}`);
  }
  const [start, dur] = clips[clips.length - 1];
  assert.ok(start + dur <= Number(p.format.duration), 'the last clip ends inside the recording');
});

test('the music is a stereo loop, mastered quieter than the speech', () => {
  const m = probe('bgm.mp3');
  assert.equal(m.streams[0].channels, 2);
  assert.ok(Number(m.format.duration) >= 33.9, 'the 32 s loop with a second before and after');
  // The figure over all channels (the first column).
  const level = (file, what) => Number(soxStats(file).split('\n').find((l) => l.startsWith(what)).trim().split(/\s+/)[3]);
  assert.ok(level('bgm.mp3', 'Pk lev dB') < level('voice.mp3', 'Pk lev dB') - 6);
  assert.ok(level('bgm.mp3', 'RMS lev dB') < level('voice.mp3', 'RMS lev dB') - 3);
});
