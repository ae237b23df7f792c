// The program's window is a browser in app mode. Its own context menu
// (back, reload, save as, inspect) and its developer tools do not belong to
// the program: the menu stays only where it serves the user, in text fields
// (cut, copy, paste), and the developer-tools shortcuts do nothing. For
// support both come back when the host opens the page with "?support=1"
// (its supportTools setting).
const SUPPORT_PARAM = 'support';
const TEXT_INPUT_TYPES = new Set(['', 'text', 'search', 'number', 'email', 'url', 'tel', 'password']);

export function isTextField(el) {
  if (!el || el.nodeType !== 1) return false;
  if (el.isContentEditable || el.tagName === 'TEXTAREA') return true;
  return el.tagName === 'INPUT' && TEXT_INPUT_TYPES.has((el.getAttribute('type') || '').toLowerCase());
}

// F12, Ctrl+Shift+I / J / C and Ctrl+U (view source), and their macOS forms
// (Cmd+Option+I / J / C, Cmd+Option+U).
const DEV_TOOLS_KEYS = new Set(['KeyI', 'KeyJ', 'KeyC']);
export function isDevToolsShortcut(e) {
  if (e.key === 'F12') return true;
  const command = e.ctrlKey || e.metaKey;
  if (!command) return false;
  if (DEV_TOOLS_KEYS.has(e.code) && (e.shiftKey || (e.metaKey && e.altKey))) return true;
  return e.code === 'KeyU' && !e.shiftKey;
}

export function guardAppWindow(win) {
  if (new URLSearchParams(win.location.search).get(SUPPORT_PARAM) === '1') return false;
  win.addEventListener('contextmenu', (e) => {
    if (!isTextField(e.target)) e.preventDefault();
  }, { capture: true });
  win.addEventListener('keydown', (e) => {
    if (isDevToolsShortcut(e)) e.preventDefault();
  }, { capture: true });
  return true;
}

if (typeof window !== 'undefined') guardAppWindow(window);
