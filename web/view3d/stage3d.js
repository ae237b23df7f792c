// The 3D view on the page's stage: makes the scene kit in the quality the
// device can carry, rebuilds the plant from each evaluation, keeps the
// camera record and runs the animation loop.
//
// The view controls plug in through the returned record:
//   view            { target {x, y, z}, az, el, dist, fov }: the camera each frame is set from
//   overview(box)   the camera record that shows a whole plan extent
//   onFrame(dt)     set to advance camera transitions before each frame
//   onOverlay()     set to redraw the label overlay after each frame
//   onPausedFrame(dt)  set while something else draws with the kit during a
//                   pause (the video preview); called instead of a frame
//   onReframe(plan) set to show the overview after a rebuild asked for it
//   onBuilt(plan)   set to hear of every rebuild
//   sizeStage()     set to size the renderer (and what sits over it) to the stage
//   kit, plan()     the scene kit and the current plan record
//   clock()         the scene clock in seconds
//   drawNow()       draws a frame at once with the current view and clock
//   applyCamera()   puts the current view on `kit.cam` without drawing
import { createSceneKit, LITE_SHADOW_PX, DEFAULT_SHADOW_PX } from './createSceneKit.js';
import { createCamera, planView, plantPoints, pictureViews, FOV_DEG } from './cameraState.js';
import { followCamera } from './environment.js';
import { plantBox } from './buildPlant.js';

export const LOW_POWER_WIDTH_PX = 800;
export const LOW_POWER_THREADS = 4;
export const MAX_FRAME_STEP_S = 0.1;
// A drawn frame that takes longer than this (a slow or software renderer)
// makes the view wait three times its cost before the next one, so the
// rest of the page (scrolling, dialogs, typing) keeps most of the machine.
export const SLOW_FRAME_MS = 50;
export const SLOW_FRAME_WAIT = 3;
// Longest stretch of plant building between two chances for the page to answer input [ms].
export const BUILD_SLICE_MS = 12;

// When the next 3D frame may be drawn, given when the last one was drawn
// and when the display got past it.
export function nextFrameAt(drawnAt, doneAt) {
  const cost = doneAt - drawnAt;
  return cost > SLOW_FRAME_MS ? doneAt + SLOW_FRAME_WAIT * cost : doneAt;
}

// The program's window marks its address with this, so the page knows that
// a software renderer there is the fallback the window started with (no
// usable graphics card), not a test browser's chosen one.
export const APP_WINDOW_PARAM = 'app';
// Renderer names of WebGL drawn on the processor.
const SOFTWARE_RENDERER = /swiftshader|llvmpipe|softpipe|software/i;

// True when WebGL here is drawn in software: asked once of a throw-away
// context, which is given back at once.
export function softwareRenderer(doc = globalThis.document) {
  try {
    const gl = doc?.createElement('canvas').getContext('webgl2');
    if (!gl) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) ?? '');
    gl.getExtension('WEBGL_lose_context')?.loseContext();
    return SOFTWARE_RENDERER.test(name);
  } catch {
    return false;
  }
}

// Reduced quality on narrow windows, on machines with few threads, and in
// the program's window when it draws in software.
export function lowPowerDevice(win = globalThis) {
  if (win.innerWidth < LOW_POWER_WIDTH_PX || (win.navigator?.hardwareConcurrency ?? 8) <= LOW_POWER_THREADS) return true;
  const inAppWindow = new URLSearchParams(win.location?.search ?? '').get(APP_WINDOW_PARAM) === '1';
  return inAppWindow && softwareRenderer(win.document);
}

