// Placeholder until the station is built.
export function binStation() { return null; }
