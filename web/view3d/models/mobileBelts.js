// Conveyors carried by a mobile plant: the plant's `belt` builder in the
// plant's own frame, with their pulleys as one turning instanced set.
import * as THREE from 'three';
import { PULLEY_RADIUS_M } from '../belt.js';
import { BELT_SPEED_MS } from '../beltFacts.js';
import { animate } from './particles.js';

const _T = new THREE.Matrix4();
const _Rz = new THREE.Matrix4();
const _S = new THREE.Matrix4();
const _m = new THREE.Matrix4();

// belts: [{ a, b, w, rr, perM, G, frame }] → the drawn belts ({ basis, L }).
export function mobileBelts(ctx, belts) {
  const bc = Object.create(ctx);
  bc.pulleys = [];
  const drawn = belts.map((d) => ctx.belt(bc, d.label ?? '', d.a, d.b, d.w, d.frame, d.rr, d.perM, d.G,
    { legs: 0, walk: false, nosign: true }));
  const list = bc.pulleys;
  if (list.length) {
    const geo = new THREE.CylinderGeometry(PULLEY_RADIUS_M, PULLEY_RADIUS_M, 1, 16).rotateX(Math.PI / 2);
    const mesh = new THREE.InstancedMesh(geo, ctx.M.rub, list.length);
    mesh.castShadow = true;
    mesh.frustumCulled = false;
    ctx.g.add(mesh);
    animate(ctx, (t) => {
      _Rz.makeRotationZ(-BELT_SPEED_MS / PULLEY_RADIUS_M * t);
      for (let k = 0; k < list.length; k++) {
        const p = list[k];
        _T.makeTranslation(p.x, -PULLEY_RADIUS_M, 0);
        _S.makeScale(1, 1, p.w);
        _m.multiplyMatrices(p.basis, _T).multiply(_Rz).multiply(_S);
        mesh.setMatrixAt(k, _m);
      }
      mesh.instanceMatrix.needsUpdate = true;
    });
  }
  return drawn;
}
