// Sky dome and the prefiltered environment every palette material reflects.
import * as THREE from 'three';
import { skyTex } from './textures.js';

export function createSky() {
  const mat = new THREE.MeshBasicMaterial({ map: skyTex(), side: THREE.BackSide, fog: false, toneMapped: false, depthWrite: false });
  const dome = new THREE.Mesh(new THREE.SphereGeometry(1200, 24, 24), mat);
  dome.renderOrder = -1;
  return dome;
}

// Rendered once from a small scene: sky half-sphere, ground disc and the sun's glow.
export function createEnvironment(renderer) {
  const env = new THREE.Scene();
  const basic = (colour, k = 1) => new THREE.MeshBasicMaterial({
    color: new THREE.Color(colour).multiplyScalar(k), side: THREE.DoubleSide,
  });
  env.add(new THREE.Mesh(new THREE.SphereGeometry(50, 32, 16, 0, Math.PI * 2, 0, Math.PI / 2), basic('#bcd3e6')));
  env.add(new THREE.Mesh(new THREE.CircleGeometry(50, 32).rotateX(-Math.PI / 2), basic('#8d8a84')));
  const glow = new THREE.Mesh(new THREE.SphereGeometry(9, 16, 12), basic('#fff2dc', 7));
  glow.position.set(20, 32, 18);
  env.add(glow);
  const pmrem = new THREE.PMREMGenerator(renderer);
  const target = pmrem.fromScene(env, 0.03);
  pmrem.dispose();
  env.traverse((o) => { if (o.isMesh) { o.geometry.dispose(); o.material.dispose(); } });
  return target.texture;
}
