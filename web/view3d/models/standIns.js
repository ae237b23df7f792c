// Stand-ins for the machine models: a block of the machine's footprint and
// height in its livery, with its model-name plaque, at the place and scale
// the real model takes. Each is replaced by its real builder in the model
// table (models/index.js), never drawn beside it.
import { livery, PLAQUE_RED, PLAQUE_BLUE } from './liveries.js';
import { screenGeometry } from './screenGeometry.js';

// A block [x−, x+] × [y−, y+] × [z−, z+] of the model frame, in a group at
// (x, y, z) scaled by k, with a plaque on its front.
function block(ctx, { x = 0, y = 0, z = 0, k = 1, rot = 0 }, [x0, x1, y0, y1, z0, z1], body, trim, name, plaque, cut) {
  const g = ctx.grp(ctx.g, x, y, z);
  g.scale.setScalar(k);
  g.rotation.z = rot;
  const b = new ctx.Batch();
  const M = ctx.M;
  b.box(x1 - x0, (y1 - y0) * 0.86, z1 - z0, M[body], (x0 + x1) / 2, y0 + (y1 - y0) * 0.43, (z0 + z1) / 2);
  b.box((x1 - x0) * 0.9, (y1 - y0) * 0.14, (z1 - z0) * 0.9, M[trim], (x0 + x1) / 2, y0 + (y1 - y0) * 0.93, (z0 + z1) / 2);
  b.build(g);
  if (name) {
    const w = Math.min(1.6, (x1 - x0) * 0.5);
    const p = ctx.sign(g, name, w, w * 0.25, plaque, (x0 + x1) / 2, y0 + (y1 - y0) * 0.55, z1 + 0.02);
    if (cut) ctx.cut.push([cut, [p.material]]);
  }
  return g;
}

const crusher = (dims, kind) => (ctx, at, name, cut, look) => {
  const l = livery(kind, look);
  return block(ctx, at, dims, l.body, l.trim, name, PLAQUE_RED, cut);
};
const JAW = crusher([-1.75, 1.5, 0, 3.05, -0.92, 0.92], 'jaw');
const IMPACT = crusher([-1.5, 1.6, 0, 2.95, -1.1, 1.1], 'impact');
const CONE = crusher([-1.45, 1.45, -0.35, 3.18, -1.45, 1.45], 'cone');
const VSI = crusher([-1.52, 1.52, 0, 3.84, -1.52, 1.52], 'vsi');
const HPGR = crusher([-2.7, 2.7, 0, 3.8, -1.15, 1.15], 'hpgr');

export const standIns = {
  jaw: (ctx, x, y, k, name, cut, orange) => JAW(ctx, { x, y, k }, name, cut, orange ? 'orange' : undefined),
  impactM: (ctx, x, y, z, k, cut, name) => IMPACT(ctx, { x, y, z, k }, name, cut),
  cone: (ctx, x, y, k, name, z, cut, look) => CONE(ctx, { x, y, z, k }, name, cut, look),
  vsi: (ctx, x, y, z, k, cut, name, orange) => VSI(ctx, { x, y, z, k }, name, cut, orange ? 'orange' : undefined),
  hpgr: (ctx, x, z, y, k, name, cut) => HPGR(ctx, { x, y, z, k }, name, cut),

  // The box between its side plates, sloping down towards +x.
  screenM(ctx, x, y, z, decks, o) {
    const D = decks.length || 1;
    const bottom = -0.78 * (D - 1) - 0.5;
    const g = block(ctx, { x, y, z, rot: -(o.ang ?? 20) * Math.PI / 180 },
      [0, o.l, bottom, 0.75, -o.w / 2, o.w / 2], o.or ? 'org' : 'yel', 'red', o.tag, PLAQUE_BLUE, o.cut);
    return { g, ...screenGeometry(x, y, o.l, o.ang ?? 20, D) };
  },

  washerM(ctx, x, y, z, l, twin, R, name) {
    const t = (twin ? 2 * R : R) + 0.35;
    const g = block(ctx, { x, y, z }, [0, l, -0.5, 0.95 * R, -t / 2, t / 2], 'org', 'org2', name, PLAQUE_BLUE);
    g.rotation.z = Math.atan(0.2);
    return g;
  },

  mobileCrusherM: (ctx, geo, name) => block(ctx, {}, [-7.6, 9.3, 0, 4.6, -1.9, 1.9], 'org', 'org2', name, PLAQUE_RED),
  mobileScreenM: (ctx, geo, name) => block(ctx, {}, [-6.2, 7.8, 0, 5, -1.6, 1.6], 'org', 'org2', name, PLAQUE_BLUE),
  excavatorM(ctx, x, y, z, turn = 0) {
    const g = block(ctx, { x, y, z }, [-1.7, 1.7, 0, 3.2, -1.3, 1.3], 'yel', 'dk');
    g.rotation.y = turn;
    return g;
  },
  // Body towards +x, 1.35 times the drawn truck.
  truck: (ctx, x, y, z) => block(ctx, { x, y, z, k: 1.35 }, [-4.1, 4.1, 0, 2.6, -1.25, 1.25], 'yel', 'red'),

  // The control-room building at the room record, turned by its quarter turns.
  controlRoomM(parent, up, E) {
    const room = E?.Y?.room;
    const ctx = Object.create(this);
    ctx.g = parent; ctx.up = up; ctx.cut = [];
    const g = ctx.grp(parent, room?.x ?? 0, 0, room?.z ?? 0);
    g.rotation.y = (room?.r ?? 0) * Math.PI / 2;
    const b = new ctx.Batch();
    b.box(11, 0.3, 8.8, ctx.M.conc, 0, 0.15, 0);
    b.box(10, 4.5, 6.4, ctx.M.white, 0, 2.55, 0);
    b.box(10.9, 0.3, 7.7, ctx.M.blue, 0, 4.95, 0);
    b.build(g);
    ctx.sign(g, '电控房', 2.6, 0.72, PLAQUE_BLUE, 0, 4.3, 3.22);
    return g;
  },
};
