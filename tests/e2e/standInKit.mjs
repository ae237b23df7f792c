// A small scene kit for the video tests, built with three.js inside the page:
// every station a box of its footprint and height, a pile a cone, a belt a
// slab, a turning wheel per station so that frames differ with time, and a
// see-through shell per step for the cut-aways. It offers what the video's
// frame function and overlay use: update, setCut, setCam, size, draw, V, cam,
// rd, plan, opt and build.

// Runs in the page; resolves when hooks.sceneKit is set.
export async function installStandInKit(page, { lite = false } = {}) {
  await page.evaluate(async (liteMode) => {
    const THREE = await import('./lib/three.module.js');
    const { hooks, state } = await import('./shell/state.js');
    const canvas = document.createElement('canvas');
    const rd = new THREE.WebGLRenderer({ canvas, antialias: !liteMode, preserveDrawingBuffer: true });
    const scene = new THREE.Scene();
    scene.background = new THREE.Color('#cbdbe6');
    scene.add(new THREE.HemisphereLight('#dfeaf5', '#9a9186', 1.6));
    const sun = new THREE.DirectionalLight('#fff1dc', 2);
    sun.position.set(-42, 80, 50);
    scene.add(sun);
    const cam = new THREE.PerspectiveCamera(32, 16 / 9, 0.5, 2500);
    const ground = new THREE.Mesh(new THREE.PlaneGeometry(600, 600), new THREE.MeshLambertMaterial({ color: '#b5b3ac' }));
    ground.rotation.x = -Math.PI / 2;
    scene.add(ground);
    let plan = null;
    const spin = [];
    const cutCalls = [];
    const kit = {
      THREE, rd, scene, cam, opt: { vude: liteMode }, cutCalls,
      V: (x, y, z) => new THREE.Vector3(x, y, z),
      build(ev) {
        if (plan) scene.remove(plan.g);
        const g = new THREE.Group();
        const cut = [];
        spin.length = 0;
        const geo = ev.Y.geo, P = ev.Y.P;
        let box = [Infinity, -Infinity, Infinity, -Infinity];
        geo.forEach((r, i) => {
          const turn = r.rot ?? 0;
          const b = r.box;
          const w = b[1] - b[0], d = b[3] - b[2], h = Math.max(1, r.top);
          const shell = new THREE.MeshStandardMaterial({ color: r.kind === 'screen' ? '#f0ad10' : '#ee8510', transparent: true });
          const m = new THREE.Mesh(new THREE.BoxGeometry(w * 0.8, h, d * 0.8), shell);
          m.position.set(P[i].x + (b[0] + b[1]) / 2, h / 2, P[i].z + (b[2] + b[3]) / 2);
          g.add(m);
          const wheel = new THREE.Mesh(new THREE.CylinderGeometry(1.2, 1.2, 0.4, 12), new THREE.MeshStandardMaterial({ color: '#24517f' }));
          wheel.position.set(P[i].x, h + 1, P[i].z);
          wheel.rotation.x = Math.PI / 2;
          g.add(wheel);
          spin.push(wheel);
          cut.push(['m' + i, [shell]]);
          box = [Math.min(box[0], P[i].x + b[0]), Math.max(box[1], P[i].x + b[1]), Math.min(box[2], P[i].z + b[2]), Math.max(box[3], P[i].z + b[3])];
          void turn;
        });
        for (const p of ev.Y.piles) {
          const c = new THREE.Mesh(new THREE.ConeGeometry(p.r, p.h, 24), new THREE.MeshStandardMaterial({ color: '#8f887d' }));
          c.position.set(p.x, p.h / 2, p.z);
          g.add(c);
        }
        for (const b of ev.Y.B) {
          const a = new THREE.Vector3(b.a.x, b.a.y, b.a.z), e = new THREE.Vector3(b.b.x, b.b.y, b.b.z);
          const len = a.distanceTo(e);
          const slab = new THREE.Mesh(new THREE.BoxGeometry(0.9, 0.3, len), new THREE.MeshStandardMaterial({ color: b.kind === 'ret' ? '#b5403a' : '#3f72a8' }));
          slab.position.copy(a).add(e).multiplyScalar(0.5);
          slab.lookAt(e);
          g.add(slab);
        }
        scene.add(g);
        plan = { g, cut, box, dz: ev };
        return plan;
      },
      plan: () => plan,
      update(t) { for (const w of spin) w.rotation.y = (t + 20) * 2; },
      setCut(f) {
        for (const [key, mats] of plan?.cut ?? []) {
          const v = f(key);
          cutCalls.push(v);
          for (const m of mats) { m.opacity = 1 - 0.94 * v; m.depthWrite = v < 0.3; }
        }
        if (cutCalls.length > 4000) cutCalls.splice(0, 2000);
      },
      setCam(target, az, el, d, fov = 32) {
        const a = az * Math.PI / 180, e = el * Math.PI / 180;
        cam.fov = fov;
        cam.position.set(target.x + d * Math.sin(a) * Math.cos(e), target.y + d * Math.sin(e), target.z + d * Math.cos(a) * Math.cos(e));
        cam.lookAt(target);
        cam.updateProjectionMatrix();
        cam.updateMatrixWorld();
      },
      size(w, h, ratio = 1) {
        rd.setPixelRatio(ratio);
        rd.setSize(w, h, false);
        cam.aspect = w / h;
        cam.updateProjectionMatrix();
      },
      draw() { rd.render(scene, cam); },
    };
    kit.build(state.evaluation);
    state.evaluation.box = kit.plan().box;
    hooks.sceneKit = kit;
  }, lite);
}
