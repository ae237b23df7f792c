// A stand-in for setTimeout / clearTimeout that runs only when a test moves
// its clock on. Node's own mock timers differ between versions (Node 18 takes
// another call form, and there the page's 9 s notice timer never fired), so the page's
// timers are tested against this one on every Node.js.
export function installFakeClock() {
  const saved = { setTimeout: globalThis.setTimeout, clearTimeout: globalThis.clearTimeout };
  const pending = new Map();  // id → { at [ms], fn, args }
  let now = 0;
  let nextId = 1;
  globalThis.setTimeout = (fn, delayMs = 0, ...args) => {
    const id = nextId++;
    pending.set(id, { at: now + Math.max(0, Number(delayMs) || 0), fn, args });
    return id;
  };
  globalThis.clearTimeout = (id) => { pending.delete(id); };
  return {
    // Runs every timer due within the next `ms`, in time order (ties in the
    // order they were set), including timers those set.
    tick(ms) {
      const end = now + ms;
      for (;;) {
        let dueId = null;
        for (const [id, t] of pending) {
          if (t.at <= end && (dueId === null || t.at < pending.get(dueId).at)) dueId = id;
        }
        if (dueId === null) break;
        const t = pending.get(dueId);
        pending.delete(dueId);
        now = t.at;
        t.fn(...t.args);
      }
      now = end;
    },
    restore() {
      Object.assign(globalThis, saved);
      pending.clear();
    },
  };
}
