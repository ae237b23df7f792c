// One material standing in for many: the plain palette materials differ only
// in colour, metalness, roughness and environment strength, so a batch can
// merge all their faces into one mesh whose vertices carry a slot number and
// whose shader reads those four values from the slot. The picture is the
// same as with the separate materials; the plant needs far fewer draw calls.
import * as THREE from 'three';

const slotOf = new WeakMap(); // material → { atlas, slot }

// Whether a material can join: lit standard, opaque, no textures or glow.
function plain(m) {
  return m?.type === 'MeshStandardMaterial' && !m.transparent && m.opacity === 1 && !m.map && !m.flatShading
    && !m.vertexColors && m.emissive.getHex() === 0 && m.alphaTest === 0;
}

// `materials`: the kit's shared materials; the plain ones get slots, one
// atlas material per face side.
export function createPaletteAtlas(materials, envMap) {
  const list = [...new Set(materials)].filter(plain);
  const colours = list.map((m) => new THREE.Vector3(m.color.r, m.color.g, m.color.b));
  const pbr = list.map((m) => new THREE.Vector3(m.metalness, m.roughness, m.envMapIntensity));
  const count = Math.max(1, list.length);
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
    mat.customProgramCacheKey = () => `palette-atlas-${count}`;
    mat.userData.keep = true;
    return mat;
  };
  const front = make(THREE.FrontSide);
  const both = make(THREE.DoubleSide);
  list.forEach((m, slot) => {
    slotOf.set(m, { material: m.side === THREE.DoubleSide ? both : front, slot });
  });
  return { front, both, materials: [front, both] };
}

// The atlas material and slot a batch files `material` under, or null.
export const atlasSlot = (material) => slotOf.get(material) ?? null;
