// Brings an element's content in line with new markup by changing only what
// differs: unchanged controls keep their DOM nodes (and so the focus, the
// caret and an open selector), and the browser lays out only what changed.
// Form state follows the markup, as a fresh render would show it. A control
// is only ever patched into the same control (same field, action, outlet,
// partner): one that now stands for another is replaced, so that a focused
// or just-clicked control never turns into a different one.
const KEYS = ['data-f', 'data-a', 'data-j', 'data-x', 'data-k', 'data-p', 'data-id', 'type'];
const scratch = globalThis.document?.createElement('template');

export function morph(el, html) {
  scratch.innerHTML = html;
  patchChildren(el, scratch.content);
}

function patchChildren(a, b) {
  let x = a.firstChild;
  let y = b.firstChild;
  while (y) {
    const nextY = y.nextSibling;
    if (!x) {
      a.append(y);
    } else {
      const nextX = x.nextSibling;
      if (x.nodeType === y.nodeType && x.nodeName === y.nodeName && sameControl(x, y)) patchNode(x, y);
      else a.replaceChild(y, x);
      x = nextX;
    }
    y = nextY;
  }
  while (x) {
    const next = x.nextSibling;
    x.remove();
    x = next;
  }
}

function sameControl(x, y) {
  if (x.nodeType !== 1) return true;
  for (const k of KEYS) if (x.getAttribute(k) !== y.getAttribute(k)) return false;
  return true;
}

function patchNode(x, y) {
  if (x.nodeType !== 1) {
    if (x.data !== y.data) x.data = y.data;
    return;
  }
  for (const { name, value } of y.attributes) if (x.getAttribute(name) !== value) x.setAttribute(name, value);
  for (let k = x.attributes.length - 1; k >= 0; k--) {
    const { name } = x.attributes[k];
    if (!y.hasAttribute(name)) x.removeAttribute(name);
  }
  patchChildren(x, y);
  // Properties the user may have changed since the attribute was written.
  if (x.nodeName === 'INPUT') {
    if (x.type === 'checkbox') x.checked = y.hasAttribute('checked');
    else if (x.value !== (y.getAttribute('value') ?? '')) x.value = y.getAttribute('value') ?? '';
  } else if (x.nodeName === 'OPTION') {
    x.selected = y.hasAttribute('selected');
  }
}
