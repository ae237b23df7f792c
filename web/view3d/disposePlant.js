// Releases everything of an old plant: its root group leaves the scene, every
// instanced mesh and every other geometry is released, and every material
// (with its textures) that is not shared or marked to keep.
export function disposePlant(kit, plan) {
  plan.g.removeFromParent();
  const mats = new Set();
  plan.g.traverse((o) => {
    if (o.isInstancedMesh) o.dispose();
    if ((o.isMesh || o.isInstancedMesh) && !o.userData.sharedGeometry) o.geometry?.dispose();
    if (o.material) for (const m of Array.isArray(o.material) ? o.material : [o.material]) mats.add(m);
  });
  for (const m of mats) {
    if (m.userData.keep || kit.kept.has(m)) continue;
    for (const v of Object.values(m)) if (v?.isTexture) v.dispose();
    m.dispose();
  }
  for (const extra of plan.disposables ?? []) extra.dispose();
  plan.up.length = 0;
  plan.cut.length = 0;
}
