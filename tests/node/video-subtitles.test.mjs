// Subtitles on the frame: every sentence of the clip set, alone or joined as
// the script joins them, stays inside the frame in both formats, and a line
// too wide is broken where a reader pauses or made smaller.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { siteDir } from './core.mjs';

const { subtitleLayout } = await import(path.join(siteDir, 'video/drawVideoOverlay.js'));
const table = JSON.parse(fs.readFileSync(path.join(siteDir, 'voice.json'), 'utf8'));

// Bold CJK glyphs take a full em; Latin letters and digits a bit over half.
const measure = (text, px) => [...text].reduce((w, c) => w + (c.charCodeAt(0) > 0x2e80 ? 1 : 0.62) * px, 0);
const FORMATS = [['landscape', 1920, false, 46], ['portrait', 1080, true, 50]];
const BOX_PADDING_PX = 30;  // each side of the text, inside the box

test('every clip text fits its frame, in both formats, keeping every character', () => {
  for (const [name, W, portrait, base] of FORMATS) {
    for (const [key, [, , text]] of Object.entries(table)) {
      const { px, lines } = subtitleLayout(text, W, portrait, measure);
      const what = `${name} ${key} "${text}" → ${JSON.stringify(lines)} at ${px} px`;
      assert.equal(lines.join(''), text, what);
      assert.ok(lines.length <= 2, what);
      assert.ok(px <= base && px >= base * 0.65, what);
      for (const l of lines) assert.ok(measure(l, px) + 2 * BOX_PADDING_PX <= W, what);
      if (lines.length === 2 && /[，、]/.test(text.slice(1, -1)) && px === base)
        assert.match(lines[0], /[，、]$/, what);
    }
  }
});

test('wide lines break after a comma at full size, or shrink; short ones stay as they are', () => {
  const room1 = table.room1[2], room2 = table.room2[2];
  const cases = [
    // text, portrait → lines, size
    [room1, false, [room1], 46],
    [room2, true, ['启动先开后面的皮带，', '再开主机，最后开给料机'], 50],
    [room1, true, ['电控房集中控制，', '设备和皮带都编好号，大屏上看运转情况'], 50],
    ['进一台弹簧圆锥，中碎', true, ['进一台弹簧圆锥，中碎'], 50],
    // No place to pause: smaller, on one line, down to the floor …
    ['一二三四五六七八九十一二三四五六七八九十一二', true, ['一二三四五六七八九十一二三四五六七八九十一二'], 42],
    // … and below it, halved.
    ['一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十', true, ['一二三四五六七八九十一二三四五', '六七八九十一二三四五六七八九十'], 34],
  ];
  for (const [text, portrait, lines, px] of cases)
    assert.deepEqual(subtitleLayout(text, portrait ? 1080 : 1920, portrait, measure), { px, lines }, text);
});
