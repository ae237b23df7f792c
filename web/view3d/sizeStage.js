// Fits the 3D canvas and the label overlay to the stage. The pixel ratio is
// capped: beyond it the sharper picture costs more than it shows.
export const MAX_PIXEL_RATIO = 1.5;
export const MAX_PIXEL_RATIO_LOW_POWER = 1.25;

export const stageRatio = (dpr, lowPower) => Math.min(dpr || 1, lowPower ? MAX_PIXEL_RATIO_LOW_POWER : MAX_PIXEL_RATIO);

// Returns false when nothing was done (no size, or `busy()`: a video is being made).
export function makeSizeStage({ stage, kit, lowPower, overlay, busy = () => false }) {
  return function sizeStage() {
    const w = stage.clientWidth, h = stage.clientHeight;
    if (busy() || !w || !h) return false;
    const ratio = stageRatio(globalThis.devicePixelRatio, lowPower);
    kit.size(w, h, ratio);
    overlay?.(w, h, ratio);
    return true;
  };
}
