// Canvas textures of the 3D view, each drawn from its own fixed seed.
import * as THREE from 'three';
import { mulberry32 } from './random.js';

export function canvas2d(w, h) {
  const c = document.createElement('canvas');
  c.width = w; c.height = h;
  return [c, c.getContext('2d')];
}

function texture(c, { repeat = [1, 1], srgb = true } = {}) {
  const t = new THREE.CanvasTexture(c);
  t.wrapS = t.wrapT = THREE.RepeatWrapping;
  t.repeat.set(repeat[0], repeat[1]);
  if (srgb) t.colorSpace = THREE.SRGBColorSpace;
  t.anisotropy = 4;
  return t;
}

// One square speck of 1–4 px anywhere on a `size`-square canvas.
function speck(g, R, size) {
  const s = 1 + R() * 3;
  g.fillRect(R() * size, R() * size, s, s);
}

// Gravel: tiles horizontally (the ellipses are drawn three times side by side).
export function bedTex() {
  const R = mulberry32(9);
  const [c, g] = canvas2d(256, 128);
  g.fillStyle = '#857e73';
  g.fillRect(0, 0, 256, 128);
  for (let k = 0; k < 900; k++) {
    const x = R() * 256, y = R() * 128, rx = 2 + R() * 5, ry = 2 + R() * 5, rot = R() * Math.PI;
    const r = Math.round(110 + R() * 80);
    g.fillStyle = `rgb(${r},${Math.round(0.95 * r)},${Math.round(0.87 * r)})`;
    for (const dx of [-256, 0, 256]) {
      g.beginPath();
      g.ellipse(x + dx, y, rx, ry, rot, 0, Math.PI * 2);
      g.fill();
    }
  }
  return texture(c);
}

// Concrete of the yard: specks, faint stains and a darker border line.
export function concreteTex() {
  const R = mulberry32(4);
  const [c, g] = canvas2d(512, 512);
  g.fillStyle = '#b5b3ac';
  g.fillRect(0, 0, 512, 512);
  for (let k = 0; k < 40; k++) {
    g.fillStyle = `rgba(90,86,78,${0.03 + R() * 0.05})`;
    g.beginPath();
    g.ellipse(R() * 512, R() * 512, 20 + R() * 60, 12 + R() * 40, R() * 3, 0, Math.PI * 2);
    g.fill();
  }
  for (let k = 0; k < 5000; k++) {
    const v = Math.round(150 + R() * 70);
    g.fillStyle = `rgba(${v},${v - 2},${v - 8},0.6)`;
    speck(g, R, 512);
  }
  g.strokeStyle = 'rgba(80,78,72,0.45)';
  g.lineWidth = 3;
  g.strokeRect(1.5, 1.5, 509, 509);
  return texture(c, { repeat: [12, 12] });
}

// Soil around the yard: specks in three earth tones.
export function soilTex() {
  const R = mulberry32(6);
  const [c, g] = canvas2d(512, 512);
  g.fillStyle = '#a5916f';
  g.fillRect(0, 0, 512, 512);
  const tones = ['#8f7b5b', '#b8a27f', '#7d6c52'];
  for (let k = 0; k < 9000; k++) {
    g.fillStyle = tones[k % 3];
    speck(g, R, 512);
  }
  return texture(c, { repeat: [60, 60] });
}

// Belt rubber: dark with faint streaks along the belt.
export function rubberTex() {
  const R = mulberry32(3);
  const [c, g] = canvas2d(256, 64);
  g.fillStyle = '#26282b';
  g.fillRect(0, 0, 256, 64);
  for (let k = 0; k < 60; k++) {
    g.fillStyle = `rgba(255,255,255,${0.02 + R() * 0.04})`;
    g.fillRect(R() * 256, R() * 64, 20 + R() * 60, 1);
  }
  return texture(c);
}

// The sky dome's vertical gradient (top at 0), uniform haze below the horizon.
export function skyTex() {
  const [c, g] = canvas2d(4, 512);
  const grad = g.createLinearGradient(0, 0, 0, 512);
  grad.addColorStop(0, '#3f78b0');
  grad.addColorStop(0.3, '#7fa9cc');
  grad.addColorStop(0.46, '#cbdbe6');
  grad.addColorStop(0.5, '#dfe7ec');
  grad.addColorStop(1, '#dfe7ec');
  g.fillStyle = grad;
  g.fillRect(0, 0, 4, 512);
  const t = new THREE.CanvasTexture(c);
  t.colorSpace = THREE.SRGBColorSpace;
  return t;
}
