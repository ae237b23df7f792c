// Behaviour shared by every dialog of the page: the close control, a click on
// the backdrop and Escape close it, except while a video is being generated.
import { state, hooks } from './state.js';

export function anyDialogOpen(doc = document) {
  return !!doc.querySelector('dialog[open]');
}

export function wireDialogs(doc = document) {
  for (const d of doc.querySelectorAll('dialog')) {
    d.addEventListener('click', (e) => {
      if (e.target.closest('[data-close]')) { d.close(); return; }
      // The dialog element itself only receives clicks on its backdrop.
      if (e.target === d && !state.video) d.close();
    });
    d.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && state.video) e.preventDefault();
    });
    d.addEventListener('cancel', (e) => {
      if (state.video) e.preventDefault();
    });
  }
  doc.getElementById('dV')?.addEventListener('close', () => hooks.stopVideoPreview?.());
}
