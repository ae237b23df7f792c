// How the control screen draws a belt route between two machine boxes: the
// polyline, in screen units, chosen from where the two sit in the diagram.
//
// A box is { x, y, w } (centre and width; every box is 58 high), with
// `member` set when it is a group member, which a branch enters from the left. A
// placement is the diagram record { m: band, c: column, low }. `grid` gives
// `colX(column)` (fractional columns allowed), `bandTop(band)` (screen y of
// the band's top) and `count(name, key)` which yields 0, 1, 2, ... on
// successive uses within one drawing, so that parallel runs stack apart.

export const BOX_HALF_HEIGHT = 29;

const UNDER_CLEARANCE = 26;     // below the lower box before the run
const UNDER_PITCH = 20;         // between stacked runs under a band
const PORT_PITCH = 16;          // between routes leaving / entering one box
const GUTTER_INSET = 6;         // off the gutter line when dropping to a later band
const BAND_RUN_DROP = 8;        // below a band's top for the run into it
const BAND_RUN_PITCH = 18;
const OVER_CLEARANCE = 26;      // above the source box for a run over the top
const OVER_PITCH = 18;
const TOP_PORT_INSET = 16;      // from the box edge where a run over the top (or a member's run below) leaves / lands
const MEMBER_EXIT_DROP = 18;    // below a group member for a run leaving it leftwards
const BRANCH_INSET = 10;        // right of the gutter for the branch into a group member

// Polyline from box `src` (placement `srcAt`, step `from`) to box `dst`
// (placement `dstAt`, step `to`).
export function routeBetween(src, srcAt, dst, dstAt, from, to, grid) {
  const sameBand = srcAt.m === dstAt.m;
  const gutterX = grid.colX(dstAt.c - 0.5);  // the gutter left of the target's column
  const top = (box) => box.y - BOX_HALF_HEIGHT;
  const bottom = (box) => box.y + BOX_HALF_HEIGHT;
  if ((dstAt.low && !srcAt.low) || (sameBand && dstAt.c <= srcAt.c && !srcAt.low) || (srcAt.low && dstAt.low)) {
    const depth = Math.max(src.y, dst.y) + BOX_HALF_HEIGHT + UNDER_CLEARANCE + UNDER_PITCH * grid.count('u', srcAt.m);
    // Runs leaving and entering a box's bottom share one count, so that a
    // run never ends where another leaves along the same line.
    const sx = src.x + PORT_PITCH * grid.count('port', from);
    const ex = dst.x - PORT_PITCH * grid.count('port', to);
    return [{ x: sx, y: bottom(src) }, { x: sx, y: depth }, { x: ex, y: depth }, { x: ex, y: bottom(dst) }];
  }
  if (sameBand && dstAt.c === srcAt.c + 1 && !srcAt.low) {
    return [{ x: src.x + src.w / 2, y: src.y }, { x: dst.x - dst.w / 2, y: dst.y }];
  }
  if (srcAt.low) {
    const leftwards = !(sameBand && dstAt.c > srcAt.c);
    // A group member's left edge is where the branch into it ends: leaving
    // there as well would read as that belt running on. Leave from below,
    // near the left corner (runs from above enter the bottom near the middle).
    if (leftwards && src.member) {
      const sx = src.x - src.w / 2 + TOP_PORT_INSET;
      const ry = bottom(src) + MEMBER_EXIT_DROP;
      return [{ x: sx, y: bottom(src) }, { x: sx, y: ry }, { x: gutterX, y: ry }, { x: gutterX, y: dst.y }, { x: dst.x - dst.w / 2, y: dst.y }];
    }
    const sx = leftwards ? src.x - src.w / 2 : src.x + src.w / 2;
    return [{ x: sx, y: src.y }, { x: gutterX, y: src.y }, { x: gutterX, y: dst.y }, { x: dst.x - dst.w / 2, y: dst.y }];
  }
  if (dstAt.m > srcAt.m) {
    const gx = grid.colX(srcAt.c + 0.5) - GUTTER_INSET;
    const ry = grid.bandTop(dstAt.m) + BAND_RUN_DROP + BAND_RUN_PITCH * grid.count('w', dstAt.m);
    return [
      { x: src.x + src.w / 2, y: src.y }, { x: gx, y: src.y }, { x: gx, y: ry },
      { x: gutterX, y: ry }, { x: gutterX, y: dst.y }, { x: dst.x - dst.w / 2, y: dst.y },
    ];
  }
  const sx = src.x + src.w / 2 - TOP_PORT_INSET;
  const ry = top(src) - OVER_CLEARANCE - OVER_PITCH * grid.count('o', srcAt.m);
  const ex = dst.x - TOP_PORT_INSET;
  return [{ x: sx, y: top(src) }, { x: sx, y: ry }, { x: ex, y: ry }, { x: ex, y: top(dst) }];
}

// Branch from the head target's row down to a group member below it:
// along the gutter left of the target's column, then into the member's left
// edge.
export function branchTo(head, member, headAt, grid) {
  const gx = grid.colX(headAt.c - 0.5) + BRANCH_INSET;
  return [{ x: gx, y: head.y }, { x: gx, y: member.y }, { x: member.x - member.w / 2, y: member.y }];
}

// Length of a polyline.
export function polylineLength(points) {
  let len = 0;
  for (let i = 1; i < points.length; i++) len += Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return len;
}

// The point at `fraction` of a polyline's length.
export function pointAlong(points, fraction) {
  const total = polylineLength(points);
  let want = Math.max(0, Math.min(1, fraction)) * total;
  for (let i = 1; i < points.length; i++) {
    const a = points[i - 1];
    const b = points[i];
    const seg = Math.hypot(b.x - a.x, b.y - a.y);
    if (want <= seg || i === points.length - 1) {
      const t = seg > 0 ? Math.min(1, want / seg) : 0;
      return { x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t };
    }
    want -= seg;
  }
  return { ...points[0] };
}
