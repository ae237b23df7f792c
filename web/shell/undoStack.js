// Bounded list of scheme snapshots (JSON texts). After every successful
// evaluation its last entry is the current scheme, so "undo" drops that entry
// and returns to the one before.

export const UNDO_LIMIT = 80;

export function createUndoStack(limit = UNDO_LIMIT) {
  let items = [];
  return {
    // Adds the snapshot unless it equals the last one; drops the oldest beyond the limit.
    push(text) {
      if (items.length && items[items.length - 1] === text) return false;
      items.push(text);
      if (items.length > limit) items = items.slice(items.length - limit);
      return true;
    },
    // Drops the last entry and returns the new last one, or null when there is no earlier state.
    back() {
      if (items.length < 2) return null;
      items.pop();
      return items[items.length - 1];
    },
    canUndo: () => items.length >= 2,
    clear() { items = []; },
    get size() { return items.length; },
  };
}
