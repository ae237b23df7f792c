// Placeholder until the station is built.
export function crusherStation() { return null; }
