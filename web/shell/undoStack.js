// Bounded list of scheme snapshots (JSON texts). After every successful
// evaluation its last entry is the current scheme, so "undo" drops that entry
// and returns to the one before. The dropped entries wait on a redo list
// until a new edit makes them meaningless.

export const UNDO_LIMIT = 80;

export function createUndoStack(limit = UNDO_LIMIT) {
  let items = [];
  let undone = [];
  return {
    // Adds the snapshot unless it equals the last one; drops the oldest beyond
    // the limit. A new state clears what undo took back.
    push(text) {
      if (items.length && items[items.length - 1] === text) return false;
      items.push(text);
      if (items.length > limit) items = items.slice(items.length - limit);
      undone = [];
      return true;
    },
    // Drops the last entry and returns the new last one, or null when there is no earlier state.
    back() {
      if (items.length < 2) return null;
      undone.push(items.pop());
      if (undone.length > limit) undone = undone.slice(undone.length - limit);
      return items[items.length - 1];
    },
    // Puts back the entry undo took last and returns it, or null when there is none.
    forward() {
      if (!undone.length) return null;
      const text = undone.pop();
      items.push(text);
      return text;
    },
    canUndo: () => items.length >= 2,
    canRedo: () => undone.length > 0,
    clear() { items = []; undone = []; },
    get size() { return items.length; },
  };
}
