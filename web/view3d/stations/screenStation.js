// Placeholder until the station is built.
export function screenStation() { return null; }
