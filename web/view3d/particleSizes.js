// Rock particle sizes from the mass balance's sizes, and the lite-mode counts.
import { clamp } from './easing.js';

export const DEFAULT_SIZE_MM = 20;

// Rock radius in metres for a lump size in mm (missing or zero counts as 20 mm).
export function rockSize(dMm) {
  const d = Number(dMm) > 0 ? Number(dMm) : DEFAULT_SIZE_MM;
  return clamp(0.012 + 0.0098 * Math.sqrt(d), 0.022, 0.2);
}

// Rock shape for a radius: 0 coarse (finely faceted), 1 middle, 2 fine.
export const rockShape = (r) => (r > 0.11 ? 0 : r > 0.05 ? 1 : 2);

// Particle count in lite mode: half, at least 8; full count otherwise.
export const halve = (n, lite) => (lite ? Math.max(8, Math.round(n * 0.5)) : n);
