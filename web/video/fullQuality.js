// The video is drawn from the plant at full quality even when the 3D view
// runs light: the scene is rebuilt so, and its plan extent handed on to the
// script. → true when it was rebuilt (the caller rebuilds the view's own
// plant afterwards).
export function useFullQuality(kit, evaluation) {
  if (!kit.opt?.vude || typeof kit.build !== 'function' || !evaluation) return false;
  kit.opt.vude = false;
  const plan = kit.build(evaluation);
  const box = plan?.box ?? kit.plan?.()?.box;
  if (Array.isArray(box) && box.length === 4) evaluation.box = box;
  return true;
}
