// Placeholder until the station is built.
export function primaryStation() { return null; }
