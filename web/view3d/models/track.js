// A crawler track along x from x0 to x1 at z: the rubber-dark belt loop
// round two idler wheels of radius r, the track frame and bottom rollers.
export function track(b, M, x0, x1, z, r, width) {
  const len = x1 - x0, mid = (x0 + x1) / 2;
  b.box(len, 0.1, width, M.rub, mid, 2 * r - 0.05, z);
  b.box(len, 0.1, width, M.rub, mid, 0.05, z);
  for (const x of [x0, x1]) {
    b.cyl(r, r, width, M.rub, x, r, z, 'z', 20);
    b.cyl(r * 0.7, r * 0.7, width + 0.04, M.dk, x, r, z, 'z', 16);
  }
  b.box(len, r * 1.1, width * 0.7, M.dk, mid, r, z);
  const rollers = Math.max(2, Math.round(len / 0.7));
  for (let q = 1; q < rollers; q++) {
    b.cyl(0.14, 0.14, width * 0.8, M.steel, x0 + len * q / rollers, 0.22, z + Math.sign(z || 1) * 0.02, 'z', 10);
  }
  // Grousers on the outer face read as a tread.
  const shoes = Math.round(len / 0.22);
  for (let q = 0; q <= shoes; q++) b.box(0.06, 0.05, width, M.blk, x0 + len * q / shoes, 2 * r + 0.02, z);
}
