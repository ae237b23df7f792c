#!/usr/bin/env node
// Draws the series pictures web/img/<code>.webp from the 3D models: each
// series' first model, built by the same builder the plant uses, in a
// three-quarter view on a neutral background, rendered in headless Chromium
// and written with cwebp. The library then shows the machines the 3D view
// shows. Needs the native build (build/vude-eval answers the catalog).
//   node scripts/draw-series-pictures.mjs [outDir]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openStage } from './model-stage.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const outDir = path.resolve(process.argv[2] || path.join(root, 'web/img'));
const evalProgram = path.join(root, process.env.BUILD || 'build', 'vude-eval');
const W = 240, H = 180, SCALE = 2;
const BACKGROUND = '#e4e8eb';
// Series drawn with the picture of another series of the same machine.
const SAME_AS = { QMC: 'QMV', CKR: 'SKV' };

const core = (name, args) => JSON.parse(execFileSync(evalProgram, ['call', name, JSON.stringify(args)], { encoding: 'utf8' }));

// The geometry record the layout gives a step of this model on its own.
function geometryOf(m) {
  const E = core('evaluatePlant', {
    scheme: { name: '图', rock: '石灰石', tph: 200, top: 300, steps: [{ id: 'a', m, n: 1, to: ['P'] }] },
  });
  return E.Y.geo[0];
}

// How each kind is built for its picture: [builder, arguments, camera].
function pictureOf(rec) {
  const m = rec.m;
  const view = (az = 36, el = 20, fill = 1.05) => ({ az, el, fill });
  switch (rec.kind) {
    case 'jaw': return ['jaw', [0, 0, 1, m, null, rec.look === 'orange'], view()];
    case 'cone': return ['cone', [0, 0, 1, m, 0, null, rec.look], view(34, 16, 1.1)];
    case 'impact': return ['impactM', [0, 0, 0, 1, null, m], view()];
    case 'vsi': return ['vsi', [0, 0, 0, 1, null, m, rec.look === 'orange'], view(30, 22)];
    case 'hpgr': return ['hpgr', [0, 0, 0, 1, m, null], view(32, 20)];
    case 'screen': {
      const geo = geometryOf(m);
      const decks = Array.from({ length: rec.k ?? 1 }, (_, d) => ({ s: 0.07 - 0.012 * d, n: 160 }));
      return ['screenM', [0, 0, 0, decks, { l: rec.l ?? geo.l ?? 6, w: rec.W ?? geo.W ?? 2, ang: geo.ang ?? 20, tag: m }], view(30, 20)];
    }
    case 'washer': {
      const geo = geometryOf(m);
      const R = m.includes('915') ? 0.95 : m.includes('1115') ? 1.15 : 1.4;
      return ['washerM', [0, 1.6, 0, geo.l ?? 8, m.startsWith('2'), R, m], view(28, 26)];
    }
    case 'feeder': {
      const geo = geometryOf(m);
      // The feeder under its receiving hopper, framed on the feeder alone.
      const s = geo.fk ?? 1;
      return ['feederStation', [0.4, geo.y + 0.4, s, m, rec.look, 1.6],
        { target: { x: 0.4 - 2.4 * s, y: geo.y + 0.5, z: 0 }, az: 42, el: 24, dist: 17 * s }];
    }
    case 'mbin': return ['binStation', [geometryOf(m), { m }, 0.08], view(30, 18, 1.0)];
    case 'mobile': return ['mobileCrusherM', [{ p: rec }, m, false], view(32, 18, 1.1)];
    case 'mscreen': return ['mobileScreenM', [{ p: rec }, m], view(32, 18, 1.1)];
    default: return null;
  }
}

async function main() {
  const firsts = new Map();
  for (const r of core('allModels', {})) if (r.sid !== 'mine' && !firsts.has(r.sid)) firsts.set(r.sid, r);
  fs.mkdirSync(outDir, { recursive: true });
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vude-pictures-'));
  const stage = await openStage({ width: W * SCALE, height: H * SCALE });
  try {
    for (const [code, rec] of firsts) {
      if (SAME_AS[code]) continue;
      const pic = pictureOf(rec);
      if (!pic) { console.warn(`${code}: no picture for kind ${rec.kind}`); continue; }
      const [model, args, cam] = pic;
      await stage.show({ model, args, cam, t: 3, bg: BACKGROUND, w: W * SCALE, h: H * SCALE });
      const png = path.join(tmp, code + '.png');
      await stage.shot(png);
      execFileSync('cwebp', ['-quiet', '-q', '78', '-m', '6', '-resize', String(W), String(H), png,
        '-o', path.join(outDir, code + '.webp')]);
      console.log(`${code}: ${rec.m}`);
    }
    for (const [code, like] of Object.entries(SAME_AS)) {
      fs.copyFileSync(path.join(outDir, like + '.webp'), path.join(outDir, code + '.webp'));
    }
    if (stage.errors.length) throw new Error(stage.errors.map(String).join('\n'));
  } finally {
    await stage.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

await main();
