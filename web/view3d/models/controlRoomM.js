// The control-room building: slab, white walls with side windows, blue
// roof over an open front with the fascia plaque; inside the video wall,
// the operators' desk with three monitors and chairs, and the electrical
// cabinets. Wall and monitors show the control screen as one live texture.
import * as THREE from 'three';
import { drawRoomScreen, SCREEN_PX } from './roomScreen.js';
import { createControlScreenCanvas } from '../../control/controlScreenCanvas.js';
import { animate } from './particles.js';
import { PLAQUE_BLUE } from './liveries.js';

const LEN = 10, DEPTH = 6.4, WALL_H = 4.5;

export function controlRoomM(parent, up, E) {
  const ctx = Object.create(this);
  const room = E?.Y?.room ?? {};
  const g = ctx.grp(parent, room.x ?? 0, 0, room.z ?? 0);
  g.rotation.y = (room.r ?? 0) * Math.PI / 2;
  ctx.g = g; ctx.up = up; ctx.cut = [];
  const { M } = ctx;
  const b = new ctx.Batch();
  const hz = DEPTH / 2, hx = LEN / 2;

  b.box(11, 0.3, 8.8, M.conc, 0, 0.15, 0);
  b.box(LEN - 0.2, 0.04, DEPTH - 0.2, M.dk, 0, 0.32, 0);
  // Back wall and side walls (each with a dark window), blue corner posts.
  b.box(LEN, WALL_H, 0.2, M.white, 0, 0.3 + WALL_H / 2, -hz + 0.1);
  for (const s of [-1, 1]) {
    const x = s * (hx - 0.1);
    const wz = 0.4, wy = 2.2, ww = 1.5, wh = 2.4;
    // The side wall is built round its window: below, above, before, behind.
    b.box(0.2, wy - wh / 2 - 0.3, DEPTH, M.white, x, 0.3 + (wy - wh / 2 - 0.3) / 2, 0);
    b.box(0.2, WALL_H + 0.3 - (wy + wh / 2), DEPTH, M.white, x, (WALL_H + 0.3 + wy + wh / 2) / 2, 0);
    b.box(0.2, wh, hz + wz - ww / 2, M.white, x, wy, (-hz + wz - ww / 2) / 2);
    b.box(0.2, wh, hz - wz - ww / 2, M.white, x, wy, (hz + wz + ww / 2) / 2);
    b.box(0.06, wh, ww, M.blk, x, wy, wz);
    b.box(0.3, WALL_H, 0.3, M.blue, x, 0.3 + WALL_H / 2, hz - 0.15);
  }
  b.box(10.9, 0.3, 7.7, M.blue, 0, 0.3 + WALL_H + 0.15, 0);
  b.box(LEN, 0.9, 0.2, M.white, 0, 0.3 + WALL_H - 0.45, hz - 0.1);
  for (const x of [-1.7, 1.7]) b.box(0.12, WALL_H - 0.9, 0.12, M.dk, x, 0.3 + (WALL_H - 0.9) / 2, hz - 0.1);
  ctx.sign(g, '电控房', 2.6, 0.72, PLAQUE_BLUE, 0, 0.3 + WALL_H - 0.45, hz + 0.005);

  // Video wall, desk with its blue front, operator places.
  b.box(6.5, 3.75, 0.12, M.blk, 0, 2.65, -hz + 0.28);
  b.box(7.6, 0.08, 0.9, M.dk, 0, 1.05, 0.3);
  b.box(7.6, 0.7, 0.06, M.blue, 0, 0.68, 0.75);
  const places = [-2.2, 0, 2.2];
  for (const x of places) {
    b.box(0.08, 0.35, 0.08, M.dk, x, 1.25, 0.05);
    b.box(1.12, 0.66, 0.06, M.blk, x, 1.72, 0.02);
    b.box(0.5, 0.03, 0.18, M.dk, x, 1.1, 0.45);
    b.box(0.55, 0.1, 0.55, M.blue, x, 0.8, 1.35);
    b.box(0.55, 0.7, 0.08, M.blue, x, 1.2, 1.62);
    b.cyl(0.05, 0.05, 0.45, M.dk, x, 0.55, 1.35, 'y', 8);
  }
  // Electrical cabinets along the left wall, facing into the room.
  const cab = ctx.mt('#6f8797', 0.3, 0.5, 0.45);
  for (let k = 0; k < 4; k++) {
    const z = -1.6 + k * 0.95;
    b.box(0.6, 2.2, 0.85, cab, -hx + 0.5, 0.34 + 1.1, z);
    // Door seam and handle on the face towards the room.
    b.box(0.02, 2.0, 0.02, M.dk, -hx + 0.81, 0.34 + 1.1, z);
    b.box(0.03, 0.2, 0.04, M.steel, -hx + 0.815, 1.5, z + 0.12);
  }
  b.build(g);

  // The live screen: one canvas for the wall and all three monitors, showing
  // the control room's own screen with the whole plant running. Where the
  // plant cannot be numbered (no core, a bare model page) a plain status board
  // of the same size stands in.
  let live = null;
  try { live = createControlScreenCanvas(E, { lite: !!ctx.opt.vude }); } catch { live = null; }
  const w = ctx.opt.vude ? SCREEN_PX.lite : SCREEN_PX.full, h = Math.round(w * 9 / 16);
  const canvas = live ? live.canvas : document.createElement('canvas');
  if (!live) { canvas.width = w; canvas.height = h; }
  const g2 = live ? null : canvas.getContext('2d');
  const tex = new THREE.CanvasTexture(canvas);
  tex.colorSpace = THREE.SRGBColorSpace;
  tex.anisotropy = 8;
  const screen = new THREE.MeshBasicMaterial({ map: tex, toneMapped: false });
  const wall = new THREE.Mesh(new THREE.PlaneGeometry(6.3, 3.54), screen);
  wall.name = 'screen';
  wall.position.set(0, 2.65, -hz + 0.345);
  g.add(wall);
  for (const x of places) {
    const mon = new THREE.Mesh(new THREE.PlaneGeometry(1.05, 0.59), screen);
    mon.name = 'screen';
    mon.position.set(x, 1.72, 0.055);
    g.add(mon);
  }
  let lastHalf = -1;
  // A later evaluation of the same plant: the room stays, its screen shows the new one.
  // The screen is redrawn from it at the next frame, not inside the rebuild.
  let stale = false;
  g.userData.show = (next) => {
    if (next === E) return;
    E = next;
    lastHalf = -1;
    stale = !!live;
  };
  animate(ctx, (t) => {
    if (stale) {
      stale = false;
      try { live = createControlScreenCanvas(E, { lite: !!ctx.opt.vude, canvas }); } catch (e) {
        console.error('control room screen', e); // the old picture stays
      }
    }
    if (live) {
      if (live.update(t)) tex.needsUpdate = true;
      return;
    }
    const half = Math.floor(t * 2);
    if (half === lastHalf) return;
    lastHalf = half;
    drawRoomScreen(g2, w, h, E, half / 2);
    tex.needsUpdate = true;
  });
  return g;
}
