// A view source for the layout pictures (layoutSnapshots.js) that draws the
// plan from above: it stands in for the 3D view. Each camera view becomes the
// stretch of the plan around its target: all of it for a view of the whole
// plant, a half for a view of one half.
import { planModel, paintPlan } from '../layout/planView.js';

// Belts in the colours of the 3D plant, which the document's legend names.
const BELT_COLOURS = { main: '#1f5fa8', ret: '#c3262a', out: '#b87d08' };
const COLOURS = { bg: '#eef2f5', text: '#12314c', muted: '#52677a', panel: '#ffffff' };
const ZOOM = 1.8;                // names and lines read at print size after scaling to the page
const BANDS = { top: 10, bottom: 34 };

// A view aimed beside the middle of the plant shows its half around the
// target, with a little of the other half for context.
const HALF_VIEW_SHARE = 0.3;

// `evaluation`: the evaluation record with its layout; `labelOf(product)` names a pile.
export function planViewSource(evaluation, labelOf) {
  const model = planModel(evaluation, labelOf);
  return {
    draw(view, canvas) {
      const ctx = canvas.getContext('2d');
      const w = canvas.width / ZOOM;
      const h = canvas.height / ZOOM;
      ctx.setTransform(ZOOM, 0, 0, ZOOM, 0, 0);
      const ext = model.extent;
      let frame = null;
      if (ext) {
        const span = ext[1] - ext[0];
        const aside = Math.abs(view.target.x - (ext[0] + ext[1]) / 2) > 0.05 * span;
        frame = aside ? [view.target.x - HALF_VIEW_SHARE * span, view.target.x + HALF_VIEW_SHARE * span, ext[2], ext[3]] : ext;
      }
      paintPlan(ctx, w, h, model, { colours: COLOURS, beltColours: BELT_COLOURS, frame, bands: BANDS });
      ctx.setTransform(1, 0, 0, 1, 0, 0);
    },
  };
}
