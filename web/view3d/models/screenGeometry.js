// Where a screen box's decks end and where its bottom runs, in the station
// frame: the box sits at (x, y), sloping down towards +x by `ang` degrees.
export const DECK_SPACING_M = 0.78;

export function screenGeometry(x, y, l, ang, decks) {
  const a = ang * Math.PI / 180;
  const c = Math.cos(a), s = Math.sin(a);
  const turn = (px, py) => ({ x: x + px * c + py * s, y: y - px * s + py * c });
  return {
    // Discharge end of deck d, `e` metres beyond the box's length.
    end: (d, e = 0) => turn(l + e, -DECK_SPACING_M * d),
    // The box bottom `s` metres along the screen.
    bot: (sAlong) => turn(sAlong, -(DECK_SPACING_M * (decks - 1) + 0.55)),
  };
}
