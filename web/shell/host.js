// Client of the host's loopback interface. Every call carries the guard header.

export const GUARD_HEADER = 'X-Vude';
export const GUARD_VALUE = '1';

export function guarded(extra = {}) {
  return { [GUARD_HEADER]: GUARD_VALUE, ...extra };
}
