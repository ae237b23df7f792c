// Placeholder until the station is built.
export function bin() { return null; }
