// Zoom and pan of the control screen inside the dialog, as map views do:
// the wheel zooms about the pointer, a drag moves the picture, "适合窗口"
// shows it whole. The canvas keeps its own pixel size; only its displayed
// size and offset change, so a click still maps to canvas pixels through
// its on-screen box.
//
//   const view = createScreenViewport(frame, canvas)
//   view.fit()            the whole screen, centred
//   view.fitWidth()       the screen's width, from the top
//   view.dragged()        true while (and right after) a drag: not a click
//   view.visibleRect()    the part of the canvas in view, in canvas pixels
//                         { x, y, w, h } (whole pixels, rounded outwards)
//   view.dispose()

const WHEEL_STEP = 1.15;      // zoom factor per wheel notch
const MAX_ZOOM = 2;           // displayed px per canvas px
const DRAG_SLOP_PX = 4;       // a press that moves less is a click

export function createScreenViewport(frame, canvas) {
  let zoom = 1;
  let left = 0;
  let top = 0;
  let drag = null;
  let wasDrag = false;

  const frameSize = () => ({ w: frame.clientWidth || 1, h: frame.clientHeight || 1 });
  const fitZoom = () => {
    const { w, h } = frameSize();
    return Math.min(w / canvas.width, h / canvas.height);
  };
  const minZoom = () => Math.min(fitZoom(), 1);

  // Keeps the picture in the frame: centred where it is smaller, edge to
  // edge where it is larger.
  function apply() {
    const { w, h } = frameSize();
    const shownW = canvas.width * zoom;
    const shownH = canvas.height * zoom;
    left = shownW <= w ? (w - shownW) / 2 : Math.min(0, Math.max(w - shownW, left));
    top = shownH <= h ? (h - shownH) / 2 : Math.min(0, Math.max(h - shownH, top));
    canvas.style.width = `${shownW}px`;
    canvas.style.height = `${shownH}px`;
    canvas.style.transform = `translate(${left}px, ${top}px)`;
  }

  function zoomAt(factor, x, y) {
    const next = Math.max(minZoom(), Math.min(MAX_ZOOM, zoom * factor));
    left = x - ((x - left) * next) / zoom;
    top = y - ((y - top) * next) / zoom;
    zoom = next;
    apply();
  }

  const onWheel = (e) => {
    e.preventDefault();
    const r = frame.getBoundingClientRect();
    zoomAt(e.deltaY < 0 ? WHEEL_STEP : 1 / WHEEL_STEP, e.clientX - r.left, e.clientY - r.top);
  };
  const onDown = (e) => {
    if (e.button !== 0) return;
    drag = { x: e.clientX, y: e.clientY, left, top, id: e.pointerId, moved: false };
    wasDrag = false;
  };
  const onMove = (e) => {
    if (!drag || e.pointerId !== drag.id) return;
    const dx = e.clientX - drag.x;
    const dy = e.clientY - drag.y;
    if (!drag.moved && Math.hypot(dx, dy) < DRAG_SLOP_PX) return;
    if (!drag.moved) {
      drag.moved = true;
      frame.setPointerCapture?.(e.pointerId);
      frame.classList.add('drag');
    }
    left = drag.left + dx;
    top = drag.top + dy;
    apply();
  };
  const onUp = (e) => {
    if (!drag || e.pointerId !== drag.id) return;
    wasDrag = drag.moved;
    drag = null;
    frame.classList.remove('drag');
  };
  const onResize = () => apply();

  frame.addEventListener('wheel', onWheel, { passive: false });
  frame.addEventListener('pointerdown', onDown);
  frame.addEventListener('pointermove', onMove);
  frame.addEventListener('pointerup', onUp);
  frame.addEventListener('pointercancel', onUp);
  const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(onResize) : null;
  observer?.observe(frame);

  return {
    fit() {
      zoom = fitZoom();
      apply();
    },
    fitWidth() {
      zoom = Math.min(MAX_ZOOM, frameSize().w / canvas.width);
      left = 0;
      top = 0;
      apply();
    },
    dragged: () => wasDrag,
    visibleRect() {
      const { w, h } = frameSize();
      const x = Math.max(0, Math.floor(-left / zoom));
      const y = Math.max(0, Math.floor(-top / zoom));
      const right = Math.min(canvas.width, Math.ceil((w - left) / zoom));
      const bottom = Math.min(canvas.height, Math.ceil((h - top) / zoom));
      return { x, y, w: Math.max(0, right - x), h: Math.max(0, bottom - y) };
    },
    dispose() {
      frame.removeEventListener('wheel', onWheel);
      frame.removeEventListener('pointerdown', onDown);
      frame.removeEventListener('pointermove', onMove);
      frame.removeEventListener('pointerup', onUp);
      frame.removeEventListener('pointercancel', onUp);
      observer?.disconnect();
    },
  };
}
