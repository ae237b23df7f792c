// One material standing in for many: the plain palette materials differ only
// in colour, metalness, roughness and environment strength, so a batch can
// merge all their faces into one mesh whose vertices carry a slot number and
// whose shader reads those four values from the slot. The picture is the
// same as with the separate materials; the plant needs far fewer draw calls.
import * as THREE from 'three';

export const ATLAS_SLOTS = 64;
const slotOf = new WeakMap(); // material → { material: atlas material, slot }
const atlasOf = new WeakMap(); // environment map → atlas of that kit

// Whether a material can join: lit standard, opaque, no textures or glow.
// Materials that fade (cut-away shells) are transparent and stay apart.
function plain(m) {
  return m?.type === 'MeshStandardMaterial' && !m.transparent && m.opacity === 1 && !m.map && !m.flatShading
    && !m.vertexColors && m.emissive.getHex() === 0 && m.alphaTest === 0 && !m.onBeforeCompile.slots
    && (m.side === THREE.FrontSide || m.side === THREE.DoubleSide);
}

const looks = (m) => `${m.color.getHex()}|${m.metalness}|${m.roughness}|${m.envMapIntensity}|${m.side}`;

// The atlas of the kit whose environment map is `envMap`: the shared
// materials get their slots at once, materials the models make later get
// one by their look while slots last.
export function createPaletteAtlas(materials, envMap) {
  const colours = Array.from({ length: ATLAS_SLOTS }, () => new THREE.Vector3(1, 1, 1));
  const pbr = Array.from({ length: ATLAS_SLOTS }, () => new THREE.Vector3(0.15, 0.5, 0.45));
  const count = ATLAS_SLOTS;
  const byLook = new Map();
  const make = (side) => {
    const mat = new THREE.MeshStandardMaterial({ color: '#ffffff', envMap, side });
    mat.onBeforeCompile = (shader) => {
      shader.uniforms.slotColour = { value: colours };
      shader.uniforms.slotPbr = { value: pbr };
      shader.vertexShader = shader.vertexShader
        .replace('#include <common>', `#include <common>
attribute float slot;
uniform vec3 slotColour[${count}];
uniform vec3 slotPbr[${count}];
varying vec3 vSlotColour;
varying vec3 vSlotPbr;`)
        .replace('#include <begin_vertex>', `#include <begin_vertex>
int slotIndex = int(slot + 0.5);
vSlotColour = slotColour[slotIndex];
vSlotPbr = slotPbr[slotIndex];`);
      shader.fragmentShader = shader.fragmentShader
        .replace('#include <common>', `#include <common>
varying vec3 vSlotColour;
varying vec3 vSlotPbr;`)
        .replace('#include <envmap_physical_pars_fragment>',
          '#define envMapIntensity vSlotPbr.z\n#include <envmap_physical_pars_fragment>\n#undef envMapIntensity')
        .replace('#include <color_fragment>', 'diffuseColor.rgb *= vSlotColour;')
        .replace('#include <metalnessmap_fragment>', 'float metalnessFactor = vSlotPbr.x;')
        .replace('#include <roughnessmap_fragment>', 'float roughnessFactor = vSlotPbr.y;');
    };
    mat.onBeforeCompile.slots = true;
    mat.customProgramCacheKey = () => `palette-atlas-${count}`;
    mat.userData.keep = true;
    // Slot colours (linear) for whoever reads the scene: slot k of a vertex is its colour.
    mat.userData.slotColours = colours;
    return mat;
  };
  const front = make(THREE.FrontSide);
  const both = make(THREE.DoubleSide);
  const atlas = {
    front, both, materials: [front, both],
    join(m) {
      const look = looks(m);
      let slot = byLook.get(look);
      if (slot === undefined) {
        if (byLook.size >= ATLAS_SLOTS) return null;
        slot = byLook.size;
        byLook.set(look, slot);
        colours[slot].set(m.color.r, m.color.g, m.color.b);
        pbr[slot].set(m.metalness, m.roughness, m.envMapIntensity);
      }
      const joined = { material: m.side === THREE.DoubleSide ? both : front, slot };
      slotOf.set(m, joined);
      return joined;
    },
  };
  atlasOf.set(envMap, atlas);
  for (const m of new Set(materials)) if (plain(m)) atlas.join(m);
  return atlas;
}

// The atlas material and slot a batch files `material` under, or null.
export function atlasSlot(material) {
  const known = slotOf.get(material);
  if (known) return known;
  if (!plain(material) || !material.envMap) return null;
  return atlasOf.get(material.envMap)?.join(material) ?? null;
}
