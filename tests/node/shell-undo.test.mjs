import test from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { siteDir } from './core.mjs';

const { createUndoStack } = await import(path.join(siteDir, 'shell/undoStack.js'));

test('an unchanged snapshot adds no entry', () => {
  const u = createUndoStack();
  assert.equal(u.push('a'), true);
  assert.equal(u.push('a'), false);
  assert.equal(u.canUndo(), false);
  u.push('b');
  assert.equal(u.canUndo(), true);
  assert.equal(u.back(), 'a');
  assert.equal(u.back(), null, 'the first state is never dropped');
  assert.equal(u.size, 1);
});

test('however many edits, at most 79 steps back and the oldest states are gone', () => {
  const u = createUndoStack();
  for (let k = 0; k < 200; k++) u.push('s' + k);
  assert.equal(u.size, 80, 'eighty snapshots are kept');
  const seen = [];
  for (let t; (t = u.back()) !== null;) seen.push(t);
  assert.equal(seen.length, 79);
  assert.equal(seen.at(-1), 's120');
});

test('redo puts back what undo took, in order, until a new edit', () => {
  const u = createUndoStack();
  for (const s of ['a', 'b', 'c']) u.push(s);
  assert.equal(u.canRedo(), false);
  assert.equal(u.back(), 'b');
  assert.equal(u.back(), 'a');
  assert.equal(u.canRedo(), true);
  assert.equal(u.forward(), 'b');
  // The edit cycle pushes the state it shows again: that is no new edit.
  assert.equal(u.push('b'), false);
  assert.equal(u.canRedo(), true);
  assert.equal(u.forward(), 'c');
  assert.equal(u.forward(), null);
  assert.equal(u.back(), 'b');
  assert.equal(u.push('x'), true, 'a new edit after undo');
  assert.equal(u.canRedo(), false);
  assert.equal(u.forward(), null);
  assert.equal(u.back(), 'b');
});
