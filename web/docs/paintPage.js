// Replays a composed page (pageDocument.js) on a 2D canvas context.
export function paintPage(ctx, page) {
  ctx.textBaseline = 'middle';
  for (const o of page.ops) {
    if (o.op === 'rect') {
      ctx.fillStyle = o.fill;
      ctx.fillRect(o.x, o.y, o.w, o.h);
    } else if (o.op === 'text') {
      ctx.font = o.font;
      ctx.fillStyle = o.fill;
      ctx.textAlign = o.align;
      ctx.fillText(o.text, o.x, o.y);
    } else if (o.op === 'image') {
      ctx.drawImage(o.source, o.x, o.y, o.w, o.h);
    }
  }
}

// Text widths measured on a canvas context, remembered per font and text.
export function canvasMeasure(ctx) {
  const cache = new Map();
  return (text, fontText) => {
    const key = fontText + '\u0000' + text;
    let w = cache.get(key);
    if (w === undefined) {
      ctx.font = fontText;
      w = ctx.measureText(text).width;
      cache.set(key, w);
    }
    return w;
  };
}
