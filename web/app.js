// Page start-up.
import { loadCore, call } from './shell/core.js';

const boot = document.getElementById('boot');
try {
  await loadCore();
  const v = call('version');
  boot.textContent = 'KORVANTO Vude ' + v.show;
  boot.dataset.version = v.version;
} catch (e) {
  boot.textContent = '启动失败：' + e.message;
}
