// Mock timers in the call form the running Node.js takes: Node 20.4 and later
// want `{ apis: [...] }`, Node 18 (Debian 12's) only the bare array.
import { mock } from 'node:test';

export function enableMockTimers(apis) {
  try {
    mock.timers.enable({ apis });
  } catch (err) {
    if (err?.code !== 'ERR_INVALID_ARG_TYPE') throw err;
    mock.timers.enable(apis);
  }
}
