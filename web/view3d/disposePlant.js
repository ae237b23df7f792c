// Releases what a plant holds on the GPU: every instanced mesh and every
// other geometry, and every material (with its textures) that is not shared
// or marked to keep.
export function disposeGroup(kit, group) {
  group.removeFromParent();
  const mats = new Set();
  group.traverse((o) => {
    if (o.isInstancedMesh) o.dispose();
    if ((o.isMesh || o.isInstancedMesh) && !o.userData.sharedGeometry) o.geometry?.dispose();
    if (o.material) for (const m of Array.isArray(o.material) ? o.material : [o.material]) mats.add(m);
  });
  for (const m of mats) {
    if (m.userData.keep || kit.kept.has(m)) continue;
    for (const v of Object.values(m)) if (v?.isTexture) v.dispose();
    m.dispose();
  }
}

// The whole plant: its root group leaves the scene with all its units.
export function disposePlant(kit, plan) {
  disposeGroup(kit, plan.g);
  for (const unit of plan.units?.values() ?? []) for (const extra of unit.disposables) extra.dispose();
  for (const extra of plan.disposables ?? []) extra.dispose();
  plan.up.length = 0;
  plan.cut.length = 0;
}
