// Placeholder until the station is built.
export function under() { return null; }
