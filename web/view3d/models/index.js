// The machine model table: one builder per model, with the argument lists the
// station builders call them with. This is the one place models are looked
// up: the kit carries every entry under its name.
//
//   jaw(ctx, x, y, scale, model name, cut key, orange)
//   impactM(ctx, x, y, z, scale, cut key, model name)
//   cone(ctx, x, y, scale, model name, z, cut key, look)
//   vsi(ctx, x, y, z, scale, cut key, model name, orange)
//   hpgr(ctx, x, z, y, scale, model name, cut key)
//   screenM(ctx, x, y, z, decks [{s, n}], {l, w, ang, tag, cut, hop, fs, fn, or})
//       → { end(deck, extra = 0) → {x, y}, bot(s) → {x, y} }
//   washerM(ctx, x, y, z, trough length, twin, spiral radius, model name)
//   mobileCrusherM(ctx, geometry record, model name, first step, cut key)
//   mobileScreenM(ctx, geometry record, model name, cut key)
//   excavatorM(ctx, x, y, z, turn)
//   truck(ctx, x, y, z)
//   controlRoomM(parent, update list, evaluation record)  (called on the kit)
//
// A context `ctx` carries `g` (group to add to), `b` (batch for static parts),
// `up` (update list) and `cut` (cut list), and every kit key (M, Batch, sign,
// rocks, stream, slide, …) through its prototype.
import { jaw } from './jaw.js';
import { cone } from './cone.js';
import { impactM } from './impactM.js';
import { vsi } from './vsi.js';
import { hpgr } from './hpgr.js';
import { screenM } from './screenM.js';
import { washerM } from './washerM.js';
import { mobileCrusherM } from './mobileCrusherM.js';
import { mobileScreenM } from './mobileScreenM.js';
import { excavatorM } from './excavatorM.js';
import { truck } from './truck.js';
import { controlRoomM } from './controlRoomM.js';

export const MODELS = {
  jaw, impactM, cone, vsi, hpgr, screenM, washerM, mobileCrusherM, mobileScreenM, excavatorM, truck, controlRoomM,
};

// The stationary crusher model of a kind, placed with one argument record:
// { x, y, z, k, name, cut, look } in the unit's frame.
export function crusherModel(ctx, kind, { x, y, z = 0, k, name, cut, look }) {
  const orange = look === 'orange';
  switch (kind) {
    case 'jaw': return ctx.jaw(ctx, x, y, k, name, cut, orange);
    case 'cone': return ctx.cone(ctx, x, y, k, name, z, cut, look);
    case 'vsi': return ctx.vsi(ctx, x, y, z, k, cut, name, orange);
    case 'hpgr': return ctx.hpgr(ctx, x, z, y, k, name, cut);
    default: return ctx.impactM(ctx, x, y, z, k, cut, name);
  }
}
