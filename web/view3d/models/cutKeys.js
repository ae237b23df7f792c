// Cut keys of the units of one step: in a station of more than three units
// only the last unit opens with the step's key, so the video opens one unit.
export const OPEN_ONE_ABOVE = 3;

export function unitCutKey(key, unit, units) {
  if (!key) return key;
  return units > OPEN_ONE_ABOVE && unit < units - 1 ? key + '_' : key;
}