// `isPaused()` true while the view must stand still (a dialog is open);
// `isIdle()` true while frames must be skipped (page hidden, video running).
export function createStage3d({ canvas, stage, supportCount, isPaused = () => false, isIdle = () => false }) {
  const lite = lowPowerDevice();
  const kit = createSceneKit(canvas, { vude: lite, shadow: lite ? LITE_SHADOW_PX : DEFAULT_SHADOW_PX, supportCount });
  followCamera(kit.scene, () => kit.plan());
  const rec = {
    kit, lite, framesCamera: true,
    view: createCamera(),
    overview: (box) => ({ ...planView('all', box, kit.cam.aspect, plantPoints(kit.plan()?.dz?.Y)), fov: FOV_DEG }),
    onFrame: null,
    onOverlay: null,
    onPausedFrame: null,
    plan: () => kit.plan(),
    clock: () => clock,
    // `inSteps`: the build runs in short tasks between which the page answers
    // input; a later rebuild takes its place. Otherwise the plant is rebuilt now.
    rebuild(ev, { reframe = false, inSteps = false } = {}) {
      kit.opt.vude = lite;
      ev.box = plantBox(ev);
      // A rebuild taking the place of one that was to show the overview shows it.
      reframe ||= !!job?.reframe;
      job?.stop();
      job = null;
      if (!inSteps) return built(kit.build(ev), reframe);
      const mine = kit.buildInSteps(ev);
      mine.reframe = reframe;
      job = mine;
      const run = () => {
        if (job !== mine) return;
        const plan = mine.run(BUILD_SLICE_MS);
        if (!plan) {
          // The page's first plant is drawn as it grows: framed at once.
          if (mine.reframe && kit.plan()?.partial) { reframeTo(kit.plan()); mine.reframe = false; }
          setTimeout(run, 0);
          return;
        }
        job = null;
        built(plan, mine.reframe);
      };
      run();
      return null;
    },
    resize,
    drawNow: () => drawNow(),
    applyCamera: () => applyCamera(),
    // Pictures of the plant for the scheme list: the renderer at the
    // pictures' size and pixel ratio 1, every cut-away shut, the plant as it
    // runs 6 s in; each view copied out straight after it is drawn.
    layoutViewSource() {
      return {
        views(box, w, h) {
          return pictureViews(kit.plan()?.dz?.Y, box, w / h)
            .map((v) => ({ target: v.target, azimuth: v.az, elevation: v.el, distance: v.dist }));
        },
        begin(w, h) {
          kit.size(w, h, 1);
          kit.setCut(0);
          kit.update(6);
        },
        draw(view, picture) {
          kit.setCam(view.target, view.azimuth, view.elevation, view.distance);
          kit.draw();
          picture.getContext('2d').drawImage(kit.rd.domElement, 0, 0, picture.width, picture.height);
        },
        end() {
          resize();
          drawNow();
        },
      };
    },
  };

  let job = null; // the rebuild in steps under way
  function reframeTo(plan) {
    if (rec.onReframe) rec.onReframe(plan);
    else rec.view = rec.overview(plan.box);
  }
  function built(plan, reframe) {
    if (reframe) reframeTo(plan);
    rec.onBuilt?.(plan);
    drawNow();
    return plan;
  }

  function resize() {
    if (rec.sizeStage) { rec.sizeStage(); return; }
    const w = stage.clientWidth, h = stage.clientHeight;
    if (!w || !h) return;
    kit.size(w, h, Math.min(globalThis.devicePixelRatio || 1, lite ? 1 : 2));
  }
  new ResizeObserver(() => { resize(); drawNow(); }).observe(stage);
  resize();

  let clock = 0;
  let last = null;
  let drawnAt = -1;
  let nextAt = 0;
  // Presses are aimed with `kit.cam`, so it follows the view every frame
  // even when a slow renderer skips the drawing: a camera that has finished
  // its flight is the one a press meets, and no later frame moves it.
  function applyCamera() {
    const v = rec.view;
    kit.setCam(v.target, v.az, v.el, v.dist, v.fov);
  }
  function drawNow() {
    if (!kit.plan()) return;
    kit.setCut(0);
    kit.update(clock);
    applyCamera();
    kit.draw();
    rec.onOverlay?.();
  }
  function frame(ms) {
    requestAnimationFrame(frame);
    const dt = last === null ? 0 : Math.min(MAX_FRAME_STEP_S, (ms - last) / 1000);
    last = ms;
    if (drawnAt >= 0) { nextAt = nextFrameAt(drawnAt, ms); drawnAt = -1; }
    if (!kit.plan() || isIdle()) return;
    if (isPaused()) { rec.onPausedFrame?.(dt); return; }
    clock += dt;
    rec.onFrame?.(dt);
    if (ms < nextAt) { applyCamera(); return; }
    drawNow();
    drawnAt = ms;
  }
  requestAnimationFrame(frame);
  return rec;
}
