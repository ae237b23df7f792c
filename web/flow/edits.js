// The flow editing operations of the core, applied to the current scheme.
// Each core operation takes the scheme (steps named by id) and answers the
// changed scheme with the operation's own result; the answer's scheme
// replaces the content of the current one.
import { call } from '../shell/core.js';
import { state, applyScheme } from '../shell/state.js';

export function runEdit(name, args = {}) {
  const answer = call(name, { scheme: state.scheme, ...args });
  if (answer && typeof answer === 'object' && answer.scheme) applyScheme(answer.scheme);
  return answer?.result ?? null;
}

export const stepById = (id) => state.scheme?.steps?.find((s) => s.id === id) ?? null;
export const indexOfStep = (id) => state.scheme?.steps?.findIndex((s) => s.id === id) ?? -1;
