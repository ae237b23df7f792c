// Placeholder until the station is built.
export function feederStation() { return null; }
