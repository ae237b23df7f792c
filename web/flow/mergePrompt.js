// The question over the 3D view after two machines were dropped side by side:
// merge them, and how. `openMergePrompt([idA, idB])` shows it (replacing an
// open one), `openMergePrompt(null)` closes it.
import { callOr } from '../shell/core.js';
import { state, recompute, notify, setHint, escapeHtml } from '../shell/state.js';
import { lookup } from '../catalog/catalogCache.js';
import { isScreenKind } from './cardText.js';
import { runEdit, stepById } from './edits.js';

let open = null; // { a, b, el }

function close() {
  open?.el.remove();
  open = null;
}

function canShareOutlet(a, b) {
  return !!callOr({ result: false }, 'canShareOutlet', { scheme: state.scheme, a, b }).result;
}

const positions = () => state.evaluation?.Y?.P ?? [];
const indexOf = (id) => state.scheme.steps.findIndex((s) => s.id === id);

// The text of a successful groupNeighbours, when the core gave none.
function groupText(res, feedOnly) {
  if (res.text) return res.text;
  const stepA = stepById(res.a);
  const stepB = stepById(res.b);
  if (res.merged) return `${res.n} 台 ${stepA?.m ?? ''} 已合并成一组`;
  return feedOnly
    ? `${stepA?.m} 和 ${stepB?.m} 进料已合并，共用一个料仓，出料各走各的`
    : `${stepA?.m} 和 ${stepB?.m} 进料、出料都已合并`;
}

function act(choice, aId, bId) {
  close();
  const stepA = stepById(aId);
  const stepB = stepById(bId);
  if (!stepA || !stepB) return;
  if (choice === 'no') {
    stepA.np = stepB.id;
    recompute();
    return;
  }
  if (choice === 'out') {
    runEdit('shareOutlet', { a: stepA.id, b: stepB.id, reroute: true, P: positions() });
    notify(`${stepA.m} 和 ${stepB.m} 出料已合并，进料分开`);
    state.selected = stepA.id;
    recompute();
    return;
  }
  const feedOnly = choice === 'feed';
  let res = null;
  try {
    res = runEdit('groupNeighbours', { i: indexOf(stepA.id), k: indexOf(stepB.id), feedOnly, P: positions() });
  } catch (e) {
    console.error('groupNeighbours', e);
  }
  if (!res) {
    notify('这两台不能合并');
    setHint('这两台不能合并');
    return;
  }
  notify(groupText(res, feedOnly));
  state.selected = res.a ?? stepA.id;
  recompute();
}

export function openMergePrompt(pair) {
  close();
  if (!pair) return;
  const [aId, bId] = pair;
  const stepA = stepById(aId);
  const stepB = stepById(bId);
  const stage = document.getElementById('stage');
  if (!stepA || !stepB || !stage) return;
  const ra = lookup(stepA.m);
  const rb = lookup(stepB.m);
  const screens = isScreenKind(ra?.kind) && isScreenKind(rb?.kind);
  const shareable = canShareOutlet(stepA.id, stepB.id);
  const coarseFine = ra?.kind === 'cone' && rb?.kind === 'cone' && ra.sid !== rb.sid && shareable;

  const head = stepA.m === stepB.m ? `两台 ${stepA.m} 挨在一起，要合并吗？` : `${stepA.m} 和 ${stepB.m} 挨在一起，要合并吗？`;
  let text = screens ? '合并后共用进料和出料皮带。' : '合并进料：共用一个料仓和进料皮带。合并出料：共用一条出料皮带。';
  if (!screens && coarseFine) text += '粗、细圆锥一般只合并出料：前面来的料进粗圆锥，筛上的料进细圆锥。';
  let buttons;
  if (screens) buttons = [['both', '合并'], ['no', '不合并']];
  else if (coarseFine) buttons = [['out', '只合并出料'], ['feed', '只合并进料'], ['both', '进料、出料都合并'], ['no', '不合并']];
  else {
    buttons = [['both', '进料、出料都合并'], ['feed', '只合并进料']];
    if (shareable) buttons.push(['out', '只合并出料']);
    buttons.push(['no', '不合并']);
  }

  const el = document.createElement('div');
  el.className = 'mergeQ';
  el.setAttribute('role', 'alertdialog');
  el.setAttribute('aria-label', '是否合并');
  el.innerHTML = `<h4>${escapeHtml(head)}</h4><p>${escapeHtml(text)}</p><div class="btns">`
    + buttons.map(([v, t], k) => `<button type="button" data-c="${v}"${k === 0 ? ' class="pri"' : ''}>${escapeHtml(t)}</button>`).join('')
    + `</div>`;
  el.addEventListener('click', (e) => {
    const b = e.target.closest('button[data-c]');
    if (b) act(b.dataset.c, aId, bId);
  });
  stage.append(el);
  open = { a: aId, b: bId, el };
  el.querySelector('button')?.focus();
}
