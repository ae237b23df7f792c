// Behaviour shared by every dialog of the page: the close control, a click on
// the backdrop and Escape close it, except while a video is being generated.
import { state, hooks } from './state.js';

export function anyDialogOpen(doc = document) {
  return !!doc.querySelector('dialog[open]');
}

// A point beside the dialog's box, on the backdrop.
function outsideBox(d, e) {
  const r = d.getBoundingClientRect();
  return e.clientX < r.left || e.clientX > r.right || e.clientY < r.top || e.clientY > r.bottom;
}

export function wireDialogs(doc = document) {
  for (const d of doc.querySelectorAll('dialog')) {
    // Only a click that also began on the backdrop closes the dialog: a text
    // selection dragged out of a field ends with a click on the dialog element
    // too, and must not throw away what was typed.
    let pressedOnBackdrop = false;
    d.addEventListener('pointerdown', (e) => {
      pressedOnBackdrop = e.target === d && outsideBox(d, e);
    });
    d.addEventListener('click', (e) => {
      if (e.target.closest('[data-close]')) { d.close(); return; }
      const backdrop = e.target === d && pressedOnBackdrop && outsideBox(d, e);
      pressedOnBackdrop = false;
      if (backdrop && !state.video) d.close();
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
