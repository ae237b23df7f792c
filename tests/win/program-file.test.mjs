// The Windows program file read as bytes: a 64-bit GUI program whose
// resources hold the manifest the system reads and one icon group.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';

import { winProgram } from './wine.mjs';

const RT_ICON = 3;
const RT_GROUP_ICON = 14;
const RT_MANIFEST = 24;

function readPe(bytes) {
  const u16 = (o) => bytes.readUInt16LE(o);
  const u32 = (o) => bytes.readUInt32LE(o);
  assert.equal(bytes.toString('latin1', 0, 2), 'MZ');
  const pe = u32(0x3c);
  assert.equal(bytes.toString('latin1', pe, pe + 4), 'PE\0\0');
  const machine = u16(pe + 4);
  const sections = u16(pe + 6);
  const optSize = u16(pe + 20);
  const opt = pe + 24;
  const magic = u16(opt);
  const subsystem = u16(opt + 68);
  const resourceRva = u32(opt + 112 + 2 * 8);  // data directory 2: resources (PE32+ layout)
  const table = [];
  for (let i = 0; i < sections; i++) {
    const s = opt + optSize + i * 40;
    const name = bytes.toString('latin1', s, s + 8).replace(/\0+$/, '');
    table.push({ name, va: u32(s + 12), size: u32(s + 16), raw: u32(s + 20) });
  }
  const at = (rva) => {
    const s = table.find((x) => rva >= x.va && rva < x.va + x.size);
    assert.ok(s, 'address outside the sections: ' + rva);
    return s.raw + rva - s.va;
  };
  const rsrc = at(resourceRva);
  // The resource tree: type → name → language → data.
  const dir = (off) => {
    const n = u16(off + 12) + u16(off + 14);
    return Array.from({ length: n }, (_, i) => {
      const e = off + 16 + i * 8;
      const name = u32(e);
      const target = u32(e + 4);
      return { id: name & 0x80000000 ? null : name, sub: target & 0x80000000 ? rsrc + (target & 0x7fffffff) : null, leaf: target & 0x80000000 ? null : rsrc + target };
    });
  };
  const resources = (type) => {
    const t = dir(rsrc).find((e) => e.id === type);
    if (!t) return [];
    return dir(t.sub).map((name) => {
      const lang = dir(name.sub)[0];
      const dataRva = u32(lang.leaf);
      const size = u32(lang.leaf + 4);
      const off = at(dataRva);
      return { id: name.id, data: bytes.subarray(off, off + size) };
    });
  };
  return { machine, magic, subsystem, resources, sections: table.map((x) => x.name) };
}

test('the program file is a 64-bit Windows GUI program with its manifest and one icon group of seven 32-bit sizes', () => {
  const pe = readPe(fs.readFileSync(winProgram));
  assert.equal(pe.machine, 0x8664, 'x86-64');
  assert.equal(pe.magic, 0x20b, 'PE32+');
  assert.equal(pe.subsystem, 2, 'GUI: no console window');
  assert.deepEqual(pe.sections.filter((n) => n.startsWith('.debug') || n.startsWith('/')), [],
    'no debug sections in the release program');

  const manifests = pe.resources(RT_MANIFEST);
  assert.deepEqual(manifests.map((m) => m.id), [1], 'the program manifest (id 1)');
  const xml = manifests[0].data.toString('utf8');
  assert.match(xml, /<assemblyIdentity[^>]*name="KORVANTO\.Vude"[^>]*version="2027\.1\.0\.0"/);
  assert.match(xml, /<description>KORVANTO Vude<\/description>/);
  assert.match(xml, /requestedExecutionLevel level="asInvoker"/);
  assert.match(xml, /<dpiAware[^>]*>true\/pm<\/dpiAware>/);
  assert.match(xml, /<dpiAwareness[^>]*>PerMonitorV2<\/dpiAwareness>/);
  assert.match(xml, /<longPathAware[^>]*>true<\/longPathAware>/);
  assert.match(xml, /supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"/, 'Windows 10 and 11');
  assert.match(xml, /name="Microsoft\.Windows\.Common-Controls" version="6\.0\.0\.0"/);

  const groups = pe.resources(RT_GROUP_ICON);
  assert.equal(groups.length, 1, 'one icon group');
  const g = groups[0].data;
  assert.equal(g.readUInt16LE(2), 1, 'an icon group, not a cursor group');
  const icons = new Map(pe.resources(RT_ICON).map((r) => [r.id, r.data]));
  const entries = Array.from({ length: g.readUInt16LE(4) }, (_, i) => {
    const e = 6 + i * 14;
    return { size: g[e] || 256, bits: g.readUInt16LE(e + 6), id: g.readUInt16LE(e + 12) };
  });
  assert.deepEqual(entries.map((e) => e.size).sort((a, b) => a - b), [16, 24, 32, 48, 64, 128, 256]);
  for (const e of entries) {
    assert.equal(e.bits, 32, `${e.size} px is 32-bit`);
    const image = icons.get(e.id);
    assert.ok(image, `the ${e.size} px image is in the file`);
    // Small sizes as bitmaps (BITMAPINFOHEADER, 32 bits), the largest may be PNG.
    if (image.readUInt32LE(0) === 40) assert.equal(image.readUInt16LE(14), 32, `${e.size} px bitmap depth`);
    else assert.equal(image.toString('latin1', 1, 4), 'PNG', `${e.size} px image format`);
  }
});
