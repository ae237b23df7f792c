// Text plaques: a flat unlit board whose canvas carries one line of white text.
import * as THREE from 'three';

export const PLAQUE_FONTS = '"PingFang SC","Microsoft YaHei","Noto Sans CJK SC","Noto Sans SC",sans-serif';
const PLANE = new THREE.PlaneGeometry(1, 1);

// The plaque's canvas: 512 px wide, as tall as the board's proportions ask.
export function drawPlaque(text, width, height, background) {
  const c = document.createElement('canvas');
  c.width = 512;
  c.height = Math.max(8, Math.round(512 * height / width));
  const g = c.getContext('2d');
  g.fillStyle = background;
  g.fillRect(0, 0, c.width, c.height);
  g.fillStyle = '#ffffff';
  g.font = `900 ${Math.round(c.height * 0.66)}px ${PLAQUE_FONTS}`;
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText(String(text), c.width / 2, c.height * 0.53, c.width * 0.94);
  return c;
}

// A plaque width × height at (x, y, z) in `parent`, turned by `ry` about the vertical.
export function sign(parent, text, width, height, background, x, y, z, ry = 0) {
  const tex = new THREE.CanvasTexture(drawPlaque(text, width, height, background));
  tex.colorSpace = THREE.SRGBColorSpace;
  tex.anisotropy = 4;
  const mat = new THREE.MeshBasicMaterial({ map: tex, toneMapped: false, transparent: true, opacity: 1 });
  const m = new THREE.Mesh(PLANE, mat);
  m.userData.sharedGeometry = true;
  m.scale.set(width, height, 1);
  m.position.set(x, y, z);
  m.rotation.y = ry;
  parent.add(m);
  return m;
}
