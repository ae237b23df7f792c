// The states a piece of equipment can be in on the control screen, with the
// label and the colour the screen shows for each.

export const STATE_COLOR = Object.freeze({
  on: '#2fd06b',
  starting: '#ffc233',
  off: '#6b7f91',
  trip: '#ff4343',
  lock: '#ff9b3d',
});

export const STATE_LABEL = Object.freeze({
  on: '运行',
  starting: '启动中',
  off: '停止',
  trip: '故障',
  lock: '联锁停',
});

// A node without an entry counts as stopped.
export function stateIn(states, id) {
  const s = states?.[id];
  return Object.hasOwn(STATE_COLOR, s) ? s : 'off';
}

// A lookup that answers "on" for every node: the screen as the 3D control
// room shows it.
export const allOn = () => 'on';
