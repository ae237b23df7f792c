// The picture on the control room's video wall and monitors: one canvas the
// 3D room uses as a texture, redrawn when the half-second count changes.
//
//   drawRoomScreen(g, width, height, evaluation, time)
//     g  CanvasRenderingContext2D of a canvas width × height px (16:9)
//
// It draws the plant's step list as a plain status board with every machine
// running; the full control screen drawing takes its place by the same call.
import { PLAQUE_FONTS } from '../sign.js';

export const SCREEN_PX = { full: 1920, lite: 1280 };

export function drawRoomScreen(g, width, height, evaluation, time) {
  const k = width / 1920;
  g.fillStyle = '#06131f';
  g.fillRect(0, 0, width, height);
  g.fillStyle = '#0d2437';
  g.fillRect(0, 0, width, 84 * k);
  g.fillStyle = '#dce8f2';
  g.font = `700 ${Math.round(40 * k)}px ${PLAQUE_FONTS}`;
  g.textBaseline = 'middle';
  g.fillText('中控室　生产线运行中', 32 * k, 42 * k);
  const steps = evaluation?.S?.steps ?? [];
  const cols = 4, cw = (width - 64 * k) / cols, rh = 96 * k;
  g.font = `500 ${Math.round(30 * k)}px ${PLAQUE_FONTS}`;
  steps.forEach((s, i) => {
    const x = 32 * k + (i % cols) * cw, y = 120 * k + Math.floor(i / cols) * (rh + 20 * k);
    if (y + rh > height) return;
    g.fillStyle = '#12324a';
    g.fillRect(x, y, cw - 20 * k, rh);
    g.fillStyle = '#2fd06b';
    g.beginPath();
    g.arc(x + 36 * k, y + rh / 2, 14 * k, 0, 2 * Math.PI);
    g.fill();
    g.fillStyle = '#dce8f2';
    g.fillText(`M${i + 1}　${s.m ?? ''}`, x + 64 * k, y + rh / 2, cw - 100 * k);
  });
  // A moving bar along the bottom shows the picture is live.
  const f = ((time % 4) + 4) % 4 / 4;
  g.fillStyle = '#1d3a50';
  g.fillRect(0, height - 12 * k, width, 12 * k);
  g.fillStyle = '#2fd06b';
  g.fillRect(f * width * 0.8, height - 12 * k, width * 0.2, 12 * k);
}
