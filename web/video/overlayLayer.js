// The 2D overlay laid over the 3D picture inside the scene kit's renderer,
// so that the finished frame stays where it was drawn and goes to the
// encoder without being read back: the overlay canvas becomes a texture on
// one quad over the whole view, drawn after the plant without clearing it.
// The canvas goes up as it holds its pixels (alpha multiplied in), its
// colours come out of the shader as they went in, and they are blended over
// the picture as the 2D canvas itself would blend them (source + picture ×
// (1 − alpha)); no tone mapping, no fog.
//
// createOverlayLayer(kit, width, height) → {ctx, canvas, compose(), dispose()}
// or null when the kit has no three.js renderer of its own.
export function createOverlayLayer(kit, width, height) {
  const THREE = kit.THREE;
  if (!THREE || !kit.rd?.render) return null;
  const canvas = typeof OffscreenCanvas === 'function'
    ? new OffscreenCanvas(width, height)
    : Object.assign(document.createElement('canvas'), { width, height });
  const ctx = canvas.getContext('2d');
  const texture = new THREE.CanvasTexture(canvas);
  texture.colorSpace = THREE.SRGBColorSpace;
  texture.premultiplyAlpha = true;
  texture.generateMipmaps = false;
  texture.minFilter = THREE.LinearFilter;
  texture.magFilter = THREE.LinearFilter;
  const material = new THREE.MeshBasicMaterial({
    map: texture, transparent: true, toneMapped: false, depthTest: false, depthWrite: false, fog: false,
    blending: THREE.CustomBlending,
    blendSrc: THREE.OneFactor, blendDst: THREE.OneMinusSrcAlphaFactor,
    blendSrcAlpha: THREE.OneFactor, blendDstAlpha: THREE.OneMinusSrcAlphaFactor,
  });
  const geometry = new THREE.PlaneGeometry(2, 2);
  const quad = new THREE.Mesh(geometry, material);
  quad.frustumCulled = false;
  const scene = new THREE.Scene();
  scene.add(quad);
  const camera = new THREE.OrthographicCamera(-1, 1, 1, -1, 0, 1);
  const rd = kit.rd;
  return {
    canvas, ctx,
    // Clears the overlay canvas for the next frame's drawing.
    clear() { ctx.clearRect(0, 0, width, height); },
    // Draws the overlay canvas over what the renderer holds now.
    compose() {
      texture.needsUpdate = true;
      const autoClear = rd.autoClear;
      rd.autoClear = false;
      try { rd.render(scene, camera); } finally { rd.autoClear = autoClear; }
    },
    dispose() {
      geometry.dispose();
      material.dispose();
      texture.dispose();
    },
  };
}
