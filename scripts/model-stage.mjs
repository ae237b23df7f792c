// A stage for looking at single machine models: serves the page sources
// (web/ with three.js beside them) on a loopback port, opens headless
// Chromium on a bare page that makes the scene kit, and builds one model at
// a time in front of a neutral background or the quarry yard.
//   const stage = await openStage({ width, height });
//   await stage.show({ model: 'cone', args: [...], cam: {...}, t, cut, lite });
//   await stage.shot(file); await stage.close();
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const TYPES = { '.js': 'text/javascript', '.mjs': 'text/javascript', '.html': 'text/html', '.webp': 'image/webp' };

const PAGE = `<!doctype html><html><head><meta charset="utf-8">
<script type="importmap">{"imports":{"three":"/lib/three.module.js"}}</script>
<style>html,body{margin:0;background:#000;overflow:hidden}canvas{display:block}</style></head>
<body><canvas id="gl"></canvas><script type="module">
import * as THREE from 'three';
import { createSceneKit } from '/view3d/createSceneKit.js';
import { Batch } from '/view3d/Batch.js';
import { applyCut } from '/view3d/cutAway.js';
import { disposePlant } from '/view3d/disposePlant.js';
const cv = document.getElementById('gl');
const kit = createSceneKit(cv, { vude: false, shadow: 2048 });
let shown = null;
const fog = kit.scene.fog;
const land = [kit.GR.yard, kit.GR.hill, kit.GR.tree, ...kit.scene.children.filter((o) => o.isMesh && o.geometry?.type === 'PlaneGeometry')];
const sky = kit.scene.children.find((o) => o.isMesh && o.material?.side === THREE.BackSide);
window.stage = {
  kit,
  probe: (name) => { const o = kit.scene.getObjectByName(name); if (!o) return null; o.updateMatrixWorld(true); const b = new THREE.Box3().setFromObject(o); return { min: b.min, max: b.max, visible: o.visible, mat: o.material?.type, count: o.geometry?.attributes.position.count }; },
  // cam: { target, az, el, dist, fov } or { az, el, fill } to frame the model's
  // static parts (fill: share of the view's height the model takes).
  show({ model, args = [], cam, t = 0, cut = 0, lite = false, bg = '#dfe3e6', w = innerWidth, h = innerHeight, ratio = 1 }) {
    if (shown && shown === kit.plan() && model !== 'plant') kit.build({});
    else if (shown && shown !== kit.plan()) disposePlant(kit, shown);
    kit.opt.vude = lite;
    kit.seed(42);
    let g, out = null;
    if (model === 'plant') {
      // A whole plant from an evaluation record, as the page builds it.
      shown = kit.build(args[0]);
      g = shown.g;
    } else {
      g = new THREE.Group();
      kit.scene.add(g);
      shown = { g, up: [], cut: [] };
      const ctx = kit.context(g, new Batch(), shown);
      out = model === 'controlRoomM' ? kit.controlRoomM(g, shown.up, args[0]) : kit[model](ctx, ...args);
      ctx.b.build(g);
    }
    const neutral = !!bg;
    for (const o of land) if (o) o.visible = !neutral;
    if (sky) sky.visible = !neutral;
    kit.scene.background = neutral ? new THREE.Color(bg) : null;
    kit.scene.fog = neutral ? null : fog;
    kit.size(w, h, ratio);
    cv.style.width = w + 'px'; cv.style.height = h + 'px';
    for (const f of shown.up) f(t + 20);
    applyCut(shown.cut, () => cut);
    let view = cam;
    if (!cam.target) {
      const box = new THREE.Box3();
      g.updateMatrixWorld(true);
      g.traverse((o) => { if (o.isMesh && !o.isInstancedMesh) box.expandByObject(o); });
      const sphere = box.getBoundingSphere(new THREE.Sphere());
      const fov = cam.fov ?? 32;
      const half = Math.min(fov, fov * w / h) * Math.PI / 360;
      view = { target: sphere.center, az: cam.az, el: cam.el, fov, dist: sphere.radius / Math.sin(half) / (cam.fill ?? 1) };
    }
    kit.setCam(view.target, view.az, view.el, view.dist, view.fov ?? 32);
    kit.draw();
    let tris = 0, meshes = 0;
    g.traverse((o) => { if (o.isMesh) { meshes++; tris += (o.geometry.index?.count ?? o.geometry.attributes.position.count) / 3 * (o.isInstancedMesh ? o.count : 1); } });
    return { meshes, tris: Math.round(tris), cut: shown.cut.map(([k]) => k), ends: out && out.end ? [0, 1, 2].map((d) => out.end(d)) : null };
  },
};
document.body.dataset.ready = '1';
</script></body></html>`;

function serve() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let file;
    if (url.pathname === '/' || url.pathname === '/stage.html') {
      res.writeHead(200, { 'content-type': 'text/html' });
      return res.end(PAGE);
    }
    if (url.pathname === '/lib/three.module.js') file = path.join(root, 'node_modules/three/build/three.module.js');
    else file = path.join(root, 'web', path.normalize(url.pathname).replace(/^([/\\])+/, ''));
    if (!file.startsWith(root)) { res.writeHead(403); return res.end(); }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); return res.end(); }
      res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export async function openStage({ width = 640, height = 480 } = {}) {
  const server = await serve();
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const page = await browser.newPage({ viewport: { width, height } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  page.on('console', (m) => { if (m.type() === 'error' && !/favicon|404/.test(m.text())) errors.push(new Error(m.text())); });
  await page.goto(`http://127.0.0.1:${server.address().port}/stage.html`);
  await page.waitForFunction(() => document.body.dataset.ready, null, { timeout: 30000 }).catch((e) => {
    throw new Error(`stage did not start: ${errors.map(String).join('; ') || e.message}`);
  });
  return {
    page,
    errors,
    async show(shot) {
      await page.setViewportSize({ width: shot.w ?? width, height: shot.h ?? height });
      return page.evaluate((s) => window.stage.show(s), shot);
    },
    shot: (file, opts = {}) => page.locator('#gl').screenshot({ path: file, ...opts }),
    async close() { await browser.close(); server.close(); },
  };
}
