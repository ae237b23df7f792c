// Placeholder until the station is built.
export function washerStation() { return null; }
