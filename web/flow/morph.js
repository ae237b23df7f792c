// Brings an element's content in line with new markup by changing only what
// differs: unchanged controls keep their DOM nodes (and so the focus, the
// caret and an open selector), and the browser lays out only what changed.
// Form state follows the markup, as a fresh render would show it. A control
// is only ever patched into the same control (same field, action, outlet,
// partner): one that now stands for another is replaced, so that a focused
// or just-clicked control never turns into a different one.
const KEYS = ['data-f', 'data-a', 'data-j', 'data-x', 'data-k', 'data-p', 'data-id', 'type'];
const scratch = globalThis.document?.createElement('template');

// `before`: the markup `el` was last brought in line with. When the two differ
// only inside option lists (a renamed or added step in every outlet
// selector), the lists are patched from the text without parsing the rest.
export function morph(el, html, before = null) {
  if (before !== null && patchOptionsOnly(el, html, before)) return;
  scratch.innerHTML = html;
  patchChildren(el, scratch.content);
}

const SELECT = /(<select\b[^>]*>)(.*?)(<\/select>)/gs;
const OPTION = /<option value="([^"]*)"( selected)?>([^<]*)<\/option>/g;
const ENTITY = /&(amp|lt|gt|quot|#39);/g;
const CHARS = { amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'" };
const decode = (t) => (t.includes('&') ? t.replace(ENTITY, (_, e) => CHARS[e]) : t);
const skeleton = (html) => html.replace(SELECT, '$1$3');

// The options of each list as [value, selected, text], or null when a list
// holds anything else than plain options.
function optionLists(html) {
  const lists = [];
  for (const m of html.matchAll(SELECT)) {
    const list = [];
    let length = 0;
    for (const o of m[2].matchAll(OPTION)) {
      list.push([decode(o[1]), !!o[2], decode(o[3])]);
      length += o[0].length;
    }
    if (length !== m[2].length) return null;
    lists.push(list);
  }
  return lists;
}

function patchOptionsOnly(el, html, before) {
  if (skeleton(html) !== skeleton(before)) return false;
  const lists = optionLists(html);
  const selects = el.querySelectorAll('select');
  if (!lists || lists.length !== selects.length) return false;
  lists.forEach((list, k) => {
    const s = selects[k];
    list.forEach(([value, selected, text], i) => {
      let o = s.options[i];
      if (!o) o = s.appendChild(document.createElement('option'));
      if (o.getAttribute('value') !== value) o.setAttribute('value', value);
      if (o.hasAttribute('selected') !== selected) o.toggleAttribute('selected', selected);
      if (o.textContent !== text) o.textContent = text;
      o.selected = selected;
    });
    while (s.options.length > list.length) s.options[list.length].remove();
  });
  return true;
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
