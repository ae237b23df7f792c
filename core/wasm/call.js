// The module's `call(name, args)` and `lastOk()`: the argument texts are
// encoded straight into the module's memory and the answer is decoded in one
// pass: the browser's UTF-8 decoder, or under Node the answer as UTF-16,
// which Node turns into a string far faster than UTF-8 with Chinese in it.
var vudeArgs = 0, vudeArgsCap = 0;
var vudeEncoder = new TextEncoder();
var vudeDecoder = new TextDecoder('utf-8');
var vudeNodeBuffer = typeof process === 'object' && process.versions && process.versions.node &&
  typeof Buffer === 'function' ? Buffer : null;

function vudeText(ptr, size) {
  if (vudeNodeBuffer) {
    var units = _vude_answer_utf16();
    if (units) return vudeNodeBuffer.from(HEAPU8.buffer, units, 2 * _vude_answer_units()).toString('utf16le');
    return vudeNodeBuffer.from(HEAPU8.buffer, ptr, size).toString('utf8');
  }
  return vudeDecoder.decode(HEAPU8.subarray(ptr, ptr + size));
}

Module['call'] = function (name, args) {
  name = String(name);
  args = String(args);
  // Every UTF-16 unit takes at most 3 bytes of UTF-8.
  var need = (name.length + args.length) * 3 + 2;
  if (need > vudeArgsCap) {
    if (vudeArgs) _free(vudeArgs);
    vudeArgsCap = Math.max(need, 2 * vudeArgsCap, 4096);
    vudeArgs = _malloc(vudeArgsCap);
  }
  var n = vudeEncoder.encodeInto(name, HEAPU8.subarray(vudeArgs, vudeArgs + vudeArgsCap)).written;
  var a = vudeEncoder.encodeInto(args, HEAPU8.subarray(vudeArgs + n, vudeArgs + vudeArgsCap)).written;
  var ptr = _vude_call(vudeArgs, n, vudeArgs + n, a);
  return vudeText(ptr, _vude_answer_size());
};

Module['lastOk'] = function () {
  return _vude_last_ok() !== 0;
};
