// The one 3D stage of the page: renderer on the page's canvas, scene with sky,
// haze, environment light, sun and landscape, the shared palette and the
// builder toolbox. Created once; every evaluation rebuilds only the plant,
// and of the plant only the units (stations, belts of a step, piles, room)
// whose inputs changed (buildPlant.js); `buildInSteps` does it in short tasks.
//
// The kit record is also the prototype of every builder context: a context
// made by `kit.context(group, batch)` adds `g` (group), `b` (batch), `up`
// (update list) and `cut` (cut list) and reaches all kit keys through it.
//
// Disposal of an old unit releases every geometry, texture and material in
// its group except the palette and shared materials (`kit.kept`). A builder
// that makes a material once and reuses it in later builds marks it with
// `userData.keep = true`; a geometry shared between meshes is marked with
// `userData.sharedGeometry = true` on each mesh. Anything else a plan holds
// on the GPU goes into its unit's `disposables`. `plan.onHalfSecond(t)`, when set,
// is called by `update` whenever the clock passes a half second (screens
// that redraw their canvas at that pace).
import * as THREE from 'three';
import { clamp, lerp, prog, sm, es } from './easing.js';
import { mulberry32, sharedGenerator } from './random.js';
import { createPalette, ORANGE, ORANGE_TRIM } from './palette.js';
import { createPaletteAtlas } from './paletteAtlas.js';
import { Batch, TR } from './Batch.js';
import { sign } from './sign.js';
import { makeRockShapes, makeRockKit } from './rocks.js';
import { makeCoarseRocks, makeTinyRocks, collectRockSets, chooseRockDetail } from './rockDetail.js';
import { bedTex, rubberTex } from './textures.js';
import { createSky, createEnvironment } from './environment.js';
import { createLandscape } from './landscape.js';
import { shadowFrame, orbitPosition, SUN_DISTANCE_M } from './framing.js';
import { applyCut } from './cutAway.js';
import { MODELS } from './models/index.js';
import { STATIONS } from './stations/index.js';
import { belt } from './belt.js';
import { pile } from './pile.js';
import { buildPlant, planBuild } from './buildPlant.js';
import { disposePlant } from './disposePlant.js';

export const DEFAULT_SHADOW_PX = 2560;
export const LITE_SHADOW_PX = 1536;
export const SUN_DIR = new THREE.Vector3(-0.42, 0.8, 0.5).normalize();

const _pos = { x: 0, y: 0, z: 0 };
const _shadow = { half: 0, normalBias: 0 };
const NO_CUT = () => 0;

