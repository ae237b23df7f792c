// Dragged things land on the half-metre grid.
export const GRID_M = 0.5;
export const snapToGrid = (v) => Math.round(v / GRID_M) * GRID_M;
