// Outside web links open in the user's browser through the host; the page stays.
import { guarded } from './host.js';

// The address a click should hand to the host, or null when the page handles it.
export function outsideAddress(target, origin) {
  const holder = target?.closest?.('[data-u], a[href]');
  if (!holder) return null;
  const u = holder.getAttribute('data-u') || (holder.tagName === 'A' ? holder.href : '');
  if (!/^https?:/.test(u) || u.startsWith(origin)) return null;
  return u;
}

export function wireLinks(doc = document) {
  doc.addEventListener('click', (e) => {
    const u = outsideAddress(e.target, location.origin);
    if (!u) return;
    e.preventDefault();
    fetch('/vude/open?u=' + encodeURIComponent(u), { headers: guarded() }).catch(() => {});
  }, true);
}
