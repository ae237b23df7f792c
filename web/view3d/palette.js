// The shared material palette: created once per kit, kept through every
// rebuild (disposal of an old plant never destroys these).
import * as THREE from 'three';

// [colour, metalness, roughness, environment intensity]
export const PALETTE = {
  white: ['#e6e8e8', 0.15, 0.5, 0.45],
  red: ['#cf1a1c', 0.15, 0.5, 0.45],
  org: ['#ee8510', 0.15, 0.5, 0.45],
  org2: ['#d9690c', 0.15, 0.5, 0.45],
  dk: ['#2b2f34', 0.3, 0.55, 0.45],
  blk: ['#17191c', 0.1, 0.7, 0.45],
  steel: ['#aab2b9', 0.7, 0.35, 0.8],
  zinc: ['#8f989f', 0.5, 0.5, 0.45],
  man: ['#6d6a66', 0.6, 0.45, 0.7],
  yel: ['#f0ad10', 0.15, 0.5, 0.45],
  rail: ['#f2c21b', 0.1, 0.6, 0.45],
  blue: ['#3f72a8', 0.1, 0.6, 0.3],
  rtr: ['#b5403a', 0.1, 0.6, 0.3],
  ora: ['#d6a13a', 0.1, 0.6, 0.3],
  motor: ['#24517f', 0.15, 0.5, 0.45],
  conc: ['#b9b7b0', 0, 0.95, 0.2],
  belt: ['#202225', 0, 0.9, 0.15],
  hop: ['#6b757d', 0.4, 0.5, 0.45],
  grn: ['#5f7f93', 0.15, 0.5, 0.45],
  rub: ['#111214', 0, 0.95, 0.1],
  brass: ['#b98a3a', 0.8, 0.35, 0.9],
  orgd: ['#d9690c', 0.15, 0.5, 0.4, { side: THREE.DoubleSide }],
};

export const ORANGE = '#ee8510';
export const ORANGE_TRIM = '#d9690c';

// A palette-style material; `envMap` is the kit's prefiltered environment.
export function makeMaterialMaker(envMap) {
  return function mt(colour, metalness = 0.15, roughness = 0.5, env = 0.45, extra = {}) {
    return new THREE.MeshStandardMaterial({
      color: colour, metalness, roughness, envMap, envMapIntensity: env, ...extra,
    });
  };
}

// Everything shared: the palette M, the named wall / cut / heap materials and
// the makers. `kept` holds every material disposal must spare.
export function createPalette(envMap) {
  const mt = makeMaterialMaker(envMap);
  const M = {};
  for (const [name, [c, m, r, e, extra]] of Object.entries(PALETTE)) M[name] = mt(c, m, r, e, extra);
  // A fading shell material: its opacity follows the cut-away of its machine.
  const ghost = (colour, metalness = 0.15, roughness = 0.5, env = 0.45) =>
    mt(colour, metalness, roughness, env, { transparent: true, opacity: 1 });
  const CUT = mt('#d8463a', 0.1, 0.6, 0.3, { side: THREE.DoubleSide });
  const HW = mt('#8d9aa4', 0.35, 0.5, 0.45, { side: THREE.DoubleSide });
  const HT = mt('#9fb2bf', 0.2, 0.4, 0.5, {
    side: THREE.DoubleSide, transparent: true, opacity: 0.26, depthWrite: false,
  });
  const rockS = mt('#8f887d', 0, 1, 0.45, { flatShading: true });
  const SOIL = new THREE.MeshLambertMaterial({ color: '#a08a6c' });
  const rockMat = mt('#ffffff', 0, 0.95, 0.45, { flatShading: true });
  const pileMat = new THREE.MeshLambertMaterial({ color: '#948c80' });
  const earth = mt('#9c9488', 0, 1, 0.3, { emissive: '#4a453d', side: THREE.DoubleSide });
  const water = mt('#6f9fb0', 0.1, 0.12, 0.9, { transparent: true, opacity: 0.82 });
  const sand = mt('#c9b183', 0, 1, 0.45);
  const shared = { CUT, HW, HT, rockS, SOIL, rockMat, pileMat, earth, water, sand };
  const kept = new Set([...Object.values(M), ...Object.values(shared)]);
  return { M, mt, ghost, ...shared, FRM: M.grn, kept };
}
