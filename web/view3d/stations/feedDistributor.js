// Placeholder until the station is built.
export function feedDistributor() { return null; }