export function createSceneKit(canvas, options = {}) {
  const opt = { vude: !!options.vude, shadow: options.shadow ?? DEFAULT_SHADOW_PX, supportCount: options.supportCount };
  const rd = new THREE.WebGLRenderer({
    canvas, antialias: true, preserveDrawingBuffer: true, powerPreference: 'high-performance',
  });
  rd.shadowMap.enabled = true;
  rd.shadowMap.type = THREE.PCFShadowMap;
  rd.toneMapping = THREE.ACESFilmicToneMapping;
  rd.toneMappingExposure = 1.02;
  rd.outputColorSpace = THREE.SRGBColorSpace;

  const scene = new THREE.Scene();
  scene.fog = new THREE.Fog('#d7e0e7', 220, 900);
  const cam = new THREE.PerspectiveCamera(32, 16 / 9, 0.5, 2500);
  scene.add(createSky());
  const envMap = createEnvironment(rd);

  scene.add(new THREE.HemisphereLight('#dfeaf5', '#9a9186', 1.25));
  const sun = new THREE.DirectionalLight('#fff1dc', 2.7);
  sun.castShadow = true;
  sun.shadow.mapSize.set(opt.shadow, opt.shadow);
  sun.shadow.bias = -0.0005;
  sun.shadow.normalBias = 0.03;
  sun.shadow.camera.near = 1;
  sun.shadow.camera.far = 520;
  scene.add(sun, sun.target);

  const pal = createPalette(envMap);
  const atlas = createPaletteAtlas([...Object.values(pal.M), pal.CUT, pal.HW, pal.sand], envMap);
  for (const m of atlas.materials) pal.kept.add(m);
  const R = sharedGenerator(42);
  const shapes = makeRockShapes();
  const coarseShapes = makeCoarseRocks();
  const tinyShapes = makeTinyRocks();
  const drawSize = new THREE.Vector2();
  const rockKit = makeRockKit(R, shapes, pal.rockMat);
  const GR = createLandscape(scene, opt.vude);
  // Belt rubber and gravel bed scroll together on every belt: one texture each.
  const beltTex = rubberTex();
  const bedTexture = bedTex();
  const beltMats = {
    top: new THREE.MeshStandardMaterial({ map: beltTex, roughness: 0.9, metalness: 0, envMap, envMapIntensity: 0.15, side: THREE.DoubleSide }),
    bed: new THREE.MeshStandardMaterial({ map: bedTexture, roughness: 1, metalness: 0, envMap, envMapIntensity: 0.3, side: THREE.DoubleSide }),
  };
  const faceTex = bedTex();
  faceTex.repeat.set(5, 2);
  const gravelFace = new THREE.MeshStandardMaterial({ map: faceTex, roughness: 1, metalness: 0, envMap, envMapIntensity: 0.3, side: THREE.DoubleSide });
  pal.kept.add(beltMats.top).add(beltMats.bed).add(gravelFace);

  let current = null; // the plan record
  let pending = null;  // a build in steps not yet finished
  const stopPending = () => pending?.stop();
  let lastHalf = -1;

  const kit = {
    THREE,
    V: (x = 0, y = 0, z = 0) => new THREE.Vector3(x, y, z),
    PI: Math.PI,
    R,
    rng: mulberry32,
    seed: (s) => R.seed(s),
    clamp, lerp, prog, sm, es,
    rd, scene, cam, sun, SD: SUN_DIR,
    ...pal,
    OC: ORANGE, OC2: ORANGE_TRIM,
    GR, opt, beltMats, gravelFace,
    Batch, TR,
    D: new THREE.Object3D(),
    mesh(geometry, material, parent) {
      const m = new THREE.Mesh(geometry, material);
      m.castShadow = true;
      m.receiveShadow = true;
      parent?.add(m);
      return m;
    },
    grp(parent, x = 0, y = 0, z = 0) {
      const g = new THREE.Group();
      g.position.set(x, y, z);
      parent?.add(g);
      return g;
    },
    sign,
    // A flat face through four corners (p0 p1 p2, p0 p2 p3) in the context's batch.
    quad(ctx, p, material) {
      const geo = new THREE.BufferGeometry();
      const a = new Float32Array(18);
      [p[0], p[1], p[2], p[0], p[2], p[3]].forEach((q, k) => { a[3 * k] = q.x; a[3 * k + 1] = q.y; a[3 * k + 2] = q.z; });
      geo.setAttribute('position', new THREE.BufferAttribute(a, 3));
      geo.setAttribute('uv', new THREE.BufferAttribute(new Float32Array([0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1]), 2));
      geo.computeVertexNormals();
      if (ctx.b) { ctx.b.add(geo, material); geo.dispose(); return null; }
      const m = kit.mesh(geo, material, ctx.g);
      if (material.transparent && !material.depthWrite) { m.castShadow = false; m.renderOrder = 5; }
      return m;
    },
    ...rockKit,
    bedTex,
    shapes,
    ...MODELS,
    ...STATIONS,
    belt, pile,

    // A builder context on `group` with its own batch (or `batch`), sharing
    // the plan's update and cut lists.
    context(group, batch = new Batch(), plan = current) {
      const ctx = Object.create(kit);
      ctx.g = group;
      ctx.b = batch;
      ctx.up = plan ? plan.up : [];
      ctx.cut = plan ? plan.cut : [];
      return ctx;
    },

    setCam(target, az, el, dist, fov = 32) {
      orbitPosition(target, az, el, dist, _pos);
      cam.position.set(_pos.x, _pos.y, _pos.z);
      if (cam.fov !== fov) { cam.fov = fov; cam.updateProjectionMatrix(); }
      cam.lookAt(target.x, target.y, target.z);
      const { half, normalBias } = shadowFrame(dist, _shadow);
      const sc = sun.shadow.camera;
      if (sc.right !== half) {
        sc.left = -half; sc.right = half; sc.top = half; sc.bottom = -half;
        sc.updateProjectionMatrix();
      }
      sun.shadow.normalBias = normalBias;
      sun.target.position.set(target.x, target.y, target.z);
      sun.position.set(target.x + SUN_DISTANCE_M * SUN_DIR.x, target.y + SUN_DISTANCE_M * SUN_DIR.y,
        target.z + SUN_DISTANCE_M * SUN_DIR.z);
    },
    size(w, h, ratio = 1) {
      rd.setPixelRatio(ratio);
      rd.setSize(w, h, false);
      cam.aspect = w / Math.max(1, h);
      cam.updateProjectionMatrix();
    },
    draw() {
      if (current) {
        current.rockSets ??= collectRockSets(current.g);
        chooseRockDetail(current.rockSets, cam, rd.getDrawingBufferSize(drawSize).y, shapes, coarseShapes, tinyShapes);
      }
      rd.render(scene, cam);
    },
    update(t) {
      if (!current) return;
      const T = t + 20;
      const up = current.up;
      for (let k = 0; k < up.length; k++) up[k](T);
      // Belts and gravel beds run at 1.6 m/s: their textures scroll together.
      const o = ((-(0.8 * T)) % 1 + 1) % 1;
      beltTex.offset.x = o;
      bedTexture.offset.x = o;
      const half = Math.floor(T * 2);
      if (half !== lastHalf) { lastHalf = half; current.onHalfSecond?.(half / 2); }
    },
    setCut(f) {
      if (!current) return;
      applyCut(current.cut, typeof f === 'function' ? f : (f ? () => f : NO_CUT));
    },
    keepMats() { for (const m of pal.kept) m.userData.keep = true; },
    // Builds the plant of an evaluation, keeping the units of the current
    // plant that it shares.
    build(evaluation) {
      stopPending();
      const previous = current;
      current = null;
      current = buildPlant(kit, evaluation, previous);
      return current;
    },
    // The same build in steps: `run(ms)` builds for about ms milliseconds and
    // returns the new plan once it is complete (null before); until then the
    // current plan stays drawn. A later build, or `stop()`, drops it.
    buildInSteps(evaluation) {
      stopPending();
      // With no plant standing, the one being built is drawn as it grows.
      const steps = planBuild(kit, evaluation, current, { onPartial: (partial) => { current = partial; } });
      const job = {
        run(ms) {
          if (pending !== job) return null;
          const until = performance.now() + ms;
          for (;;) {
            const next = steps.next();
            if (next.done) { pending = null; current = next.value; return current; }
            if (performance.now() >= until) return null;
          }
        },
        stop() {
          if (pending !== job) return;
          pending = null;
          steps.return();
        },
      };
      pending = job;
      return job;
    },
    plan: () => current,
    dispose() {
      stopPending();
      if (current) disposePlant(kit, current);
      current = null;
      rd.dispose();
    },
  };
  kit.keepMats();
  return kit;
}
